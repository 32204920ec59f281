/*
 * Tests the Credential vault entry and its enumerations. Raw integer fields keep each stored kind
 * as it is, and typed accessors map them through each enumeration's fromRaw, using a fallback case
 * for unknown values without changing the stored value. expectRawTable checks that allCases lists
 * its raw values in a fixed order, which can differ from numeric order, and that values outside
 * the table give no case. Other tests cover labels, symbols and tints per language, console pages
 * built from a trimmed project name, guessing a type from free text, the database user list,
 * parsing the access scope, and applying an entry to sites held in an in-memory store.
 */
#include "model/vault/Credential.h"

#include "app/startup/AppSchema.h"
#include "fakes/MemoryStore.h"
#include "fakes/QtPrinters.h"
#include "model/sites/Site.h"
#include "model/vault/OAuthClientType.h"
#include "platform/store/ModelContext.h"
#include "platform/store/Store.h"
#include "platform/ui/theme/Theme.h"

#include <QRegularExpression>

#include <gtest/gtest.h>
#include <limits>

namespace
{
// The largest qint64, used as an extreme raw value that must give no case.
constexpr qint64 huge = std::numeric_limits<qint64>::max();

// Each enumeration's raw values in listing order, and values that give no case.
template <typename E, size_t N>
void expectRawTable(const std::array<E, N>& allCases,
                    std::optional<E> (*fromRaw)(qint64),
                    std::initializer_list<qint64> raws,
                    std::initializer_list<qint64> outside)
{
    // One raw value is needed per case; allCases[i] is paired with the i-th listed raw.
    ASSERT_EQ(raws.size(), N);
    size_t i = 0;
    for (qint64 raw : raws) {
        SCOPED_TRACE(raw);
        // The enumerator's underlying value must equal the listed raw, and fromRaw must map that
        // raw back to the same case.
        EXPECT_EQ(qint64(allCases[i]), raw);
        EXPECT_EQ(fromRaw(raw), allCases[i]);
        ++i;
    }
    for (qint64 raw : outside) {
        SCOPED_TRACE(raw);
        EXPECT_EQ(fromRaw(raw), std::nullopt);
    }
}
} // namespace

TEST(Credential, NewEntryHoldsItsDefaultsAFreshUidAndTheCreationTime)
{
    const QDateTime before = QDateTime::currentDateTimeUtc();
    // Built with no site and never inserted into a store.
    const Credential entry(CredentialKind::other, QStringLiteral("x"), nullptr);
    const QDateTime after = QDateTime::currentDateTimeUtc();
    // other has raw value 4 even though allCases lists it last, as the next test shows.
    EXPECT_EQ(entry.kindRaw, 4);
    EXPECT_EQ(entry.label, QStringLiteral("x"));
    // The uid is an upper-case version-4 UUID text: 8-4-4-4-12 hex digits, a version digit of 4
    // and a variant digit of 8, 9, A or B.
    EXPECT_TRUE(
        QRegularExpression(QStringLiteral("^[0-9A-F]{8}-[0-9A-F]{4}-4[0-9A-F]{3}-[89AB][0-9A-F]{3}-[0-9A-F]{12}$"))
            .match(entry.uid)
            .hasMatch())
        << entry.uid.toStdString();
    // A second entry gets a different uid.
    EXPECT_NE(entry.uid, Credential(CredentialKind::other, QStringLiteral("x"), nullptr).uid);
    // Two UTC readings taken around the constructor bracket createdAt.
    EXPECT_GE(entry.createdAt, before);
    EXPECT_LE(entry.createdAt, after);
    EXPECT_FALSE(entry.joinedAt.has_value());
    EXPECT_EQ(entry.site, nullptr);
    for (const QString* textField : {&entry.username,
                                     &entry.hostText,
                                     &entry.databaseName,
                                     &entry.publicKey,
                                     &entry.partner,
                                     &entry.displayName,
                                     &entry.accountEmail,
                                     &entry.accountGroups,
                                     &entry.accountID,
                                     &entry.googleProject,
                                     &entry.redirectURIs,
                                     &entry.loginURL,
                                     &entry.dbUsers,
                                     &entry.domainScope,
                                     &entry.notes}) {
        EXPECT_TRUE(textField->isEmpty());
    }
    for (qint64 integer : {entry.port,
                           entry.googleTypeRaw,
                           entry.oauthTypeRaw,
                           entry.accessRoleRaw,
                           entry.aiProviderRaw,
                           entry.socialRaw,
                           entry.dbTypeRaw}) {
        EXPECT_EQ(integer, 0);
    }
    const Credential label(CredentialKind::email, QStringLiteral("  spaced  "), nullptr);
    // The label is stored exactly as given.
    EXPECT_EQ(label.label, QStringLiteral("  spaced  ")); // not trimmed
    EXPECT_EQ(label.kindRaw, 2);
}

