// The writing, Xcode apps, console and About sections of the settings page.
#include "SettingsFixture.h"
#include "app/window/AppAppearance.h"
#include "fakes/WidgetImage.h"
#include "fakes/net/FakeHttpServer.h"
#include "fakes/net/RecordingWebHandler.h"
#include "model/Keychain.h"
#include "model/sites/Site.h"
#include "platform/ui/Presenter.h"
#include "platform/ui/theme/Theme.h"
#include "settings/APropos.h"
#include "settings/ServicesDetectes.h"
#include "settings/SettingsContent.h"

#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QCoreApplication>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QTest>

namespace
{
class SettingsServicesTest : public SettingsFixture
{
protected:
    void SetUp() override
    {
        SettingsFixture::SetUp();
        Presenter::reset();
        ASSERT_TRUE(m_serveur.listen());
    }
    void TearDown() override
    {
        SettingsFixture::TearDown();
        Presenter::reset();
        AppSettings::shared().setWriterBackend(QStringLiteral("claudeAPI"));
        AppSettings::shared().setConsoleURL(QString());
        AppSettings::shared().setXcodeDir(QStringLiteral("~/Sites/xcode"));
    }

    // Types into a field as the user would: the whole text replaced.
    static void taper(QLineEdit* champ, const QString& texte)
    {
        champ->setFocus();
        champ->selectAll();
        QTest::keyClick(champ, Qt::Key_Backspace);
        QTest::keyClicks(champ, texte);
    }
    std::optional<QByteArray> trousseau(const char* compte)
    {
        return m_memory.load(QLatin1String(compte));
    }
    // Presses the test button and waits for its result.
    EssaiConsole essayer()
    {
        QPushButton* bouton = enfant<QPushButton>(QStringLiteral("essaiConsoleButton"));
        QTest::mouseClick(bouton, Qt::LeftButton);
        EXPECT_TRUE(QTest::qWaitFor([&] { return !m_vue->etat().essaiEnCours; }, 10000));
        return m_vue->etat().essai.value_or(EssaiConsole{});
    }
    void site(const QString& adresse)
    {
        store::ModelContext& context = m_store->mainContext();
        context.insert(std::make_unique<Site>(adresse, adresse, QString(), QString(), QString(), 0, 200, nullptr));
        ASSERT_TRUE(bool(context.save()));
    }

    FakeHttpServer m_serveur;
};
} // namespace

TEST(SettingsServicesContent, EngineDecidesTheKeyRowsAndTheFooter)
{
    const QString claude =
        QStringLiteral("Créée sur console.anthropic.com — conservée dans le trousseau, jamais ailleurs.");
    const QString cli = QStringLiteral(
        "Utilise la commande claude ou codex installée sur cet ordinateur (abonnement, aucune clé API).");
    const struct
    {
        const char* stocke;
        reglages::ClesRedaction cles;
        QString premiere;
    } cas[] = {
        {"claudeAPI", reglages::ClesRedaction::anthropic, claude},
        {"foo", reglages::ClesRedaction::anthropic, claude},
        {"", reglages::ClesRedaction::anthropic, claude},
        {"openai", reglages::ClesRedaction::anthropic, claude}, // raw values are case-sensitive
        {"openAI",
         reglages::ClesRedaction::openAI,
         QStringLiteral("Créée sur platform.openai.com — conservée dans le trousseau, jamais ailleurs.")},
        {"claudeCLI", reglages::ClesRedaction::aucune, cli},
        {"codexCLI", reglages::ClesRedaction::aucune, cli},
    };
    for (const auto& [stocke, cles, premiere] : cas) {
        SCOPED_TRACE(stocke);
        EXPECT_EQ(reglages::clesRedaction(QLatin1String(stocke)), cles);
        const QStringList pied = reglages::piedRedaction(QLatin1String(stocke), Language::fr);
        ASSERT_EQ(pied.size(), 2);
        EXPECT_EQ(pied.at(0), premiere);
        EXPECT_EQ(pied.at(1),
                  QStringLiteral("L'app DrawThings doit être ouverte avec son serveur API activé (port 7860)."));
    }
    EXPECT_EQ(reglages::piedRedaction(QStringLiteral("openAI"), Language::es).at(0),
              QStringLiteral("Creada en platform.openai.com; se guarda en el llavero, en ningún otro lugar."));
    EXPECT_EQ(reglages::piedRedaction(QStringLiteral("claudeAPI"), Language::en).at(0),
              QStringLiteral("Created at console.anthropic.com — stored in the keychain, nowhere else."));

    QStringList labels;
    for (const ChoixReglage& choix : reglages::choixMoteur(Language::de)) {
        labels.append(choix.tag.toString() + u'=' + choix.label);
    }
    EXPECT_EQ(labels,
              (QStringList{QStringLiteral("claudeAPI=API Claude"),
                           QStringLiteral("openAI=API ChatGPT"),
                           QStringLiteral("claudeCLI=CLI claude"),
                           QStringLiteral("codexCLI=CLI codex")}));
}

