/*
 * Tests the pure helpers in editeurContenu that feed the credential editor. They cover the brand
 * and linked-site pickers, which typed addresses earn an open link, the fixed links to provider
 * and Google console pages, the identifier rows of each credential kind, and the copied notice.
 * Every helper takes a Language, so expectations are written as French, German, Spanish or English
 * strings. The local helpers build bare Site objects and reduce options or rows to their texts, so
 * lists compare as QStringList.
 */
#include "vault/editor/CredentialEditContent.h"

#include "model/sites/Site.h"

#include <QStringList>

#include <gtest/gtest.h>
#include <memory>

using namespace Qt::StringLiterals;

namespace
{
// Only the name and URL are set; the other Site members keep their defaults.
std::unique_ptr<Site> contenuSite(const QString& name, const QString& url)
{
    auto site = std::make_unique<Site>();
    site->name = name;
    site->urlString = url;
    return site;
}

// Keeps just the visible texts, so a failed comparison prints readable strings.
QStringList contenuTextesMarque(const QList<editeurContenu::OptionMarque>& options)
{
    QStringList textes;
    for (const editeurContenu::OptionMarque& option : options) {
        textes.append(option.texte);
    }
    return textes;
}

// Keeps only row titles, since the identifier test checks which rows appear and in what order.
QStringList contenuTitres(const QList<editeurContenu::RangeeIdentifiant>& rangees)
{
    QStringList textes;
    for (const editeurContenu::RangeeIdentifiant& rangee : rangees) {
        textes.append(rangee.titre);
    }
    return textes;
}
} // namespace

TEST(CredentialEditContent, TheBrandPickerOffersNoBrandThenEachApexDomainOnce)
{
    using namespace editeurContenu;
    // With no sites the list still holds the no-brand option, whose value is an empty string.
    EXPECT_EQ(optionsMarque({}, Language::fr), (QList<OptionMarque>{{u"Sans marque"_s, QString()}}));
    EXPECT_EQ(contenuTextesMarque(optionsMarque({}, Language::de)), QStringList{u"Ohne Marke"_s});

    const auto a = contenuSite(u"A"_s, u"https://a.b.example.com"_s);
    const auto b = contenuSite(u"B"_s, u"http://EXAMPLE.com"_s);
    const auto c = contenuSite(u"C"_s, u"https://blog.autre.org/x"_s);
    // Given c, a, b, the result is no brand, then autre.org, then example.com. a.b.example.com and
    // EXAMPLE.com share one apex, so they collapse into the single lowercase example.com entry.
    const QList<OptionMarque> options = optionsMarque({c.get(), a.get(), b.get()}, Language::fr);
    EXPECT_EQ(options,
              (QList<OptionMarque>{{u"Sans marque"_s, QString()},
                                   {u"autre.org"_s, u"autre.org"_s},
                                   {u"example.com"_s, u"example.com"_s}}));
}

TEST(CredentialEditContent, TheLinkedSitePickerOffersNoneThenEachSiteByNameAndHost)
{
    using namespace editeurContenu;
    // The none option carries a null site pointer.
    EXPECT_EQ(optionsSite({}, Language::fr), (QList<OptionSite>{{u"Aucun"_s, nullptr}}));
    EXPECT_EQ(optionsSite({}, Language::es), (QList<OptionSite>{{u"Ninguno"_s, nullptr}}));
    const auto blog = contenuSite(u"Blog"_s, u"https://blog.example.org/"_s);
    const auto shop = contenuSite(u"Shop"_s, u"https://Shop.Example.com:8443/"_s);
    // Each label is the name, a dash, then the host. The host keeps its letter case and drops the
    // port and path, so Shop.Example.com:8443 shows as Shop.Example.com.
    EXPECT_EQ(optionsSite({blog.get(), shop.get()}, Language::en),
              (QList<OptionSite>{{u"None"_s, nullptr},
                                 {u"Blog — blog.example.org"_s, blog.get()},
                                 {u"Shop — Shop.Example.com"_s, shop.get()}}));
}

