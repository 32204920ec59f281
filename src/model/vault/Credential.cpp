/*
 * Describes how a vault entry is stored and read. The entity table maps each member to a stored
 * field, the constructors give a new entry its identity and creation time, and the typed getters
 * turn raw numbers into cases with a fallback. applies uses domainScope and the linked site to
 * decide whether the entry concerns a site, and dbUserList splits dbUsers into unique names.
 */
#include "model/vault/Credential.h"

#include "model/RawValue.h"
#include "model/sites/Site.h"
#include "platform/text/Characters.h"
#include "platform/text/Text.h"

#include <QSet>
#include <QUuid>

const store::Entity& Credential::entity()
{
    // A function-local static, built once on the first call and returned by every later call.
    static const store::Entity entity =
        store::Entity::of<Credential>("Credential",
                                      {
                                          store::field("uid", &Credential::uid),
                                          store::field("kindRaw", &Credential::kindRaw),
                                          store::field("label", &Credential::label),
                                          store::field("username", &Credential::username),
                                          store::field("hostText", &Credential::hostText),
                                          store::field("port", &Credential::port),
                                          store::field("databaseName", &Credential::databaseName),
                                          store::field("publicKey", &Credential::publicKey),
                                          store::field("partner", &Credential::partner),
                                          store::field("googleTypeRaw", &Credential::googleTypeRaw),
                                          store::field("oauthTypeRaw", &Credential::oauthTypeRaw),
                                          store::field("accessRoleRaw", &Credential::accessRoleRaw),
                                          store::field("displayName", &Credential::displayName),
                                          store::field("accountEmail", &Credential::accountEmail),
                                          store::field("accountGroups", &Credential::accountGroups),
                                          store::field("accountID", &Credential::accountID),
                                          store::field("joinedAt", &Credential::joinedAt),
                                          store::field("aiProviderRaw", &Credential::aiProviderRaw),
                                          store::field("googleProject", &Credential::googleProject),
                                          store::field("redirectURIs", &Credential::redirectURIs),
                                          store::field("socialRaw", &Credential::socialRaw),
                                          store::field("loginURL", &Credential::loginURL),
                                          store::field("dbTypeRaw", &Credential::dbTypeRaw),
                                          store::field("dbUsers", &Credential::dbUsers),
                                          store::field("domainScope", &Credential::domainScope),
                                          store::field("notes", &Credential::notes),
                                          store::field("createdAt", &Credential::createdAt),
                                          store::toOne("site", &Credential::site, store::DeleteRule::nullify),
                                      });
    return entity;
}

Credential::Credential()
    : uid(newUid())
    , createdAt(QDateTime::currentDateTimeUtc())
{ }

Credential::Credential(CredentialKind kind, const QString& label, Site* site)
    : Credential() // a fresh uid and createdAt now
{
    // Stores the raw value, not the listing position: `other` stores 4 and maquette stores 8.
    kindRaw = qint64(kind);
    this->label = label;
    this->site = site;
}

QString Credential::newUid()
{
    // QUuid writes hex digits in lower case, and toUpper gives the upper-case form the header
    // promises.
    return QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper();
}

CredentialKind Credential::kind() const
{
    // A raw value with no case, say 9 or -1, reads as other rather than failing, and the stored
    // number is left as it is.
    return credentialKind::fromRaw(kindRaw).value_or(CredentialKind::other);
}

GoogleKeyType Credential::googleType() const
{
    return googleKeyType::fromRaw(googleTypeRaw).value_or(GoogleKeyType::other);
}

AccessRole Credential::accessRole() const
{
    return accessRole::fromRaw(accessRoleRaw).value_or(AccessRole::other);
}

AIProvider Credential::aiProvider() const
{
    return aiProvider::fromRaw(aiProviderRaw).value_or(AIProvider::other);
}

DBEntryType Credential::dbType() const
{
    // Does not go through dbEntryType::fromRaw: 0, 2 and -1 all read as base, and only 1 reads as
    // identifiant.
    return dbTypeRaw == 1 ? DBEntryType::identifiant : DBEntryType::base;
}

SocialNetwork Credential::social() const
{
    return socialNetwork::fromRaw(socialRaw).value_or(SocialNetwork::autre);
}

bool Credential::applies(const Site& target) const
{
    const AccessScope scope = AccessScope::from(domainScope);
    switch (scope.kind) {
    case AccessScope::Kind::all:
        return true;
    case AccessScope::Kind::domain:
        // This is an exact, case-sensitive comparison of untrimmed text, so a scope with a
        // trailing space or a different capital letter matches only an apex domain written exactly
        // the same way.
        return target.apexDomain() == scope.domain;
    case AccessScope::Kind::none:
        break;
    }
    // The same stored object: the identity map gives one object per stored row.
    return site != nullptr && site == &target;
}

QStringList Credential::dbUserList() const
{
    QStringList names;
    QSet<QString> seen;
    // Trims each line, drops blanks, and compares names by a key that is lower-cased and put in
    // canonical composed form, so "Admin" and "admin" collapse and the first spelling seen is the
    // one kept.
    const auto keep = [&](const QString& line) {
        const QString name = text::trimmingWhiteSpace(line);
        if (name.isEmpty()) {
            return;
        }
        const QString key = text::lowercased(name).normalized(QString::NormalizationForm_C);
        if (seen.contains(key)) {
            return;
        }
        seen.insert(key);
        names.append(name);
    };
    // A separator is a whole character whose first code point breaks lines: a CR LF pair is one.
    qsizetype start = 0;
    qsizetype from = 0;
    // Each boundary is taken as the end of one character that starts where the previous one ended.
    // A character whose first code point is a line break but not white space ends a line. For
    // example, "root\r\n Root \n\nbackup" gives the lines "root", " Root ", "" and "backup", so
    // the result is root, backup.
    for (const qsizetype end : characters::boundaries(dbUsers)) {
        const char32_t first = QStringView(dbUsers).mid(from, end - from).toUcs4().value(0);
        if (text::isWhiteSpaceOrLineBreak(first) && !text::isWhiteSpace(first)) {
            keep(dbUsers.mid(start, from - start));
            start = end;
        }
        from = end;
    }
    // Keeps the text after the last separator, or the whole text when there is none; an empty
    // dbUsers yields an empty list.
    keep(dbUsers.mid(start));
    return names;
}