TEST(SettingsServicesContent, VersionFallsBackOnEmptyValues)
{
    EXPECT_EQ(apropos::appVersion(QString(), QString()), QStringLiteral("1.0 (1)"));
    EXPECT_EQ(apropos::appVersion(QStringLiteral("2.3.1"), QString()), QStringLiteral("2.3.1 (1)"));
    EXPECT_EQ(apropos::appVersion(QString(), QStringLiteral("57")), QStringLiteral("1.0 (57)"));
    EXPECT_EQ(apropos::appVersion(), QStringLiteral(VARNETHOLM_VERSION " (1)"));
    EXPECT_EQ(apropos::domaineEditeur(), QStringLiteral("morvesk.com"));
    EXPECT_EQ(apropos::adresseEditeur(), QStringLiteral("https://morvesk.com"));
}

TEST_F(SettingsServicesTest, EngineShowsItsRowsAndFooterAndTouchesNoKey)
{
    ASSERT_TRUE(Keychain::save(QStringLiteral("anthropic.apikey"), "sk-ant-1"));
    AppSettings::shared().setWriterBackend(QStringLiteral("claudeCLI"));
    ouvrir();
    auto* moteur = enfant<QComboBox>(QStringLiteral("moteurChoice"));
    QWidget* anthropic = enfant<QWidget>(QStringLiteral("anthropicRows"));
    QWidget* openAI = enfant<QWidget>(QStringLiteral("openAIRows"));
    QWidget* drawThings = enfant<QWidget>(QStringLiteral("drawThingsField"));
    QLabel* pied = enfant<QLabel>(QStringLiteral("redactionPiedMoteur"));
    ASSERT_EQ(moteur->count(), 4);
    EXPECT_EQ(moteur->currentText(), QStringLiteral("CLI claude"));
    EXPECT_FALSE(visible(anthropic));
    EXPECT_FALSE(visible(openAI));
    EXPECT_TRUE(visible(drawThings));
    EXPECT_EQ(pied->text(),
              QStringLiteral(
                  "Utilise la commande claude ou codex installée sur cet ordinateur (abonnement, aucune clé API)."));

    // The picker writes the raw value; the rows and the footer follow.
    moteur->setFocus();
    QTest::keyClick(moteur, Qt::Key_Up);
    EXPECT_EQ(AppSettings::shared().writerBackend(), QStringLiteral("openAI"));
    EXPECT_FALSE(visible(anthropic));
    EXPECT_TRUE(visible(openAI));
    EXPECT_TRUE(pied->text().contains(QStringLiteral("platform.openai.com")));
    EXPECT_FALSE(pied->text().contains(QStringLiteral("console.anthropic.com")));

    AppSettings::shared().setWriterBackend(QStringLiteral("foo"));
    EXPECT_EQ(moteur->currentIndex(), -1);
    EXPECT_TRUE(visible(anthropic));
    EXPECT_FALSE(visible(openAI));
    EXPECT_TRUE(pied->text().contains(QStringLiteral("console.anthropic.com")));
    EXPECT_EQ(AppSettings::shared().writerBackend(), QStringLiteral("foo")) << "an unknown engine stays as stored";
    EXPECT_EQ(trousseau("anthropic.apikey"), QByteArray("sk-ant-1")) << "changing the engine touches no key";
}

