/*
 * Keeps the scanned list of app projects. refresh scans the Xcode folder on a worker thread,
 * replaces the list, then fills in each app's App Store state with one lookup after another. Each
 * setter emits changed() only on a real difference. m_isLoading keeps two refreshes from
 * overlapping and is cleared only after the last lookup.
 */
#include "xcodeapps/XcodeAppsStore.h"

#include "model/AppSettings.h"
#include "platform/async/AppClock.h"
#include "xcodeapps/AppStoreLookup.h"
#include "xcodeapps/XcodeScan.h"

#include <QDir>
#include <QtConcurrentRun>
#include <qcoro/qcorofuture.h>

#include <utility>

XcodeAppsStore::XcodeAppsStore()
    : XcodeAppsStore(Environment{})
{ }

XcodeAppsStore::XcodeAppsStore(Environment environment, QObject* parent)
    : QObject(parent)
    , m_environment(environment)
{ }

XcodeAppsStore& XcodeAppsStore::shared()
{
    static XcodeAppsStore* instance = new XcodeAppsStore; // lives for the whole process
    return *instance;
}

QString XcodeAppsStore::expandedRoot(const QString& setting)
{
    // Only "~" and "~/…" are expanded; for example, "~/Dev" gives the home folder + "/Dev", since
    // mid(1) keeps the slash. "~name" is left as it is.
    if (setting == QLatin1String("~")) {
        return QDir::homePath();
    }
    if (setting.startsWith(QLatin1String("~/"))) {
        return QDir::homePath() + setting.mid(1);
    }
    return setting;
}

QCoro::Task<> XcodeAppsStore::refresh()
{
    // A second call returns at once without waiting for the refresh that is already running.
    if (m_isLoading) {
        co_return;
    }
    setLoading(true);
    // The settings are read at each refresh, so a changed folder setting takes effect on the next
    // one.
    AppSettings& settings = m_environment.settings ? *m_environment.settings : AppSettings::shared();
    const QString root = expandedRoot(settings.xcodeDir());

    // The walk reads many files and runs git: it must not hold the GUI thread.
    QFuture<QList<XcodeAppInfo>> walk = QtConcurrent::run(&xcodeScan::scan, root);
    QList<XcodeAppInfo> scanned = co_await walk;
    // The whole list is replaced, so states from an earlier refresh are dropped: every app starts
    // with its new scanned state until its lookup answers.
    setApps(std::move(scanned));

    // One lookup at a time, each state shown as soon as it is known.
    for (qsizetype i = 0; i < m_apps.size(); ++i) {
        const QString bundleID = m_apps.at(i).bundleID;
        // Without a bundle identifier there is nothing to look up, so no request is sent.
        if (bundleID.isEmpty()) {
            setStore(i, StoreState::notPublished());
            continue;
        }
        const StoreState state = co_await appStoreLookup::lookup(bundleID, clock());
        setStore(i, state);
    }
    setLoading(false);
}

Clock& XcodeAppsStore::clock() const
{
    // The app's clock is used when the environment gives none.
    return m_environment.clock ? *m_environment.clock : async::appClock();
}

void XcodeAppsStore::setLoading(bool loading)
{
    if (m_isLoading == loading) {
        return;
    }
    m_isLoading = loading;
    Q_EMIT changed();
}

void XcodeAppsStore::setApps(QList<XcodeAppInfo> apps)
{
    if (m_apps == apps) {
        return;
    }
    m_apps = std::move(apps);
    Q_EMIT changed();
}

void XcodeAppsStore::setStore(qsizetype index, const StoreState& state)
{
    // An index past the end is ignored, and an equal state emits nothing.
    if (index >= m_apps.size() || m_apps.at(index).store == state) {
        return;
    }
    m_apps[index].store = state;
    Q_EMIT changed();
}