TEST(CredentialEnumerations, RawValuesFollowTheirTablesNotTheListingOrder)
{
    {
        SCOPED_TRACE("CredentialKind");
        // allCases lists raw 4 (other) after raws 5 to 8, and GoogleKeyType below lists 6 before
        // 5.
        expectRawTable(credentialKind::allCases, credentialKind::fromRaw, {0, 1, 2, 3, 5, 6, 7, 8, 4}, {9, -1, huge});
    }
    {
        SCOPED_TRACE("GoogleKeyType");
        expectRawTable(googleKeyType::allCases, googleKeyType::fromRaw, {0, 1, 2, 3, 4, 6, 5}, {7, -1, huge});
    }
    {
        SCOPED_TRACE("OAuthClientType");
        expectRawTable(oauthClientType::allCases, oauthClientType::fromRaw, {0, 1, 2, 3, 4, 5}, {6, -1});
    }
    {
        SCOPED_TRACE("AccessRole");
        expectRawTable(accessRole::allCases, accessRole::fromRaw, {0, 1, 2, 3, 4, 5, 6}, {7, -1});
    }
    {
        SCOPED_TRACE("AIProvider");
        // 9 is also outside AIProvider's table, like 6.
        expectRawTable(aiProvider::allCases, aiProvider::fromRaw, {0, 1, 2, 3, 4, 5}, {6, 9, -1});
    }
    {
        SCOPED_TRACE("SocialNetwork");
        expectRawTable(socialNetwork::allCases, socialNetwork::fromRaw, {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10}, {11, -1});
    }
    {
        SCOPED_TRACE("DBEntryType");
        expectRawTable(dbEntryType::allCases, dbEntryType::fromRaw, {0, 1}, {2, -1});
    }
}

TEST(Credential, TypedViewsReadUnknownRawValuesAsTheirFallback)
{
    const struct
    {
        qint64 raw;
        CredentialKind kind;
        GoogleKeyType google;
        AccessRole role;
        AIProvider ai;
        SocialNetwork social;
        DBEntryType db;
    } cases[] = {
        {0,
         CredentialKind::siteAccess,
         GoogleKeyType::oauth,
         AccessRole::admin,
         AIProvider::gemini,
         SocialNetwork::facebook,
         DBEntryType::base},
        {1,
         CredentialKind::google,
         GoogleKeyType::apiKey,
         AccessRole::editor,
         AIProvider::openai,
         SocialNetwork::instagram,
         DBEntryType::identifiant},
        {2,
         CredentialKind::email,
         GoogleKeyType::siteVerification,
         AccessRole::author,
         AIProvider::anthropic,
         SocialNetwork::x,
         DBEntryType::base},
        {4,
         CredentialKind::other,
         GoogleKeyType::analytics,
         AccessRole::owner,
         AIProvider::deepseek,
         SocialNetwork::youtube,
         DBEntryType::base},
        {5,
         CredentialKind::affiliation,
         GoogleKeyType::other,
         AccessRole::other,
         AIProvider::other,
         SocialNetwork::tiktok,
         DBEntryType::base},
        {6,
         CredentialKind::ai,
         GoogleKeyType::recaptcha,
         AccessRole::moderator,
         AIProvider::other,
         SocialNetwork::bluesky,
         DBEntryType::base},
        {7,
         CredentialKind::social,
         GoogleKeyType::other,
         AccessRole::other,
         AIProvider::other,
         SocialNetwork::mastodon,
         DBEntryType::base},
        {8,
         CredentialKind::maquette,
         GoogleKeyType::other,
         AccessRole::other,
         AIProvider::other,
         SocialNetwork::pinterest,
         DBEntryType::base},
        {9,
         CredentialKind::other,
         GoogleKeyType::other,
         AccessRole::other,
         AIProvider::other,
         SocialNetwork::threads,
         DBEntryType::base},
        {10,
         CredentialKind::other,
         GoogleKeyType::other,
         AccessRole::other,
         AIProvider::other,
         SocialNetwork::autre,
         DBEntryType::base},
        {11,
         CredentialKind::other,
         GoogleKeyType::other,
         AccessRole::other,
         AIProvider::other,
         SocialNetwork::autre,
         DBEntryType::base},
        {-1,
         CredentialKind::other,
         GoogleKeyType::other,
         AccessRole::other,
         AIProvider::other,
         SocialNetwork::autre,
         DBEntryType::base},
        {huge,
         CredentialKind::other,
         GoogleKeyType::other,
         AccessRole::other,
         AIProvider::other,
         SocialNetwork::autre,
         DBEntryType::base},
    };
    for (const auto& row : cases) {
        SCOPED_TRACE(row.raw);
        // Built with the store::materialise tag rather than from a kind and a label.
        Credential entry(store::materialise);
        // The chained assignment gives all six raw fields the same value; oauthTypeRaw is left
        // alone and not checked here.
        entry.kindRaw = entry.googleTypeRaw = entry.accessRoleRaw = entry.aiProviderRaw = entry.socialRaw =
            entry.dbTypeRaw = row.raw;
        EXPECT_EQ(entry.kind(), row.kind);
        EXPECT_EQ(entry.googleType(), row.google);
        EXPECT_EQ(entry.accessRole(), row.role);
        EXPECT_EQ(entry.aiProvider(), row.ai);
        EXPECT_EQ(entry.social(), row.social);
        EXPECT_EQ(entry.dbType(), row.db);
        // The accessor does not write its fallback back into the raw field.
        EXPECT_EQ(entry.kindRaw, row.raw); // the stored value stays as it is
    }
}

