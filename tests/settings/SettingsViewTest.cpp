#include "settings/SettingsView.h"

#include "SettingsFixture.h"
#include "app/AppServices.h"
#include "app/startup/VarnetholmApp.h"
#include "app/window/AppAppearance.h"
#include "fakes/DesktopWording.h"
#include "fakes/WidgetImage.h"
#include "hosting/deadlines/Echeances.h"
#include "hosting/domains/DomaineGere.h"
#include "model/Keychain.h"
#include "model/sites/Site.h"
#include "platform/defaults/UserDefaults.h"
#include "platform/notify/RecordingPendingNotices.h"
#include "platform/ui/controls/InfoBulle.h"
#include "platform/ui/controls/InfoBullePopover.h"
#include "platform/ui/theme/Theme.h"
#include "platform/ui/typography/TitrePastille.h"
#include "settings/EnteteSection.h"
#include "settings/SauvegardeReglages.h"
#include "settings/ServicesDetectes.h"
#include "settings/SettingsContent.h"
#include "settings/SettingsState.h"

#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

namespace
{
class SettingsViewTest : public SettingsFixture
{
protected:
    EnteteSection* tete(const QString& cle) const
    {
        return enfant<QWidget>(cle + QStringLiteral("Entete"))->findChild<EnteteSection*>();
    }
    InfoBulle* bulle(const QString& cle) const
    {
        return enfant<QWidget>(cle + QStringLiteral("Entete"))->findChild<InfoBulle*>();
    }
    QList<QWidget*> tiroirs(const QString& cle) const
    {
        QList<QWidget*> trouves;
        for (QWidget* each : m_vue->findChildren<QWidget*>(QStringLiteral("tiroir"))) {
            if (each->property("cle").toString() == cle) {
                trouves.append(each);
            }
        }
        return trouves;
    }
    void choisir(QComboBox* picker, Qt::Key touche)
    {
        picker->setFocus();
        QTest::keyClick(picker, touche);
    }
    Site* site(const QString& adresse)
    {
        store::ModelContext& context = m_store->mainContext();
        Site* made =
            context.insert(std::make_unique<Site>(adresse, adresse, QString(), QString(), QString(), 0, 200, nullptr));
        EXPECT_TRUE(bool(context.save()));
        return made;
    }
};
} // namespace

TEST_F(SettingsViewTest, KeysAreReadOnceApiKeysTrimmedTokensAsStored)
{
    const struct
    {
        const char* compte;
        QByteArray stocke;
        QString SettingsState::*membre;
        QString attendu;
    } cas[] = {
        {"anthropic.apikey", "  sk-ant-123\n", &SettingsState::anthropicKey, QStringLiteral("sk-ant-123")},
        {"openai.apikey", "\tsk-oa\r\n", &SettingsState::openAIKey, QStringLiteral("sk-oa")},
        {"deepinfra.apikey", "\xff\xfe", &SettingsState::deepInfraKey, QString()}, // not UTF-8
        {"console.token", " tok \n", &SettingsState::consoleToken, QStringLiteral(" tok \n")},
        {"backup.age.secret",
         "AGE-SECRET-KEY-1X\n",
         &SettingsState::ageSecretKey,
         QStringLiteral("AGE-SECRET-KEY-1X\n")},
    };
    for (const auto& each : cas) {
        ASSERT_TRUE(Keychain::save(QLatin1String(each.compte), each.stocke));
    }
    SettingsView& vue = ouvrir();
    for (const auto& [compte, stocke, membre, attendu] : cas) {
        SCOPED_TRACE(compte);
        EXPECT_EQ(vue.etat().*membre, attendu);
    }
    // Read when the page is made, not afterwards.
    ASSERT_TRUE(Keychain::save(QStringLiteral("console.token"), "autre"));
    EXPECT_EQ(vue.etat().consoleToken, QStringLiteral(" tok \n"));
    EXPECT_EQ(SettingsState::initial().consoleToken, QStringLiteral("autre"));
    EXPECT_FALSE(vue.etat().sauvegardeEnCours);
    EXPECT_FALSE(vue.etat().essai.has_value());
}

