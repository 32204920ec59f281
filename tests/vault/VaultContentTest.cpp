/*
 * Checks the pure helpers of vaultContent: the header title, icon and colour chosen for each
 * filter and language, the text that opens each page, the free-text search over credentials, the
 * per-page visibility rules and the brand worked out for a social entry. Most tests are tables
 * walked under SCOPED_TRACE, so a failing row names itself. The search and visibility tests build
 * entries through a fixture that inserts them into a store's main context and reads them back with
 * vaultContent::credentialsQuery. The expected lists therefore also pin that query's order: by
 * label, with capitals ahead of lower case.
 */
#include "vault/VaultContent.h"

#include "fakes/MemoryStore.h"
#include "fakes/QtPrinters.h"
#include "model/sites/Site.h"
#include "model/vault/Credential.h"
#include "platform/store/ModelContext.h"
#include "platform/ui/theme/Theme.h"

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace
{
// Owns the store for one test. Every helper writes into or reads from the same main context, so
// entries made by site() and entry() are returned by all() without any save.
struct VaultContentFixture
{
    // The references handed out by site() and entry() point at objects the context took over
    // through this store, so they are only valid while the fixture lives.
    std::unique_ptr<store::Store> store = fakes::openMemoryStore();

    Site& site(const QString& name, const QString& url)
    {
        // Every text but name and URL is empty, the two numbers are 0 and 200, and there is no
        // group. The reference returned is the instance the context now holds.
        return *store->mainContext().insert(
            std::make_unique<Site>(name, url, QString(), QString(), QString(), 0, 200, nullptr));
    }
    // The default null site makes an unlinked entry. Passing a site lets the search and brand
    // tests reach an entry through its site.
    Credential& entry(CredentialKind kind, const QString& label, Site* site = nullptr)
    {
        return *store->mainContext().insert(std::make_unique<Credential>(kind, label, site));
    }
    // Goes through the vault's own query, so results come in the order that query sets.
    QList<Credential*> all()
    {
        return store->mainContext().fetch(vaultContent::credentialsQuery());
    }
};

// Keeps the given order, so one EXPECT_EQ compares both the members and the order of a result.
QStringList vaultContentLabels(const QList<Credential*>& entries)
{
    QStringList labels;
    for (const Credential* entry : entries) {
        labels.append(entry->label);
    }
    return labels;
}

// In VaultFiltres the three nullopt slots are the google type, AI provider and database type, as
// the rows of the first test show. Only the brand and network are set here.
VaultFiltres social(const QString& brand, std::optional<SocialNetwork> network)
{
    return {CredentialKind::social, std::nullopt, std::nullopt, std::nullopt, brand, network};
}
} // namespace

