#pragma once

#include "model/AppSettings.h"
#include "settings/SettingsContent.h"

#include <functional>

class QAbstractButton;
class QComboBox;
class QLineEdit;
class QPlainTextEdit;

// Two-way links between one control and one setting. A change made by the user is written at once, as it
// is (no trimming, no check); a change of the setting from elsewhere reaches the control only when it
// differs from what the control shows, with the control's signals blocked, so a field being typed in never
// loses its cursor and nothing is written back. Each link lives as long as its control.
namespace reglage
{
/// Writes `valeur` into `setting` through its own setter; a value of the wrong type writes nothing.
void ecrire(AppSettings& settings, AppSettings::Setting setting, const QVariant& valeur);

/// A switch (check box or toggle) on a Boolean setting.
void lier(QAbstractButton& interrupteur, AppSettings& settings, AppSettings::Setting setting);

/// A text field on a text setting; `apres` runs after each write made by the user.
void lier(QLineEdit& champ, AppSettings& settings, AppSettings::Setting setting, std::function<void()> apres = {});

/// A text area holding one value on a text setting: line breaks are neither written nor shown, so a value
/// stored with one by an earlier version shows without it.
void lier(QPlainTextEdit& zone, AppSettings& settings, AppSettings::Setting setting);

/// A picker on a setting, its choices given in the interface language (relabelled when it changes). A
/// stored value that is none of the choices selects nothing and stays as it is.
void lier(QComboBox& choix,
          AppSettings& settings,
          AppSettings::Setting setting,
          std::function<QList<ChoixReglage>(Language)> choixPour);
} // namespace reglage
