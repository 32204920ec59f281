// The console quick view: its tiles, the news list of unseen helpdesk events, and the acknowledgement
// against a loopback console endpoint.
#include "dashboard/cards/VueRapideConsole.h"

#include "console/Console.h"
#include "dashboard/CarteRepliable.h"
#include "dashboard/cards/CarteLigne.h"
#include "dashboard/cards/ElementsCarte.h"
#include "dashboard/cards/VueRapideConsoleContent.h"
#include "fakes/EventLoop.h"
#include "fakes/KeychainGuard.h"
#include "fakes/net/FakeHttpServer.h"
#include "model/AppSettings.h"
#include "model/Keychain.h"
#include "platform/async/VirtualClock.h"
#include "platform/defaults/UserDefaults.h"
#include "platform/secrets/MemoryKeychain.h"
#include "platform/ui/controls/KPITile.h"
#include "platform/ui/theme/Theme.h"

#include <QCoreApplication>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QVBoxLayout>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace
{
// Builds a helpdesk event with instance "support", origin "web" and subject "Sujet <id>". Only the
// id, the seen flag and the ticket number vary; the number defaults to 100, so callers must reset
// it to get an event with no ticket.
EvenementHelpdesk consoleEvenement(qint64 id, bool vu, std::optional<qint64> numero = 100)
{
    EvenementHelpdesk evenement;
    evenement.id = id;
    evenement.evenement = u"customer.replied"_s;
    evenement.instance = u"support"_s;
    evenement.numero = numero;
    evenement.sujet = u"Sujet %1"_s.arg(id);
    evenement.origine = u"web"_s;
    evenement.vu = vu;
    return evenement;
}

// Finds a tile by its short key, adding the "console." prefix that every console tile key carries.
// Returns a pointer into content.tuiles, or nullptr when no tile matches, so the content must
// outlive the pointer.
const DashboardTile* consoleTuile(const VueRapideConsoleContent& content, const QString& key)
{
    for (const DashboardTile& tile : content.tuiles) {
        if (tile.key == u"console."_s + key) {
            return &tile;
        }
    }
    return nullptr;
}
// Deleted for temporaries: a call on freshly built content would return a pointer into a list
// destroyed at the end of the statement.
const DashboardTile* consoleTuile(VueRapideConsoleContent&& content, const QString& key) = delete;
} // namespace

