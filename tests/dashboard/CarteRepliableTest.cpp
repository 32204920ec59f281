/*
 * Tests the fold state of dashboard cards, first through the string rules in cartesrepliees and
 * then through CarteRepliable widgets that share one CartesRepliees store backed by a plist file.
 * The state is a comma-joined list of folded keys. The table checks membership and toggling, and
 * the widget test clicks headers, then reopens the file to show the list persists.
 */
#include "dashboard/CarteRepliable.h"

#include "platform/defaults/UserDefaults.h"

#include <QLabel>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

// Each row gives a stored state, a key, whether that key counts as open (absent from the list),
// and the state after toggling. The rows show that empty entries are dropped and duplicates
// collapse. The result is sorted with uppercase first (Zold before audience), and matching is
// case-sensitive, so Incidents does not fold incidents.
TEST(CarteRepliableTest, FoldStateRules)
{
    const struct
    {
        const char* etat;
        const char* cle;
        bool ouverte;
        const char* apres; // after toggling `cle`
    } cases[] = {
        {"", "incidents", true, "incidents"},
        {"incidents", "audience", true, "audience,incidents"},
        {"audience,incidents", "audience", false, "incidents"},
        {"incidents", "incidents", false, ""},
        {",incidents,,console", "incidents", false, "console"},
        {",incidents,,console", "console", false, "incidents"},
        {",incidents,,console", "sites", true, "console,incidents,sites"},
        {"Incidents", "incidents", true, "Incidents,incidents"},
        {"sites,Zold", "audience", true, "Zold,audience,sites"},
        {"console,console", "console", false, ""},
        {"incidents,", "incidents", false, ""},
    };
    for (const auto& each : cases) {
        // All rows run in one loop, so this labels each failure with its row's state and key.
        SCOPED_TRACE(std::string(each.etat) + " / " + each.cle);
        const QString etat = QString::fromUtf8(each.etat);
        const QString cle = QString::fromUtf8(each.cle);
        EXPECT_EQ(cartesrepliees::ouverte(etat, cle), each.ouverte);
        EXPECT_EQ(cartesrepliees::basculer(etat, cle), QString::fromUtf8(each.apres));
    }
}

TEST(CarteRepliableTest, ClicksFoldEveryCardOfTheKeyAndSurviveARestart)
{
    // The plist lives in a throwaway folder, so real user defaults are never touched.
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("defaults.plist"));
    {
        UserDefaults defaults(path);
        // The messy seed ",Zold,," shows that the first click also normalises the stored string to
        // "Zold,incidents".
        ASSERT_TRUE(defaults.setValue(QString::fromLatin1(cartesrepliees::cle), QStringLiteral(",Zold,,")).ok());
        CartesRepliees etat(defaults);
        QWidget window;
        auto* contenu = new QLabel(QStringLiteral("Contenu"));
        auto* carte = new CarteRepliable({QStringLiteral("incidents"),
                                          QStringLiteral("Incidents"),
                                          QStringLiteral("exclamationmark.triangle"),
                                          ThemeColor::fixed("#ff0000")},
                                         nullptr,
                                         contenu,
                                         &etat,
                                         &window);
        auto* autre = new CarteRepliable({QStringLiteral("console"), QStringLiteral("Console"), std::nullopt},
                                         new QLabel(QStringLiteral("acc")),
                                         new QLabel(QStringLiteral("c")),
                                         &etat,
                                         &window);
        // isVisible stays false until the window is shown.
        window.show();
        EXPECT_EQ(carte->objectName(), QStringLiteral("dashboard.card.incidents"));
        EXPECT_TRUE(carte->ouverte());
        EXPECT_TRUE(contenu->isVisible());

        QTest::mouseClick(carte->entete(), Qt::LeftButton);
        EXPECT_FALSE(carte->ouverte());
        EXPECT_FALSE(contenu->isVisible());
        EXPECT_TRUE(autre->contenu()->isVisible());
        EXPECT_EQ(defaults.value(QString::fromLatin1(cartesrepliees::cle)).toString(),
                  QStringLiteral("Zold,incidents"));

        // Another card of the same key follows the shared state at once.
        auto* jumelle = new CarteRepliable({QStringLiteral("incidents"), QStringLiteral("Bis"), std::nullopt},
                                           nullptr,
                                           new QLabel(QStringLiteral("bis")),
                                           &etat,
                                           &window);
        // jumelle was added after the window was shown, so it needs its own show. It starts folded
        // because incidents is already in the shared state.
        jumelle->show();
        EXPECT_FALSE(jumelle->contenu()->isVisible());
        // Toggling console writes to the same store, giving the sorted "Zold,console,incidents".
        QTest::mouseClick(autre->entete(), Qt::LeftButton);
        EXPECT_EQ(etat.etat(), QStringLiteral("Zold,console,incidents"));
    }
    UserDefaults reopened(path);
    CartesRepliees etat(reopened);
    EXPECT_FALSE(etat.ouverte(QStringLiteral("incidents")));
    EXPECT_FALSE(etat.ouverte(QStringLiteral("console")));
    // sites never entered the list, so its card stays open.
    EXPECT_TRUE(etat.ouverte(QStringLiteral("sites")));
}