TEST_F(SettingsServicesTest, KeyFieldsWriteTheirItemAtEveryEditAndShowWhatWasTyped)
{
    const struct
    {
        const char* moteur;
        const char* champ;
        const char* compte;
        QString SettingsState::*etat;
    } cas[] = {
        {"claudeAPI", "anthropicKeyField", "anthropic.apikey", &SettingsState::anthropicKey},
        {"openAI", "deepInfraKeyField", "deepinfra.apikey", &SettingsState::deepInfraKey},
        {"openAI", "openAIKeyField", "openai.apikey", &SettingsState::openAIKey},
    };
    ouvrir();
    for (const auto& [moteur, nom, compte, etat] : cas) {
        SCOPED_TRACE(nom);
        AppSettings::shared().setWriterBackend(QLatin1String(moteur));
        auto* champ = enfant<QLineEdit>(QLatin1String(nom));
        ASSERT_TRUE(visible(champ));
        EXPECT_EQ(champ->echoMode(), QLineEdit::Password);
        QTest::keyClicks(champ, QStringLiteral("  sk"));
        EXPECT_EQ(trousseau(compte), QByteArray("sk")) << "written at each keystroke";
        taper(champ, QStringLiteral("  sk-ant-123 "));
        EXPECT_EQ(trousseau(compte), QByteArray("sk-ant-123"));
        EXPECT_EQ(champ->text(), QStringLiteral("  sk-ant-123 "));
        EXPECT_EQ(m_vue->etat().*etat, QStringLiteral("  sk-ant-123 "));
        taper(champ, QString());
        EXPECT_FALSE(trousseau(compte).has_value()) << "a cleared field deletes the item";
    }
}

TEST_F(SettingsServicesTest, ASecretTheKeychainRefusesIsSaidUnderItsFieldUntilOneIsTaken)
{
    const struct
    {
        const char* moteur;
        const char* champ;
        const char* compte;
        QString quoi;
    } cas[] = {
        {"claudeAPI", "anthropicKeyField", "anthropic.apikey", QStringLiteral("Clé API Anthropic")},
        {"openAI", "deepInfraKeyField", "deepinfra.apikey", QStringLiteral("Clé API DeepInfra (images et traduction)")},
        {"openAI", "openAIKeyField", "openai.apikey", QStringLiteral("Clé API OpenAI")},
        {"openAI", "consoleTokenField", "console.token", QStringLiteral("Jeton (au trousseau)")},
        {"openAI",
         "ageSecretKeyField",
         "backup.age.secret",
         QStringLiteral("Clé privée age (au trousseau, pour restaurer)")},
    };
    ouvrir();
    for (const auto& c : cas) {
        SCOPED_TRACE(c.champ);
        AppSettings::shared().setWriterBackend(QLatin1String(c.moteur));
        ASSERT_TRUE(m_memory.save(QLatin1String(c.compte), "former").ok());
        auto* champ = enfant<QLineEdit>(QLatin1String(c.champ));
        auto* refus = enfant<QLabel>(QLatin1String(c.champ) + QStringLiteral("Refus"));
        ASSERT_TRUE(champ && refus);
        EXPECT_FALSE(visible(refus));

        m_memory.setRefusesWrites(true);
        taper(champ, QStringLiteral("k1"));
        EXPECT_TRUE(visible(refus));
        EXPECT_EQ(refus->text(),
                  QStringLiteral("Le trousseau n'a pas accepté « %1 » : il est indisponible ou a refusé l'écriture. "
                                 "Rien n'a été enregistré.")
                      .arg(c.quoi));
        EXPECT_EQ(trousseau(c.compte), QByteArray("former"));

        m_memory.setRefusesWrites(false);
        QTest::keyClicks(champ, QStringLiteral("2"));
        EXPECT_FALSE(visible(refus));
        EXPECT_EQ(trousseau(c.compte), QByteArray("k12"));
    }
}