// Each row checks the title, icon and colour together. The rows pin these rules: with no filter
// the title is the vault's name in each of the four languages; a subtype (google type, AI
// provider, database type) replaces the page's title and icon; a social page with a brand reads
// "network — brand" when the network is known and "generic title — brand" when it is not; without
// a brand the network is ignored and the generic title shows.
TEST(VaultContent, HeaderByFilterAndLanguage)
{
    // The page of a stored network number: the router reads the number, 42 naming no network.
    const std::optional<SocialNetwork> x = socialNetwork::fromRaw(2);
    const std::optional<SocialNetwork> none = socialNetwork::fromRaw(42);
    // name is only used for the trace; titre is the localised title, icone the symbol name and
    // couleur the accent compared by ThemeColor equality.
    const struct
    {
        const char* name;
        VaultFiltres filtres;
        Language language;
        QString titre;
        QString icone;
        ThemeColor couleur;
    } rows[] = {
        {"no filter fr", {}, Language::fr, u"Coffre"_s, u"key.fill"_s, Theme::sky()},
        {"no filter en", {}, Language::en, u"Vault"_s, u"key.fill"_s, Theme::sky()},
        {"no filter es", {}, Language::es, u"Caja fuerte"_s, u"key.fill"_s, Theme::sky()},
        {"no filter de", {}, Language::de, u"Tresor"_s, u"key.fill"_s, Theme::sky()},
        {"site access",
         {CredentialKind::siteAccess},
         Language::en,
         u"Site access"_s,
         u"person.badge.key.fill"_s,
         Theme::sky()},
        {"google without type",
         {CredentialKind::google},
         Language::fr,
         u"Clés Google / API"_s,
         u"key.fill"_s,
         Theme::amber()},
        {"google without type de",
         {CredentialKind::google},
         Language::de,
         u"Google-/API-Schlüssel"_s,
         u"key.fill"_s,
         Theme::amber()},
        {"recaptcha",
         {CredentialKind::google, GoogleKeyType::recaptcha},
         Language::en,
         u"reCAPTCHA (anti-spam)"_s,
         u"checkerboard.shield"_s,
         Theme::amber()},
        {"google other",
         {CredentialKind::google, GoogleKeyType::other},
         Language::fr,
         u"Autre clé Google"_s,
         u"key.fill"_s,
         Theme::amber()},
        {"anthropic fr",
         {CredentialKind::ai, std::nullopt, AIProvider::anthropic},
         Language::fr,
         u"Anthropic (Claude)"_s,
         u"asterisk"_s,
         ThemeColor::fixed(u"7c5cff"_s)},
        {"anthropic en",
         {CredentialKind::ai, std::nullopt, AIProvider::anthropic},
         Language::en,
         u"Anthropic (Claude)"_s,
         u"asterisk"_s,
         ThemeColor::fixed(u"7c5cff"_s)},
        {"anthropic es",
         {CredentialKind::ai, std::nullopt, AIProvider::anthropic},
         Language::es,
         u"Anthropic (Claude)"_s,
         u"asterisk"_s,
         ThemeColor::fixed(u"7c5cff"_s)},
        {"anthropic de",
         {CredentialKind::ai, std::nullopt, AIProvider::anthropic},
         Language::de,
         u"Anthropic (Claude)"_s,
         u"asterisk"_s,
         ThemeColor::fixed(u"7c5cff"_s)},
        {"other ai de",
         {CredentialKind::ai, std::nullopt, AIProvider::other},
         Language::de,
         u"Andere KI"_s,
         u"cpu.fill"_s,
         ThemeColor::fixed(u"7c5cff"_s)},
        {"ai without provider",
         {CredentialKind::ai},
         Language::es,
         u"Claves IA"_s,
         u"brain.head.profile"_s,
         ThemeColor::fixed(u"7c5cff"_s)},
        {"logins",
         {CredentialKind::database, std::nullopt, std::nullopt, DBEntryType::identifiant},
         Language::fr,
         u"Identifiants"_s,
         u"person.badge.key.fill"_s,
         Theme::horizon()},
        {"databases en",
         {CredentialKind::database, std::nullopt, std::nullopt, DBEntryType::base},
         Language::en,
         u"Databases"_s,
         u"cylinder.split.1x2.fill"_s,
         Theme::horizon()},
        {"database without type",
         {CredentialKind::database},
         Language::fr,
         u"Base de données"_s,
         u"cylinder.split.1x2.fill"_s,
         Theme::horizon()},
        {"brand without network",
         social(u"acme.com"_s, std::nullopt),
         Language::fr,
         u"Réseaux sociaux — acme.com"_s,
         u"bubble.left.and.bubble.right.fill"_s,
         ThemeColor::fixed(u"3fb1a8"_s)},
        {"brand and network 2",
         social(u"acme.com"_s, x),
         Language::en,
         u"X — acme.com"_s,
         u"bubble.left.and.bubble.right.fill"_s,
         ThemeColor::fixed(u"3fb1a8"_s)},
        {"brand and network 42",
         social(u"acme.com"_s, none),
         Language::en,
         u"Social networks — acme.com"_s,
         u"bubble.left.and.bubble.right.fill"_s,
         ThemeColor::fixed(u"3fb1a8"_s)},
        {"network without brand",
         {CredentialKind::social, std::nullopt, std::nullopt, std::nullopt, std::nullopt, SocialNetwork::x},
         Language::fr,
         u"Réseaux sociaux"_s,
         u"bubble.left.and.bubble.right.fill"_s,
         ThemeColor::fixed(u"3fb1a8"_s)},
        {"email", {CredentialKind::email}, Language::de, u"E-Mail"_s, u"envelope.fill"_s, Theme::ok()},
        {"affiliation",
         {CredentialKind::affiliation},
         Language::en,
         u"Affiliate"_s,
         u"percent"_s,
         ThemeColor::fixed(u"e37bd4"_s)},
        {"maquette",
         {CredentialKind::maquette},
         Language::fr,
         u"Maquette client"_s,
         u"paintpalette.fill"_s,
         ThemeColor::fixed(u"ff8a5c"_s)},
        {"other", {CredentialKind::other}, Language::es, u"Otro"_s, u"lock.fill"_s, Theme::secondaryText()},
    };
    for (const auto& row : rows) {
        // All rows share the three assertions below, so the trace is what tells which row failed.
        SCOPED_TRACE(row.name);
        EXPECT_EQ(vaultContent::titre(row.filtres, row.language), row.titre);
        // titreIcone and titreCouleur take no language, so a filter must give one icon and one
        // colour in every language, as the four-language rows expect.
        EXPECT_EQ(vaultContent::titreIcone(row.filtres), row.icone);
        EXPECT_EQ(vaultContent::titreCouleur(row.filtres), row.couleur);
    }
}

