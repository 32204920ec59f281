// The provider page, its cards and rows and the add-domain sheet, drawn in both appearances as a new user
// would first see them. With VARNETHOLM_SCREENSHOTS set to a folder, each drawing is also saved there.
#include "fakes/EventLoop.h"
#include "fakes/FakeOwnerAuthenticator.h"
#include "fakes/KeychainGuard.h"
#include "fakes/MemoryStore.h"
#include "fakes/WidgetImage.h"
#include "fakes/net/FakeHttpServer.h"
#include "fakes/net/TrustedTestAuthority.h"
#include "hosting/cpanel/CarteSauvegardeCpanel.h"
#include "hosting/deadlines/Echeances.h"
#include "hosting/domains/DomaineGere.h"
#include "hosting/domains/FeuilleAjoutDomaine.h"
#include "hosting/domains/LigneDomaineGere.h"
#include "hosting/providers/Fournisseur.h"
#include "hosting/providers/FournisseurView.h"
#include "model/AppSettings.h"
#include "model/Notifier.h"
#include "platform/async/VirtualClock.h"
#include "platform/notify/RecordingNotificationCentre.h"
#include "platform/notify/RecordingPendingNotices.h"
#include "platform/secrets/MemoryKeychain.h"
#include "platform/store/ModelContext.h"
#include "platform/store/Store.h"
#include "platform/ui/theme/Theme.h"
#include "vault/VaultSession.h"

#include <QCoreApplication>
#include <QDir>
#include <QLabel>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace
{
// Fixed now: expire.fr ends 3 days before it, loin.fr 120 days after it and the host's own term
// 200 days after it.
QDateTime capturesNow()
{
    return QDateTime(QDate(2026, 3, 10), QTime(12, 0), Qt::LocalTime);
}

// Each drawing test runs once per appearance; the name becomes the suffix of the saved file.
const std::pair<const char*, Appearance> capturesApparences[] = {
    {"clair", Appearance::light},
    {"sombre", Appearance::dark},
};

class GestionCapturesTest : public testing::Test
{
protected:
    // A TLS fake server with a test-authority certificate listens on loopback, and the cPanel
    // endpoint variable is pointed at its port, so the cPanel card's backup request reaches it.
    void SetUp() override
    {
        AppSettings::shared().setLanguageChoice(u"fr"_s);
        Notifier::setCentre(&m_centre);
        Echeances::installer({&m_calendrier, [] {
                                  return capturesNow();
                              }});
        EXPECT_TRUE(m_server.listenTls(CertificateFactory::leaf()));
        qputenv("VARNETHOLM_ENDPOINT_CPANEL", "https://127.0.0.1:" + QByteArray::number(m_server.port()));
    }
    // Deferred deletions are flushed before the endpoint and the hooks go away.
    void TearDown() override
    {
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        qunsetenv("VARNETHOLM_ENDPOINT_CPANEL");
        Echeances::installer({});
        Notifier::setCentre(nullptr);
    }

    // Unlike a fixture member, the page is returned to the caller, so a test can keep two pages
    // alive at once. It has no sheet callback and is saved, sized and shown before drawing.
    std::unique_ptr<FournisseurView> page(const QString& nom)
    {
        EXPECT_TRUE(bool(m_context.save()));
        auto vue = std::make_unique<FournisseurView>(nom, FournisseurView::Environment{m_context, m_session, {}, [] {
                                                                                           return capturesNow();
                                                                                       }});
        vue->resize(820, 900);
        vue->show();
        return vue;
    }
    /// The drawing of `widget` in `appearance`, saved as `nom` when screenshots are asked for.
    QImage dessin(QWidget& widget, Appearance appearance, const QString& nom)
    {
        // Painted offscreen in the given appearance, whatever the system appearance is.
        const QImage image = fakes::paintedImage(widget, appearance);
        const QString dossier = qEnvironmentVariable("VARNETHOLM_SCREENSHOTS");
        // Files are written only when VARNETHOLM_SCREENSHOTS names a folder; it is created if
        // missing, and the image is returned either way.
        if (!dossier.isEmpty()) {
            QDir().mkpath(dossier);
            image.save(QDir(dossier).filePath(nom + u".png"_s));
        }
        return image;
    }

    // Declared before the server, so it is constructed before it and destroyed after it.
    TrustedTestAuthority m_trust;
    FakeHttpServer m_server;
    MemoryKeychain m_memory;
    KeychainGuard m_keychain{&m_memory};
    RecordingNotificationCentre m_centre;
    RecordingPendingNotices m_calendrier;
    FakeOwnerAuthenticator m_owner;
    VirtualClock m_clock;
    VaultSession m_session{{&m_owner,
                            &m_clock,
                            [] { return qint64(15); },
                            [] {
                                return Language::fr;
                            }}};
    std::unique_ptr<store::Store> m_store = fakes::openMemoryStore();
    // Declared after m_store so that it is initialised from an opened store.
    store::ModelContext& m_context = m_store->mainContext();
};
} // namespace

