/*
 * Checks the pure mapping from a credential record and a language to what its list row shows: a
 * symbol name, a tile tint, a subtitle with its tint, and an optional badge with its text, tint
 * and tooltip list. Each table case starts from the same site-access entry labelled "Entry". A
 * small setter then changes only the fields that case needs before `credentialRow::content` is
 * called. Separate tests pin the tile tint per kind and the host extraction used to count redirect
 * addresses.
 */
#include "vault/liste/CredentialRowContent.h"

#include "fakes/QtPrinters.h"
#include "model/sites/Site.h"
#include "model/vault/Credential.h"
#include "platform/ui/theme/Theme.h"

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace
{
using Badge = CredentialRowContent::Badge;

// One entry, not in any store: the row reads only the record.
struct CredentialRowCase
{
    const char* name;
    // Mutates the fresh entry before the row is computed, so each case states only what differs
    // from a plain site access with no user and no site.
    std::function<void(Credential&)> setUp;
    Language language;
    QString symbole;
    QString sousTitre;
    // Expected subtitle tint: secondary text in every case except a database with no listed
    // accounts, which turns amber.
    ThemeColor sousTitreTeinte;
    Badge badge;
    QString badgeTexte;
    ThemeColor badgeTeinte;
    QString badgeInfo;
};

// Builds a credential with the fixed label "Entry" and no linked site, so the label check after
// each case never varies.
Credential credentialRowEntry(CredentialKind kind, const QString& username = QString())
{
    Credential entry(kind, u"Entry"_s, nullptr);
    entry.username = username;
    return entry;
}
} // namespace

