// The audience, mailbox, server backups, development, updates, content tracking and site groups cards, as
// plain content: one table per card, over a fixed clock and an English-US region.
#include "dashboard/DashboardContent.h"
#include "dev/DevDomaine.h"
#include "dev/DevSite.h"
#include "hosting/providers/Fournisseur.h"
#include "model/sites/Site.h"
#include "model/sites/SiteGroup.h"
#include "model/vault/Credential.h"
#include "model/vault/CredentialKind.h"
#include "platform/ui/theme/Theme.h"

#include <gtest/gtest.h>
#include <memory>
#include <vector>

using namespace Qt::StringLiterals;

namespace
{
// Every case reads this fixed instant as now, so ages, badges and formatted dates never depend on
// the wall clock.
const QDateTime cardsNow = QDateTime(QDate(2026, 3, 10), QTime(12, 0), Qt::UTC);

// Owns the records of one case; the cards read them without a store.
struct CardRecords
{
    // Each vector owns one kind of record; sources below holds only raw pointers into them, so any
    // content built from sources (rows keep Site pointers) must not outlive this object.
    std::vector<std::unique_ptr<Site>> sites;
    std::vector<std::unique_ptr<SiteGroup>> groups;
    std::vector<std::unique_ptr<Credential>> fiches;
    std::vector<std::unique_ptr<Fournisseur>> fournisseurs;
    std::vector<std::unique_ptr<DevDomaine>> devDomaines;
    std::vector<std::unique_ptr<DevSite>> chantiers;
    // The single input handed to dashboardContent; cases edit its fields directly before calling
    // content().
    DashboardSources sources;

    // English with a United States region: numbers are grouped with commas, so 1234 reads "1,234"
    // whatever the language a case switches to.
    CardRecords()
    {
        sources.now = cardsNow;
        sources.language = Language::en;
        sources.region = QLocale(QLocale::English, QLocale::UnitedStates);
    }

    // Each helper appends the owned record and its pointer to the matching source list in call
    // order; that order is the "store's order" the cards receive.
    Site* site(const QString& name, const QString& url, SiteGroup* group = nullptr)
    {
        sites.push_back(std::make_unique<Site>(name, url, QString(), QString(), QString(), 0, 200, group));
        sources.sites.append(sites.back().get());
        return sites.back().get();
    }
    SiteGroup* group(const QString& name, qint64 order, const QString& hex = u"4da3ff"_s)
    {
        groups.push_back(std::make_unique<SiteGroup>(name, order, hex));
        sources.groups.append(groups.back().get());
        return groups.back().get();
    }
    Credential* boite(const QString& username)
    {
        // An email-kind credential with no parent; username is then assigned again explicitly,
        // since the mailbox card groups by that field.
        fiches.push_back(std::make_unique<Credential>(CredentialKind::email, username, nullptr));
        fiches.back()->username = username;
        sources.fichesEmail.append(fiches.back().get());
        return fiches.back().get();
    }
    Fournisseur* fournisseur(const QString& nom, bool cpanel, qint64 ordre)
    {
        // The cpanel flag is the constructor's last argument; the bool before it is always true
        // here.
        fournisseurs.push_back(
            std::make_unique<Fournisseur>(nom, QString(), ordre, QString(), QString(), true, cpanel));
        sources.fournisseursGeres.append(fournisseurs.back().get());
        return fournisseurs.back().get();
    }
    void devDomaine(const QString& nom)
    {
        // Each domain's order is the number of domains added before it, so they come out 0, 1, 2
        // in call order.
        devDomaines.push_back(std::make_unique<DevDomaine>(nom, QString(), qint64(devDomaines.size())));
        sources.devDomaines.append(devDomaines.back().get());
    }
    void chantier(const QString& domaine, EtatChantier etat)
    {
        // Every development site has the same name; only its domain string and state vary, and the
        // domain must match a DevDomaine name exactly to be counted.
        chantiers.push_back(std::make_unique<DevSite>(u"chantier"_s, QString(), domaine, etat, QString(), 0));
        sources.chantiers.append(chantiers.back().get());
    }
    // Recomputes the whole dashboard from the current sources each call, so a case can change a
    // record and call content() again.
    DashboardContent content() const
    {
        return dashboardContent(sources);
    }
};

// Flattens the mailbox rows into text, domain rows as they are and address rows indented by two
// spaces, so each case can state the whole tree as one list.
QStringList cardsMailboxRows(const MailboxCardContent& card)
{
    QStringList rows;
    for (const MailboxRow& row : card.lignes) {
        rows.append((row.domaine ? u""_s : u"  "_s) + row.texte);
    }
    return rows;
}
} // namespace

