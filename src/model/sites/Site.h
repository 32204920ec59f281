#pragma once

#include "model/Language.h"
#include "model/sites/RecentItem.h"
#include "model/sites/SiteStatus.h"
#include "platform/store/Entity.h"
#include "platform/store/Model.h"
#include "platform/text/web/Url.h"
#include "platform/ui/theme/ThemeColor.h"

#include <QByteArray>
#include <QDateTime>
#include <QList>
#include <QMap>
#include <QString>

#include <memory>
#include <optional>

class CheckSample;
class Credential;
class SiteGroup;

/// One website that the user administers and, if chosen, monitors: its identity and addresses, its
/// monitoring target, the result of its last check, the counters of its last content check and the software
/// versions detected on it.
class Site : public store::ModelOf<Site>
{
public:
    static const store::Entity& entity();

    Site() = default;
    Site(const QString& name,
         const QString& urlString,
         const QString& adminURLString,
         const QString& technology,
         const QString& notes,
         qint64 order,
         qint64 expectedCode,
         SiteGroup* group);

    // Persisted, in the order of the table.
    QString name;
    QString urlString; // as the user typed it; the source of host()
    QString adminURLString;
    QString technology;
    QString notes;
    qint64 order = 0; // within its group
    bool isMonitored = true;
    qint64 expectedCode = 200; // healthy besides 200 to 399
    QString gaProperty;
    QString gaPropertyName;
    QString wpUsername;         // its password lives in the keychain
    SiteGroup* group = nullptr; // deleted with its group
    qint64 contentKindRaw = 0;  // raw ContentKind
    qint64 cPosts = -1;         // -1 = no count available
    qint64 cComments = -1;
    qint64 cMedia = -1;
    qint64 cPages = -1;
    qint64 dPosts = 0;
    qint64 dComments = 0;
    qint64 dMedia = 0;
    QString latestPostTitle;
    std::optional<QDateTime> latestPostDate;
    std::optional<QDateTime> latestCommentDate;
    std::optional<QDateTime> forumLastActivity;
    std::optional<QByteArray> recentJSON; // JSON array of RecentItem
    std::optional<QDateTime> contentCheckedAt;
    QString contentError;
    bool wooDetected = false;
    std::optional<QByteArray> versionsJSON; // read and written through versions()
    qint64 lastStatusRaw = 0;               // raw SiteStatus of the last check
    qint64 lastCode = 0;                    // 0 = no HTTP answer
    qint64 lastResponseMs = 0;
    qint64 lastCertDays = -1; // -1 = no expiry date available
    qint64 lastHeaders = -1;  // -1 = no count available
    qint64 lastRedirects = 0;
    QString lastError;
    std::optional<QDateTime> lastCheckedAt;

    // Not persisted: the last decoded versions and the exact bytes they were decoded from.
    std::optional<QMap<QString, QString>> versionsCache;
    std::optional<QByteArray> versionsCacheSource;
    // Not persisted: the apex domain and the address it was worked out from. The sidebar and the domain
    // pages ask for it of every site at each redraw, and the public suffix lookup is the costly part.
    mutable QString apexCache;
    mutable std::optional<QString> apexCacheSource;

    /// The check history (deleted with the site), in insertion order; empty before insert.
    QList<std::shared_ptr<CheckSample>> samples() const;
    /// The vault entries linked to the site (they stay, unlinked, when it is deleted); empty before insert.
    QList<Credential*> credentials() const;

    /// The host of urlString as written (case kept, port dropped), or urlString itself when it has none.
    QString host() const;
    /// The registrable domain of the lower-cased host, by the public suffix list ("a.b.example.co.uk" gives
    /// "example.co.uk"); an IP address, a host of one label ("localhost") or a public suffix is its own domain.
    QString apexDomain() const;
    /// The same reduction of any host name; every comparison by domain goes through it.
    static QString apexOf(const QString& host);
    /// unknown when not monitored, else the status of the last check (unknown for a raw value outside 0-3).
    SiteStatus status() const;
    /// The site's state in one line, in the interface language read now.
    QString issueText() const;
    /// The site's state in one line, in `language`.
    QString issueText(Language language) const;
    /// The content kind is WordPress or Flarum.
    bool hasContentTracking() const;
    /// adminURLString parsed; absent when empty or unparsable.
    std::optional<Url> adminURL() const;

    /// The detected software versions (name to version; an empty version means recognised without one),
    /// decoded from versionsJSON once per change of its bytes; empty when absent or unreadable.
    QMap<QString, QString> versions();
    /// Replaces the whole map: writes versionsJSON and primes the cache.
    void setVersions(const QMap<QString, QString>& versions);

    /// Every sample, newest first (stable for equal dates).
    QList<std::shared_ptr<CheckSample>> recentSamples() const;
    /// The `count` newest samples, newest first, read without reading the rest of the history.
    QList<std::shared_ptr<CheckSample>> recentSamples(qsizetype count) const;
    /// The forum discussions decoded from recentJSON; empty when absent or when any element is unreadable.
    QList<RecentItem> recentDiscussions() const;

    /// A symbol name picturing the site, from its content kind and keywords in its name.
    QString icone() const;
    /// The colour that goes with icone().
    ThemeColor iconeCouleur() const;

protected:
    /// The apex domain and the versions are worked out as the site is read: every first frame with a sidebar
    /// asks for the domain, and the dashboard's first frame for the versions.
    void readFromStore() override;
};
