/*
 * Drives the cPanel backup card against a loopback TLS server whose certificate is trusted through
 * the test authority, with the cPanel endpoint variable sending the card's requests there. Each
 * test sets the provider's token and dates, opens a card with a fixed clock, then reads its
 * labels, button, keychain item and the provider's stored date.
 */
#include "hosting/cpanel/CarteSauvegardeCpanel.h"

#include "fakes/EventLoop.h"
#include "fakes/FakeOwnerAuthenticator.h"
#include "fakes/KeychainGuard.h"
#include "fakes/MemoryStore.h"
#include "fakes/net/FakeHttpServer.h"
#include "fakes/net/TrustedTestAuthority.h"
#include "hosting/providers/Fournisseur.h"
#include "model/AppSettings.h"
#include "model/Enregistrer.h"
#include "model/Keychain.h"
#include "model/Notifier.h"
#include "platform/async/VirtualClock.h"
#include "platform/notify/RecordingNotificationCentre.h"
#include "platform/secrets/MemoryKeychain.h"
#include "platform/store/ModelContext.h"
#include "platform/store/Store.h"
#include "platform/ui/controls/SymbolButton.h"
#include "platform/ui/theme/Themed.h"
#include "vault/VaultSession.h"

#include <QCoreApplication>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace
{
const QString cpanelBackupPath = u"/execute/Backup/fullbackup_to_homedir"_s;

// Every day count below is measured back from this instant, which the card also receives as its
// clock.
QDateTime carteNow()
{
    return QDateTime(QDate(2026, 6, 15), QTime(12, 0), Qt::UTC);
}

class CarteCpanelTest : public testing::Test
{
protected:
    void SetUp() override
    {
        // French is chosen so that message texts compare word for word.
        AppSettings::shared().setLanguageChoice(u"fr"_s);
        AppSettings::shared().setNotifSauvegardes(true);
        // Notifications go to the recording centre, so the last test can check that none was
        // posted.
        Notifier::setCentre(&m_centre);
        EXPECT_TRUE(m_server.listenTls(CertificateFactory::leaf()));
        // The port is only known once listenTls has succeeded, so the variable is set after it.
        qputenv("VARNETHOLM_ENDPOINT_CPANEL", "https://127.0.0.1:" + QByteArray::number(m_server.port()));
        auto made = std::make_unique<Fournisseur>(u"LWS"_s, QString(), 0, QString(), QString(), true, true);
        made->hoteCpanel = u"localhost"_s;
        made->utilisateurCpanel = u"bob"_s;
        // Saved here so that a later hasChanges reports only what the card itself did.
        m_fournisseur = m_context.insert(std::move(made));
        EXPECT_TRUE(bool(m_context.save()));
    }
    void TearDown() override
    {
        // The card goes first, before the endpoint variable and the centre it might still use.
        m_carte.reset();
        qunsetenv("VARNETHOLM_ENDPOINT_CPANEL");
        Notifier::setCentre(nullptr);
    }

    CarteSauvegardeCpanel& ouvrir()
    {
        // Each call replaces the previous card, so the loops below check a fresh card per case;
        // its save callback records through VRN_ENREGISTRER on the fixture's context.
        m_carte = std::make_unique<CarteSauvegardeCpanel>(
            *m_fournisseur,
            CarteSauvegardeCpanel::Environment{[this] { VRN_ENREGISTRER(m_context); },
                                               m_session,
                                               [] {
                                                   return carteNow();
                                               }});
        m_carte->resize(700, 320);
        m_carte->show();
        return *m_carte;
    }
    template <typename W>
    W* enfant(const QString& nom)
    {
        return m_carte->findChild<W*>(nom);
    }
    bool visible(const QString& nom)
    {
        // Visibility is measured relative to the card, so a label the card hides reads false
        // whatever the window does.
        return enfant<QWidget>(nom)->isVisibleTo(m_carte.get());
    }
    void demander()
    {
        QTest::mouseClick(enfant<QPushButton>(u"lancerSauvegardeButton"_s), Qt::LeftButton);
        // Waits until the request has settled; a click on a disabled button starts nothing, and
        // the wait then ends at once.
        EXPECT_TRUE(processEventsUntil([this] { return !m_carte->etat().enCours; }));
    }
    QColor couleurMessage()
    {
        return enfant<QLabel>(u"messageLabel"_s)->palette().color(QPalette::WindowText);
    }
    QColor resolue(const ThemeColor& couleur)
    {
        // The theme colour is resolved for the appearance around the label, so the comparison
        // matches what the label was given.
        return couleur.resolved(themed::appearanceAround(*enfant<QLabel>(u"messageLabel"_s)));
    }

    // Declaration order matters: m_session takes m_owner and m_clock, and m_context refers into
    // m_store, so each comes after what it uses.
    TrustedTestAuthority m_trust;
    FakeHttpServer m_server;
    MemoryKeychain m_memory;
    KeychainGuard m_keychain{&m_memory};
    RecordingNotificationCentre m_centre;
    FakeOwnerAuthenticator m_owner;
    VirtualClock m_clock;
    VaultSession m_session{{&m_owner,
                            &m_clock,
                            [] { return qint64(15); },
                            [] {
                                return Language::fr;
                            }}};
    std::unique_ptr<store::Store> m_store = fakes::openMemoryStore();
    store::ModelContext& m_context = m_store->mainContext();
    Fournisseur* m_fournisseur = nullptr;
    std::unique_ptr<CarteSauvegardeCpanel> m_carte;
};
} // namespace