TEST(DashboardCardsTest, Audience)
{
    struct Case
    {
        const char* name;
        Language language;
        bool withProperty;
        bool loading;
        std::optional<qint64> realtime;
        std::optional<std::pair<qint64, qint64>> report; // users, page views
        bool present;
        qint64 maintenant;
        QString chiffres;
    };
    // No property means no card, even while loading; a property with no report shows an ellipsis;
    // missing realtime reads as 0; the German and French counts still use the US grouping from the
    // region, so 1234567 becomes "1,234,567".
    const Case cases[] = {
        {"no property", Language::en, false, false, {}, {}, false, 0, {}},
        {"no property while loading", Language::en, false, true, {}, {}, false, 0, {}},
        {"no report yet", Language::en, true, true, {}, {}, true, 0, u"\u2026"_s},
        {"realtime 0", Language::en, true, false, 0, std::pair{12, 40}, true, 0, u"12 visitors · 40 page views"_s},
        {"realtime 3", Language::en, true, false, 3, std::pair{12, 40}, true, 3, u"12 visitors · 40 page views"_s},
        {"German",
         Language::de,
         true,
         false,
         {},
         std::pair{1234, 5678},
         true,
         0,
         u"1,234 besucher · 5,678 Seitenaufrufe"_s},
        {"French",
         Language::fr,
         true,
         false,
         {},
         std::pair{1234567, 0},
         true,
         0,
         u"1,234,567 visiteurs · 0 pages vues"_s},
    };
    for (const Case& each : cases) {
        SCOPED_TRACE(each.name);
        CardRecords records;
        records.sources.language = each.language;
        records.sources.gaLoading = each.loading;
        if (each.withProperty) {
            // Two properties, the first named with markup to prove the name is passed through
            // untouched; only properties/1 ever gets realtime or report data, so the second row
            // always shows the ellipsis.
            records.sources.gaProperties = {{u"properties/1"_s, u"Alpha <b>"_s}, {u"properties/2"_s, u"Beta"_s}};
        }
        if (each.realtime) {
            records.sources.gaRealtime.insert(u"properties/1"_s, *each.realtime);
        }
        if (each.report) {
            GAReport report;
            report.users = each.report->first;
            report.pageViews = each.report->second;
            records.sources.gaReports.insert(u"properties/1"_s, report);
        }
        const std::optional<AudienceCardContent> card = records.content().audience;
        ASSERT_EQ(card.has_value(), each.present);
        if (!card) {
            continue;
        }
        EXPECT_EQ(card->chargement, each.loading);
        ASSERT_EQ(card->lignes.size(), 2);
        EXPECT_EQ(card->lignes[0].nom, u"Alpha <b>"_s) << "the store's order, the name untouched";
        EXPECT_EQ(card->lignes[0].maintenant, each.maintenant);
        EXPECT_EQ(card->lignes[0].chiffres, each.chiffres);
        EXPECT_EQ(card->lignes[0].cible, SidebarItem::gaProperty(u"properties/1"_s));
        EXPECT_EQ(card->lignes[1].chiffres, u"\u2026"_s);
    }
    CardRecords german;
    german.sources.language = Language::de;
    german.sources.gaProperties = {{u"properties/1"_s, u"A"_s}};
    // The German title and the realtime info text, checked outside the table since they don't
    // depend on any figures.
    EXPECT_EQ(german.content().audience->titre, u"Publikum (28 T)"_s);
    EXPECT_EQ(german.content().audience->infoMaintenant, u"Besucher gerade jetzt"_s);
}