// info() is checked only by its opening words. The social page opens the same way with or without
// a brand and network, the database page the same with or without a subtype, and every other page,
// the unfiltered one included, opens with the keyring text.
TEST(VaultContent, ExplanationBySocialDatabaseOrAnyOtherPage)
{
    const struct
    {
        VaultFiltres filtres;
        Language language;
        // A UTF-16 literal, turned into a QString with fromUtf16 at the check so the accented
        // prefixes compare as written.
        const char16_t* starts;
    } rows[] = {
        {{CredentialKind::social}, Language::fr, u"Un compte par marque et par réseau."},
        {social(u"acme.com"_s, SocialNetwork::x), Language::en, u"One account per brand and per network."},
        {{CredentialKind::database, std::nullopt, std::nullopt, DBEntryType::base},
         Language::de,
         u"Hier leben zwei verschiedene Dinge"},
        {{CredentialKind::database}, Language::es, u"Aquí conviven dos cosas distintas"},
        {{},
         Language::fr,
         u"Les mots de passe et clés privées vivent dans le trousseau du bureau, jamais dans la base de l'app. "
         u"Leur consultation demande le mot de passe de session, valable"},
        {{CredentialKind::google},
         Language::en,
         u"Passwords and private keys live in the desktop's keyring (Secret Service), never in the app's database. "
         u"Viewing them requires your session password, valid for the app session."},
        {{CredentialKind::ai},
         Language::es,
         u"Las contraseñas y claves privadas viven en el llavero del escritorio (Secret Service), nunca en la base "
         u"de datos de la app. Consultarlas requiere la contraseña de sesión, válida"},
        {{CredentialKind::other},
         Language::de,
         u"Passwörter und private Schlüssel liegen im Schlüsselbund des Desktops (Secret Service), nie in der "
         u"Datenbank der App. Ihre Anzeige erfordert das Anmeldepasswort, gültig"},
    };
    for (const auto& row : rows) {
        const QString text = vaultContent::info(row.filtres, row.language);
        // The trace is the produced text itself, so a failing row shows what info returned.
        SCOPED_TRACE(text.toStdString());
        // startsWith is case-sensitive by default, so capitals, accents and punctuation must match
        // exactly.
        EXPECT_TRUE(text.startsWith(QString::fromUtf16(row.starts)));
    }
}

