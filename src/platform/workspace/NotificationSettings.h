#pragma once

#include <QString>
#include <QStringList>

#include <optional>

// The desktop's own notification settings (GNOME, KDE Plasma, Xfce), opened from the app.
namespace workspace
{
/// A program and its arguments.
struct Commande
{
    QString program;
    QStringList arguments;

    bool operator==(const Commande&) const = default;
};

/// The first of the known notification-settings programs found on PATH, with the arguments that open its
/// notifications page; nothing when none is installed.
std::optional<Commande> notificationSettingsCommand();

/// Starts notificationSettingsCommand() detached; false when there is none or it could not start.
bool openNotificationSettings();
} // namespace workspace