TEST(CredentialEditContent, AnAddressFromTheEntryGetsALinkOnlyWhenTheBrowserWouldOpenIt)
{
    using namespace editeurContenu;
    struct Case
    {
        QString saisie;
        std::optional<QString> lien;
    };
    // Only http or https addresses with a host get a link. Spaces and tabs around them are
    // trimmed, and the scheme keeps its case.
    const Case cases[] = {
        {u"https://instagram.com/acme"_s, u"https://instagram.com/acme"_s},
        {u"  https://instagram.com/acme \t"_s, u"https://instagram.com/acme"_s}, // blanks do not matter
        {u"HTTP://m.test"_s, u"HTTP://m.test"_s},
        {u"instagram.com/acme"_s, std::nullopt}, // no scheme
        {u"m.test"_s, std::nullopt},
        {u"file:///home/me/.ssh/id_rsa"_s, std::nullopt}, // could start a program: no link
        {u"vnc://192.168.1.10"_s, std::nullopt},
        {u"javascript:alert(1)"_s, std::nullopt},
        {u"https:///sans-hote"_s, std::nullopt},
        {u"https://m.test\n"_s, std::nullopt}, // a line break is not trimmed: it does not parse
        {QString(), std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.saisie.toStdString());
        // adresseOuvrable gives the trimmed address or nothing. The profile, login and mockup link
        // builders must agree with it on whether a link exists.
        EXPECT_EQ(adresseOuvrable(c.saisie), c.lien);
        const std::optional<Lien> profil = lienProfil(c.saisie, Language::fr);
        const std::optional<Lien> connexion = lienConnexion(c.saisie, Language::de);
        const std::optional<Lien> maquette = lienMaquette(c.saisie, Language::fr);
        ASSERT_EQ(profil.has_value(), c.lien.has_value());
        ASSERT_EQ(connexion.has_value(), c.lien.has_value());
        ASSERT_EQ(maquette.has_value(), c.lien.has_value());
        if (c.lien) {
            // Profile and login links share the same symbol and address and differ only in their
            // localized label.
            EXPECT_EQ(*profil, (Lien{u"Ouvrir le profil"_s, u"arrow.up.forward.app"_s, *c.lien}));
            EXPECT_EQ(*connexion, (Lien{u"Anmeldeseite öffnen"_s, u"arrow.up.forward.app"_s, *c.lien}));
            EXPECT_EQ(maquette->texte, u"Ouvrir la maquette"_s);
            EXPECT_EQ(maquette->adresse, *c.lien);
        }
    }
}

TEST(CredentialEditContent, TheModelsPagesGiveTheKeyPageSettingsAndConsoleLinks)
{
    using namespace editeurContenu;
    for (const AIProvider fournisseur : aiProvider::allCases) {
        SCOPED_TRACE(int(fournisseur));
        const std::optional<Lien> lien = lienClesIA(fournisseur, Language::fr);
        // Every AI provider except other has an https page for API keys.
        ASSERT_EQ(lien.has_value(), fournisseur != AIProvider::other);
        if (lien) {
            EXPECT_EQ(lien->texte, u"Ouvrir la page des clés API"_s);
            EXPECT_TRUE(lien->adresse.startsWith(u"https://"_s));
        }
    }
    for (const SocialNetwork reseau : socialNetwork::allCases) {
        SCOPED_TRACE(int(reseau));
        const std::optional<Lien> lien = lienReglages(reseau, Language::en);
        // Mastodon and autre get no settings link; every other network gets one with the gearshape
        // symbol.
        ASSERT_EQ(lien.has_value(), reseau != SocialNetwork::mastodon && reseau != SocialNetwork::autre);
        if (lien) {
            EXPECT_EQ(lien->texte, u"Open the network settings"_s);
            EXPECT_EQ(lien->symbole, u"gearshape"_s);
        }
    }

    // Search Console links ignore the project argument, so the address names no project.
    const std::optional<Lien> search = lienConsoleGoogle(GoogleKeyType::siteVerification, u"ignoré"_s, Language::fr);
    ASSERT_TRUE(search.has_value());
    EXPECT_EQ(search->texte, u"Ouvrir la Search Console"_s);
    EXPECT_FALSE(search->adresse.contains(u"project"_s));
    // The project is trimmed of spaces and the line break, then appended as the project query.
    const std::optional<Lien> oauth = lienConsoleGoogle(GoogleKeyType::oauth, u" my-project-123456\n"_s, Language::de);
    ASSERT_TRUE(oauth.has_value());
    EXPECT_EQ(oauth->texte, u"Google-Anmeldedaten-Konsole öffnen"_s);
    EXPECT_TRUE(oauth->adresse.endsWith(u"?project=my-project-123456"_s)) << oauth->adresse.toStdString();
    // A project the address cannot hold gives no link rather than a wrong one.
    EXPECT_FALSE(lienConsoleGoogle(GoogleKeyType::apiKey, u"mon projet"_s, Language::fr).has_value());

    // This lists, for each Google key type, whether the editor shows a project field.
    const struct
    {
        GoogleKeyType type;
        bool projet;
    } projets[] = {
        {GoogleKeyType::oauth, true},
        {GoogleKeyType::apiKey, true},
        {GoogleKeyType::siteVerification, false},
        {GoogleKeyType::serviceAccount, true},
        {GoogleKeyType::analytics, false},
        {GoogleKeyType::recaptcha, false},
        {GoogleKeyType::other, true},
    };
    for (const auto& c : projets) {
        SCOPED_TRACE(int(c.type));
        EXPECT_EQ(projetGoogleMontre(c.type), c.projet);
    }
}

