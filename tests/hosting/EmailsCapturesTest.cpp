// The e-mail accounts page drawn in both appearances as a new user meets it: locked, then listed by domain
// with a password shown, its two confirmations and a deletion at the host under way. With
// VARNETHOLM_SCREENSHOTS set to a folder, each drawing is also saved there.
#include "fakes/EventLoop.h"
#include "fakes/FakeOwnerAuthenticator.h"
#include "fakes/KeychainGuard.h"
#include "fakes/MemoryStore.h"
#include "fakes/WidgetImage.h"
#include "fakes/net/FakeHttpServer.h"
#include "fakes/net/TrustedTestAuthority.h"
#include "hosting/domains/DomaineGere.h"
#include "hosting/emails/EmailsParDomaineView.h"
#include "hosting/providers/Fournisseur.h"
#include "mailbox/MailboxStore.h"
#include "model/AppSettings.h"
#include "model/sites/Site.h"
#include "model/vault/Credential.h"
#include "platform/async/VirtualClock.h"
#include "platform/secrets/MemoryKeychain.h"
#include "platform/store/ModelContext.h"
#include "platform/store/Store.h"
#include "platform/ui/Presenter.h"
#include "platform/ui/controls/AppBadge.h"
#include "platform/ui/theme/Theme.h"
#include "vault/Vault.h"
#include "vault/VaultSession.h"

#include <QApplication>
#include <QDir>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QTimer>

