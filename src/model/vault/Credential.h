#pragma once

#include "model/vault/AIProvider.h"
#include "model/vault/AccessRole.h"
#include "model/vault/AccessScope.h"
#include "model/vault/CredentialKind.h"
#include "model/vault/DBEntryType.h"
#include "model/vault/GoogleKeyType.h"
#include "model/vault/SocialNetwork.h"
#include "platform/store/Entity.h"
#include "platform/store/Model.h"

#include <QDateTime>
#include <QString>
#include <QStringList>

#include <optional>

class Site;

/// The index card of one access kept in the vault. It never holds a secret: passwords and private keys
/// live in the keychain under accounts made from `uid`.
class Credential : public store::ModelOf<Credential>
{
public:
    static const store::Entity& entity();

    /// Every default, with a fresh `uid` and `createdAt` now.
    Credential();
    explicit Credential(store::Materialise) { }
    /// The defaults, then a fresh `uid`, the kind's raw value, the label unchanged, the site and
    /// `createdAt` now. Not inserted: the caller inserts it.
    Credential(CredentialKind kind, const QString& label, Site* site);

    /// A fresh random UUID in its 36-character upper-case form.
    static QString newUid();

    // Persisted, in the order of the table. Setters store what they get: no trimming, no range check.
    QString uid; // identity outside the store: keychain accounts, backups, follower measures
    qint64 kindRaw = 0;
    QString label;
    QString username; // for an e-mail entry, the mailbox address
    QString hostText;
    qint64 port = 0; // 0 = none entered
    QString databaseName;
    QString publicKey; // public key, OAuth client ID or affiliate tracking code
    QString partner;
    qint64 googleTypeRaw = 0;
    qint64 oauthTypeRaw = 0;
    qint64 accessRoleRaw = 0;
    QString displayName;
    QString accountEmail;
    QString accountGroups;
    QString accountID;
    std::optional<QDateTime> joinedAt;
    qint64 aiProviderRaw = 0;
    QString googleProject;
    QString redirectURIs; // one per line
    qint64 socialRaw = 0;
    QString loginURL;
    qint64 dbTypeRaw = 0;
    QString dbUsers;     // one name per line, read through dbUserList()
    QString domainScope; // see AccessScope
    QString notes;
    QDateTime createdAt;
    Site* site = nullptr; // cleared when the site is deleted

    // Typed views; a raw value outside the table reads as the fallback case.
    CredentialKind kind() const;      // fallback other
    GoogleKeyType googleType() const; // fallback other
    AccessRole accessRole() const;    // fallback other
    AIProvider aiProvider() const;    // fallback other
    DBEntryType dbType() const;       // exactly 1 is identifiant, anything else base
    SocialNetwork social() const;     // fallback autre

    /// The names of dbUsers: one per line, trimmed of white space, blank ones and repeats (ignoring case)
    /// dropped, in order of first appearance.
    QStringList dbUserList() const;

    /// Whether the entry concerns `site`: every site for scope "*", the sites of that exact apex domain for
    /// a domain scope, else only its own linked site (the same stored site, not one with the same address).
    bool applies(const Site& site) const;
};