TEST(DashboardCardsTest, Mailboxes)
{
    struct Case
    {
        const char* name;
        QStringList usernames;
        QMap<QString, qint64> nonLus;
        QStringList erreurs;
        bool present;
        QStringList rows;
        QList<qint64> unread; // per row
        QList<bool> warnings; // per row
        QString failing;
    };
    // Domains sort alpha.fr before zeta.fr and addresses sort within their domain; a domain row's
    // unread is the sum of its addresses, 5 + 7 = 12; only address rows carry the error flag; an
    // address with nothing after "@" gets no row but still counts as failing; a repeated address
    // gets two rows and a domain total of 2 + 2 = 4; "Z" sorts before "b" by code point; usernames
    // without a domain give no card.
    const Case cases[] = {
        {"grouped and sorted",
         {u"b@zeta.fr"_s, u"a@zeta.fr"_s, u"x@alpha.fr"_s},
         {{u"a@zeta.fr"_s, 5}, {u"b@zeta.fr"_s, 7}},
         {},
         true,
         {u"alpha.fr"_s, u"  x@alpha.fr"_s, u"zeta.fr"_s, u"  a@zeta.fr"_s, u"  b@zeta.fr"_s},
         {0, 0, 12, 5, 7},
         {false, false, false, false, false},
         {}},
        {"two failing",
         {u"b@zeta.fr"_s, u"a@zeta.fr"_s},
         {},
         {u"a@zeta.fr"_s, u"b@zeta.fr"_s},
         true,
         {u"zeta.fr"_s, u"  a@zeta.fr"_s, u"  b@zeta.fr"_s},
         {0, 0, 0},
         {false, true, true},
         u"2 mailbox(es) failing"_s},
        {"an entry without domain counts among the failing",
         {u"x@alpha.fr"_s, u"nobody@"_s},
         {},
         {u"nobody@"_s},
         true,
         {u"alpha.fr"_s, u"  x@alpha.fr"_s},
         {0, 0},
         {false, false},
         u"1 mailbox(es) failing"_s},
        {"same address twice counts twice",
         {u"a@zeta.fr"_s, u"a@zeta.fr"_s},
         {{u"a@zeta.fr"_s, 2}},
         {},
         true,
         {u"zeta.fr"_s, u"  a@zeta.fr"_s, u"  a@zeta.fr"_s},
         {4, 2, 2},
         {false, false, false},
         {}},
        {"capitals sort first",
         {u"b@zeta.fr"_s, u"Z@zeta.fr"_s},
         {},
         {},
         true,
         {u"zeta.fr"_s, u"  Z@zeta.fr"_s, u"  b@zeta.fr"_s},
         {0, 0, 0},
         {false, false, false},
         {}},
        {"no address", {u"admin"_s, u""_s}, {}, {}, false, {}, {}, {}, {}},
    };
    for (const Case& each : cases) {
        SCOPED_TRACE(each.name);
        CardRecords records;
        for (const QString& username : each.usernames) {
            records.boite(username);
        }
        records.sources.nonLus = each.nonLus;
        for (const QString& adresse : each.erreurs) {
            records.sources.erreursBoites.insert(adresse, u"login refused"_s);
        }
        const std::optional<MailboxCardContent> card = records.content().boites;
        ASSERT_EQ(card.has_value(), each.present);
        if (!card) {
            continue;
        }
        EXPECT_EQ(cardsMailboxRows(*card), each.rows);
        // Bounded by both sizes so a wrong row count shows up in the rows comparison above instead
        // of reading past either list.
        for (qsizetype i = 0; i < card->lignes.size() && i < each.unread.size(); ++i) {
            EXPECT_EQ(card->lignes[i].nonLus, each.unread[i]) << i;
            EXPECT_EQ(card->lignes[i].erreur, each.warnings[i]) << i;
        }
        EXPECT_EQ(card->enErreurTexte, each.failing);
        // The failing count equals every error entry, including one that has no row of its own.
        EXPECT_EQ(card->enErreur, each.erreurs.size());
    }
    CardRecords records;
    records.boite(u"x@alpha.fr"_s);
    // A mailbox check in progress marks the card as loading; French is set to check the accented
    // title.
    records.sources.boitesEnCours = true;
    records.sources.language = Language::fr;
    const MailboxCardContent card = *records.content().boites;
    EXPECT_TRUE(card.chargement);
    EXPECT_EQ(card.titre, u"Boîtes mail"_s);
    // The domain row opens the domain in the sidebar and the address row opens that address.
    EXPECT_EQ(card.lignes[0].cible, SidebarItem::mailboxDomaine(u"alpha.fr"_s));
    EXPECT_EQ(card.lignes[1].cible, SidebarItem::mailboxAdresse(u"x@alpha.fr"_s));
}

