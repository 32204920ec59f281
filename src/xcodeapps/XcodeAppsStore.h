#pragma once

#include "xcodeapps/XcodeAppInfo.h"

#include <QList>
#include <QObject>
#include <qcoro/qcorotask.h>

class AppSettings;
class Clock;

// The owner's local app projects: one record per project folder of the Xcode folder setting, with its
// version, identifier, icon, git state and App Store state. In memory only: every refresh rebuilds the list
// from the disk and the lookup service. Main thread; changed() fires only when the list or the loading
// state really changes.
class XcodeAppsStore : public QObject
{
    Q_OBJECT

public:
    /// What the store reads from outside.
    struct Environment
    {
        Clock* clock = nullptr;          // the lookups' time limit; the app's clock when null
        AppSettings* settings = nullptr; // the Xcode folder; AppSettings::shared() when null
    };

    XcodeAppsStore();
    /// With its clock and settings, which must outlive the store.
    explicit XcodeAppsStore(Environment environment, QObject* parent = nullptr);

    /// The app's one store, created at first use with an empty list.
    static XcodeAppsStore& shared();

    /// The projects in the order of the scan (folder names in case-insensitive, locale-aware order).
    const QList<XcodeAppInfo>& apps() const
    {
        return m_apps;
    }
    /// True while a refresh runs.
    bool isLoading() const
    {
        return m_isLoading;
    }

    /// Scans the Xcode folder again (off the GUI thread), replaces the list at once, then looks the apps up
    /// one at a time, each state set in place as it comes. Returns at once while another refresh runs.
    /// Never fails; the refresh runs to its end even when nobody awaits it.
    QCoro::Task<> refresh();

    /// The Xcode folder setting with a leading "~" ("~" alone or "~/…") replaced by the home folder.
    static QString expandedRoot(const QString& setting);

Q_SIGNALS:
    void changed();

private:
    Clock& clock() const;
    void setLoading(bool loading);
    void setApps(QList<XcodeAppInfo> apps);
    void setStore(qsizetype index, const StoreState& state);

    Environment m_environment;
    QList<XcodeAppInfo> m_apps;
    bool m_isLoading = false;
};
