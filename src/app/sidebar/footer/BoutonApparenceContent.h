#pragma once

#include "model/Language.h"
#include "platform/ui/theme/ThemeColor.h"

#include <QString>

// What the day/night switch of the sidebar's footer shows and does. It names the appearance a click gives:
// anything but "clair" counts as dark ("auto" included), so it offers the day; "clair" offers the night.
struct BoutonApparenceContent
{
    bool sombre = true;
    QString symbol;
    ThemeColor tint;
    QString title;
    QString tooltip;
    QString choixSuivant; // the setting a click writes: "clair" or "sombre"
};

BoutonApparenceContent boutonApparenceContent(const QString& apparenceChoix, Language language);