TEST(DashboardCardsTest, ServerBackups)
{
    {
        CardRecords records;
        // A lone provider without the cPanel flag gives no card at all.
        records.fournisseur(u"Gandi"_s, false, 0);
        EXPECT_FALSE(records.content().sauvegardesServeur) << "no cPanel account: no card";
    }
    CardRecords records;
    records.fournisseur(u"Gandi"_s, false, 0);
    records.fournisseur(u"Second"_s, true, 2)->sauvegardeAuto = true;
    records.fournisseur(u"O2Switch"_s, false, 1);
    records.fournisseur(u"Twin"_s, true, 2);
    const SauvegardesServeurCardContent card = *records.content().sauvegardesServeur;
    QStringList names;
    for (const SauvegardeServeurRow& row : card.lignes) {
        names.append(row.nom);
    }
    // Gandi is left out; the rest follow their order value, O2Switch at 1 before Second and Twin,
    // which share 2.
    EXPECT_EQ(names, (QStringList{u"O2Switch"_s, u"Second"_s, u"Twin"_s}));
    EXPECT_EQ(card.lignes[0].symbole, u"server.rack"_s);
    EXPECT_EQ(card.lignes[0].noteAuto, QString());
    // Only the provider with automatic backups gets the note.
    EXPECT_EQ(card.lignes[1].noteAuto, u"weekly auto"_s);
    EXPECT_EQ(card.lignes[1].cible, SidebarItem::fournisseur(u"Second"_s));
    // No backup recorded: the badge reads "never" in the down colour.
    EXPECT_EQ(card.lignes[0].badge, (EtatSauvegarde{u"never"_s, Theme::down()}));

    // Thresholds traced by the table: no date is down; up to 604800 seconds, seven days, is ok,
    // including a date an hour in the future and zero; one second more turns amber up to 2592000
    // seconds, thirty days; beyond that is down.
    const struct
    {
        std::optional<qint64> ageSeconds;
        const ThemeColor& colour;
    } ages[] = {
        {std::nullopt, Theme::down()},
        {-3600, Theme::ok()},
        {0, Theme::ok()},
        {604800, Theme::ok()},
        {604801, Theme::amber()},
        {2592000, Theme::amber()},
        {2592001, Theme::down()},
    };
    for (const auto& each : ages) {
        SCOPED_TRACE(each.ageSeconds.value_or(-1));
        std::optional<QDateTime> quand;
        if (each.ageSeconds) {
            // Subtracting a negative age puts the backup after now, which still counts as ok.
            quand = cardsNow.addSecs(-*each.ageSeconds);
        }
        const EtatSauvegarde etat = tableau::etatSauvegarde(quand, cardsNow, Language::de);
        EXPECT_EQ(etat.couleur, each.colour);
        // A known date is shown as the date alone in German; a missing one reads "nie".
        EXPECT_EQ(etat.texte, quand ? vrnDateSeule(*quand, Language::de) : u"nie"_s);
    }
}