TEST_F(SettingsServicesTest, XcodeFolderChosenTypedAndRevealed)
{
    ouvrir();
    auto* champ = enfant<QLineEdit>(QStringLiteral("xcodeDirField"));
    EXPECT_EQ(champ->text(), QStringLiteral("~/Sites/xcode"));

    Presenter::setNextPath(QDir::homePath() + QStringLiteral("/Projets/ios"));
    QTest::mouseClick(enfant<QPushButton>(QStringLiteral("choisirXcodeButton")), Qt::LeftButton);
    EXPECT_EQ(AppSettings::shared().xcodeDir(), QDir::homePath() + QStringLiteral("/Projets/ios"))
        << "the absolute path, not written back with a tilde";
    EXPECT_EQ(champ->text(), AppSettings::shared().xcodeDir());
    EXPECT_EQ(Presenter::acceptLabels(), QStringList{QStringLiteral("Choisir…")});

    Presenter::setNextPath(std::nullopt);
    m_vue->choisirDossierXcode();
    EXPECT_EQ(AppSettings::shared().xcodeDir(), QDir::homePath() + QStringLiteral("/Projets/ios"))
        << "a cancelled chooser changes nothing";

    taper(champ, QStringLiteral("~/Sites/xcode"));
    EXPECT_EQ(AppSettings::shared().xcodeDir(), QStringLiteral("~/Sites/xcode"));
}

TEST_F(SettingsServicesTest, ConnectionTestShowsEachOutcomeOnTheSavedValues)
{
    AppSettings::shared().setConsoleURL(QString());
    ASSERT_TRUE(Keychain::save(QStringLiteral("console.token"), "s3cret"));
    ouvrir();
    QWidget* resultat = enfant<QWidget>(QStringLiteral("essaiConsoleResultat"));
    QLabel* detail = enfant<QLabel>(QStringLiteral("essaiConsoleDetail"));
    QLabel* symbole = enfant<QLabel>(QStringLiteral("essaiConsoleSymbole"));
    EXPECT_FALSE(visible(resultat)) << "no result before the first test";

    EXPECT_EQ(essayer(), (EssaiConsole{false, QStringLiteral("Aucune adresse de point d'accès n'est renseignée.")}));
    EXPECT_EQ(m_serveur.requestCount(), 0);
    EXPECT_TRUE(visible(resultat));
    EXPECT_EQ(detail->text(), QStringLiteral("Aucune adresse de point d'accès n'est renseignée."));
    EXPECT_EQ(symbole->property("symbol").toString(), QStringLiteral("exclamationmark.triangle.fill"));
    EXPECT_TRUE(fakes::near(detail->palette().color(QPalette::WindowText), Theme::down().resolved(detail)));

    // The address is typed into its field: the test reads the saved setting.
    auto* adresse = enfant<QPlainTextEdit>(QStringLiteral("consoleURLField"));
    adresse->setPlainText(m_serveur.url(QStringLiteral("/console.php")).toString());
    EXPECT_EQ(AppSettings::shared().consoleURL(), m_serveur.url(QStringLiteral("/console.php")).toString());

    auto* jeton = enfant<QLineEdit>(QStringLiteral("consoleTokenField"));
    EXPECT_EQ(jeton->echoMode(), QLineEdit::Password);
    taper(jeton, QStringLiteral("   "));
    EXPECT_FALSE(trousseau("console.token").has_value());
    EXPECT_EQ(essayer(), (EssaiConsole{false, QStringLiteral("Aucun jeton n'est enregistré dans le trousseau.")}));
    EXPECT_EQ(m_serveur.requestCount(), 0);

    // A pasted token keeps its line break in the field, not in the keychain.
    jeton->selectAll();
    QApplication::clipboard()->setText(QStringLiteral("tok-42\n"));
    jeton->paste();
    EXPECT_EQ(trousseau("console.token"), QByteArray("tok-42"));

    const struct
    {
        const char* cas;
        FakeResponse reponse;
        EssaiConsole attendu;
    } reponses[] = {
        {"three accounts",
         FakeResponse::ok(R"({"gens":[
            {"source":"a","site":"s","identifiant":"1","nom":"n","courriel":"a@x","statut":"","inscrit":"","abonne":true,"service":false},
            {"source":"a","site":"s","identifiant":"2","nom":"n","courriel":"b@x","statut":"","inscrit":"","abonne":true,"service":false},
            {"source":"a","site":"s","identifiant":"3","nom":"n","courriel":"c@x","statut":"","inscrit":"","abonne":true,"service":false}]})"),
         {true, QStringLiteral("Connexion établie — 3 comptes lus.")}},
        {"500 without JSON", FakeResponse::withStatus(500, "<html>oops</html>"), {false, QStringLiteral("HTTP 500")}},
        {"401 with a reason",
         FakeResponse::withStatus(401, R"({"erreur":"jeton refusé"})"),
         {false, QStringLiteral("jeton refusé")}},
        {"a server text that looks like markup",
         FakeResponse::withStatus(403, R"({"erreur":"<b>non</b>"})"),
         {false, QStringLiteral("<b>non</b>")}},
    };
    for (const auto& [cas, reponse, attendu] : reponses) {
        SCOPED_TRACE(cas);
        m_serveur.on("GET", QStringLiteral("/console.php"), reponse);
        EXPECT_EQ(essayer(), attendu);
        EXPECT_EQ(detail->text(), attendu.detail);
        EXPECT_EQ(detail->textFormat(), Qt::PlainText);
        EXPECT_EQ(symbole->property("symbol").toString(),
                  attendu.ok ? QStringLiteral("checkmark.circle.fill")
                             : QStringLiteral("exclamationmark.triangle.fill"));
        const ThemeColor teinte = attendu.ok ? Theme::ok() : Theme::down();
        EXPECT_TRUE(fakes::near(detail->palette().color(QPalette::WindowText), teinte.resolved(detail)));
    }
    EXPECT_EQ(m_serveur.requests().constLast().header("X-Console-Token"), QByteArray("tok-42"));
}