TEST(VueRapideConsoleTest, TilesAndNewsFollowTheConsole)
{
    // Holds ten events. Ids 2 and 4 are seen, which leaves eight unseen: 1, 3, 5, 6, 7, 8, 9 and
    // 10.
    QList<EvenementHelpdesk> huit;
    for (int id = 1; id <= 10; ++id) {
        huit.append(consoleEvenement(id, id == 2 || id == 4)); // eight unseen among ten
    }
    // Event 1 loses its ticket number and instance, event 3 its origin and event 5 its subject, so
    // the row checks below cover each missing field.
    huit[0].numero.reset();
    huit[0].instance.reset();
    huit[2].origine = QString();
    huit[4].sujet.reset();

    struct Case
    {
        const char* name;
        VueRapideConsoleSources sources;
        QString chiffre;
        bool liste;
        // Expected ids of the news rows. They are compared only when the list exists, so the cases
        // without a list leave them empty.
        QList<qint64> lignes{};
    };
    // Revenue of 1234.56 becomes "1235 €", rounded to the unit, and no revenue gives a dash. In
    // these cases the list appears whenever the server reports unseen events. Its rows come only
    // from unseen cached events, five at most, in cache order: with eight unseen that gives ids 1,
    // 3, 5, 6 and 7, not 8, 9 or 10.
    const Case cases[] = {
        {"revenue rounded to whole units", {.configuree = true, .chiffreAffaires = 1234.56}, u"1235 €"_s, false},
        {"no revenue: a dash", {.configuree = true}, u"—"_s, false},
        {"eight unseen: five rows",
         {.configuree = true, .evenementsNonVus = 8, .evenementsCache = huit},
         u"—"_s,
         true,
         {1, 3, 5, 6, 7}},
        {"unseen on the server, all seen in the cache: header without row",
         {.configuree = true, .evenementsNonVus = 3, .evenementsCache = {consoleEvenement(1, true)}},
         u"—"_s,
         true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const VueRapideConsoleContent content = vueRapideConsoleContent(c.sources);
        EXPECT_TRUE(content.visible);
        // Every case has five tiles, so the lookups below are dereferenced without a null check.
        ASSERT_EQ(content.tuiles.size(), 5);
        EXPECT_EQ(consoleTuile(content, u"chiffre"_s)->fields.value, c.chiffre);
        ASSERT_EQ(content.nouveautes.has_value(), c.liste);
        const DashboardTile* nouveautes = consoleTuile(content, u"nouveautes"_s);
        // The bell tile follows the list: a badged bell in amber when there is news, a plain bell
        // in the OK colour otherwise.
        EXPECT_EQ(nouveautes->fields.symbol, c.liste ? u"bell.badge.fill"_s : u"bell"_s);
        EXPECT_EQ(nouveautes->fields.tint, c.liste ? Theme::amber() : Theme::ok());
        if (content.nouveautes) {
            EXPECT_EQ(content.nouveautes->titre, u"Nouveautés"_s);
            EXPECT_EQ(content.nouveautes->bouton, u"Tout marquer comme vu"_s);
            QList<qint64> ids;
            for (const NouveauteConsole& ligne : content.nouveautes->lignes) {
                ids.append(ligne.id);
            }
            EXPECT_EQ(ids, c.lignes);
        }
    }

    // Rebuilt from the eight-unseen case to inspect single rows: row 0 is event 1, row 1 is event
    // 3, row 2 is event 5 and row 3 is event 6.
    const VueRapideConsoleContent content =
        vueRapideConsoleContent({.configuree = true, .evenementsNonVus = 8, .evenementsCache = huit});
    const QList<NouveauteConsole>& lignes = content.nouveautes->lignes;
    EXPECT_FALSE(lignes[0].actif) << "no ticket number: nothing to open";
    EXPECT_TRUE(lignes[0].numero.isEmpty());
    // A row without a ticket still carries a target, built from an empty instance and number 0,
    // but the row is inactive.
    EXPECT_EQ(lignes[0].cible, SidebarItem::helpdeskTicket(QString(), 0));
    EXPECT_TRUE(lignes[1].actif);
    EXPECT_EQ(lignes[1].numero, u"#100"_s);
    EXPECT_EQ(lignes[1].cible, SidebarItem::helpdeskTicket(u"support"_s, 100));
    // The origin is copied when present (event 1 keeps "web") and stays empty for event 3, whose
    // origin was blanked.
    EXPECT_EQ(lignes[0].origine, u"web"_s);
    EXPECT_TRUE(lignes[1].origine.isEmpty());
    EXPECT_EQ(lignes[3].sujet, u"Sujet 6"_s);
    EXPECT_EQ(lignes[2].sujet, u"—"_s) << "event 5 has no subject";
    // The row label is the event's own French label text, so row wording follows
    // EvenementHelpdesk::libelle.
    EXPECT_EQ(lignes[1].libelle, huit[2].libelle(Language::fr).texte);

    // The five tiles, their values and where they lead.
    const VueRapideConsoleContent figures = vueRapideConsoleContent({.configuree = true,
                                                                     .ticketsOuverts = 3,
                                                                     .ticketsTotal = 40,
                                                                     .commandesTotal = 7,
                                                                     .affiliations = 2,
                                                                     .language = Language::en});
    // Parallel lists indexed by tile position, which fixes the order: tickets, orders, revenue,
    // news, affiliate.
    const QStringList keys{u"tickets"_s, u"commandes"_s, u"chiffre"_s, u"nouveautes"_s, u"affiliation"_s};
    const QStringList titles{u"Open tickets"_s, u"Orders"_s, u"Revenue"_s, u"What's new"_s, u"Affiliate"_s};
    // "3 / 40" is open tickets over total tickets. Revenue is a dash because no amount is given,
    // and news shows 0 because no event is unseen.
    const QStringList values{u"3 / 40"_s, u"7"_s, u"—"_s, u"0"_s, u"2"_s};
    const QList<SidebarItem> targets{SidebarItem::helpdesk(),
                                     SidebarItem::boutiques(),
                                     SidebarItem::boutiques(),
                                     SidebarItem::helpdesk(),
                                     SidebarItem::affiliation()};
    for (int index = 0; index < 5; ++index) {
        const DashboardTile& tile = figures.tuiles[index];
        EXPECT_EQ(tile.key, u"console."_s + keys[index]);
        EXPECT_EQ(tile.fields.title, titles[index]);
        EXPECT_EQ(tile.fields.value, values[index]);
        EXPECT_EQ(tile.item, targets[index]);
        EXPECT_FALSE(tile.fields.alarme);
        EXPECT_TRUE(tile.fields.detail.isEmpty());
    }
    // With three open tickets the tickets tile is amber.
    EXPECT_EQ(figures.tuiles[0].fields.tint, Theme::amber());
    EXPECT_EQ(figures.tuiles[3].tooltip,
              u"FreeScout announces what happens — a new request, a customer reply, a reply sent, a status change. "
              u"The server files those announcements in a queue the app reads: it knows what changed since your last "
              u"visit without re-comparing every ticket. Reading marks nothing; “Mark all as seen” is what "
              u"acknowledges."_s);
    // Default sources give the French tooltip, so French applies when no language is set.
    EXPECT_EQ(vueRapideConsoleContent({}).tuiles[3].tooltip,
              u"FreeScout annonce lui-même ce qui arrive — nouvelle demande, réponse d'un client, réponse envoyée, "
              u"changement d'état. Le serveur range ces annonces dans une file que l'app vient lire : elle sait ainsi "
              u"ce qui a changé depuis votre dernier passage, sans recomparer tous les tickets. Lire ne marque rien ; "
              u"c'est « Tout marquer comme vu » qui acquitte."_s);
    EXPECT_EQ(figures.tuiles[4].fields.tint, ThemeColor::fixed(u"e37bd4"_s));
    // Empty sources hide the card. Loading stays on until resumeCharge is set, even when the
    // console is not configured.
    EXPECT_FALSE(vueRapideConsoleContent({}).visible) << "not configured: no card";
    EXPECT_TRUE(vueRapideConsoleContent({}).chargement);
    EXPECT_FALSE(vueRapideConsoleContent({.resumeCharge = true}).chargement);
}

namespace
{
// A configured console whose endpoint is a loopback fake at /c.php, and the card drawn from it at each change.
class VueRapideConsoleCard : public testing::Test
{
protected:
    void SetUp() override
    {
        // The fake must be listening before its URL is stored as the console address.
        ASSERT_TRUE(server.listen());
        AppSettings::shared().setLanguageChoice(u"fr"_s);
        AppSettings::shared().setConsoleURL(server.url(u"/c.php"_s).toString());
        // The token goes into the in-memory keychain installed by guard.
        ASSERT_TRUE(Keychain::save(u"console.token"_s, "s3cret"));
        console.setClock(&clock);
        // GET /c.php answers 500 here; tests register routes for the queries they want answered.
        server.on("GET", u"/c.php"_s, FakeResponse::withStatus(500));
        // The callback records each SidebarItem the card asks to open, for tests to compare with
        // pushed. The card is parented to window.
        card = new VueRapideConsole(
            console,
            Language::fr,
            [this](const SidebarItem& item) { pushed.append(item); },
            &etat,
            &window);
        // The card is the context object, so the connection ends with the card. Each console
        // change rebuilds the content and redraws.
        QObject::connect(&console, &Console::changed, card, [this] { redraw(); });
        // Draws once before any change so the card starts in its unloaded state.
        redraw();
        auto* layout = new QVBoxLayout(&window);
        layout->addWidget(card);
        layout->addStretch(1);
        window.resize(700, 700);
        window.show();
    }
    void TearDown() override
    {
        // Lets queued replies and events run before members are destroyed. The settings are
        // shared, so the URL is cleared for the next test.
        QCoreApplication::processEvents();
        AppSettings::shared().setConsoleURL(QString());
    }

    void redraw()
    {
        // Follows the same chain as the view: sources read from the console, then content built
        // from them, then afficher.
        card->afficher(vueRapideConsoleContent(
            vueRapideConsoleSources(console, 0, QDateTime::currentDateTimeUtc(), Language::fr)));
    }
    void events(const QByteArray& list, int unseen)
    {
        // Routes the event-list query (limit 30, all events) to a reply holding the given items.
        // Total is fixed at 9, and unseen is the server count the card shows.
        server.on("GET",
                  u"/c.php?a=evenements&limite=30&tout=1"_s,
                  FakeResponse::ok(R"({"evenements":[)" + list + R"(],"total":9,"non_vus":)"
                                   + QByteArray::number(unseen) + "}"));
    }
    // Gives the method and query of each request recorded from index from, e.g. "POST
    // a=evenements_vus", so a test can check the exact sequence one click triggers.
    QStringList requests(qsizetype from) const
    {
        QStringList list;
        const QList<FakeRequest> all = server.requests();
        for (qsizetype index = from; index < all.size(); ++index) {
            list.append(QString::fromLatin1(all[index].method + ' ' + all[index].query()));
        }
        return list;
    }

    // Declared before guard so the keychain the guard installs outlives it.
    MemoryKeychain memory;
    KeychainGuard guard{&memory};
    FakeHttpServer server;
    VirtualClock clock;
    // Declared before window, so the window and the card it owns are destroyed before the console
    // the card uses.
    Console console;
    QTemporaryDir folder;
    // The defaults file lives in folder, which is declared above so it exists first; etat reads
    // from these defaults.
    UserDefaults defaults{folder.filePath(u"d.plist"_s)};
    CartesRepliees etat{defaults};
    QWidget window;
    VueRapideConsole* card = nullptr;
    QList<SidebarItem> pushed;
};

// Three events: 1 is unseen with ticket 42 and an empty origin, 2 is unseen with no ticket and
// origin "mail", 3 is already seen. Two rows are expected.
const QByteArray consoleWire =
    R"({"id":1,"evenement":"conversation.created","vu":false,"instance":"support","numero":42,"sujet":"Commande","origine":""},)"
    R"({"id":2,"evenement":"customer.replied","vu":false,"instance":"support","origine":"mail"},)"
    R"({"id":3,"evenement":"user.replied","vu":true,"instance":"support","numero":7})";
} // namespace

TEST_F(VueRapideConsoleCard, AcknowledgesEverythingThenReloadsEvenAfterAFailure)
{
    EXPECT_FALSE(card->isHidden());
    EXPECT_FALSE(card->findChild<QProgressBar*>(u"console.chargement"_s)->isHidden()) << "no summary yet";
    events(consoleWire, 2);
    // Waits until the events are loaded; the console's changed signal redraws the card along the
    // way.
    QCoro::waitFor(console.chargerEvenements());
    const QList<elementscarte::LigneBouton*> rows =
        card->findChildren<elementscarte::LigneBouton*>(u"console.nouveaute"_s);
    ASSERT_EQ(rows.size(), 2);
    EXPECT_TRUE(rows[0]->isEnabled());
    EXPECT_EQ(rows[0]->findChild<QLabel*>(u"numero"_s)->text(), u"#42"_s);
    EXPECT_EQ(rows[0]->findChild<QWidget*>(u"origine"_s), nullptr) << "an empty origin: no badge";
    EXPECT_FALSE(rows[1]->isEnabled());
    EXPECT_EQ(rows[1]->findChild<QLabel*>(u"numero"_s), nullptr);
    EXPECT_EQ(rows[1]->findChild<CartePastille*>(u"origine"_s)->forme().texte, u"mail"_s);
    // Both rows are clicked, but only the enabled row, the one with a ticket, pushes its target.
    QTest::mouseClick(rows[0], Qt::LeftButton);
    QTest::mouseClick(rows[1], Qt::LeftButton);
    EXPECT_EQ(pushed, QList<SidebarItem>{SidebarItem::helpdeskTicket(u"support"_s, 42)});

    // The server fails the acknowledgement: the events are reloaded all the same.
    server.on("POST", u"/c.php?a=evenements_vus"_s, FakeResponse::withStatus(500));
    // Requests are counted from here so only those the button triggers are compared.
    qsizetype from = server.requestCount();
    QTest::mouseClick(card->findChild<QPushButton*>(u"console.marquerVus"_s), Qt::LeftButton);
    // Waits for exactly two requests: the acknowledgement and the reload that follows it even when
    // it fails.
    ASSERT_TRUE(processEventsUntil([&] { return server.requestCount() == from + 2; }));
    EXPECT_EQ(requests(from), (QStringList{u"POST a=evenements_vus"_s, u"GET a=evenements&limite=30&tout=1"_s}));
    // The acknowledgement body is an empty ids list.
    EXPECT_EQ(server.requests()[from].body, R"({"ids":[]})");
    QCoreApplication::processEvents();

    // Acknowledged: the count falls to 0, the list goes and the bell is plain again.
    server.on("POST", u"/c.php?a=evenements_vus"_s, FakeResponse::ok(R"({"ok":true})"));
    // The reloaded list now has its one event seen and an unseen count of 0.
    events(R"({"id":1,"evenement":"conversation.created","vu":true})", 0);
    from = server.requestCount();
    QTest::mouseClick(card->findChild<QPushButton*>(u"console.marquerVus"_s), Qt::LeftButton);
    // Waits on the console's count so the redraw has the new state; on timeout the requests made
    // are printed.
    ASSERT_TRUE(processEventsUntil([this] { return console.evenementsNonVus() == 0; }))
        << requests(from).join(u", "_s).toStdString();
    QCoreApplication::processEvents();
    EXPECT_EQ(requests(from), (QStringList{u"POST a=evenements_vus"_s, u"GET a=evenements&limite=30&tout=1"_s}));
    EXPECT_TRUE(card->findChild<QWidget*>(u"console.nouveautes"_s)->isHidden());
    // The tile container is found by object name, and the KPITile inside it holds the drawn
    // fields.
    auto* bell = card->findChild<QWidget*>(u"dashboard.tile.console.nouveautes"_s)->findChild<KPITile*>();
    EXPECT_EQ(bell->fields().symbol, u"bell"_s);
    EXPECT_EQ(bell->fields().tint, Theme::ok());
}

TEST_F(VueRapideConsoleCard, RefreshForcesASummaryAndTheCardGoesWithTheToken)
{
    const qsizetype from = server.requestCount();
    // The refresh button starts a summary load whose first request is a=annuaire.
    QTest::mouseClick(card->findChild<QPushButton*>(u"console.recharger"_s), Qt::LeftButton);
    // resumeCharge turns true once the summary is in, which hides the progress bar.
    ASSERT_TRUE(processEventsUntil([this] { return console.resumeCharge(); }));
    QCoreApplication::processEvents();
    EXPECT_EQ(requests(from).value(0), u"GET a=annuaire"_s);
    EXPECT_TRUE(card->findChild<QProgressBar*>(u"console.chargement"_s)->isHidden());
    // A second refresh, clicked while the earlier load has settled.
    QTest::mouseClick(card->findChild<QPushButton*>(u"console.recharger"_s), Qt::LeftButton);
    EXPECT_TRUE(card->findChild<QPushButton*>(u"console.recharger"_s)->isEnabled()) << "never disabled";
    EXPECT_TRUE(card->findChild<QProgressBar*>(u"console.chargement"_s)->isHidden()) << "not during a reload";
    // Waits for more than three requests after from, so the second refresh's requests go out
    // before the test goes on.
    ASSERT_TRUE(processEventsUntil([&] { return server.requestCount() > from + 3; }));

    // Clicking a tile pushes its target.
    QTest::mouseClick(card->findChild<QWidget*>(u"dashboard.tile.console.affiliation"_s), Qt::LeftButton);
    EXPECT_EQ(pushed, QList<SidebarItem>{SidebarItem::affiliation()});

    // Without the token the content is not visible, so the card hides.
    ASSERT_TRUE(Keychain::delete_(u"console.token"_s));
    redraw();
    EXPECT_TRUE(card->isHidden()) << "no token: no card";
    ASSERT_TRUE(Keychain::save(u"console.token"_s, "s3cret"));
    // An address made only of spaces counts as no address.
    AppSettings::shared().setConsoleURL(u"  "_s);
    redraw();
    EXPECT_TRUE(card->isHidden()) << "no address: no card";
}