TEST(DashboardCardsTest, DevelopmentSites)
{
    {
        CardRecords records;
        records.chantier(u"a.fr"_s, EtatChantier::termine);
        // Development sites exist but no domain is defined, so there is no card.
        EXPECT_FALSE(records.content().chantiers) << "sites without any domain: no card";
    }
    CardRecords records;
    records.devDomaine(u"vide.fr"_s);
    records.devDomaine(u"fini.fr"_s);
    records.devDomaine(u"quart.fr"_s);
    for (int i = 0; i < 3; ++i) {
        records.chantier(u"fini.fr"_s, EtatChantier::termine);
    }
    records.chantier(u"quart.fr"_s, EtatChantier::termine);
    records.chantier(u"quart.fr"_s, EtatChantier::enCours);
    records.chantier(u"quart.fr"_s, EtatChantier::aFaire);
    records.chantier(u"quart.fr"_s, EtatChantier::enCours);
    // Matching is exact: a capital letter or a trailing space keeps a site out of every domain's
    // count.
    records.chantier(u"Quart.fr"_s, EtatChantier::termine); // another spelling: counts nowhere
    records.chantier(u"quart.fr "_s, EtatChantier::termine);
    const ChantiersCardContent card = *records.content().chantiers;
    const struct
    {
        QString nom;
        QString texte;
        double largeur;
        const ThemeColor& couleur;
    } expected[] = {
        {u"vide.fr"_s, u"0/0"_s, 0, Theme::amber()},
        {u"fini.fr"_s, u"3/3"_s, 70, Theme::ok()},
        {u"quart.fr"_s, u"1/4"_s, 17.5, Theme::amber()},
    };
    ASSERT_EQ(card.lignes.size(), 3);
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(card.lignes[i].nom, expected[i].nom);
        EXPECT_EQ(card.lignes[i].texte, expected[i].texte);
        EXPECT_DOUBLE_EQ(card.lignes[i].largeur, expected[i].largeur);
        EXPECT_EQ(card.lignes[i].couleur, expected[i].couleur);
        EXPECT_EQ(card.lignes[i].cible, SidebarItem::devDomaine(expected[i].nom));
    }
}

TEST(DashboardCardsTest, Updates)
{
    {
        CardRecords records;
        EXPECT_FALSE(records.content().misesAJour) << "nothing pending: no card";
    }
    CardRecords records;
    Site* example = records.site(u"Example"_s, u"https://example.org/"_s);
    Site* broken = records.site(u"Broken"_s, u"not an address"_s);
    const QStringList logiciels{u"Flarum"_s, u"Moodle"_s, u"WordPress"_s};
    // The broken site's three entries are added first, so it owns rows 0 to 2 and example.org's
    // Flarum, Moodle and WordPress take rows 3 to 5.
    for (Site* site : {broken, example}) {
        for (const QString& logiciel : logiciels) {
            records.sources.enAttente.append({site, logiciel, u"6.4.2"_s, u"6.5"_s});
        }
    }
    // Three more entries bring the total to nine; none of them reach the card.
    for (int i = 0; i < 3; ++i) {
        records.sources.enAttente.append({example, u"Zed%1"_s.arg(i), u"1"_s, u"2"_s});
    }
    const MisesAJourCardContent card = *records.content().misesAJour;
    ASSERT_EQ(card.lignes.size(), 6) << "nine pending: the first six";
    // A row's id joins the site's URL and the software name with "|".
    EXPECT_EQ(card.lignes[0].id, u"not an address|Flarum"_s);
    EXPECT_EQ(card.lignes[0].url, QString()) << "no address: no open button";
    EXPECT_EQ(card.lignes[0].site, broken) << "the row still opens the site";
    const MiseAJourRow& wordpress = card.lignes[5];
    EXPECT_EQ(wordpress.ligne1, u"WordPress — example.org"_s);
    EXPECT_EQ(wordpress.ligne2, u"6.4.2 → 6.5"_s);
    // For WordPress the open button points at the site's update-core page under wp-admin, built
    // from the site URL.
    EXPECT_EQ(wordpress.url, u"https://example.org/wp-admin/update-core.php"_s);
    EXPECT_EQ(wordpress.site, example);
    EXPECT_EQ(card.infoOuvrir, u"Open site"_s);
}