// A cPanel host with an API token and three domains: one expired, one undated and one far off with
// notes. Its backup answer is status 0 with two errors, so the cPanel card ends up showing an
// error.
TEST_F(GestionCapturesTest, AHostWithItsDomainsAndItsCpanelCardDrawsEachBadgeInItsColour)
{
    auto hote = std::make_unique<Fournisseur>(u"LWS"_s,
                                              u"https://www.lws.fr"_s,
                                              0,
                                              u"l.square.fill"_s,
                                              u"2e9bdd"_s,
                                              true,
                                              true);
    hote->dateFin = capturesNow().addDays(200);
    hote->renouvelleAuto = true;
    hote->hoteCpanel = u"localhost"_s;
    hote->utilisateurCpanel = u"lws-compte"_s;
    Fournisseur* fournisseur = m_context.insert(std::move(hote));
    fournisseur->setJetonAPI(u"T0K"_s);
    m_context.insert(std::make_unique<DomaineGere>(u"expire.fr"_s, capturesNow().addDays(-3), 0, u"LWS"_s));
    m_context.insert(std::make_unique<DomaineGere>(u"sans-date.fr"_s, std::nullopt, 1, u"LWS"_s));
    auto loin = std::make_unique<DomaineGere>(u"loin.fr"_s, capturesNow().addDays(120), 2, u"LWS"_s);
    loin->notes = u"Registrar : Gandi"_s;
    m_context.insert(std::move(loin));
    m_server.on("GET",
                u"/execute/Backup/fullbackup_to_homedir"_s,
                FakeResponse::ok(R"({"result":{"status":0,"errors":["Quota dépassé","Réessayez plus tard"]}})"));

    std::unique_ptr<FournisseurView> vue = page(u"LWS"_s);
    ASSERT_NE(vue->carteCpanel(), nullptr);
    QTest::mouseClick(vue->carteCpanel()->findChild<QPushButton*>(u"lancerSauvegardeButton"_s), Qt::LeftButton);
    // The request is asynchronous: the event loop runs until the card leaves its in-progress
    // state. ASSERT stops the test there if that never happens.
    ASSERT_TRUE(processEventsUntil([&vue] { return !vue->carteCpanel()->etat().enCours; }));
    // The two cPanel errors are joined with " · ".
    EXPECT_EQ(vue->carteCpanel()->findChild<QLabel*>(u"messageLabel"_s)->text(),
              u"Quota dépassé · Réessayez plus tard"_s);

    vue->lignes().constFirst()->basculer(); // one row unfolded, as after a first click
    for (const auto& [nom, apparence] : capturesApparences) {
        SCOPED_TRACE(nom);
        const QImage image = dessin(*vue, apparence, u"fournisseur-hebergeur-"_s + QLatin1String(nom));
        // The expired badge and the error in red, the undated one in amber, the far one and the account's in green.
        for (const ThemeColor& couleur : {Theme::down(), Theme::amber(), Theme::ok(), Theme::night()}) {
            // Over 20 pixels within a tolerance of 6 of each colour count as that colour being
            // drawn; the colour's dark value is printed on failure.
            EXPECT_GT(fakes::pixelsNear(image, couleur.resolved(apparence), 6), 20) << couleur.dark().toStdString();
        }
    }
}

// Stripe is not a host and has no date, so its card opens at once and shows the amber missing-date
// line. An unknown name gives the bare page, which has no amber but still has the header's
// sky-coloured symbol.
TEST_F(GestionCapturesTest, AnotherProviderShowsItsCardOpenAndAnUnknownNameTheBarePage)
{
    auto outil = std::make_unique<Fournisseur>(u"Stripe"_s,
                                               u"https://stripe.com"_s,
                                               0,
                                               u"creditcard.fill"_s,
                                               u"635bff"_s,
                                               false,
                                               false);
    outil->notes = u"Compte de la boutique"_s;
    m_context.insert(std::move(outil));
    std::unique_ptr<FournisseurView> autre = page(u"Stripe"_s);
    // Both pages stay alive and shown together, which page() returning ownership allows.
    std::unique_ptr<FournisseurView> inconnu = page(u"Disparu"_s);
    for (const auto& [nom, apparence] : capturesApparences) {
        SCOPED_TRACE(nom);
        const QImage ouvert = dessin(*autre, apparence, u"fournisseur-autre-"_s + QLatin1String(nom));
        EXPECT_GT(fakes::pixelsNear(ouvert, Theme::amber().resolved(apparence), 6), 20); // "Date non renseignée"
        // Over 1000 pixels of the panel colour show that the open card is drawn.
        EXPECT_GT(fakes::pixelsNear(ouvert, Theme::panel().resolved(apparence), 2), 1000);
        const QImage vide = dessin(*inconnu, apparence, u"fournisseur-introuvable-"_s + QLatin1String(nom));
        EXPECT_EQ(fakes::pixelsNear(vide, Theme::amber().resolved(apparence), 6), 0);
        EXPECT_GT(fakes::pixelsNear(vide, Theme::sky().resolved(apparence), 6), 20); // the header's symbol
    }
}

TEST_F(GestionCapturesTest, TheAddDomainSheetOpensOnItsNightBackground)
{
    // LWS is the only host, and it is saved before the sheet is built, as page() does for the
    // views.
    m_context.insert(std::make_unique<Fournisseur>(u"LWS"_s, QString(), 0, QString(), QString(), true, true));
    EXPECT_TRUE(bool(m_context.save()));
    // An empty host name is passed, yet the form is checked at the end to hold LWS.
    FeuilleAjoutDomaine feuille(m_context, QString(), [] { return capturesNow(); });
    feuille.show();
    for (const auto& [nom, apparence] : capturesApparences) {
        SCOPED_TRACE(nom);
        const QImage image = dessin(feuille, apparence, u"feuille-ajout-domaine-"_s + QLatin1String(nom));
        // Over 1000 pixels of the night colour show the sheet's background; the looser tolerance
        // of 30 lets the text colour match anti-aliased glyphs.
        EXPECT_GT(fakes::pixelsNear(image, Theme::night().resolved(apparence), 2), 1000);
        EXPECT_GT(fakes::pixelsNear(image, Theme::text().resolved(apparence), 30), 20);
    }
    EXPECT_EQ(feuille.form().hebergeur, u"LWS"_s);
}
