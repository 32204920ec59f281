/*
 * Binds settings controls to AppSettings in both directions. Each lier() overload seeds its
 * control from the stored value, writes the user's changes through ecrire(), and listens to
 * AppSettings::changed to refresh the control. ecrire() checks the value's type against the
 * setting's kind, then a per-kind dispatch calls that setting's own setter. Refreshes run under a
 * QSignalBlocker, so a value shown from elsewhere never triggers a write back.
 */
#include "settings/Reglage.h"

#include "platform/text/Text.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QSignalBlocker>

namespace reglage
{
namespace
{
using S = AppSettings::Setting;

// Maps a text setting to its setter; a setting with no case here writes nothing.
void reglageEcrireTexte(AppSettings& settings, S setting, const QString& v)
{
    switch (setting) {
    case S::languageChoice:
        return settings.setLanguageChoice(v);
    case S::apparenceChoix:
        return settings.setApparenceChoix(v);
    case S::googleClientID:
        return settings.setGoogleClientID(v);
    case S::drawThingsURL:
        return settings.setDrawThingsURL(v);
    case S::writerBackend:
        return settings.setWriterBackend(v);
    case S::openAIModel:
        return settings.setOpenAIModel(v);
    case S::xcodeDir:
        return settings.setXcodeDir(v);
    case S::consoleURL:
        return settings.setConsoleURL(v);
    case S::consoleAgent:
        return settings.setConsoleAgent(v);
    case S::versionsEndpoint:
        return settings.setVersionsEndpoint(v);
    case S::backupDir:
        return settings.setBackupDir(v);
    case S::agePublicKey:
        return settings.setAgePublicKey(v);
    case S::relancesJours:
        return settings.setRelancesJours(v);
    default:
        return;
    }
}

// Same for integer settings; the value is passed on as is, with no range checked here.
void reglageEcrireEntier(AppSettings& settings, S setting, qint64 v)
{
    switch (setting) {
    case S::refreshMinutes:
        return settings.setRefreshMinutes(v);
    case S::backupFrequencyDays:
        return settings.setBackupFrequencyDays(v);
    case S::vaultAutoLockMinutes:
        return settings.setVaultAutoLockMinutes(v);
    case S::relanceAutoJours:
        return settings.setRelanceAutoJours(v);
    case S::heureRappel:
        return settings.setHeureRappel(v);
    case S::seuilCertificatJours:
        return settings.setSeuilCertificatJours(v);
    case S::historiqueJours:
        return settings.setHistoriqueJours(v);
    default:
        return;
    }
}

// Same for the notification switches; any other Boolean setting writes nothing here.
void reglageEcrireInterrupteur(AppSettings& settings, S setting, bool v)
{
    switch (setting) {
    case S::notifPannes:
        return settings.setNotifPannes(v);
    case S::notifEcheances:
        return settings.setNotifEcheances(v);
    case S::notifSauvegardes:
        return settings.setNotifSauvegardes(v);
    case S::notifVeille:
        return settings.setNotifVeille(v);
    default:
        return;
    }
}

// The picker's row showing `valeur`, or -1 when no choice has it.
int reglageIndex(const QComboBox& choix, const QVariant& valeur)
{
    for (int i = 0; i < choix.count(); ++i) {
        if (choix.itemData(i) == valeur) {
            return i;
        }
    }
    return -1;
}

void reglageMontrer(QComboBox& choix, const QVariant& valeur)
{
    const int index = reglageIndex(choix, valeur);
    // Skipping an unchanged index avoids a needless reset. The blocker keeps currentIndexChanged
    // from reaching listeners while the row moves, and -1 leaves the picker blank.
    if (index != choix.currentIndex()) {
        const QSignalBlocker bloque(choix);
        choix.setCurrentIndex(index);
    }
}
} // namespace

void ecrire(AppSettings& settings, AppSettings::Setting setting, const QVariant& valeur)
{
    // The type check is strict. A QVariant holding an int (QMetaType::Int) for an integer setting
    // writes nothing, since only LongLong passes; the same goes for a QByteArray on a text
    // setting.
    switch (AppSettings::definition(setting).kind) {
    case AppSettings::Kind::text:
        if (valeur.typeId() == QMetaType::QString) {
            reglageEcrireTexte(settings, setting, valeur.toString());
        }
        return;
    case AppSettings::Kind::integer:
        if (valeur.typeId() == QMetaType::LongLong) {
            reglageEcrireEntier(settings, setting, valeur.toLongLong());
        }
        return;
    case AppSettings::Kind::switch_:
        if (valeur.typeId() == QMetaType::Bool) {
            reglageEcrireInterrupteur(settings, setting, valeur.toBool());
        }
        return;
    case AppSettings::Kind::timeStamp:
        return; // stamped by the backups, never edited here
    }
}

void lier(QAbstractButton& interrupteur, AppSettings& settings, AppSettings::Setting setting)
{
    interrupteur.setCheckable(true);
    // The switch is seeded before connecting, so this first setChecked writes nothing.
    interrupteur.setChecked(settings.value(setting).toBool());
    QObject::connect(&interrupteur, &QAbstractButton::toggled, &interrupteur, [&settings, setting](bool actif) {
        ecrire(settings, setting, actif);
    });
    // toggled also fires on a programmatic setChecked; the blocker below keeps an outside change
    // from being written back.
    QObject::connect(&settings,
                     &AppSettings::changed,
                     &interrupteur,
                     [&interrupteur, &settings, setting](AppSettings::Setting change) {
                         const bool valeur = settings.value(setting).toBool();
                         if (change == setting && interrupteur.isChecked() != valeur) {
                             const QSignalBlocker bloque(interrupteur);
                             interrupteur.setChecked(valeur);
                         }
                     });
}

void lier(QLineEdit& champ, AppSettings& settings, AppSettings::Setting setting, std::function<void()> apres)
{
    // The text is set before the connections, so the initial text writes nothing.
    champ.setText(settings.value(setting).toString());
    // textEdited fires only for the user's edits, not for setText, so the refresh below never
    // reaches ecrire().
    QObject::connect(&champ,
                     &QLineEdit::textEdited,
                     &champ,
                     [&settings, setting, apres = std::move(apres)](const QString& texte) {
                         ecrire(settings, setting, texte);
                         // apres runs after the write, so it sees the new value.
                         if (apres) {
                             apres();
                         }
                     });
    QObject::connect(&settings,
                     &AppSettings::changed,
                     &champ,
                     [&champ, &settings, setting](AppSettings::Setting change) {
                         const QString valeur = settings.value(setting).toString();
                         if (change == setting && champ.text() != valeur) {
                             const QSignalBlocker bloque(champ);
                             champ.setText(valeur);
                         }
                     });
}

void lier(QPlainTextEdit& zone, AppSettings& settings, AppSettings::Setting setting)
{
    // Line breaks are stripped before showing, matching what the textChanged handler would write.
    zone.setPlainText(text::removingLineBreaks(settings.value(setting).toString()));
    // textChanged fires for a programmatic setPlainText as well as for typing, hence the
    // comparison with the stored value before writing.
    QObject::connect(&zone, &QPlainTextEdit::textChanged, &zone, [&zone, &settings, setting] {
        const QString texte = text::removingLineBreaks(zone.toPlainText());
        // Pressing Enter alone leaves the text without breaks equal to the stored value, so
        // nothing is written even though the area shows a new line.
        if (texte != settings.value(setting).toString()) {
            ecrire(settings, setting, texte);
        }
    });
    QObject::connect(&settings, &AppSettings::changed, &zone, [&zone, &settings, setting](AppSettings::Setting change) {
        const QString valeur = text::removingLineBreaks(settings.value(setting).toString());
        // Both sides lose their breaks before comparing, so a line break present only in the area
        // does not count as a difference.
        if (change == setting && text::removingLineBreaks(zone.toPlainText()) != valeur) {
            const QSignalBlocker bloque(zone);
            zone.setPlainText(valeur);
        }
    });
}

void lier(QComboBox& choix,
          AppSettings& settings,
          AppSettings::Setting setting,
          std::function<QList<ChoixReglage>(Language)> choixPour)
{
    {
        // Signals are blocked while filling, because the first addItem makes row 0 current and
        // would otherwise emit currentIndexChanged.
        const QSignalBlocker bloque(choix);
        for (const ChoixReglage& each : choixPour(settings.language())) {
            choix.addItem(each.label, each.tag);
        }
    }
    // Selects the stored value's row, or none when no choice carries it.
    reglageMontrer(choix, settings.value(setting));
    // Only a choice the user makes is written: a value no choice has is never replaced.
    QObject::connect(&choix, &QComboBox::activated, &choix, [&choix, &settings, setting](int index) {
        // activated comes only from the user; a negative index writes nothing.
        if (index >= 0) {
            ecrire(settings, setting, choix.itemData(index));
        }
    });
    QObject::connect(&settings,
                     &AppSettings::changed,
                     &choix,
                     [&choix, &settings, setting, choixPour = std::move(choixPour)](AppSettings::Setting change) {
                         // Relabelling goes by position and keeps each row's data, so the
                         // selection stays put. Rows or labels beyond the shorter of the two lists
                         // are left unchanged.
                         if (change == AppSettings::Setting::languageChoice) {
                             const QList<ChoixReglage> libelles = choixPour(settings.language());
                             for (int i = 0; i < choix.count() && i < libelles.size(); ++i) {
                                 choix.setItemText(i, libelles.at(i).label);
                             }
                         }
                         // This is checked separately because languageChoice may also be this
                         // picker's own setting, and then both the labels and the selection are
                         // refreshed.
                         if (change == setting) {
                             reglageMontrer(choix, settings.value(setting));
                         }
                     });
}
} // namespace reglage