TEST_F(SettingsServicesTest, ReturnInTheAddressFieldEndsTheEditingAndTheTestConnects)
{
    ASSERT_TRUE(Keychain::save(QStringLiteral("console.token"), "s3cret"));
    m_serveur.on("GET", QStringLiteral("/console.php"), FakeResponse::ok(R"({"gens":[]})"));
    SettingsView& vue = ouvrir();
    vue.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&vue));
    const QString url = m_serveur.url(QStringLiteral("/console.php")).toString();
    auto* adresse = enfant<QPlainTextEdit>(QStringLiteral("consoleURLField"));
    const int uneLigne = adresse->height();

    adresse->setFocus();
    QTest::keyClicks(adresse, url);
    QTest::keyClick(adresse, Qt::Key_Return);
    EXPECT_FALSE(adresse->hasFocus()) << "Return ends the editing";
    for (const auto& [touche, modificateurs] : {std::pair{Qt::Key_Enter, Qt::KeypadModifier},
                                                std::pair{Qt::Key_Return, Qt::ShiftModifier},
                                                std::pair{Qt::Key_Return, Qt::ControlModifier}}) {
        QTest::keyClick(adresse, touche, modificateurs);
    }
    EXPECT_EQ(adresse->toPlainText(), url);
    EXPECT_EQ(adresse->height(), uneLigne);
    EXPECT_EQ(AppSettings::shared().value(AppSettings::Setting::consoleURL), QVariant(url));
    EXPECT_EQ(essayer(), (EssaiConsole{true, QStringLiteral("Connexion établie — 0 comptes lus.")}));
    EXPECT_EQ(m_serveur.requestCount(), 1);

    // A pasted address leaves its line breaks behind, wherever they stand.
    adresse->setFocus();
    adresse->selectAll();
    QApplication::clipboard()->setText(QStringLiteral("\n") + url + QStringLiteral("\r\n"));
    QTest::keyClick(adresse, Qt::Key_V, Qt::ControlModifier);
    EXPECT_EQ(adresse->toPlainText(), url);
    EXPECT_EQ(AppSettings::shared().value(AppSettings::Setting::consoleURL), QVariant(url));
}