TEST_F(SettingsViewTest, ClosingASectionHidesItsRowsAndFooterButNotItsHeader)
{
    SettingsView& vue = ouvrir();
    for (const QString& cle : reglages::tiroirsOuverts()) {
        EXPECT_TRUE(vue.deplie(cle)) << cle.toStdString();
    }
    const QList<QWidget*> notifications = tiroirs(QStringLiteral("notifications"));
    ASSERT_EQ(notifications.size(), 2); // rows, footer
    EXPECT_EQ(tiroirs(QStringLiteral("general")).size(), 1);
    QWidget* lignes = enfant<QWidget>(QStringLiteral("notificationsRubrique"));
    EXPECT_TRUE(visible(lignes));

    QTest::mouseClick(tete(QStringLiteral("notifications")), Qt::LeftButton);
    EXPECT_FALSE(vue.deplie(QStringLiteral("notifications")));
    for (QWidget* each : notifications) {
        EXPECT_FALSE(visible(each));
    }
    EXPECT_FALSE(visible(lignes));
    EXPECT_TRUE(visible(tete(QStringLiteral("notifications"))));
    EXPECT_TRUE(visible(bulle(QStringLiteral("notifications"))));
    EXPECT_EQ(tete(QStringLiteral("notifications"))->chevron()->angle(), -90.0);
    EXPECT_TRUE(visible(enfant<QWidget>(QStringLiteral("langueRubrique")))); // the others stay as they were

    QTest::mouseClick(tete(QStringLiteral("notifications")), Qt::LeftButton);
    EXPECT_TRUE(visible(lignes));
    EXPECT_EQ(tete(QStringLiteral("notifications"))->chevron()->angle(), 0.0);
}

TEST_F(SettingsViewTest, ChoosingGermanRetitlesThePageInPlace)
{
    SettingsView& vue = ouvrir();
    QComboBox* langue = enfant<QComboBox>(QStringLiteral("langueChoice"));
    TitrePastille* titre = vue.findChild<TitrePastille*>();
    EnteteSection* section3 = tete(QStringLiteral("langue"));
    QPushButton* essai = enfant<QPushButton>(QStringLiteral("essaiButton"));
    EXPECT_EQ(titre->texte(), QStringLiteral("Réglages"));
    EXPECT_EQ(langue->currentText(), QStringLiteral("🇫🇷 Français"));

    choisir(langue, Qt::Key_End); // the last choice: Deutsch
    EXPECT_EQ(AppSettings::shared().languageChoice(), QStringLiteral("de"));
    EXPECT_EQ(vue.findChild<TitrePastille*>(), titre);
    EXPECT_EQ(tete(QStringLiteral("langue")), section3);
    EXPECT_EQ(titre->texte(), QStringLiteral("Einstellungen"));
    EXPECT_EQ(section3->titre(), QStringLiteral("Sprache"));
    EXPECT_EQ(tete(QStringLiteral("google"))->titre(), QStringLiteral("Google Analytics"));
    EXPECT_EQ(bulle(QStringLiteral("notifications"))->texte(),
              reglages::section(QStringLiteral("notifications")).info.de);
    EXPECT_EQ(bulle(QStringLiteral("notifications"))->titre(), QStringLiteral("Mitteilungen"));
    EXPECT_EQ(essai->text(), QStringLiteral("Testmitteilung senden"));
    EXPECT_EQ(enfant<QComboBox>(QStringLiteral("heureRappelChoice"))->itemText(0), QStringLiteral("7 Uhr"));
    EXPECT_EQ(langue->itemText(0), QStringLiteral("Automatisch"));
    EXPECT_EQ(langue->currentText(), QStringLiteral("🇩🇪 Deutsch"));
}

