/*
 * Tests the settings page's start-at-login switch and update-check switch against what is actually
 * stored. The start-at-login switch writes or removes a desktop entry in the autostart folder. It
 * reads that entry again each time the page is shown or its section unfolds, and stays off when
 * the entry cannot be written. The update switch reads and writes a boolean in the user defaults.
 * Each test opens the page with the fixture's ouvrir and finds controls by object name with
 * enfant.
 */
#include "settings/Demarrage.h"

#include "SettingsFixture.h"
#include "platform/defaults/UserDefaults.h"
#include "platform/files/Files.h"
#include "platform/workspace/Autostart.h"

#include <QCheckBox>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTest>

namespace
{
// Path of the entry the switch manages inside the autostart folder.
QString demarrageEntree()
{
    return workspace::autostartFolder() + QStringLiteral("/com.morvesk.varnetholm.desktop");
}

class DemarrageTest : public SettingsFixture
{ };
} // namespace

TEST_F(DemarrageTest, TheSwitchWritesAndRemovesTheAutostartEntry)
{
    // Pins the folder to XDG_CONFIG_HOME, so the test writes inside whatever configuration
    // directory the environment points to.
    EXPECT_EQ(workspace::autostartFolder(), qEnvironmentVariable("XDG_CONFIG_HOME") + QStringLiteral("/autostart"));
    ouvrir();
    QCheckBox* interrupteur = enfant<QCheckBox>(QStringLiteral("demarrageSwitch"));
    EXPECT_FALSE(interrupteur->isChecked());

    QTest::mouseClick(interrupteur, Qt::LeftButton);
    EXPECT_TRUE(interrupteur->isChecked());
    EXPECT_TRUE(Demarrage::actif());
    const Result<QByteArray> texte = files::readAll(demarrageEntree());
    ASSERT_TRUE(texte.ok());
    const QString entree = QString::fromUtf8(*texte);
    EXPECT_TRUE(entree.contains(QStringLiteral("\nType=Application\n")));
    EXPECT_TRUE(entree.contains(QStringLiteral("\nName=Varnetholm\n")));
    const QString programme = QCoreApplication::applicationFilePath();
    ASSERT_TRUE(QDir::isAbsolutePath(programme));
    // Exec must hold the absolute path of the running program in double quotes; the check matches
    // the whole line, between newlines.
    EXPECT_TRUE(entree.contains(QStringLiteral("\nExec=\"%1\"\n").arg(programme))) << entree.toStdString();

    QTest::mouseClick(interrupteur, Qt::LeftButton);
    EXPECT_FALSE(interrupteur->isChecked());
    EXPECT_FALSE(QFile::exists(demarrageEntree()));
}

TEST_F(DemarrageTest, AHiddenEntryIsOffAndAnEntryThatCannotBeWrittenLeavesTheSwitchOff)
{
    ASSERT_TRUE(QDir().mkpath(workspace::autostartFolder()));
    ASSERT_TRUE(files::writeAtomically(demarrageEntree(), "[Desktop Entry]\nType=Application\nHidden=true\n").ok());
    // An entry marked Hidden=true exists on disk yet reads as inactive.
    EXPECT_FALSE(Demarrage::actif());
    ASSERT_TRUE(QFile::remove(demarrageEntree()));

    // A folder that cannot hold the entry (a file in its place: permissions do not stop the superuser
    // that runs the tests in CI).
    ASSERT_TRUE(QDir(workspace::autostartFolder()).removeRecursively());
    ASSERT_TRUE(files::writeAtomically(workspace::autostartFolder(), "not a folder").ok());
    ouvrir();
    QCheckBox* interrupteur = enfant<QCheckBox>(QStringLiteral("demarrageSwitch"));
    QTest::mouseClick(interrupteur, Qt::LeftButton);
    EXPECT_FALSE(interrupteur->isChecked()); // read back: nothing was written
    EXPECT_FALSE(Demarrage::actif());
}

TEST_F(DemarrageTest, TheSwitchReadsTheEntryAgainEachTimeItShows)
{
    // The result is not checked: when the path is a folder or absent, remove returns false and
    // changes nothing.
    QFile::remove(workspace::autostartFolder()); // a file left in its place by another test
    ASSERT_TRUE(QDir(workspace::autostartFolder()).removeRecursively());
    SettingsView& vue = ouvrir();
    QCheckBox* interrupteur = enfant<QCheckBox>(QStringLiteral("demarrageSwitch"));
    EXPECT_FALSE(interrupteur->isChecked());

    // Changed outside the page (the desktop's settings, another session) while the page stays open.
    Demarrage::setActif(true);
    ASSERT_TRUE(Demarrage::actif());
    // Hiding and showing the view is enough to make the switch read the entry again.
    vue.hide();
    vue.show(); // the window comes back
    EXPECT_TRUE(interrupteur->isChecked());

    Demarrage::setActif(false);
    vue.basculer(QStringLiteral("general"));
    // The first basculer folds the general section and hides the switch; the second unfolds it,
    // and the switch reads the entry then.
    EXPECT_FALSE(interrupteur->isVisibleTo(&vue));
    vue.basculer(QStringLiteral("general")); // the section unfolds again
    ASSERT_TRUE(interrupteur->isVisibleTo(&vue));
    EXPECT_FALSE(interrupteur->isChecked());
}

TEST_F(DemarrageTest, UpdateChecksAreOnUnlessAFalseBooleanIsStored)
{
    const QString cle = QStringLiteral("SUEnableAutomaticChecks");
    UserDefaults& defaults = UserDefaults::standard();
    const struct
    {
        const char* nom;
        QVariant stocke; // invalid: absent
        bool actives;
    } cas[] = {
        {"absent", QVariant(), true},
        {"the text no", QVariant(QStringLiteral("no")), true},
        {"false", QVariant(false), false},
        {"true", QVariant(true), true},
    };
    // Only a stored boolean false turns the checks off: a missing key, and even the text no, leave
    // them on.
    for (const auto& [nom, stocke, actives] : cas) {
        SCOPED_TRACE(nom);
        ASSERT_TRUE(stocke.isValid() ? defaults.setValue(cle, stocke).ok() : defaults.remove(cle).ok());
        ouvrir();
        EXPECT_EQ(enfant<QCheckBox>(QStringLiteral("misesAJourSwitch"))->isChecked(), actives);
    }
    ASSERT_TRUE(defaults.remove(cle).ok());
    ouvrir();
    QTest::mouseClick(enfant<QCheckBox>(QStringLiteral("misesAJourSwitch")), Qt::LeftButton);
    // Read through a separate UserDefaults opened on the standard path, so the check does not go
    // through the shared instance that wrote the value.
    EXPECT_EQ(UserDefaults(UserDefaults::standardPath()).value(cle), QVariant(false));
}