TEST_F(SettingsServicesTest, AnAddressStoredWithALineBreakShowsAndServesWithoutIt)
{
    ASSERT_TRUE(Keychain::save(QStringLiteral("console.token"), "s3cret"));
    m_serveur.on("GET", QStringLiteral("/console.php"), FakeResponse::ok(R"({"gens":[]})"));
    const QString url = m_serveur.url(QStringLiteral("/console.php")).toString();
    AppSettings::shared().setConsoleURL(url + QStringLiteral("\n")); // as an earlier version stored it
    ouvrir();
    EXPECT_EQ(enfant<QPlainTextEdit>(QStringLiteral("consoleURLField"))->toPlainText(), url);
    EXPECT_EQ(essayer(), (EssaiConsole{true, QStringLiteral("Connexion établie — 0 comptes lus.")}));
    EXPECT_EQ(m_serveur.requests().constLast().path(), QByteArray("/console.php"));
}

TEST_F(SettingsServicesTest, ASecondPressWhileATestRunsStartsNothing)
{
    AppSettings::shared().setConsoleURL(m_serveur.url(QStringLiteral("/console.php")).toString());
    ASSERT_TRUE(Keychain::save(QStringLiteral("console.token"), "s3cret"));
    m_serveur.on("GET", QStringLiteral("/console.php"), FakeResponse::ok(R"({"gens":[]})"));
    ouvrir();
    m_vue->etat().essai = EssaiConsole{false, QStringLiteral("avant")};
    Q_EMIT m_vue->essaiConsoleChange();
    auto* bouton = enfant<QPushButton>(QStringLiteral("essaiConsoleButton"));
    auto* attente = enfant<QProgressBar>(QStringLiteral("essaiConsoleProgress"));
    EXPECT_FALSE(visible(attente));

    QTest::mouseClick(bouton, Qt::LeftButton);
    EXPECT_TRUE(m_vue->etat().essaiEnCours);
    EXPECT_FALSE(bouton->isEnabled());
    EXPECT_TRUE(visible(attente));
    EXPECT_EQ(enfant<QLabel>(QStringLiteral("essaiConsoleDetail"))->text(), QStringLiteral("avant"))
        << "the previous result stays while the test runs";
    m_vue->essayerConsole(); // as a second press would
    ASSERT_TRUE(QTest::qWaitFor([&] { return !m_vue->etat().essaiEnCours; }, 10000));
    EXPECT_EQ(m_vue->etat().essai, (EssaiConsole{true, QStringLiteral("Connexion établie — 0 comptes lus.")}));
    EXPECT_EQ(m_serveur.requestCount(), 1);
    EXPECT_TRUE(bouton->isEnabled());
    EXPECT_FALSE(visible(attente));
}

TEST_F(SettingsServicesTest, HelpdeskAndShopRowsListTheSitesDomains)
{
    site(QStringLiteral("https://helpdesk.morvesk.com"));
    site(QStringLiteral("https://shop.exemple.org/boutique"));
    site(QStringLiteral("https://www.morvesk.com"));
    ouvrir();
    QList<ServicesDetectes*> rangees =
        enfant<QWidget>(QStringLiteral("consoleRubrique"))->findChildren<ServicesDetectes*>();
    ASSERT_EQ(rangees.size(), 2);
    EXPECT_EQ(rangees.at(0)->label()->text(), QStringLiteral("Helpdesk"));
    EXPECT_EQ(rangees.at(0)->badges(), (QList<BadgeService>{{QStringLiteral("morvesk.com"), Theme::sky()}}));
    EXPECT_EQ(rangees.at(1)->label()->text(), QStringLiteral("Boutiques"));
    EXPECT_EQ(rangees.at(1)->badges(), (QList<BadgeService>{{QStringLiteral("exemple.org"), Theme::horizon()}}));

    AppSettings::shared().setLanguageChoice(QStringLiteral("es"));
    EXPECT_EQ(rangees.at(0)->label()->text(), QStringLiteral("Soporte"));
    EXPECT_EQ(rangees.at(1)->label()->text(), QStringLiteral("Tiendas"));
}