TEST(DashboardCardsTest, ContentTracking)
{
    {
        CardRecords records;
        // Kind 1 but not monitored, and kind 3, neither of which earns a row, so the card is
        // absent.
        records.site(u"Blog"_s, u"https://blog.example/"_s)->contentKindRaw = 1;
        records.sites.back()->isMonitored = false;
        records.site(u"Plain"_s, u"https://plain.example/"_s)->contentKindRaw = 3;
        EXPECT_FALSE(records.content().suiviContenu) << "no monitored WordPress or forum: no card";
    }
    CardRecords records;
    SiteGroup* deux = records.group(u"Deux"_s, 2, u"ff0000"_s);
    SiteGroup* un = records.group(u"Un"_s, 1);
    Site* inDeux = records.site(u"D"_s, u"https://d.example/"_s, deux);
    inDeux->contentKindRaw = 1;
    inDeux->cPosts = 5;
    inDeux->cComments = -1;
    inDeux->cMedia = 3;
    inDeux->dPosts = 2;
    inDeux->dComments = 0;
    inDeux->dMedia = -1;
    Site* small = records.site(u"a site"_s, u"https://a.example/"_s, un);
    small->contentKindRaw = 1;
    small->contentError = u"HTTP 500"_s;
    Site* capital = records.site(u"B site"_s, u"https://b.example/"_s, un);
    capital->contentKindRaw = 2;
    capital->contentError = u"HTTP 502"_s;
    Site* forum = records.site(u"Forum"_s, u"https://forum.example/"_s);
    forum->contentKindRaw = 2;
    const ContentTrackingCardContent card = *records.content().suiviContenu;
    QStringList names;
    for (const ContentTrackingRow& row : card.lignes) {
        names.append(row.nom);
    }
    // Ungrouped sites come first, then groups by their order value (Un at 1 before Deux at 2,
    // though Deux was created first); within a group "B site" precedes "a site" by code point.
    EXPECT_EQ(names, (QStringList{u"Forum"_s, u"B site"_s, u"a site"_s, u"D"_s}));

    const ContentTrackingRow& forumRow = card.lignes[0];
    EXPECT_EQ(forumRow.symbole, u"bubble.left.and.bubble.right"_s);
    EXPECT_EQ(forumRow.statut, u"Last activity : —"_s);
    EXPECT_EQ(forumRow.statutCouleur, Theme::secondaryText());
    EXPECT_FALSE(forumRow.groupe);
    for (int i : {1, 2}) {
        // A content error replaces the summary for both kinds, 1 and 2, in amber.
        EXPECT_EQ(card.lignes[i].statut, u"Content API unreachable"_s) << "whatever the kind";
        EXPECT_EQ(card.lignes[i].statutCouleur, Theme::amber());
    }
    const ContentTrackingRow& wp = card.lignes[3];
    EXPECT_EQ(wp.symbole, u"doc.richtext"_s);
    // A count of -1 is shown as a dash rather than a number.
    EXPECT_EQ(wp.statut, u"Posts 5 · Comments — · Images 3"_s);
    EXPECT_EQ(wp.groupe, u"Deux"_s);
    EXPECT_EQ(wp.groupeCouleur, u"ff0000"_s);
    // Deltas become badges: +2 posts in ok, -1 images in amber; the zero comments delta gives no
    // badge, as deltaBadge(0, ...) confirms below.
    EXPECT_EQ(wp.badges,
              (QList<DeltaBadge>{{u"doc.text"_s, u"+2"_s, Theme::ok()}, {u"photo"_s, u"-1"_s, Theme::amber()}}));
    // Every row but the last has a divider under it.
    EXPECT_EQ((QList<bool>{card.lignes[0].separateur,
                           card.lignes[1].separateur,
                           card.lignes[2].separateur,
                           card.lignes[3].separateur}),
              (QList<bool>{true, true, true, false}));
    EXPECT_FALSE(tableau::deltaBadge(0, u"doc.text"_s));

    // Content is rebuilt from the same live records, so setting the forum's last activity and the
    // language changes the next result.
    forum->forumLastActivity = cardsNow;
    records.sources.language = Language::fr;
    EXPECT_EQ(records.content().suiviContenu->lignes[0].statut,
              u"Dernière activité : "_s + vrnFormatted(cardsNow, Language::fr));
    EXPECT_EQ(tableau::wpSummary(*inDeux, Language::fr), u"Articles 5 · Commentaires — · Images 3"_s);

    CardRecords single;
    // A single WordPress site with no deltas set gets no divider and no badges.
    single.site(u"Solo"_s, u"https://solo.example/"_s)->contentKindRaw = 1;
    const ContentTrackingCardContent one = *single.content().suiviContenu;
    ASSERT_EQ(one.lignes.size(), 1);
    EXPECT_FALSE(one.lignes[0].separateur) << "one site: no divider";
    EXPECT_TRUE(one.lignes[0].badges.isEmpty());
}

