#pragma once

#include "platform/ui/controls/CardBackground.h"

// The dashboard's own card look: the same padded panel and hairline outline as every card, with the
// dashboard's rounder corners. The home page's deadline, audience, mailbox, server backup, development
// and updates cards draw it around their collapsible frame.
class CarteTableau : public CardBackground
{
    Q_OBJECT

public:
    static constexpr int rayon = 14;

    explicit CarteTableau(QWidget* content = nullptr, QWidget* parent = nullptr)
        : CardBackground(content, parent)
    {
        setObjectName(QStringLiteral("carteTableau"));
        setRadius(rayon);
    }
};