TEST_F(SettingsViewTest, ServicesRowListsEachDomainOnceWithItsTint)
{
    SettingsView& vue = ouvrir();
    auto* rangee =
        qobject_cast<ServicesDetectes*>(vue.servicesDetectes(QStringLiteral("ticket"),
                                                             {"Helpdesk", "Helpdesk", "Helpdesk", "Helpdesk"},
                                                             Theme::sky(),
                                                             QStringLiteral("shop")));
    ASSERT_NE(rangee, nullptr);
    std::unique_ptr<QWidget> garde(rangee);
    EXPECT_TRUE(rangee->badges().isEmpty());
    EXPECT_NE(rangee->findChild<QLabel*>(QStringLiteral("aucunService")), nullptr);

    site(QStringLiteral("https://shop.example.com"));
    site(QStringLiteral("https://shop.example.com/boutique"));
    site(QStringLiteral("https://helpdesk.morvesk.fr"));
    EXPECT_EQ(rangee->badges(), (QList<BadgeService>{{QStringLiteral("example.com"), Theme::horizon()}}));
    EXPECT_EQ(rangee->findChild<QLabel*>(QStringLiteral("aucunService")), nullptr);

    const struct
    {
        const char* prefixe;
        QList<BadgeService> badges;
    } cas[] = {
        {"helpdesk", {{QStringLiteral("morvesk.fr"), Theme::sky()}}},
        {"shop", {{QStringLiteral("example.com"), Theme::horizon()}}},
        {"contacts", {}},
    };
    const QList<Site*> sites = m_store->mainContext().fetch<Site>();
    for (const auto& [prefixe, badges] : cas) {
        SCOPED_TRACE(prefixe);
        EXPECT_EQ(badgesServices(sites, QLatin1String(prefixe)), badges);
    }
}

TEST_F(SettingsViewTest, TypingIsStoredAtEachKeystrokeAsTypedWithTheCursorInPlace)
{
    ouvrir();
    QLineEdit* versions = enfant<QLineEdit>(QStringLiteral("versionsField"));
    versions->setFocus();
    const QString texte = QStringLiteral("https://x.fr/v");
    for (qsizetype i = 0; i < texte.size(); ++i) {
        QTest::keyClick(versions, texte.at(i).toLatin1());
        EXPECT_EQ(AppSettings::shared().versionsEndpoint(), texte.left(i + 1));
    }
    versions->setCursorPosition(8);
    QTest::keyClick(versions, 'y');
    EXPECT_EQ(AppSettings::shared().versionsEndpoint(), QStringLiteral("https://yx.fr/v"));
    EXPECT_EQ(versions->cursorPosition(), 9);

    QLineEdit* client = enfant<QLineEdit>(QStringLiteral("clientIDField"));
    client->setFocus();
    QTest::keyClicks(client, QStringLiteral(" abc "));
    EXPECT_EQ(AppSettings::shared().googleClientID(), QStringLiteral(" abc "));

    // A change made elsewhere reaches the field.
    AppSettings::shared().setGoogleClientID(QStringLiteral("id-2"));
    EXPECT_EQ(client->text(), QStringLiteral("id-2"));
}

TEST_F(SettingsViewTest, PickersSelectNothingForAValueThatIsNoChoiceAndNeverWriteItBack)
{
    AppSettings& settings = AppSettings::shared();
    settings.setHeureRappel(10);
    settings.setRefreshMinutes(10);
    settings.setVaultAutoLockMinutes(30);
    ouvrir();
    for (const char* nom : {"heureRappelChoice", "intervalleChoice", "verrouillageChoice"}) {
        EXPECT_EQ(enfant<QComboBox>(QLatin1String(nom))->currentIndex(), -1) << nom;
    }
    EXPECT_EQ(enfant<QComboBox>(QStringLiteral("historiqueChoice"))->currentText(), QStringLiteral("30 jours"));
    settings.setLanguageChoice(QStringLiteral("en")); // relabelling selects nothing either
    EXPECT_EQ(enfant<QComboBox>(QStringLiteral("heureRappelChoice"))->currentIndex(), -1);
    m_vue.reset();

    const UserDefaults relu(UserDefaults::standardPath());
    EXPECT_EQ(relu.value(QStringLiteral("vrn.heureRappel")), QVariant(qint64(10)));
    EXPECT_EQ(relu.value(QStringLiteral("vrn.refreshMinutes")), QVariant(qint64(10)));
    EXPECT_EQ(relu.value(QStringLiteral("vrn.vaultAutoLock")), QVariant(qint64(30)));

    ouvrir();
    choisir(enfant<QComboBox>(QStringLiteral("intervalleChoice")), Qt::Key_Home);
    EXPECT_EQ(settings.refreshMinutes(), 0);
    EXPECT_EQ(enfant<QComboBox>(QStringLiteral("intervalleChoice"))->currentText(), QStringLiteral("Manual only"));
    settings.setHeureRappel(18);
    EXPECT_EQ(enfant<QComboBox>(QStringLiteral("heureRappelChoice"))->currentText(), QStringLiteral("18:00"));
}