TEST(CredentialEnumerations, LabelsSymbolsAndTintsFollowTheLanguageAndTheCase)
{
    // An LString lists French, English, Spanish and German in that order, matching the autre array
    // below, which is indexed by int(language).
    EXPECT_EQ(credentialKind::label(CredentialKind::maquette),
              (LString{QStringLiteral("Maquette client"),
                       QStringLiteral("Client mockup"),
                       QStringLiteral("Maqueta de cliente"),
                       QStringLiteral("Kunden-Entwurf")}));
    EXPECT_EQ(credentialKind::symbol(CredentialKind::database), QStringLiteral("cylinder.split.1x2.fill"));
    // A tint is a fixed colour, a theme colour, or a dyn pair of two hex values.
    EXPECT_EQ(credentialKind::tint(CredentialKind::affiliation), ThemeColor::fixed(QStringLiteral("e37bd4")));
    EXPECT_EQ(credentialKind::tint(CredentialKind::other), Theme::secondaryText());
    EXPECT_EQ(accessRole::tint(AccessRole::moderator), Theme::dyn(QStringLiteral("b79cff"), QStringLiteral("6d3fd6")));
    EXPECT_EQ(accessRole::tint(AccessRole::admin), Theme::down());
    EXPECT_EQ(googleKeyType::label(GoogleKeyType::recaptcha).de, QStringLiteral("reCAPTCHA (Spamschutz)"));
    EXPECT_EQ(aiProvider::label(AIProvider::anthropic).es, QStringLiteral("Anthropic (Claude)"));
    EXPECT_EQ(aiProvider::label(AIProvider::other).de, QStringLiteral("Andere KI"));
    EXPECT_EQ(dbEntryType::label(DBEntryType::identifiant).en, QStringLiteral("Logins"));
    EXPECT_EQ(oauthClientType::label(OAuthClientType::desktop).fr, QStringLiteral("Ordinateur de bureau"));
    const QString autre[] = {QStringLiteral("Autre réseau"),
                             QStringLiteral("Other network"),
                             QStringLiteral("Otra red"),
                             QStringLiteral("Anderes Netzwerk")};
    // autre is translated into each language, while linkedin keeps one name in all of them.
    for (Language language : language::allCases) {
        SCOPED_TRACE(language::rawValue(language).toStdString());
        EXPECT_EQ(socialNetwork::nom(SocialNetwork::autre, language), autre[int(language)]);
        EXPECT_EQ(socialNetwork::nom(SocialNetwork::linkedin, language), QStringLiteral("LinkedIn"));
    }
    EXPECT_EQ(socialNetwork::teinte(SocialNetwork::autre), Theme::secondaryText());
    EXPECT_EQ(socialNetwork::teinte(SocialNetwork::youtube), ThemeColor::fixed(QStringLiteral("FF0000")));
}