// Host or account made only of white space leaves the button off and shows the hint, while white
// space around real values is tolerated; the token field keeps its spaces.
TEST_F(CarteCpanelTest, BlankHostOrAccountKeepsTheButtonOffAndATokenIsSentAsTyped)
{
    m_fournisseur->setJetonAPI(u" T 0K "_s);
    const struct
    {
        QString hote;
        QString compte;
        bool pret;
    } cas[] = {
        {u"   "_s, u"bob"_s, false},
        {u"localhost"_s, u" \t "_s, false},
        {u" localhost\t"_s, u" bob "_s, true},
    };
    for (const auto& [hote, compte, pret] : cas) {
        SCOPED_TRACE(hote.toStdString() + "/" + compte.toStdString());
        m_fournisseur->hoteCpanel = hote;
        m_fournisseur->utilisateurCpanel = compte;
        ouvrir();
        EXPECT_EQ(enfant<QLineEdit>(u"jetonField"_s)->text(), u" T 0K "_s); // read at first show
        EXPECT_EQ(enfant<QPushButton>(u"lancerSauvegardeButton"_s)->isEnabled(), pret);
        EXPECT_EQ(visible(u"indiceLabel"_s), !pret);
    }
    // With the last, ready case still open, one click sends exactly one request, and the account
    // appears stripped in the header.
    m_server.on("GET", cpanelBackupPath, FakeResponse::ok(R"({"result":{"status":1}})"));
    demander();
    ASSERT_EQ(m_server.requests().size(), 1);
    // Sent as typed; the trailing space is HTTP's optional white space, which the receiving end drops.
    EXPECT_EQ(m_server.requests()[0].header("Authorization"), QByteArray("cpanel bob: T 0K"));
}

// 29 days back gives no warning and 31 does; with no token the hint shows and the warning stays
// hidden. The last-request label depends on the stored date alone.
TEST_F(CarteCpanelTest, TheWarningComesAfterThirtyDaysAndTheHintWinsOverIt)
{
    m_fournisseur->setJetonAPI(u"T"_s);
    const struct
    {
        qint64 jours;
        bool jeton;
        bool alerte;
        bool indice;
    } cas[] = {
        {29, true, false, false},
        {31, true, true, false},
        {31, false, false, true},
    };
    for (const auto& [jours, jeton, alerte, indice] : cas) {
        SCOPED_TRACE(jours);
        m_fournisseur->derniereSauvegarde = carteNow().addDays(-jours);
        m_fournisseur->setJetonAPI(jeton ? u"T"_s : QString());
        ouvrir();
        EXPECT_EQ(visible(u"alerteTrenteJours"_s), alerte);
        EXPECT_EQ(visible(u"indiceLabel"_s), indice);
        EXPECT_TRUE(visible(u"derniereDemandeLabel"_s));
    }
    m_fournisseur->derniereSauvegarde.reset();
    ouvrir();
    EXPECT_FALSE(visible(u"derniereDemandeLabel"_s));
}

// Each keystroke writes the whole field to the keychain; emptying the field deletes the item
// rather than storing an empty value, and turns the button off.
TEST_F(CarteCpanelTest, TheTokenIsWrittenThroughAndClearingItDeletesTheItem)
{
    ouvrir();
    QLineEdit* jeton = enfant<QLineEdit>(u"jetonField"_s);
    QTest::keyClicks(jeton, u"abc"_s);
    EXPECT_EQ(Keychain::load(m_fournisseur->compteJeton()), std::optional<QByteArray>("abc"));
    EXPECT_TRUE(enfant<QPushButton>(u"lancerSauvegardeButton"_s)->isEnabled());
    jeton->selectAll();
    QTest::keyClick(jeton, Qt::Key_Delete);
    EXPECT_EQ(Keychain::load(m_fournisseur->compteJeton()), std::nullopt);
    EXPECT_FALSE(enfant<QPushButton>(u"lancerSauvegardeButton"_s)->isEnabled());
    EXPECT_TRUE(visible(u"indiceLabel"_s));
}

