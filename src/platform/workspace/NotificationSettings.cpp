/*
 * Finds a notification-settings program on PATH and starts it detached.
 * notificationSettingsCommand() tries GNOME's, then KDE Plasma's, then Xfce's, and
 * openNotificationSettings() runs the first one found.
 */
#include "platform/workspace/NotificationSettings.h"

#include <QProcess>
#include <QStandardPaths>

namespace workspace
{
std::optional<Commande> notificationSettingsCommand()
{
    const Commande known[] = {
        {QStringLiteral("gnome-control-center"), {QStringLiteral("notifications")}},
        {QStringLiteral("systemsettings"), {QStringLiteral("kcm_notifications")}},
        {QStringLiteral("xfce4-notifyd-config"), {}},
    };
    for (const Commande& each : known) {
        // The returned command keeps the absolute path findExecutable gave, not the bare name, so
        // the program started is the one found here.
        const QString found = QStandardPaths::findExecutable(each.program);
        if (!found.isEmpty()) {
            return Commande{found, each.arguments};
        }
    }
    return std::nullopt;
}

bool openNotificationSettings()
{
    const std::optional<Commande> commande = notificationSettingsCommand();
    return commande && QProcess::startDetached(commande->program, commande->arguments);
}
} // namespace workspace