TEST(GoogleKeyType, ConsolePageTakesTheTrimmedProjectWhereTheCaseUsesOne)
{
    const struct
    {
        GoogleKeyType type;
        const char* project;
        std::optional<QString> expected;
    } cases[] = {
        {GoogleKeyType::apiKey, "   ", QStringLiteral("https://console.cloud.google.com/apis/credentials")},
        {GoogleKeyType::apiKey,
         " mon-projet-42\n",
         QStringLiteral("https://console.cloud.google.com/apis/credentials?project=mon-projet-42")},
        {GoogleKeyType::oauth, "p", QStringLiteral("https://console.cloud.google.com/apis/credentials?project=p")},
        {GoogleKeyType::serviceAccount,
         "p",
         QStringLiteral("https://console.cloud.google.com/iam-admin/serviceaccounts?project=p")},
        {GoogleKeyType::other, "p", QStringLiteral("https://console.cloud.google.com/?project=p")},
        {GoogleKeyType::other, "", QStringLiteral("https://console.cloud.google.com/")},
        {GoogleKeyType::analytics, "p", QStringLiteral("https://analytics.google.com/")},
        {GoogleKeyType::siteVerification, "p", QStringLiteral("https://search.google.com/search-console")},
        {GoogleKeyType::recaptcha, "p", QStringLiteral("https://www.google.com/recaptcha/admin")},
        {GoogleKeyType::apiKey, "mon projet", std::nullopt}, // inserted unchanged, the space is refused
        {GoogleKeyType::analytics, "mon projet", QStringLiteral("https://analytics.google.com/")},
    };
    for (const auto& row : cases) {
        SCOPED_TRACE(std::string(row.project) + " / " + std::to_string(qint64(row.type)));
        const std::optional<Url> page = googleKeyType::consoleURL(row.type, QString::fromUtf8(row.project));
        // Checked first, so an expected nullopt is never dereferenced.
        ASSERT_EQ(page.has_value(), row.expected.has_value());
        if (page) {
            EXPECT_EQ(page->absoluteString(), *row.expected);
        }
    }
    // Some cases have no page at all: the other AI provider, mastodon and autre.
    EXPECT_FALSE(aiProvider::consoleURL(AIProvider::other).has_value());
    EXPECT_EQ(aiProvider::consoleURL(AIProvider::deepseek)->path(), QStringLiteral("/api_keys"));
    EXPECT_FALSE(socialNetwork::reglagesURL(SocialNetwork::mastodon).has_value());
    EXPECT_FALSE(socialNetwork::reglagesURL(SocialNetwork::autre).has_value());
    EXPECT_EQ(socialNetwork::reglagesURL(SocialNetwork::instagram)->path(), QStringLiteral("/accounts/edit/"));
}

TEST(Deviner, FirstPieceFoundInTheLowerCasedTextDecides)
{
    // The text is lower-cased (accented capitals included), then searched for pieces in a fixed
    // order. The earliest piece in that order decides, not the earliest position in the text:
    // "client" wins over "api", and "service" over "analytics".
    const std::pair<const char*, GoogleKeyType> google[] = {
        {"Client Maps API", GoogleKeyType::oauth},
        {"Service analytics", GoogleKeyType::serviceAccount},
        {"reCAPTCHA v3 du site", GoogleKeyType::recaptcha},
        {"Clé Maps API", GoogleKeyType::apiKey},
        {"VÉRIFICATION Search Console", GoogleKeyType::siteVerification},
        {"Google Analytics 4", GoogleKeyType::analytics},
        {"Filtre antispam", GoogleKeyType::recaptcha},
        {"OAuth web", GoogleKeyType::oauth},
        {"", GoogleKeyType::other},
        {"Firebase", GoogleKeyType::other},
    };
    for (const auto& [text, expected] : google) {
        SCOPED_TRACE(text);
        EXPECT_EQ(googleKeyType::deviner(QString::fromUtf8(text)), expected);
    }
    // A plain substring test: "box.com" contains "x.com", and "youtu.be" contains no known piece.
    const std::pair<const char*, SocialNetwork> social[] = {
        {"https://www.YouTube.com/@chaine", SocialNetwork::youtube},
        {"https://youtu.be/abc", SocialNetwork::autre},
        {"https://mastodon.social/@moi", SocialNetwork::autre},
        {"https://box.com/partage", SocialNetwork::x}, // a plain substring test
        {"https://twitter.com/moi", SocialNetwork::x},
        {"https://bsky.app/profile/moi", SocialNetwork::bluesky},
        {"https://www.facebook.com/threads.page", SocialNetwork::facebook}, // the earlier piece wins
        {"https://www.threads.net/@moi", SocialNetwork::threads},
        {"", SocialNetwork::autre},
    };
    for (const auto& [text, expected] : social) {
        SCOPED_TRACE(text);
        EXPECT_EQ(socialNetwork::deviner(QString::fromUtf8(text)), expected);
    }
}

