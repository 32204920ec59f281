/*
 * Gates every notice behind a settings switch and the system permission before handing it to a
 * centre set at start-up. The first autorise call of the run asks for the permission and later
 * ones query the live status. The answer then picks work or refus on the centre's thread.
 */
#include "model/Notifier.h"

#include "model/AppSettings.h"
#include "platform/log/Log.h"
#include "platform/notify/NotificationCentre.h"

#include <QMetaObject>
#include <QMutex>

#include <atomic>

VRN_LOG(lcNotifier, "notifier")

namespace Notifier
{
namespace
{
std::atomic<NotificationCentre*> s_centre{nullptr};
// Guards s_dejaDemandee, so exactly one caller of autorise sees it unset and asks.
QMutex s_demandee;
bool s_dejaDemandee = false;

bool switchedOn(Categorie categorie)
{
    const AppSettings& settings = AppSettings::shared();
    switch (categorie) {
    case Categorie::pannes:
        return settings.notifPannes();
    case Categorie::sauvegardes:
        return settings.notifSauvegardes();
    case Categorie::veille:
        return settings.notifVeille();
    }
    // Reached only for a value outside the three enumerators.
    return false;
}
} // namespace

void setCentre(NotificationCentre* centre)
{
    s_centre.store(centre);
}

NotificationCentre* centre()
{
    return s_centre.load();
}

bool dejaDemandee()
{
    QMutexLocker lock(&s_demandee);
    return s_dejaDemandee;
}

void autorise(std::function<void()> work)
{
    autorise(std::move(work), [] {});
}

void autorise(std::function<void()> work, std::function<void()> refus)
{
    bool alreadyAsked = false;
    {
        QMutexLocker lock(&s_demandee);
        alreadyAsked = s_dejaDemandee;
        // The flag is claimed before the centre is checked, so a call made without a centre also
        // marks the permission as asked.
        s_dejaDemandee = true;
    }
    NotificationCentre* centre = s_centre.load();
    if (!centre) {
        qCInfo(lcNotifier) << "no notification centre: notice dropped";
        refus();
        return;
    }
    // The centre is called on its own thread; from that thread this runs at once.
    QMetaObject::invokeMethod(centre, [centre, alreadyAsked, work = std::move(work), refus = std::move(refus)] {
        if (!alreadyAsked) {
            // work and refus are copied into the reply callback, so they outlive this queued call.
            centre->requestAuthorization([work, refus](bool granted) {
                if (granted) {
                    work();
                } else {
                    refus();
                }
            });
        } else {
            centre->authorizationStatus([work, refus](AuthorizationStatus status) {
                if (status == AuthorizationStatus::authorized) {
                    work();
                } else {
                    refus();
                }
            });
        }
    });
}

void envoyer(const QString& titre, const QString& corps, const QString& id, Categorie categorie)
{
    if (!switchedOn(categorie)) {
        return;
    }
    const Notice notice{titre, corps, id};
    // The notice is captured by value and the centre is reloaded when this runs, since it runs
    // later on the centre's thread.
    autorise([notice] {
        if (NotificationCentre* centre = s_centre.load()) {
            centre->post(notice);
        }
    });
}
} // namespace Notifier