TEST(CredentialRow, SymbolSubtitleAndBadgeByKind)
{
    Site blog(u"Blog"_s, u"https://blog.example.com"_s, QString(), QString(), QString(), 0, 200, nullptr);
    const ThemeColor secondary = Theme::secondaryText();
    const CredentialRowCase rows[] = {
        {"base with names",
         [](Credential& c) {
             c.kindRaw = qint64(CredentialKind::database);
             // The blank line is skipped and "ALICE" counts as a repeat of "alice", with the first
             // spelling kept. That gives two names, joined by " · " in the subtitle and by
             // newlines in the badge tooltip.
             c.dbUsers = u"alice\n\nbob\nALICE"_s;
         },
         Language::fr,
         u"cylinder.split.1x2.fill"_s,
         u"alice · bob"_s,
         secondary,
         Badge::acces,
         u"2 accès"_s,
         Theme::ok(),
         u"alice\nbob"_s},
        {"base without names",
         [](Credential& c) { c.kindRaw = qint64(CredentialKind::database); },
         Language::fr,
         u"cylinder.split.1x2.fill"_s,
         u"Aucun compte recensé"_s,
         Theme::amber(),
         Badge::acces,
         u"0 accès"_s,
         Theme::amber(),
         QString()},
        {"base with one name in English",
         [](Credential& c) {
             c.kindRaw = qint64(CredentialKind::database);
             c.dbTypeRaw = 5; // any value but 1 is a database
             // Surrounding spaces are trimmed, and the English badge text stays "1 accesses" for a
             // single name.
             c.dbUsers = u"  root  "_s;
         },
         Language::en,
         u"cylinder.split.1x2.fill"_s,
         u"root"_s,
         secondary,
         Badge::acces,
         u"1 accesses"_s,
         Theme::ok(),
         u"root"_s},
        {"base in German",
         [](Credential& c) { c.kindRaw = qint64(CredentialKind::database); },
         Language::de,
         u"cylinder.split.1x2.fill"_s,
         u"Kein Konto erfasst"_s,
         Theme::amber(),
         Badge::acces,
         u"0 Zugriffe"_s,
         Theme::amber(),
         QString()},
        {"database login linked to a site",
         [&blog](Credential& c) {
             c.kindRaw = qint64(CredentialKind::database);
             // With type 1 the database entry behaves as a login: person symbol, the username as
             // subtitle, and the linked site's name as the badge.
             c.dbTypeRaw = 1;
             c.username = u"wp_user"_s;
             c.site = &blog;
         },
         Language::fr,
         u"person.badge.key.fill"_s,
         u"wp_user"_s,
         secondary,
         Badge::site,
         u"Blog"_s,
         secondary,
         QString()},
        {"oauth web fr",
         [](Credential& c) {
             c.kindRaw = qint64(CredentialKind::google);
             c.googleTypeRaw = qint64(GoogleKeyType::oauth);
             c.oauthTypeRaw = qint64(OAuthClientType::web);
         },
         Language::fr,
         u"person.badge.key.fill"_s,
         u"OAuth · Application Web"_s,
         secondary,
         Badge::aucun,
         QString(),
         secondary,
         QString()},
        {"oauth web en",
         [](Credential& c) {
             c.kindRaw = qint64(CredentialKind::google);
             c.googleTypeRaw = qint64(GoogleKeyType::oauth);
             c.oauthTypeRaw = qint64(OAuthClientType::web);
         },
         Language::en,
         u"person.badge.key.fill"_s,
         u"OAuth · Web application"_s,
         secondary,
         Badge::aucun,
         QString(),
         secondary,
         QString()},
        {"oauth unspecified",
         [](Credential& c) {
             c.kindRaw = qint64(CredentialKind::google);
             // With no key type set, the subtitle falls back to the username rather than an "OAuth
             // · …" label.
             c.username = u"client-id"_s;
         },
         Language::fr,
         u"person.badge.key.fill"_s,
         u"client-id"_s,
         secondary,
         Badge::aucun,
         QString(),
         secondary,
         QString()},
        {"oauth client type 9 without user",
         [](Credential& c) {
             c.kindRaw = qint64(CredentialKind::google);
             // An unknown client type with no username leaves the subtitle empty instead of
             // printing a partial label.
             c.oauthTypeRaw = 9;
         },
         Language::fr,
         u"person.badge.key.fill"_s,
         QString(),
         secondary,
         Badge::aucun,
         QString(),
         secondary,
         QString()},
        {"oauth with redirect addresses",
         [&blog](Credential& c) {
             c.kindRaw = qint64(CredentialKind::google);
             c.oauthTypeRaw = qint64(OAuthClientType::desktop);
             // Of the four lines, the blank one and " not a url" yield no host; tabs and trailing
             // spaces around the last one are ignored. Two hosts remain, kept with their original
             // case, which gives the sky-tinted "2 URI" badge. Those hosts take precedence over
             // the linked site.
             c.redirectURIs = u"https://Api.Example.com/cb\n\n not a url\r\n\thttps://b.example/x "_s;
             c.site = &blog;
         },
         Language::de,
         u"person.badge.key.fill"_s,
         u"OAuth · Desktop"_s,
         secondary,
         Badge::uri,
         u"2 URI"_s,
         Theme::sky(),
         u"Api.Example.com\nb.example"_s},
        {"redirect lines without a host: the site's capsule",
         [&blog](Credential& c) {
             c.kindRaw = qint64(CredentialKind::google);
             c.googleTypeRaw = qint64(GoogleKeyType::apiKey);
             // None of these lines has a host: the first is a relative reference, the second a
             // bare path, the third a mailto. The URI badge therefore gives way to the linked
             // site's name, and the API-key type leaves the subtitle empty because there is no
             // username.
             c.redirectURIs = u"example.com/cb\n/callback\nmailto:a@b.example"_s;
             c.site = &blog;
         },
         Language::fr,
         u"key.horizontal.fill"_s,
         QString(),
         secondary,
         Badge::site,
         u"Blog"_s,
         secondary,
         QString()},
        {"google type 9",
         [](Credential& c) {
             c.kindRaw = qint64(CredentialKind::google);
             // An unknown key type falls back to the generic key symbol with no subtitle.
             c.googleTypeRaw = 9;
         },
         Language::fr,
         u"key.fill"_s,
         QString(),
         secondary,
         Badge::aucun,
         QString(),
         secondary,
         QString()},
        {"anthropic with user",
         [](Credential& c) {
             c.kindRaw = qint64(CredentialKind::ai);
             c.aiProviderRaw = qint64(AIProvider::anthropic);
             // For an AI entry the subtitle is the provider's display name, followed by " · user"
             // only when a username is set.
             c.username = u"ops"_s;
         },
         Language::fr,
         u"asterisk"_s,
         u"Anthropic (Claude) · ops"_s,
         secondary,
         Badge::aucun,
         QString(),
         secondary,
         QString()},
        {"anthropic alone",
         [](Credential& c) {
             c.kindRaw = qint64(CredentialKind::ai);
             c.aiProviderRaw = qint64(AIProvider::anthropic);
         },
         Language::en,
         u"asterisk"_s,
         u"Anthropic (Claude)"_s,
         secondary,
         Badge::aucun,
         QString(),
         secondary,
         QString()},
        {"provider 9",
         [](Credential& c) {
             c.kindRaw = qint64(CredentialKind::ai);
             // An unknown provider gets the generic processor symbol and the localized "other AI"
             // label.
             c.aiProviderRaw = 9;
         },
         Language::fr,
         u"cpu.fill"_s,
         u"Autre IA"_s,
         secondary,
         Badge::aucun,
         QString(),
         secondary,
         QString()},
        {"affiliation with partner",
         [](Credential& c) {
             c.kindRaw = qint64(CredentialKind::affiliation);
             // The partner name takes precedence over the username in the subtitle.
             c.partner = u"Awin"_s;
             c.username = u"me"_s;
         },
         Language::fr,
         u"percent"_s,
         u"Awin"_s,
         secondary,
         Badge::aucun,
         QString(),
         secondary,
         QString()},
        {"affiliation without partner",
         [](Credential& c) {
             c.kindRaw = qint64(CredentialKind::affiliation);
             c.username = u"me"_s;
         },
         Language::fr,
         u"percent"_s,
         u"me"_s,
         secondary,
         Badge::aucun,
         QString(),
         secondary,
         QString()},
        {"site access linked",
         [&blog](Credential& c) {
             // The kind stays the site-access default from `credentialRowEntry`, so only the user
             // and site are set here.
             c.username = u"admin"_s;
             c.site = &blog;
         },
         Language::fr,
         u"person.badge.key.fill"_s,
         u"admin"_s,
         secondary,
         Badge::site,
         u"Blog"_s,
         secondary,
         QString()},
        {"e-mail",
         [](Credential& c) {
             c.kindRaw = qint64(CredentialKind::email);
             c.username = u"a@b.example"_s;
         },
         Language::fr,
         u"envelope.fill"_s,
         u"a@b.example"_s,
         secondary,
         Badge::aucun,
         QString(),
         secondary,
         QString()},
        {"kind 12",
         [](Credential& c) {
             // Kind 12 matches no known kind and falls back to the lock symbol, still showing the
             // username.
             c.kindRaw = 12;
             c.username = u"someone"_s;
         },
         Language::fr,
         u"lock.fill"_s,
         u"someone"_s,
         secondary,
         Badge::aucun,
         QString(),
         secondary,
         QString()},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        // A new entry per case keeps one case's changes from leaking into the next.
        Credential entry = credentialRowEntry(CredentialKind::siteAccess);
        row.setUp(entry);
        const CredentialRowContent content = credentialRow::content(entry, row.language);
        // The label is copied unchanged for every kind and language.
        EXPECT_EQ(content.label, u"Entry"_s);
        EXPECT_EQ(content.symbole, row.symbole);
        EXPECT_EQ(content.sousTitre, row.sousTitre);
        EXPECT_EQ(content.sousTitreTeinte, row.sousTitreTeinte);
        EXPECT_EQ(content.badge, row.badge);
        EXPECT_EQ(content.badgeTexte, row.badgeTexte);
        EXPECT_EQ(content.badgeTeinte, row.badgeTeinte);
        EXPECT_EQ(content.badgeInfo, row.badgeInfo);
    }
}