#include <atomic>
#include <future>
#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace
{
// The two appearances each capture test loops over. The first string ends the saved file name, so
// "emails-verrou-" plus "clair" gives "emails-verrou-clair".
const std::pair<const char*, Appearance> emailsApparences[] = {
    {"clair", Appearance::light},
    {"sombre", Appearance::dark},
};

// The fixture's data gives the list three sections: exemple.fr, the site's domain, and the entries
// without a domain. The page borrows the store context, vault session and mailbox cache through
// its Environment. m_memory is declared before m_keychain, which takes its address, so it is built
// first and destroyed last.
class EmailsCapturesTest : public testing::Test
{
protected:
    void SetUp() override
    {
        // French, so that the button text checked in confirmation() and the progress line at the
        // end compare as written.
        AppSettings::shared().setLanguageChoice(u"fr"_s);
        Presenter::reset();
        // This site is linked to the entry "ventes" below. That puts the entry in the site's
        // domain section although its username holds no domain.
        Site* site = m_context.insert(std::make_unique<Site>(u"Boutique"_s,
                                                             u"https://www.boutique.org"_s,
                                                             QString(),
                                                             QString(),
                                                             QString(),
                                                             0,
                                                             200,
                                                             nullptr));
        // Each entry covers a different row case. contact has a label distinct from its address
        // and a password. factures has a label equal to its address. ventes has no password and
        // takes its domain from the site. The last has neither address nor password, so it falls
        // in the no-domain section.
        m_contact = fiche(u"contact@exemple.fr"_s, u"Contact du site"_s, u"Pr1ntemps-2026!"_s);
        fiche(u"factures@exemple.fr"_s, u"factures@exemple.fr"_s, u"x"_s);
        m_sansMotDePasse = fiche(u"ventes"_s, u"Ventes"_s, QString());
        m_sansMotDePasse->site = site;
        fiche(QString(), u"Ancienne boîte"_s, QString());
        m_context.insert(std::make_unique<DomaineGere>(u"exemple.fr"_s, std::nullopt, 0, u"o2switch"_s));
        m_o2switch = m_context.insert(std::make_unique<Fournisseur>(u"o2switch"_s,
                                                                    u"https://www.o2switch.fr"_s,
                                                                    0,
                                                                    QString(),
                                                                    QString(),
                                                                    true,
                                                                    true));
        // Host, user and token together make the provider's cPanel settings complete, which the
        // confirmation requires before offering deletion at the host.
        m_o2switch->hoteCpanel = u"localhost"_s;
        m_o2switch->utilisateurCpanel = u"compte"_s;
        m_o2switch->setJetonAPI(u"JETON"_s);
        // Saved before any page is built, so the view reads these rows from the store.
        EXPECT_TRUE(bool(m_context.save()));
    }
    void TearDown() override
    {
        // Runs pending deleteLater deletions while the store, session and mailbox cache the
        // widgets use still exist.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        // The progress test points the cPanel endpoint at its loopback server; unsetting it keeps
        // that address out of later tests.
        qunsetenv("VARNETHOLM_ENDPOINT_CPANEL");
        Presenter::reset();
    }

    // Unlike the helper of the view tests, this one passes the password to Vault::setPassword even
    // when it is empty.
    Credential* fiche(const QString& username, const QString& label, const QString& motDePasse)
    {
        Credential* entree = m_context.insert(std::make_unique<Credential>(CredentialKind::email, label, nullptr));
        entree->username = username;
        Vault::setPassword(motDePasse, *entree);
        return entree;
    }
    // The page has no domain filter, so all sections appear. Its copy and sheet callbacks are left
    // empty. The fixed size keeps the pixel counts below comparable from run to run.
    std::unique_ptr<EmailsParDomaineView> page()
    {
        auto vue = std::make_unique<EmailsParDomaineView>(
            std::nullopt,
            EmailsParDomaineView::Environment{m_context, m_session, m_boites, {}, {}});
        vue->resize(760, 620);
        vue->show();
        return vue;
    }
    /// The drawing of `widget` in `appearance`, saved as `nom` when screenshots are asked for.
    static QImage dessin(QWidget& widget, Appearance appearance, const QString& nom, bool fenetre = false)
    {
        // Flushes pending layout requests so the drawing reflects the page's current geometry
        // rather than its first layout.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
        QImage image = fakes::paintedImage(widget, appearance);
        if (fenetre) {
            image = widget.grab().toImage(); // a dialog on its own window background, as the user sees it
        }
        // Screenshots are written only when the variable names a folder; mkpath creates it if
        // needed.
        const QString dossier = qEnvironmentVariable("VARNETHOLM_SCREENSHOTS");
        if (!dossier.isEmpty()) {
            QDir().mkpath(dossier);
            image.save(QDir(dossier).filePath(nom + u".png"_s));
        }
        return image;
    }
    /// The confirmation of `entree` as it opens, drawn, then cancelled.
    QImage confirmation(EmailsParDomaineView& vue, Credential& entree, Appearance appearance, const QString& nom)
    {
        QImage image;
        QStringList boutons;
        // Queued before demanderSuppression opens its modal box, so it runs inside that box's
        // event loop. It records the button texts, draws the box and rejects it so the call can
        // return. If no modal widget is active, nothing is set and the null-image check below
        // fails.
        QTimer::singleShot(0, &vue, [&] {
            auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            if (!box) {
                return;
            }
            for (QAbstractButton* button : box->buttons()) {
                boutons.append(button->text());
            }
            image = dessin(*box, appearance, nom, true);
            box->reject();
        });
        // The timer above must fire during this call for image and boutons to be filled; the
        // lambda captures them by reference.
        vue.demanderSuppression(entree);
        EXPECT_FALSE(image.isNull());
        // The in-app-only removal is expected in both confirmations: the one offering the host and
        // the one without it.
        EXPECT_TRUE(boutons.contains(u"Retirer de l'app seulement"_s)) << boutons.join(u", "_s).toStdString();
        return image;
    }

    MemoryKeychain m_memory;
    KeychainGuard m_keychain{&m_memory};
    FakeOwnerAuthenticator m_owner;
    VirtualClock m_clock;
    // The 15 is exceeded by the 16-minute clock advance in the view tests, after which the session
    // is found locked.
    VaultSession m_session{{&m_owner,
                            &m_clock,
                            [] { return qint64(15); },
                            [] {
                                return Language::fr;
                            }}};
    // m_context refers into m_store, so m_store must stay declared above it.
    std::unique_ptr<store::Store> m_store = fakes::openMemoryStore();
    store::ModelContext& m_context = m_store->mainContext();
    AppBadge m_badge{QDBusConnection(u"no-bus"_s)};
    MailboxStore m_boites{m_badge};
    // These pointers belong to the store context; they are only kept to reach the entries in the
    // tests.
    Credential* m_contact = nullptr;
    Credential* m_sansMotDePasse = nullptr;
    Fournisseur* m_o2switch = nullptr;
};
} // namespace

// The session is never unlocked, so the page shows its lock face in both appearances.
TEST_F(EmailsCapturesTest, TheLockFaceShowsItsGreenLockOnTheNightBackdrop)
{
    std::unique_ptr<EmailsParDomaineView> vue = page();
    for (const auto& [nom, apparence] : emailsApparences) {
        SCOPED_TRACE(nom);
        const QImage image = dessin(*vue, apparence, u"emails-verrou-"_s + QLatin1String(nom));
        // More than 200 pixels within 6 of the ok colour, and more than 10000 within 2 of the
        // night backdrop.
        EXPECT_GT(fakes::pixelsNear(image, Theme::ok().resolved(apparence), 6), 200); // lock and header symbol
        EXPECT_GT(fakes::pixelsNear(image, Theme::night().resolved(apparence), 2), 10000);
    }
}