TEST(DashboardCardsTest, Groups)
{
    {
        CardRecords records;
        const GroupsCardContent card = records.content().groupes;
        // With no group the card still exists, titled "Sites", with no rows.
        EXPECT_EQ(card.titre, u"Sites"_s);
        EXPECT_TRUE(card.lignes.isEmpty()) << "no group: the header only";
    }
    const struct
    {
        const char* name;
        QStringList urls;
        QString domaine;
    } domains[] = {
        {"the most frequent", {u"https://www.a.com/"_s, u"https://shop.a.com/"_s, u"https://b.org/"_s}, u"a.com"_s},
        {"a tie goes to the first in code-point order", {u"https://b.org/"_s, u"https://a.com/"_s}, u"a.com"_s},
        {"mixed case, four labels", {u"https://X.Shop.Example.COM/"_s}, u"example.com"_s},
        {"a host without a dot", {u"https://Intranet/"_s}, u"intranet"_s},
        {"all hosts empty", {u""_s, u""_s}, QString()},
        {"no site", {}, QString()},
    };
    for (const auto& each : domains) {
        SCOPED_TRACE(each.name);
        CardRecords records;
        SiteGroup* group = records.group(u"G"_s, 0);
        for (const QString& url : each.urls) {
            records.site(u"s"_s, url, group);
        }
        const GroupsCardContent card = records.content().groupes;
        ASSERT_EQ(card.lignes.size(), 1);
        EXPECT_EQ(card.lignes[0].domaine, each.domaine);
    }

    CardRecords records;
    SiteGroup* second = records.group(u"Second"_s, 2);
    SiteGroup* first = records.group(u"First"_s, 1, u"00ff00"_s);
    // The list is replaced so the rows follow this order, the order the cards receive, rather than
    // creation order.
    records.sources.groups = {first, second}; // the query's order
    // Two monitored sites up and one unmonitored site down in First; only monitored sites enter
    // the online count, giving "2 / 2" in ok, while the site count still covers all three.
    for (SiteStatus status : {SiteStatus::ok, SiteStatus::ok, SiteStatus::down}) {
        Site* site = records.site(u"s"_s, u"https://s.first.example/"_s, first);
        site->lastStatusRaw = qint64(status);
        site->isMonitored = status == SiteStatus::ok;
    }
    // Second has one site down and one up, giving "1 / 2" in amber.
    records.site(u"t"_s, u"https://t.second.example/"_s, second)->lastStatusRaw = qint64(SiteStatus::down);
    records.site(u"u"_s, u"https://u.second.example/"_s, second)->lastStatusRaw = qint64(SiteStatus::ok);
    const GroupsCardContent card = records.content().groupes;
    ASSERT_EQ(card.lignes.size(), 2);
    EXPECT_EQ(card.lignes[0].nom, u"First"_s);
    EXPECT_EQ(card.lignes[0].couleurHex, u"00ff00"_s);
    EXPECT_EQ(card.lignes[0].enLigne, u"2 / 2"_s);
    EXPECT_EQ(card.lignes[0].enLigneCouleur, Theme::ok());
    EXPECT_EQ(card.lignes[0].sites, trSites(3, Language::en));
    EXPECT_EQ(card.lignes[0].domaine, u"first.example"_s);
    EXPECT_EQ(card.lignes[1].enLigne, u"1 / 2"_s);
    EXPECT_EQ(card.lignes[1].enLigneCouleur, Theme::amber());
}
