#pragma once

#include "platform/store/Entity.h"
#include "platform/store/Model.h"
#include "platform/ui/theme/ThemeColor.h"

#include <QDateTime>
#include <QString>

#include <optional>

/// One account at a hosting or service provider. Other records name it by `nom`; its cPanel API token is
/// no field but a keychain item found through that name.
class Fournisseur : public store::ModelOf<Fournisseur>
{
public:
    static const store::Entity& entity();

    Fournisseur() = default;
    /// The defaults, then these seven fields; not inserted: the caller inserts it.
    Fournisseur(const QString& nom,
                const QString& url,
                qint64 ordre,
                const QString& symbole,
                const QString& couleur,
                bool estHebergeur,
                bool cpanel);

    // Persisted, in the order of the table.
    QString nom; // the key other records, notices and the keychain token use
    QString url;
    std::optional<QDateTime> dateFin; // end of the account or contract
    QString notes;
    qint64 ordre = 0;
    QString symboleRaw; // empty: derived from the name (symbole())
    QString couleurHex; // empty: derived from the name (teinte())
    bool estHebergeurRaw = false;
    bool aCpanelRaw = false;
    bool sauvegardeAuto = false; // scheduled cPanel full backups are wanted
    bool renouvelleAuto = false;
    QString hoteCpanel;
    QString utilisateurCpanel;
    std::optional<QDateTime> derniereSauvegarde; // last cPanel backup request the host accepted

    /// The flag, or true for the provider named "o2switch" in any letter case.
    bool estHebergeur() const;
    /// The flag, or true for the provider named "o2switch" in any letter case.
    bool aCpanel() const;
    /// The chosen symbol name, else one derived from the name.
    QString symbole() const;
    /// The chosen colour, else one derived from the name.
    ThemeColor teinte() const;

    /// Whole calendar days from today to the day of dateFin in the system's time zone; nothing without it.
    std::optional<qint64> joursRestants() const;
    std::optional<qint64> joursRestants(const QDateTime& now) const;

    /// The cPanel API token; empty when no item exists.
    QString jetonAPI() const;
    /// Stores a non-empty token, replacing the previous one; empty text deletes the item. Returns whether the
    /// keychain took it (a refusal keeps the previous token).
    bool setJetonAPI(const QString& jeton);
    /// The keychain account of the token: it follows `nom`, lower-cased, so a renamed provider loses it.
    QString compteJeton() const;
};