// The search matches the label, the username, the host text and the name of a linked site, without
// regard to case. An empty search keeps every entry, and a single space is not trimmed: it finds
// each entry with a space in any of those fields.
TEST(VaultContent, SearchLooksAtLabelUserHostAndLinkedSiteName)
{
    VaultContentFixture f;
    Site& boutique = f.site(u"Boutique"_s, u"https://shop.example.com"_s);
    // The label shares nothing with the search text of the second row, so a match on this entry
    // can only come through its site's name.
    Credential& linked = f.entry(CredentialKind::siteAccess, u"admin"_s, &boutique);
    // The only space here is in the label.
    f.entry(CredentialKind::email, u"Mail pro"_s);
    Credential& user = f.entry(CredentialKind::email, u"contact"_s);
    // The space in this username is what makes the entry answer the single-space row.
    user.username = u"jean dupont"_s;
    Credential& host = f.entry(CredentialKind::database, u"db"_s);
    // The host text gives both the case-blind match on "server" and a space.
    host.hostText = u"MySQL Server"_s;
    // No username, host or site: it can only be found by its own label.
    f.entry(CredentialKind::other, u"plain"_s);
    // The site's name holds a space, so the entry linked to it answers the space row through the
    // site alone.
    Site& spacedSite = f.site(u"Mon blog"_s, u"https://blog.example.com"_s);
    f.entry(CredentialKind::siteAccess, u"wp"_s, &spacedSite);

    // Expected lists follow the query's label order, so "Mail pro" comes before "admin".
    const struct
    {
        QString search;
        QStringList found;
    } rows[] = {
        {QString(), {u"Mail pro"_s, u"admin"_s, u"contact"_s, u"db"_s, u"plain"_s, u"wp"_s}},
        {u"BOUT"_s, {u"admin"_s}},                                 // through the linked site
        {u"PLAIN"_s, {u"plain"_s}},                                // capitals find lower case
        {u" "_s, {u"Mail pro"_s, u"contact"_s, u"db"_s, u"wp"_s}}, // a space is searched as is
        {u"server"_s, {u"db"_s}},                                  // host text
        {u"nowhere"_s, {}},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.search.toStdString());
        // Each row fetches again, so the change to an entry made below shows in the next call.
        EXPECT_EQ(vaultContentLabels(vaultContent::filtres(f.all(), row.search)), row.found);
    }

    linked.site = nullptr; // the same entry without its site
    // With the link gone, no other field in the store contains the text, so the empty result
    // proves the earlier match came through the site's name.
    EXPECT_TRUE(vaultContent::filtres(f.all(), u"BOUT"_s).isEmpty());
}