TEST(CredentialEditContent, TheIdentifiersSectionShowsTheRowsOfEachKindInItsOrder)
{
    using namespace editeurContenu;
    // Each case sets the kind, entry type, whether a password exists and the host text, since all
    // four can change the rows.
    struct Case
    {
        const char* nom;
        CredentialKind kind;
        DBEntryType type;
        bool motDePasse;
        QString hostText;
        QStringList fr;
        QStringList de;
    };
    // Social hides the server row. A mockup gets an open row only when its address parses with a
    // scheme. A database entry without a password shows no username or password rows.
    const Case cases[] = {
        {"siteAccess",
         CredentialKind::siteAccess,
         DBEntryType::base,
         false,
         {},
         {u"Identifiant"_s, u"Mot de passe"_s, u"Serveur"_s},
         {u"Benutzername"_s, u"Passwort"_s, u"Server"_s}},
        {"email",
         CredentialKind::email,
         DBEntryType::base,
         false,
         {},
         {u"Identifiant"_s, u"Mot de passe"_s, u"Serveur"_s},
         {u"Benutzername"_s, u"Passwort"_s, u"Server"_s}},
        {"other",
         CredentialKind::other,
         DBEntryType::base,
         true,
         {},
         {u"Identifiant"_s, u"Mot de passe"_s, u"Serveur"_s},
         {u"Benutzername"_s, u"Passwort"_s, u"Server"_s}},
        {"ai",
         CredentialKind::ai,
         DBEntryType::base,
         false,
         {},
         {u"Identifiant"_s, u"Clé API"_s, u"Serveur"_s},
         {u"Benutzername"_s, u"API-Schlüssel"_s, u"Server"_s}},
        {"social",
         CredentialKind::social,
         DBEntryType::base,
         false,
         u"https://instagram.com/acme"_s,
         {u"Identifiant"_s, u"Mot de passe"_s},
         {u"Benutzername"_s, u"Passwort"_s}},
        {"maquette sans schéma",
         CredentialKind::maquette,
         DBEntryType::base,
         false,
         u"m.test"_s,
         {u"Identifiant"_s, u"Mot de passe"_s, u"Adresse (URL)"_s},
         {u"Benutzername"_s, u"Passwort"_s, u"Adresse (URL)"_s}},
        {"maquette",
         CredentialKind::maquette,
         DBEntryType::base,
         false,
         u" https://m.test"_s,
         {u"Identifiant"_s, u"Mot de passe"_s, u"Adresse (URL)"_s, u"Ouvrir la maquette"_s},
         {u"Benutzername"_s, u"Passwort"_s, u"Adresse (URL)"_s, u"Entwurf öffnen"_s}},
        {"affiliation",
         CredentialKind::affiliation,
         DBEntryType::base,
         false,
         {},
         {u"Affiliation pour"_s, u"Identifiant"_s, u"Mot de passe"_s, u"Code de suivi"_s, u"Site d'affiliation"_s},
         {u"Affiliate für"_s, u"Benutzername"_s, u"Passwort"_s, u"Tracking-Code"_s, u"Affiliate-Website"_s}},
        {"google",
         CredentialKind::google,
         DBEntryType::base,
         true,
         u"https://m.test"_s,
         {u"Clé publique / ID client"_s, u"Clé privée"_s},
         {u"Öffentlicher Schlüssel / Client-ID"_s, u"Privater Schlüssel"_s}},
        {"login",
         CredentialKind::database,
         DBEntryType::identifiant,
         false,
         {},
         {u"Identifiant"_s, u"Mot de passe"_s, u"Serveur"_s, u"Port"_s},
         {u"Benutzername"_s, u"Passwort"_s, u"Server"_s, u"Port"_s}},
        {"base sans mot de passe",
         CredentialKind::database,
         DBEntryType::base,
         false,
         {},
         {u"Base"_s, u"Serveur"_s, u"Port"_s},
         {u"Datenbankname"_s, u"Server"_s, u"Port"_s}},
        {"base avec mot de passe",
         CredentialKind::database,
         DBEntryType::base,
         true,
         {},
         {u"Identifiant"_s, u"Base"_s, u"Mot de passe"_s, u"Serveur"_s, u"Port"_s},
         {u"Benutzername"_s, u"Datenbankname"_s, u"Passwort"_s, u"Server"_s, u"Port"_s}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.nom);
        // The same inputs are checked in French and German, so row order and labels are fixed per
        // language.
        EXPECT_EQ(contenuTitres(rangeesIdentifiants(c.kind, c.type, c.motDePasse, c.hostText, Language::fr)), c.fr);
        EXPECT_EQ(contenuTitres(rangeesIdentifiants(c.kind, c.type, c.motDePasse, c.hostText, Language::de)), c.de);
    }
}

TEST(CredentialEditContent, TheCopiedNoticeNamesTheFieldThenTheCopiedWord)
{
    using namespace editeurContenu;
    // An empty title gives an empty notice; otherwise the notice is the title, a dash, then the
    // localized word for copied.
    EXPECT_EQ(noticeCopie(QString(), Language::fr), QString());
    EXPECT_EQ(noticeCopie(titreRedirections(Language::fr), Language::fr), u"URI de redirection autorisés — copié"_s);
    EXPECT_EQ(noticeCopie(u"Passwort"_s, Language::de), u"Passwort — kopiert"_s);
    EXPECT_EQ(noticeCopie(u"Clave API"_s, Language::es), u"Clave API — copiado"_s);
}
