#pragma once

#include "model/Language.h"

#include <QString>

#include <optional>

// What the save-failure banner shows for the state of the last saves.
struct BandeauEchecEnregistrementContent
{
    bool visible = false; // a refused save is recorded; otherwise the banner takes no room
    QString symbol;
    QString title;
    QString message;
    QString retry;
    QString detailsButton; // "Détails" while the technical line is hidden, "Masquer" while it shows
    /// "origin — error", only while the details are open.
    std::optional<QString> technicalLine;
};

/// `derniereErreur` and `origine` as EtatBase holds them; `details` whether the user opened the details.
BandeauEchecEnregistrementContent bandeauEchecEnregistrementContent(const std::optional<QString>& derniereErreur,
                                                                    const std::optional<QString>& origine,
                                                                    bool details,
                                                                    Language language);

/// The first `count` lines of `text` (line breaks of any kind count), the cut marked with "…".
QString premieresLignes(const QString& text, int count);
