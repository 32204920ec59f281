#pragma once

#include <QString>

#include <functional>

class NotificationCentre;

// The app's one path to user notifications. It asks for the permission once per run, then checks the
// live permission before each notice, and drops a notice whose kind the user switched off in the settings.
namespace Notifier
{
/// The kind of a notice, each gated by its settings switch.
enum class Categorie {
    pannes,      // AppSettings::notifPannes
    sauvegardes, // AppSettings::notifSauvegardes
    veille,      // AppSettings::notifVeille
};

/// The centre notices go to; the app hands it over at start-up. Not owned. Without one, every notice is
/// dropped.
void setCentre(NotificationCentre* centre);
/// The centre handed over by setCentre(), or none.
NotificationCentre* centre();

/// Runs `work` later, on the centre's thread, only if the app may notify: the first call of the run asks
/// for the permission and runs `work` on a grant; later calls run it only when the current status is
/// authorised. Returns at once; may be called from any thread. `work` must use only what it captured.
void autorise(std::function<void()> work);
/// As above, and `refus` runs instead of `work` when the app may not notify (no centre, permission refused
/// or not granted now), so that a caller waiting for one of the two always gets an answer.
void autorise(std::function<void()> work, std::function<void()> refus);

/// Posts a notice at once unless its category is switched off (then nothing happens, the permission is not
/// asked). Texts and identifier go out unchanged. Called on the main thread.
void envoyer(const QString& titre, const QString& corps, const QString& id, Categorie categorie);

/// Whether the permission has been asked during this run.
bool dejaDemandee();
} // namespace Notifier
