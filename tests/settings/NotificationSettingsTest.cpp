/*
 * Tests how the notification settings command is chosen from the programs on PATH and started from
 * the settings page. The fixture saves PATH in SetUp and restores it in TearDown, because each
 * test replaces it. Fake programs in a temporary folder record their arguments in a file beside
 * themselves.
 */
#include "platform/workspace/NotificationSettings.h"

#include "SettingsFixture.h"
#include "fakes/EventLoop.h"

#include <QFile>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>

namespace
{
class NotificationSettingsTest : public SettingsFixture
{
protected:
    void SetUp() override
    {
        SettingsFixture::SetUp();
        m_path = qgetenv("PATH");
    }
    void TearDown() override
    {
        qputenv("PATH", m_path);
        SettingsFixture::TearDown();
    }
    // A program of `nom` in the bin folder that writes its arguments to `nom`.args.
    void programme(const QString& nom)
    {
        QFile script(m_bin.filePath(nom));
        ASSERT_TRUE(script.open(QIODevice::WriteOnly));
        // The script writes each argument on its own line, so the file read later holds one line
        // per argument.
        script.write(
            QStringLiteral("#!/bin/sh\nprintf '%s\\n' \"$@\" > '%1.args'\n").arg(m_bin.filePath(nom)).toUtf8());
        script.close();
        script.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    }

    QByteArray m_path;
    QTemporaryDir m_bin;
};
} // namespace

TEST_F(NotificationSettingsTest, TheFirstKnownProgramOnThePathIsStartedWithItsArguments)
{
    qputenv("PATH", m_bin.path().toLocal8Bit());
    // With only the empty folder on PATH, no program is known and opening fails.
    EXPECT_FALSE(workspace::notificationSettingsCommand().has_value());
    EXPECT_FALSE(workspace::openNotificationSettings());

    programme(QStringLiteral("xfce4-notifyd-config"));
    programme(QStringLiteral("systemsettings"));
    // With both present, systemsettings is chosen over xfce4-notifyd-config.
    EXPECT_EQ(
        workspace::notificationSettingsCommand(),
        (workspace::Commande{m_bin.filePath(QStringLiteral("systemsettings")), {QStringLiteral("kcm_notifications")}}));

    programme(QStringLiteral("gnome-control-center"));
    // The original PATH follows the bin folder, so the bin folder's programs are found first.
    qputenv("PATH", m_bin.path().toLocal8Bit() + ':' + m_path);
    ouvrir();
    QTest::mouseClick(enfant<QPushButton>(QStringLiteral("reglagesSystemeButton")), Qt::LeftButton);
    const QString sortie = m_bin.filePath(QStringLiteral("gnome-control-center.args"));
    // The detached program runs on its own: wait for its file, not for a timer.
    ASSERT_TRUE(processEventsUntil([&sortie] { return QFile(sortie).size() > 0; }));
    QFile lu(sortie);
    ASSERT_TRUE(lu.open(QIODevice::ReadOnly));
    EXPECT_EQ(lu.readAll(), QByteArray("notifications\n"));
    // gnome-control-center was started in place of systemsettings, which never ran.
    EXPECT_FALSE(QFile::exists(m_bin.filePath(QStringLiteral("systemsettings.args"))));
}
