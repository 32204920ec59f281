#pragma once

#include "platform/ui/theme/ThemeColor.h"

#include <QString>

/// How a ticket or an order state is shown: its label in the interface language and its colour.
struct EtatAffiche
{
    QString libelle;
    ThemeColor teinte;

    bool operator==(const EtatAffiche&) const = default;
};
