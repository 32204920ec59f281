#pragma once

#include <QDateTime>
#include <QObject>
#include <QString>
#include <qcoro/qcorotask.h>

#include <functional>
#include <optional>

class Clock;

// The latest published versions of the five products the sites run (WordPress, WooCommerce, Flarum,
// FreeScout, Moodle), fetched from their public services at most once an hour while WordPress answers, and
// kept in memory only. A source that fails keeps the version it gave before. Main thread; each field notifies
// only when it really changes.
class DernieresVersions : public QObject
{
    Q_OBJECT

public:
    /// What the fetches read from outside: the clock their time limits run on (Qt's timers when absent) and
    /// the wall-clock time of a refresh (the system's when empty).
    struct Environment
    {
        Clock* clock = nullptr;
        std::function<QDateTime()> now;
    };

    DernieresVersions();
    explicit DernieresVersions(Environment environment, QObject* parent = nullptr);

    /// The app's instance, created at first use with every field absent.
    static DernieresVersions& shared();

    const std::optional<QString>& wordpress() const
    {
        return m_wordpress;
    }
    const std::optional<QString>& flarum() const
    {
        return m_flarum;
    }
    const std::optional<QString>& moodle() const
    {
        return m_moodle;
    }
    const std::optional<QString>& freescout() const
    {
        return m_freescout;
    }
    const std::optional<QString>& woocommerce() const
    {
        return m_woocommerce;
    }
    /// When the last refresh ended; absent until one has.
    const std::optional<QDateTime>& recupereeA() const
    {
        return m_recupereeA;
    }

    /// The latest version of a software named as in a site's detected versions ("WordPress", "WooCommerce",
    /// "Flarum", "FreeScout", "Moodle", case included); absent for any other name or while unknown.
    std::optional<QString> derniere(const QString& logiciel) const;

    /// Fetches the five versions at once unless the last refresh is less than an hour old and knew
    /// WordPress. Never fails: a failing source leaves its field as it was; the refresh is stamped all the same.
    QCoro::Task<> recuperer();

    /// Calls `slot` of `receiver` (a member function or a functor) whenever one of the five versions changes,
    /// as long as `receiver` lives.
    template <typename Receiver, typename Slot>
    void suivre(const Receiver* receiver, Slot slot)
    {
        for (auto signal : {&DernieresVersions::wordpressChanged,
                            &DernieresVersions::flarumChanged,
                            &DernieresVersions::moodleChanged,
                            &DernieresVersions::freescoutChanged,
                            &DernieresVersions::woocommerceChanged}) {
            connect(this, signal, receiver, slot);
        }
    }

    /// Whether version `a` is older than `b`: dot-separated numbers (empty parts dropped, anything that is
    /// not a decimal integer counts 0) compared from the left over the length of the shorter list; equal
    /// over that length is not older.
    static bool plusAncienne(const QString& a, const QString& b);

Q_SIGNALS:
    void wordpressChanged();
    void flarumChanged();
    void moodleChanged();
    void freescoutChanged();
    void woocommerceChanged();
    void recupereeAChanged();

private:
    struct Fetched
    {
        std::optional<QString> wordpress;
        std::optional<QString> flarum;
        std::optional<QString> moodle;
        std::optional<QString> freescout;
        std::optional<QString> woocommerce;
    };
    static QCoro::Task<Fetched> fetchAll(Clock* clock);
    static QCoro::Task<std::optional<QString>> derniereWordPress(Clock* clock);
    static QCoro::Task<std::optional<QString>>
    derniereGitHub(Clock* clock, QString depot, QString champ, QString chemin);
    static QCoro::Task<std::optional<QString>> derniereExtensionWP(Clock* clock, QString slug);

    QDateTime now() const;
    void apply(const Fetched& fetched);

    Environment m_environment;
    std::optional<QString> m_wordpress;
    std::optional<QString> m_flarum;
    std::optional<QString> m_moodle;
    std::optional<QString> m_freescout;
    std::optional<QString> m_woocommerce;
    std::optional<QDateTime> m_recupereeA;
};
