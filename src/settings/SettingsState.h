#pragma once

#include "console/Console.h"

#include <QSet>
#include <QString>

#include <optional>

// What the settings page keeps while it lives, made once when the page is made: the keys and tokens read
// from the keychain, the flags and texts of the actions it runs, and the unfolded sections. Nothing of it is
// saved: a new page starts anew.
struct SettingsState
{
    QString anthropicKey;
    QString deepInfraKey;
    QString openAIKey;
    QString backupStatus;
    bool sauvegardeEnCours = false;
    QString cheminEcrit;
    QString ageSecretKey;
    bool montrerCleAge = false;
    QString consoleToken;
    QSet<QString> refusTrousseau; // the secret fields (object names) whose last text the keychain refused
    std::optional<EssaiConsole> essai;
    bool essaiEnCours = false;
    QSet<QString> depliees;

    /// The five keychain reads (API keys trimmed of white space and line breaks, the age key and the console
    /// token as stored; a missing item or one that is not UTF-8 gives the empty text), every section unfolded.
    static SettingsState initial();
};