TEST_F(SettingsViewTest, SwitchesWriteTheirSettingAndFollowIt)
{
    AppSettings& settings = AppSettings::shared();
    const struct
    {
        const char* nom;
        bool (AppSettings::*lire)() const;
        void (AppSettings::*ecrire)(bool);
    } cas[] = {
        {"notifPannesSwitch", &AppSettings::notifPannes, &AppSettings::setNotifPannes},
        {"notifEcheancesSwitch", &AppSettings::notifEcheances, &AppSettings::setNotifEcheances},
        {"notifSauvegardesSwitch", &AppSettings::notifSauvegardes, &AppSettings::setNotifSauvegardes},
        {"notifVeilleSwitch", &AppSettings::notifVeille, &AppSettings::setNotifVeille},
    };
    ouvrir();
    for (const auto& [nom, lire, ecrire] : cas) {
        SCOPED_TRACE(nom);
        QCheckBox* interrupteur = enfant<QCheckBox>(QLatin1String(nom));
        EXPECT_TRUE(interrupteur->isChecked());
        QTest::mouseClick(interrupteur, Qt::LeftButton);
        EXPECT_FALSE((settings.*lire)());
        (settings.*ecrire)(true);
        EXPECT_TRUE(interrupteur->isChecked());
    }
}

TEST_F(SettingsViewTest, EachEditOfTheReminderDaysReplansFromTheWholeText)
{
    qputenv("TZ", "Europe/Paris");
    const QDateTime now(QDate(2026, 3, 10), QTime(8, 0), Qt::LocalTime);
    RecordingPendingNotices calendrier;
    Echeances::installer({&calendrier, [now] {
                              return now;
                          }});
    AppSettings& settings = AppSettings::shared();
    settings.setNotifEcheances(true);
    settings.setHeureRappel(9);
    settings.setRelancesJours(QStringLiteral("30, 7, 1"));
    m_store->mainContext().insert(
        std::make_unique<DomaineGere>(QStringLiteral("exemple.fr"), now.addDays(100), 0, QString()));
    ASSERT_TRUE(bool(m_store->mainContext().save()));
    ouvrir();
    const auto jours = [&calendrier] {
        QStringList suffixes;
        for (const QString& id : calendrier.identifiers()) {
            suffixes.append(id.section(u'.', -1));
        }
        suffixes.sort();
        return suffixes;
    };

    QLineEdit* relances = enfant<QLineEdit>(QStringLiteral("relancesField"));
    relances->setFocus();
    relances->selectAll();
    QTest::keyClick(relances, Qt::Key_Delete);
    QCoreApplication::processEvents();
    const int avant = calendrier.changes();
    for (const char touche : {'3', '0', ',', ' ', '7'}) {
        QTest::keyClick(relances, touche);
    }
    QCoreApplication::processEvents();
    EXPECT_EQ(calendrier.changes() - avant, 5);
    EXPECT_EQ(settings.relancesJours(), QStringLiteral("30, 7"));
    EXPECT_EQ(jours(), (QStringList{"j30", "j7"}));

    relances->selectAll();
    QTest::keyClick(relances, Qt::Key_Delete);
    QCoreApplication::processEvents();
    EXPECT_EQ(settings.relancesJours(), QString());
    EXPECT_EQ(jours(), (QStringList{"j1", "j30", "j7"}));
    Echeances::installer({});
}

TEST_F(SettingsViewTest, TheTestNoticeGoesOutOnlyWhileSiteNoticesAreOn)
{
    AppSettings& settings = AppSettings::shared();
    settings.setNotifPannes(true);
    ouvrir();
    QPushButton* essai = enfant<QPushButton>(QStringLiteral("essaiButton"));
    EXPECT_TRUE(essai->isEnabled());
    QTest::mouseClick(essai, Qt::LeftButton);
    QCoreApplication::processEvents();
    ASSERT_EQ(m_centre.posted().size(), 1);
    EXPECT_EQ(m_centre.posted().at(0).title, QStringLiteral("Varnetholm vous parle"));
    EXPECT_EQ(m_centre.posted().at(0).body, QStringLiteral("Si vous lisez ceci, les notifications fonctionnent."));
    EXPECT_EQ(m_centre.posted().at(0).identifier, QStringLiteral("essai.notification"));

    settings.setNotifPannes(false);
    EXPECT_FALSE(essai->isEnabled());
    m_vue->envoyerEssai(); // even called directly, nothing goes out
    QCoreApplication::processEvents();
    EXPECT_EQ(m_centre.posted().size(), 1);

    settings.setNotifPannes(true);
    EXPECT_TRUE(essai->isEnabled());
    settings.setLanguageChoice(QStringLiteral("de"));
    QTest::mouseClick(essai, Qt::LeftButton);
    QCoreApplication::processEvents();
    ASSERT_EQ(m_centre.posted().size(), 2);
    EXPECT_EQ(m_centre.posted().at(1).title, QStringLiteral("Varnetholm meldet sich"));
}