TEST(Credential, DatabaseUserListSplitsTrimsAndDropsRepeatsIgnoringCase)
{
    const struct
    {
        const char* name;
        QString dbUsers;
        QStringList expected;
    } cases[] = {
        {"mixed line ends",
         QStringLiteral("alice\n\n \tBob\t \r\nALICE\r\nbob"),
         {QStringLiteral("alice"), QStringLiteral("Bob")}},
        {"only blanks", QStringLiteral("  \n\t\r\n \u00a0 \n"), {}},
        {"empty", QString(), {}},
        {"other line breaks", QStringLiteral("a\u2028b\u0085c\rd\u000be"), {"a", "b", "c", "d", "e"}},
        {"inner spaces kept",
         QStringLiteral("  jean pierre  \njean  pierre"),
         {QStringLiteral("jean pierre"), QStringLiteral("jean  pierre")}},
        {"accented repeat", QStringLiteral("\u00c9lodie\n\u00e9lodie\ne\u0301lodie"), {QStringLiteral("\u00c9lodie")}},
    };
    for (const auto& row : cases) {
        SCOPED_TRACE(row.name);
        Credential entry(store::materialise);
        entry.dbUsers = row.dbUsers;
        EXPECT_EQ(entry.dbUserList(), row.expected);
    }
}

TEST(AccessScope, ParsesTheRawTextWithoutTrimmingOrFolding)
{
    // Only the empty text gives none, and only exactly "*" gives all; any other text is kept
    // unchanged as a domain, even " *".
    const std::pair<const char*, AccessScope> cases[] = {
        {"", {AccessScope::Kind::none, QString()}},
        {"*", {AccessScope::Kind::all, QString()}},
        {" *", {AccessScope::Kind::domain, QStringLiteral(" *")}},
        {"Example.org", {AccessScope::Kind::domain, QStringLiteral("Example.org")}},
    };
    for (const auto& [text, expected] : cases) {
        SCOPED_TRACE(text);
        EXPECT_EQ(AccessScope::from(QString::fromUtf8(text)), expected);
    }
}

TEST(Credential, AppliesToSitesByScope)
{
    // An in-memory store provides the ModelContext that holds the Site and Credential objects
    // applies works on.
    auto store = fakes::openMemoryStore();
    ASSERT_TRUE(store);
    store::ModelContext& context = store->mainContext();
    const auto addSite = [&](const char* url) {
        return context.insert(std::make_unique<Site>(QStringLiteral("s"),
                                                     QString::fromUtf8(url),
                                                     QString(),
                                                     QString(),
                                                     QString(),
                                                     0,
                                                     200,
                                                     nullptr));
    };
    Site* apex = addSite("https://example.org");
    Site* www = addSite("https://www.example.org/blog");
    // A second site with the same address, to check that each stored site is tested on its own.
    Site* twin = addSite("https://example.org"); // the same address, another stored site
    Site* other = addSite("https://other.net");
    Site* machine = addSite("http://Intranet:8080/");
    const QList<Site*> all{apex, www, twin, other, machine};

    const struct
    {
        const char* name;
        const char* scope;
        Site* linked;
        QList<Site*> applies;
    } cases[] = {
        {"everything, no linked site", "*", nullptr, all},
        {"empty scope, no linked site", "", nullptr, {}},
        {"empty scope, linked site only", "", apex, {apex}},
        {"domain covers the www name", "example.org", nullptr, {apex, www, twin}},
        {"domain with a capital", "Example.org", nullptr, {}},
        {"domain with a trailing space", "example.org ", nullptr, {}},
        {"domain with its www label", "www.example.org", nullptr, {}},
        {"three labels never match", "a.co.uk", nullptr, {}},
        {"one-label host", "intranet", nullptr, {machine}},
        {"domain scope ignores the linked site", "other.net", apex, {other}},
    };
    for (const auto& row : cases) {
        SCOPED_TRACE(row.name);
        // A new credential per case; entries from earlier cases stay in the context but are not
        // checked.
        Credential* entry =
            context.insert(std::make_unique<Credential>(CredentialKind::siteAccess, QStringLiteral("e"), row.linked));
        entry->domainScope = QString::fromUtf8(row.scope);
        QList<Site*> applies;
        // Sites are visited in the order of all, so each expected list follows that order.
        for (Site* site : all) {
            if (entry->applies(*site)) {
                applies.append(site);
            }
        }
        EXPECT_EQ(applies, row.applies);
    }
}