TEST(CredentialRow, TheTileTakesTheKindsTintAndAnUnknownKindTakesOthers)
{
    // The tile tint depends only on the kind: the AI kind has a fixed colour value, the database
    // kind the horizon colour, and an unknown kind the secondary text colour.
    const std::pair<qint64, ThemeColor> cases[] = {
        {qint64(CredentialKind::ai), ThemeColor::fixed(u"7c5cff"_s)},
        {qint64(CredentialKind::database), Theme::horizon()},
        {12, Theme::secondaryText()},
    };
    for (const auto& [raw, tint] : cases) {
        SCOPED_TRACE(raw);
        Credential entry = credentialRowEntry(CredentialKind::siteAccess);
        entry.kindRaw = raw;
        EXPECT_EQ(credentialRow::content(entry, Language::fr).teinte, tint);
    }
}

// Hosts keep their case and line order, and duplicates are retained. Line breaks include U+2028, a
// lone carriage return and a vertical tab, and IPv6 brackets are dropped ("::1"). A percent escape
// stays as written, and whitespace-only or null text yields an empty list.
TEST(CredentialRow, RedirectHostsAsWrittenInLineOrder)
{
    const struct
    {
        QString text;
        QStringList hosts;
    } rows[] = {
        {u"https://Api.Example.com/cb\n\nnot a url\nhttps://b.example/x"_s, {u"Api.Example.com"_s, u"b.example"_s}},
        {u"https://a.example/1\u2028https://a.example/2\rhttp://[::1]:8080/\u000Bhttps://x%41.example/"_s,
         {u"a.example"_s, u"a.example"_s, u"::1"_s, u"x%41.example"_s}},
        {u"  \t  "_s, {}},
        {QString(), {}},
        {u"example.com/callback"_s, {}}, // a relative reference has no host
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.text.toStdString());
        EXPECT_EQ(credentialRow::hotesURI(row.text), row.hosts);
    }
}