TEST_F(SettingsServicesTest, AboutShowsTheVersionAndOpensTheMakersSite)
{
    RecordingWebHandler navigateur;
    ouvrir();
    QLabel* titre = enfant<QLabel>(QStringLiteral("versionLabel"));
    EXPECT_EQ(titre->text(), QStringLiteral("Version"));
    EXPECT_EQ(enfant<QLabel>(QStringLiteral("versionValue"))->text(), SettingsView::appVersion());
    AppSettings::shared().setLanguageChoice(QStringLiteral("es"));
    EXPECT_EQ(titre->text(), QStringLiteral("Versión"));
    AppSettings::shared().setLanguageChoice(QStringLiteral("de"));
    EXPECT_EQ(titre->text(), QStringLiteral("Version"));

    auto* lien = enfant<QPushButton>(QStringLiteral("editeurLink"));
    EXPECT_EQ(lien->text(), QStringLiteral("morvesk.com"));
    QTest::mouseClick(lien, Qt::LeftButton);
    EXPECT_EQ(navigateur.openedTexts(), QStringList{QStringLiteral("https://morvesk.com")});
}

TEST_F(SettingsServicesTest, ScreenshotsOfTheFourSections)
{
    site(QStringLiteral("https://helpdesk.morvesk.com"));
    site(QStringLiteral("https://shop.exemple.org"));
    AppSettings::shared().setWriterBackend(QStringLiteral("openAI"));
    SettingsView& vue = ouvrir();
    // Only the four sections open.
    for (const char* cle : {"general", "notifications", "langue", "surveillance", "google", "sauvegarde"}) {
        vue.basculer(QLatin1String(cle));
    }
    vue.etat().essai = EssaiConsole{false, QStringLiteral("HTTP 500")};
    Q_EMIT vue.essaiConsoleChange();
    AppAppearance follower(AppSettings::shared(), nullptr);
    follower.follow(vue);
    const QString dossier = qEnvironmentVariable("VARNETHOLM_SCREENSHOTS");
    const std::pair<const char*, Appearance> choix[] = {{"clair", Appearance::light}, {"sombre", Appearance::dark}};
    for (const auto& [apparence, appearance] : choix) {
        AppSettings::shared().setApparenceChoix(QLatin1String(apparence));
        QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
        const QImage image = vue.grab().toImage();
        QWidget* lignes = enfant<QWidget>(QStringLiteral("consoleRubrique"))->parentWidget();
        const QPoint dansLaCarte = lignes->mapTo(&vue, QPoint(lignes->width() / 2, 4));
        EXPECT_TRUE(fakes::near(image.pixelColor(dansLaCarte), Theme::panel().resolved(appearance)));
        if (!dossier.isEmpty()) {
            QDir().mkpath(dossier);
            image.save(
                QDir(dossier).filePath(QStringLiteral("settings-services-%1.png").arg(QLatin1String(apparence))));
        }
    }
}

TEST_F(SettingsServicesTest, TheAddressFieldGrowsFromOneLineToTwo)
{
    ouvrir();
    auto* adresse = enfant<QPlainTextEdit>(QStringLiteral("consoleURLField"));
    const int uneLigne = adresse->height();
    const QString longue = QStringLiteral("https://console.morvesk.com/") + QString(160, u'a');
    adresse->setPlainText(longue);
    QCoreApplication::processEvents();
    const int deuxLignes = adresse->height();
    EXPECT_GT(deuxLignes, uneLigne);
    adresse->setPlainText(longue + QString(600, u'b'));
    QCoreApplication::processEvents();
    EXPECT_EQ(adresse->height(), deuxLignes) << "two lines at most";
    EXPECT_EQ(AppSettings::shared().consoleURL(), longue + QString(600, u'b')) << "stored as typed";
    adresse->setPlainText(QString());
    QCoreApplication::processEvents();
    EXPECT_EQ(adresse->height(), uneLigne);
}