TEST_F(CarteCpanelTest, ATokenTheKeychainRefusesIsSaidUnderTheFieldAndTheFormerOneStays)
{
    ASSERT_TRUE(m_fournisseur->setJetonAPI(u"ancien"_s));
    ouvrir();
    EXPECT_FALSE(visible(u"refusJetonLabel"_s));
    // From here writes are refused: the typed X stays in the field only, and the keychain keeps
    // the former token.
    m_memory.setRefusesWrites(true);
    QLineEdit* jeton = enfant<QLineEdit>(u"jetonField"_s);
    QTest::keyClicks(jeton, u"X"_s);
    EXPECT_TRUE(visible(u"refusJetonLabel"_s));
    EXPECT_EQ(enfant<QLabel>(u"refusJetonLabel"_s)->text(),
              u"Le trousseau n'a pas accepté « Jeton d'API cPanel » : il est indisponible ou a refusé l'écriture. "
              "Rien n'a été enregistré."_s);
    EXPECT_EQ(Keychain::load(m_fournisseur->compteJeton()), std::optional<QByteArray>("ancien"));
    // A screenshot is saved only when VARNETHOLM_CAPTURES names a folder.
    if (const QString captures = qEnvironmentVariable("VARNETHOLM_CAPTURES"); !captures.isEmpty()) {
        m_carte->grab().save(QDir(captures).filePath(u"carte-cpanel-jeton-refuse.png"_s));
    }

    m_memory.setRefusesWrites(false);
    // Once writes are accepted again, the next keystroke stores the whole field, so the earlier
    // refused X goes in with it.
    QTest::keyClicks(jeton, u"Y"_s);
    EXPECT_FALSE(visible(u"refusJetonLabel"_s));
    EXPECT_EQ(Keychain::load(m_fournisseur->compteJeton()), std::optional<QByteArray>("ancienXY"));
}

TEST_F(CarteCpanelTest, TheEyeOpensOnlyAfterTheOwnerAuthenticatesAndClosesWithoutAsking)
{
    m_fournisseur->setJetonAPI(u"T"_s);
    ouvrir();
    QLineEdit* jeton = enfant<QLineEdit>(u"jetonField"_s);
    auto* oeil = enfant<SymbolButton>(u"oeilButton"_s);
    // The first prompt is scripted to be refused, so the token stays masked and the symbol is
    // unchanged.
    m_owner.answers.push_back(OwnerAuthenticator::Answer::refused);
    QTest::mouseClick(oeil, Qt::LeftButton);
    // Lets the owner's answer arrive before the checks run.
    QCoreApplication::processEvents();
    EXPECT_EQ(jeton->echoMode(), QLineEdit::Password);
    EXPECT_EQ(oeil->symbol(), u"eye"_s);
    EXPECT_EQ(m_owner.prompts.size(), 1);

    // The second prompt is granted, and the reveal is awaited through the event loop.
    QTest::mouseClick(oeil, Qt::LeftButton);
    EXPECT_TRUE(processEventsUntil([jeton] { return jeton->echoMode() == QLineEdit::Normal; }));
    EXPECT_EQ(oeil->symbol(), u"eye.slash"_s);
    EXPECT_EQ(m_owner.prompts.size(), 2);

    // Masking again asks nothing, so the prompt count stays at two.
    QTest::mouseClick(oeil, Qt::LeftButton);
    EXPECT_EQ(jeton->echoMode(), QLineEdit::Password);
    EXPECT_EQ(m_owner.prompts.size(), 2);
}

TEST_F(CarteCpanelTest, ARefusalShowsTheServersErrorsThenASuccessStampsTheProviderInOk)
{
    m_fournisseur->setJetonAPI(u"T"_s);
    // The first request gets a refusal with two errors, the second a success.
    m_server.onSequence("GET",
                        cpanelBackupPath,
                        {FakeResponse::ok(R"({"result":{"status":0,"errors":["a","b"]}})"),
                         FakeResponse::ok(R"({"result":{"status":1,"errors":null}})")});
    ouvrir();
    demander();
    // On a refusal, the server's errors are joined with " · " in the down colour, and no date is
    // stamped.
    EXPECT_EQ(enfant<QLabel>(u"messageLabel"_s)->text(), u"a · b"_s);
    EXPECT_EQ(couleurMessage(), resolue(Theme::down()));
    EXPECT_FALSE(m_fournisseur->derniereSauvegarde.has_value());
    EXPECT_FALSE(visible(u"derniereDemandeLabel"_s));

    // On success, the provider takes the card's clock time and is saved at once, leaving no
    // pending change; the label shows that time and no notification is posted.
    demander();
    EXPECT_EQ(enfant<QLabel>(u"messageLabel"_s)->text(),
              u"Sauvegarde lancée — cPanel construit l'archive dans le dossier personnel."_s);
    EXPECT_EQ(couleurMessage(), resolue(Theme::ok()));
    EXPECT_EQ(m_fournisseur->derniereSauvegarde, carteNow());
    EXPECT_FALSE(m_context.hasChanges());
    EXPECT_EQ(enfant<QLabel>(u"derniereDemandeLabel"_s)->text(),
              u"Dernière demande : "_s + vrnFormatted(carteNow(), Language::fr));
    EXPECT_TRUE(m_centre.posted().isEmpty());
}