// Pages first filter by kind, then by subtype. An unrecognised kind shows on the other page, an
// unknown AI provider on the "other" provider, database type 5 on the base page and 1 on the
// logins page, and a google page without a type shows every google entry. A brand page keeps the
// entries whose marqueDe equals the brand exactly, with case kept, and the network does not narrow
// it. visibles is fed filtres with an empty search, which keeps every entry.
TEST(VaultContent, VisibleEntriesFollowKindSubFiltersAndBrand)
{
    VaultContentFixture f;
    // A www prefix, a capital and a trailing slash; marqueDe still reduces the linked entry below
    // to the lower-case apex.
    Site& acme = f.site(u"Acme"_s, u"https://www.Acme.com/"_s);
    // Labels start with letters in creation order, so the expected lists read in the query's label
    // order.
    Credential& strange = f.entry(CredentialKind::other, u"a-strange"_s);
    strange.kindRaw = 12; // written by a newer version
    f.entry(CredentialKind::other, u"b-other"_s);
    Credential& oauth = f.entry(CredentialKind::google, u"c-oauth"_s);
    // On the google page c-oauth is shown without a type but not on the recaptcha page.
    oauth.googleTypeRaw = qint64(GoogleKeyType::oauth);
    Credential& captcha = f.entry(CredentialKind::google, u"d-captcha"_s);
    captcha.googleTypeRaw = qint64(GoogleKeyType::recaptcha);
    Credential& claude = f.entry(CredentialKind::ai, u"e-claude"_s);
    claude.aiProviderRaw = qint64(AIProvider::anthropic);
    Credential& unknownAi = f.entry(CredentialKind::ai, u"f-ai9"_s);
    // A provider number that the row below expects on the page of the "other" provider.
    unknownAi.aiProviderRaw = 9;
    Credential& base5 = f.entry(CredentialKind::database, u"g-base5"_s);
    // The row below expects type 5 on the base page; type 1, set on the next entry, goes to the
    // logins page.
    base5.dbTypeRaw = 5;
    Credential& login = f.entry(CredentialKind::database, u"h-login"_s);
    login.dbTypeRaw = 1;
    Credential& everywhere = f.entry(CredentialKind::social, u"i-star"_s);
    // A "*" scope gives no brand (marqueDe returns nullopt below), so the entry shows only on the
    // social page without a brand.
    everywhere.domainScope = u"*"_s;
    Credential& blank = f.entry(CredentialKind::social, u"j-blank"_s);
    // A scope of spaces only also gives no brand.
    blank.domainScope = u"  "_s;
    Credential& scoped = f.entry(CredentialKind::social, u"k-scoped"_s);
    // The tab and trailing space are trimmed, leaving the same brand as the linked entry.
    scoped.domainScope = u"\tacme.com "_s;
    Credential& capital = f.entry(CredentialKind::social, u"l-capital"_s);
    // Case is kept: this brand only matches a brand filter written with the same capital.
    capital.domainScope = u"Acme.com"_s;
    Credential& linked = f.entry(CredentialKind::social, u"m-linked"_s, &acme);
    linked.domainScope = u"other.org"_s; // the site's apex wins

    const struct
    {
        const char* name;
        VaultFiltres filtres;
        QStringList shown;
    } rows[] = {
        {"other page holds the unknown kind", {CredentialKind::other}, {u"a-strange"_s, u"b-other"_s}},
        {"google type", {CredentialKind::google, GoogleKeyType::recaptcha}, {u"d-captcha"_s}},
        {"google without type", {CredentialKind::google}, {u"c-oauth"_s, u"d-captcha"_s}},
        {"ai provider", {CredentialKind::ai, std::nullopt, AIProvider::anthropic}, {u"e-claude"_s}},
        {"unknown provider is other", {CredentialKind::ai, std::nullopt, AIProvider::other}, {u"f-ai9"_s}},
        {"database 5 is a base",
         {CredentialKind::database, std::nullopt, std::nullopt, DBEntryType::base},
         {u"g-base5"_s}},
        {"logins", {CredentialKind::database, std::nullopt, std::nullopt, DBEntryType::identifiant}, {u"h-login"_s}},
        {"brand", social(u"acme.com"_s, std::nullopt), {u"k-scoped"_s, u"m-linked"_s}},
        {"brand in capitals", social(u"Acme.com"_s, std::nullopt), {u"l-capital"_s}},
        {"network takes no part", social(u"acme.com"_s, SocialNetwork::x), {u"k-scoped"_s, u"m-linked"_s}},
        {"social without brand",
         {CredentialKind::social},
         {u"i-star"_s, u"j-blank"_s, u"k-scoped"_s, u"l-capital"_s, u"m-linked"_s}},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        // filtres with an empty search keeps everything, so only visibles decides each row's
        // result.
        EXPECT_EQ(vaultContentLabels(vaultContent::visibles(vaultContent::filtres(f.all(), QString()), row.filtres)),
                  row.shown);
    }
    // 13 is every entry made above, the one with the unrecognised kind included.
    EXPECT_EQ(vaultContent::visibles(f.all(), {}).size(), 13) << "no filter shows every entry";

    // What marqueDe gives for each social entry: nullopt for the "*" and blank scopes, the trimmed
    // scope with its case otherwise, and for a linked entry the lower-case apex of its site's URL
    // instead of its own scope.
    const struct
    {
        Credential* entry;
        std::optional<QString> marque;
    } brands[] = {
        {&everywhere, std::nullopt},
        {&blank, std::nullopt},
        {&scoped, u"acme.com"_s},
        {&capital, u"Acme.com"_s},
        {&linked, u"acme.com"_s},
    };
    for (const auto& row : brands) {
        SCOPED_TRACE(row.entry->label.toStdString());
        EXPECT_EQ(vaultContent::marqueDe(*row.entry), row.marque);
    }
}