TEST_F(SettingsViewTest, SigningOutRemovesTheConnectedRowAndTheTokens)
{
    const GoogleTokens tokens{QStringLiteral("a"), QStringLiteral("r"), QDateTime::currentDateTimeUtc().addSecs(3600)};
    ASSERT_TRUE(Keychain::save(QStringLiteral("google.tokens"), tokens.toJson()));
    ouvrir();
    QWidget* rangee = enfant<QWidget>(QStringLiteral("googleConnecteRow"));
    EXPECT_TRUE(visible(rangee));
    QTest::mouseClick(enfant<QPushButton>(QStringLiteral("deconnecterButton")), Qt::LeftButton);
    EXPECT_FALSE(visible(rangee));
    EXPECT_FALSE(m_google->isConnected());
    EXPECT_FALSE(Keychain::load(QStringLiteral("google.tokens")).has_value());
}

TEST_F(SettingsViewTest, WithoutSignInTheGoogleSectionShowsTheFieldAlone)
{
    ouvrir();
    EXPECT_TRUE(visible(enfant<QLineEdit>(QStringLiteral("clientIDField"))));
    EXPECT_FALSE(visible(enfant<QWidget>(QStringLiteral("googleConnecteRow"))));
}

TEST(SettingsWindow, AReopenedWindowShowsANewPageWithEverySectionOpen)
{
    MemoryKeychain memoire;
    KeychainGuard trousseau(&memoire);
    ASSERT_TRUE(Keychain::save(QStringLiteral("openai.apikey"), " k1 "));
    VarnetholmApp::Environment environment;
    environment.host = VarnetholmApp::Host::unitTest;
    environment.dossier = QDir::tempPath();
    VarnetholmApp app(appServices(), std::move(environment));
    QWidget& fenetre = app.settingsWindow();
    fenetre.show();
    auto* premiere = qobject_cast<SettingsView*>(app.settingsPage());
    ASSERT_NE(premiere, nullptr);
    EXPECT_EQ(premiere->etat().openAIKey, QStringLiteral("k1"));
    premiere->basculer(QStringLiteral("general"));
    premiere->basculer(QStringLiteral("google"));
    ASSERT_TRUE(Keychain::save(QStringLiteral("openai.apikey"), "k2"));

    fenetre.close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(app.settingsPage(), nullptr);
    QWidget& encore = app.settingsWindow();
    EXPECT_EQ(&encore, &fenetre);
    auto* seconde = qobject_cast<SettingsView*>(app.settingsPage());
    ASSERT_NE(seconde, nullptr);
    EXPECT_EQ(encore.findChildren<SettingsView*>().size(), 1);
    for (const QString& cle : reglages::tiroirsOuverts()) {
        EXPECT_TRUE(seconde->deplie(cle)) << cle.toStdString();
    }
    EXPECT_EQ(seconde->etat().openAIKey, QStringLiteral("k2"));
}