TEST_F(EmailsCapturesTest, TheListShowsThreeSectionsWithARevealedPasswordAndAnEmptyOne)
{
    // basculer toggles the password reveal of a row. contact then shows its password. ventes,
    // which has none, shows the amber dash counted below.
    m_session.setUnlocked(true);
    std::unique_ptr<EmailsParDomaineView> vue = page();
    vue->basculer(*m_contact);
    vue->basculer(*m_sansMotDePasse);
    // exemple.fr, the site's domain, and the no-domain section holding the entry without an
    // address.
    ASSERT_EQ(vue->content().sections.size(), 3);
    for (const auto& [nom, apparence] : emailsApparences) {
        SCOPED_TRACE(nom);
        const QImage image = dessin(*vue, apparence, u"emails-liste-"_s + QLatin1String(nom));
        EXPECT_GT(fakes::pixelsNear(image, Theme::panel().resolved(apparence), 2), 5000); // the section cards
        // "—", a thin stroke whose edges blend with the card
        EXPECT_GT(fakes::pixelsNear(image, Theme::amber().resolved(apparence), 60), 3);
        // The delete buttons' colour, more than 20 pixels within 8.
        EXPECT_GT(fakes::pixelsNear(image, Theme::down().resolved(apparence), 8), 20); // the bins
    }
}

TEST_F(EmailsCapturesTest, BothConfirmationsAndTheProgressRowAreDrawn)
{
    m_session.setUnlocked(true);
    std::unique_ptr<EmailsParDomaineView> vue = page();
    for (const auto& [nom, apparence] : emailsApparences) {
        SCOPED_TRACE(nom);
        // contact's domain has a complete cPanel provider, so its box offers the host. ventes
        // belongs to the site's domain, which no provider manages, so its box offers only the
        // in-app removal.
        confirmation(*vue, *m_contact, apparence, u"emails-confirmation-hebergeur-"_s + QLatin1String(nom));
        confirmation(*vue, *m_sansMotDePasse, apparence, u"emails-confirmation-seule-"_s + QLatin1String(nom));
    }

    TrustedTestAuthority autorite;
    // The server answers on its own thread, so the blocking handler below cannot stall the test's
    // event loop.
    FakeHttpServer cpanel(FakeHttpServer::Threading::ownThread);
    ASSERT_TRUE(cpanel.listenTls(CertificateFactory::leaf()));
    // The environment variable sends cPanel requests to this loopback port.
    qputenv("VARNETHOLM_ENDPOINT_CPANEL", "https://127.0.0.1:" + QByteArray::number(cpanel.port()));
    // The answer waits for the drawings; meanwhile the server, busy on its own thread, is asked nothing.
    std::promise<void> depart;
    std::shared_future<void> attente = depart.get_future().share();
    // The flag is set on the server thread and read on the test thread, hence atomic. The
    // shared_ptr keeps it alive for the handler's copy.
    auto arrivee = std::make_shared<std::atomic<bool>>(false);
    cpanel.onRequest("GET", u"/execute/Email/delete_pop"_s, [attente, arrivee](const FakeRequest&) {
        arrivee->store(true);
        // The 20-second cap ends the wait if the test fails before set_value.
        attente.wait_for(std::chrono::seconds(20));
        return FakeResponse::ok(R"({"result":{"status":1}})");
    });
    // Starts the host deletion directly, without a confirmation box.
    vue->supprimerAussiServeur(*m_contact, *m_o2switch);
    // Once the request has reached the server, the progress row is showing and stays while the
    // answer is held.
    ASSERT_TRUE(processEventsUntil([&] { return arrivee->load(); }));
    for (const auto& [nom, apparence] : emailsApparences) {
        SCOPED_TRACE(nom);
        const QImage image = dessin(*vue, apparence, u"emails-progression-"_s + QLatin1String(nom));
        EXPECT_GT(fakes::pixelsNear(image, Theme::secondaryText().resolved(apparence), 8), 50);
    }
    EXPECT_EQ(vue->findChild<QLabel*>(u"progressionLabel"_s)->text(),
              u"Suppression de contact@exemple.fr chez l'hébergeur…"_s);
    // Releasing the answer lets the deletion finish. The progress line then empties and the entry
    // is deleted.
    depart.set_value();
    ASSERT_TRUE(processEventsUntil([&] { return vue->content().progression.isEmpty(); }));
    EXPECT_TRUE(m_contact->isDeleted());
}
