#pragma once

#include <QDateTime>
#include <QString>

#include <optional>

// One vault entry with its two secrets, as the encrypted backup file carries it. The optional members are
// those a file may leave out; everything else is required when reading.
struct FicheExport
{
    QString uid;
    qint64 kindRaw = 0;
    QString label;
    QString username;
    QString hostText;
    qint64 port = 0;
    QString databaseName;
    QString publicKey;
    QString partner;
    qint64 googleTypeRaw = 0;
    qint64 oauthTypeRaw = 0;
    qint64 accessRoleRaw = 0;
    qint64 aiProviderRaw = 0;
    QString googleProject;
    QString redirectURIs;
    qint64 socialRaw = 0;
    QString loginURL;
    qint64 dbTypeRaw = 0;
    QString dbUsers;
    QString domainScope;
    QString notes;
    QDateTime createdAt = QDateTime::currentDateTimeUtc();
    std::optional<QString> siteHost;
    std::optional<QString> displayName;
    std::optional<QString> accountEmail;
    std::optional<QString> accountGroups;
    std::optional<QString> accountID;
    std::optional<QDateTime> joinedAt;
    QString pass; // the entry's password, "" when it has none
    QString key;  // the entry's private key, "" when it has none

    bool operator==(const FicheExport&) const = default;
};