TEST_F(SettingsViewTest, ScreenshotsInBothAppearancesWithSomeSectionsClosed)
{
    const GoogleTokens tokens{QStringLiteral("a"), QStringLiteral("r"), QDateTime::currentDateTimeUtc().addSecs(3600)};
    ASSERT_TRUE(Keychain::save(QStringLiteral("google.tokens"), tokens.toJson()));
    site(QStringLiteral("https://helpdesk.morvesk.fr"));
    SettingsView& vue = ouvrir();
    for (const char* cle : {"redaction", "apps", "console", "sauvegarde", "apropos"}) {
        vue.basculer(QLatin1String(cle));
    }
    AppAppearance follower(AppSettings::shared(), nullptr);
    follower.follow(vue);
    const QString dossier = qEnvironmentVariable("VARNETHOLM_SCREENSHOTS");
    const std::pair<const char*, Appearance> choix[] = {{"clair", Appearance::light}, {"sombre", Appearance::dark}};
    for (const auto& [apparence, appearance] : choix) {
        AppSettings::shared().setApparenceChoix(QLatin1String(apparence));
        QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
        const QImage image = vue.grab().toImage();
        // The page's backdrop is the night colour of that appearance, its sections' rows the panel colour.
        EXPECT_TRUE(fakes::near(image.pixelColor(4, image.height() - 4), Theme::night().resolved(appearance)));
        QWidget* lignes = enfant<QWidget>(QStringLiteral("generalRubrique"))->parentWidget();
        const QPoint dansLaCarte = lignes->mapTo(&vue, QPoint(lignes->width() / 2, 4));
        EXPECT_TRUE(fakes::near(image.pixelColor(dansLaCarte), Theme::panel().resolved(appearance)));
        if (!dossier.isEmpty()) {
            QDir().mkpath(dossier);
            image.save(QDir(dossier).filePath(QStringLiteral("settings-%1.png").arg(QLatin1String(apparence))));
        }
    }
}

TEST_F(SettingsViewTest, EveryTextOfThePageSpeaksOfThisDesktopInEachLanguage)
{
    SettingsView& vue = ouvrir();
    vue.resize(640, 5000); // every section on screen at once
    AppAppearance follower(AppSettings::shared(), nullptr);
    follower.follow(vue);
    const QString dossier = qEnvironmentVariable("VARNETHOLM_SCREENSHOTS");
    for (const Language language : language::allCases) {
        const QString code = language::rawValue(language);
        SCOPED_TRACE(code.toStdString());
        AppSettings::shared().setLanguageChoice(code);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
        // The page has followed the language: what is read below is this language's.
        EXPECT_EQ(enfant<QPushButton>(QStringLiteral("reglagesSystemeButton"))->text(),
                  reglages::reglagesSysteme().in(language));
        EXPECT_EQ(bulle(QStringLiteral("notifications"))->texte(),
                  reglages::section(QStringLiteral("notifications")).info.in(language));
        EXPECT_EQ(enfant<QWidget>(QStringLiteral("revelerCheminButton"))->toolTip(),
                  reglages::ouvrirFinder().in(language));

        const QStringList texts = fakes::shownTexts(vue);
        EXPECT_TRUE(texts.contains(reglagesSauvegarde::pied().in(language))) << "the backup section's footer";
        for (const SectionReglages& section : reglages::sections()) {
            EXPECT_TRUE(texts.contains(section.titre.in(language))) << section.cle.toStdString();
            if (!section.info.in(language).isEmpty()) {
                EXPECT_TRUE(texts.contains(section.info.in(language))) << section.cle.toStdString();
            }
        }
        const QStringList named = fakes::textsNamingTheMac(texts);
        EXPECT_TRUE(named.isEmpty()) << named.join(u'\n').toStdString();

        // A click on a section's bubble shows its explanation as it reads now.
        for (const QString& cle : {QStringLiteral("notifications"), QStringLiteral("sauvegarde")}) {
            InfoBulle* info = bulle(cle);
            QTest::mouseClick(info, Qt::LeftButton);
            ASSERT_NE(info->popover(), nullptr) << cle.toStdString();
            EXPECT_EQ(info->popover()->texteLabel()->text(), reglages::section(cle).info.in(language));
            if (!dossier.isEmpty() && (language == Language::fr || language == Language::en)) {
                // The section from its header to its footer, and its bubble.
                QDir().mkpath(dossier);
                const QWidget* haut = enfant<QWidget>(cle + QStringLiteral("Entete"));
                const QWidget* bas = tiroirs(cle).constLast();
                const int debut = haut->mapTo(&vue, QPoint(0, 0)).y() - 8;
                const int fin = bas->mapTo(&vue, QPoint(0, bas->height())).y() + 8;
                vue.grab(QRect(0, debut, vue.width(), fin - debut))
                    .save(QDir(dossier).filePath(QStringLiteral("reglages-%1-%2.png").arg(cle, code)));
                info->popover()->grab().save(
                    QDir(dossier).filePath(QStringLiteral("reglages-%1-bulle-%2.png").arg(cle, code)));
            }
            QTest::mouseClick(info, Qt::LeftButton);
        }
    }
}
