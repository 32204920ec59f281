/*
 * Holds the watcher's memory of what it has already announced and posts a localised notice only
 * when a condition newly appears. Each memory entry is cleared when its condition clears, so the
 * condition can be announced again. Every examination updates its memory before calling poster,
 * which drops the notice unless the permission from demanderAutorisation is held. Per-host
 * statuses are written to the user defaults by enregistrer on every change and read back once by
 * charger in the constructor; all other memory lives only in the process. Times come from the
 * environment's clock when one is given, else the system's UTC time.
 */
#include "monitor/Veille.h"

#include "hosting/providers/Fournisseur.h"
#include "model/AppSettings.h"
#include "model/Language.h"
#include "model/Notifier.h"
#include "model/sites/Site.h"
#include "monitor/MonitorLog.h"
#include "platform/defaults/UserDefaults.h"
#include "platform/notify/NotificationCentre.h"
#include "platform/text/Numbers.h"
#include "platform/text/Text.h"
#include "platform/text/dates/Dates.h"

#include <QPointer>
#include <QVariantMap>

#include <cmath>
#include <coroutine>
#include <limits>
#include <memory>
#include <optional>

namespace
{
const QString s_etatsKey = QStringLiteral("vrn.veille.etats");
// Certificates with 0 to 15 days left are announced once per five-day bucket. 15 days gives bucket
// 3, 14 to 10 give 2, 9 to 5 give 1 and 4 to 0 give 0, so one certificate can be announced up to
// four times as it nears expiry.
constexpr qint64 certificateDays = 15;
constexpr qint64 certificateBucketDays = 5;
constexpr qint64 secondsInADay = 86400;
// 31 days is 2,678,400 seconds.
constexpr qint64 oldServerBackupSeconds = 31 * secondsInADay;

// Awaits one answer of the notification centre, which may come at once (inside the call) or later.
template <typename T>
class Answer
{
public:
    using Ask = std::function<void(std::function<void(T)>)>;

    explicit Answer(Ask ask)
        : m_ask(std::move(ask))
    { }

    bool await_ready() const
    {
        return false;
    }
    // The reply callback shares the state with this awaiter through the shared_ptr. Returning
    // false resumes the coroutine at once when ask replied inside the call; otherwise it stays
    // suspended until the reply resumes it.
    bool await_suspend(std::coroutine_handle<> waiting)
    {
        const auto state = m_state;
        state->waiting = waiting;
        m_ask([state](T value) {
            // Only the first reply counts; any later one is ignored.
            if (state->value) {
                return;
            }
            state->value = value;
            // suspended is set only after ask returns, so a reply given inside the call stores its
            // value without resuming a coroutine that has not suspended yet.
            if (state->suspended) {
                state->suspended = false;
                state->waiting.resume();
            }
        });
        if (state->value) {
            return false; // answered inside the call
        }
        state->suspended = true;
        return true;
    }
    T await_resume() const
    {
        // Read without a check: the coroutine reaches here only after a value was stored, either
        // inside the call or just before the resume.
        return *m_state->value;
    }

private:
    struct State
    {
        std::optional<T> value;
        std::coroutine_handle<> waiting;
        bool suspended = false;
    };
    Ask m_ask;
    std::shared_ptr<State> m_state = std::make_shared<State>();
};

Language langue()
{
    return AppSettings::shared().language();
}

// Whole days in `seconds`, truncated; a value that is no finite 64-bit number (a corrupt stamp) gives none.
std::optional<qint64> wholeDays(double seconds)
{
    const double truncated = std::trunc(seconds);
    // The bounds stay inside the qint64 range, so the cast cannot overflow. For example, 200000.7
    // seconds truncates to 200000 and gives 2 days; -90000 gives -1, as integer division truncates
    // toward zero.
    if (!std::isfinite(truncated) || truncated < -9.2e18 || truncated > 9.2e18) {
        return std::nullopt;
    }
    return qint64(truncated) / secondsInADay;
}
} // namespace

Veille::Veille()
    : Veille(Environment{})
{ }

Veille::Veille(Environment environment, QObject* parent)
    : QObject(parent)
    , m_environment(std::move(environment))
{
    // The recorded statuses are loaded here, so they are in place before the first examination.
    charger();
}

Veille& Veille::shared()
{
    static Veille* instance = new Veille; // lives for the whole process
    return *instance;
}

void Veille::setAutorisee(bool value)
{
    // autoriseeChanged is emitted only on an actual change.
    if (m_autorisee == value) {
        return;
    }
    m_autorisee = value;
    Q_EMIT autoriseeChanged();
}

QCoro::Task<> Veille::demanderAutorisation()
{
    // Without a centre, the permission drops to false and nothing is asked.
    NotificationCentre* centre = Notifier::centre();
    if (!centre) {
        setAutorisee(false);
        co_return;
    }
    // Both guards are checked inside each question and after each resumption, because the watcher
    // or the centre can be destroyed while the coroutine waits.
    const QPointer<Veille> self(this);
    const QPointer<NotificationCentre> guard(centre);
    // Awaited as a local: GCC 12 mishandles temporaries holding captures inside a co_await expression.
    Answer<AuthorizationStatus> statusAnswer([guard](std::function<void(AuthorizationStatus)> reply) {
        if (guard) {
            guard->authorizationStatus(std::move(reply));
        }
    });
    const AuthorizationStatus status = co_await statusAnswer;
    if (!self) {
        co_return;
    }
    // authorized and provisional allow posting, notDetermined asks the user and takes the answer,
    // and denied and ephemeral forbid posting.
    switch (status) {
    case AuthorizationStatus::authorized:
    case AuthorizationStatus::provisional:
        setAutorisee(true);
        break;
    case AuthorizationStatus::notDetermined: {
        Answer<bool> grantAnswer([guard](std::function<void(bool)> reply) {
            if (guard) {
                guard->requestAuthorization(std::move(reply));
            }
        });
        const bool granted = co_await grantAnswer;
        // self is checked again because the second question can also outlive the watcher.
        if (self) {
            setAutorisee(granted);
        }
        break;
    }
    case AuthorizationStatus::denied:
    case AuthorizationStatus::ephemeral:
        setAutorisee(false);
        break;
    }
}

void Veille::examiner(const QList<Site*>& sites)
{
    // Only monitored sites take part in the outage count and the certificate check. With none,
    // nothing is recorded or posted.
    QList<Site*> monitored;
    for (Site* site : sites) {
        if (site->isMonitored) {
            monitored.append(site);
        }
    }
    if (monitored.isEmpty()) {
        return;
    }
    qsizetype newOutages = 0;
    for (const Site* site : std::as_const(monitored)) {
        const SiteStatus status = site->status();
        const QString host = site->host();
        const auto recorded = m_etatPrecedent.constFind(host);
        // A host never recorded is stored without counting, even when down, so a site first met
        // down never counts as a new outage.
        if (recorded == m_etatPrecedent.constEnd()) {
            enregistrer(host, status);
        } else if (status == SiteStatus::down && *recorded != SiteStatus::down) {
            // Counted only at the second examination in a row that finds it down.
            if (!m_candidatesPanne.contains(host)) {
                // The first down finding leaves the recorded status unchanged, so the next
                // examination reaches this branch again. For example, with up, down, down, the
                // second down counts, clears the candidate and records down.
                m_candidatesPanne.insert(host);
                continue;
            }
            ++newOutages;
            m_candidatesPanne.remove(host);
            enregistrer(host, SiteStatus::down);
        } else if (status == SiteStatus::down) {
            // A host already recorded down stays down without being counted again.
            enregistrer(host, SiteStatus::down);
        } else {
            // Any other status drops a pending candidate, so an up between two downs restarts the
            // two-step count.
            m_candidatesPanne.remove(host);
            enregistrer(host, status);
        }
    }
    const qsizetype total = monitored.size();
    // The alert is collective only when new outages exceed half the monitored sites and number at
    // least three. 3 of 5 fires (3 > 2 and 3 > 2); 2 of 3 does not (2 is not above 2); 3 of 6 does
    // not (3 is not above 3).
    if (newOutages > total / 2 && newOutages > 2) {
        poster(pick(langue(),
                    QStringLiteral("Liaison locale suspecte"),
                    QStringLiteral("Local connection suspect"),
                    QStringLiteral("Conexión local sospechosa"),
                    QStringLiteral("Lokale Verbindung verdächtig")),
               numbers::format(pick(langue(),
                                    QStringLiteral("%d sites sur %d sont tombés en même temps : c'est probablement "
                                                   "votre connexion, pas vos serveurs. Aucune alerte individuelle "
                                                   "n'a été envoyée."),
                                    QStringLiteral("%d of %d sites went down at once: this is probably your "
                                                   "connection, not your servers. No individual alert was sent."),
                                    QStringLiteral("%d de %d sitios cayeron a la vez: probablemente sea su conexión, "
                                                   "no sus servidores. No se envió ninguna alerta individual."),
                                    QStringLiteral("%d von %d Websites fielen gleichzeitig aus: vermutlich Ihre "
                                                   "Verbindung, nicht Ihre Server. Es wurde keine Einzelmeldung "
                                                   "gesendet.")),
                               newOutages,
                               total),
               QStringLiteral("liaison"));
        // Returning here skips this examination's certificate check; the new outages stay recorded
        // as down.
        return;
    }
    for (const Site* site : std::as_const(monitored)) {
        const qint64 days = site->lastCertDays;
        // Negative days (unknown) and more than 15 days are skipped.
        if (days < 0 || days > certificateDays) {
            continue;
        }
        // The bucket number in the id lets the same host's certificate be announced again each
        // time its days fall into a lower bucket.
        const QString id =
            QStringLiteral("cert-") + site->host() + u'-' + QString::number(days / certificateBucketDays);
        if (m_majDejaSignalees.contains(id)) {
            continue;
        }
        m_majDejaSignalees.insert(id);
        poster(numbers::format(pick(langue(),
                                    QStringLiteral("Certificat de %@ bientôt expiré"),
                                    QStringLiteral("%@ certificate expiring"),
                                    QStringLiteral("Certificado de %@ por expirar"),
                                    QStringLiteral("Zertifikat von %@ läuft ab")),
                               site->name),
               numbers::format(pick(langue(),
                                    QStringLiteral("Il reste %d jours."),
                                    QStringLiteral("%d days left."),
                                    QStringLiteral("Quedan %d días."),
                                    QStringLiteral("Noch %d Tage.")),
                               days),
               id);
    }
}

void Veille::examinerMisesAJour(const QList<MiseAJourEnAttente>& misesAJour)
{
    for (const MiseAJourEnAttente& miseAJour : misesAJour) {
        // The id carries host, software and latest version, so each newer version is announced
        // once. The same triple is never announced twice while the process runs, since nothing
        // removes it.
        const QString id =
            QStringLiteral("maj-") + miseAJour.site->host() + u'-' + miseAJour.logiciel + u'-' + miseAJour.derniere;
        if (m_majDejaSignalees.contains(id)) {
            continue;
        }
        m_majDejaSignalees.insert(id);
        poster(numbers::format(pick(langue(),
                                    QStringLiteral("%@ : mise à jour disponible"),
                                    QStringLiteral("%@: update available"),
                                    QStringLiteral("%@: actualización disponible"),
                                    QStringLiteral("%@: Update verfügbar")),
                               miseAJour.logiciel),
               miseAJour.site->name + QStringLiteral(" · ") + miseAJour.installee + QStringLiteral(" → ")
                   + miseAJour.derniere,
               id);
    }
}

void Veille::examinerContenu(const QList<Site*>& sites)
{
    for (const Site* site : sites) {
        if (!site->isMonitored) {
            continue;
        }
        const QString host = site->host();
        // A down site counts as cleared, like one without an error. For example, error, down,
        // error posts the notice twice.
        if (site->contentError.isEmpty() || site->status() == SiteStatus::down) {
            m_contenuSignale.remove(host); // a later failure is announced again
            continue;
        }
        if (m_contenuSignale.contains(host)) {
            continue;
        }
        m_contenuSignale.insert(host);
        poster(numbers::format(pick(langue(),
                                    QStringLiteral("Suivi de contenu en panne : %@"),
                                    QStringLiteral("Content tracking down: %@"),
                                    QStringLiteral("Seguimiento de contenido caído: %@"),
                                    QStringLiteral("Inhalts-Überwachung ausgefallen: %@")),
                               site->name),
               site->contentError,
               QStringLiteral("contenu.") + host);
    }
}

void Veille::examinerSauvegarde()
{
    const AppSettings& settings = AppSettings::shared();
    // Each backup kind keeps one flag, set when its notice is posted and reset once it is no
    // longer late. Each late spell therefore gives one notice.
    if (!settings.backupEnRetard()) {
        m_sauvegardeSignalee = false;
    } else if (!m_sauvegardeSignalee) {
        m_sauvegardeSignalee = true;
        poster(pick(langue(),
                    QStringLiteral("Sauvegarde en retard"),
                    QStringLiteral("Backup overdue"),
                    QStringLiteral("Copia de seguridad atrasada"),
                    QStringLiteral("Sicherung überfällig")),
               pick(langue(),
                    QStringLiteral("La fréquence que vous avez fixée est dépassée."),
                    QStringLiteral("The frequency you set has been exceeded."),
                    QStringLiteral("Se ha superado la frecuencia que fijó."),
                    QStringLiteral("Die von Ihnen festgelegte Häufigkeit wurde überschritten.")),
               QStringLiteral("sauvegarde"));
    }

    if (!settings.xcodeBackupEnRetard()) {
        m_sauvegardeXcodeSignalee = false;
        return;
    }
    if (m_sauvegardeXcodeSignalee) {
        return;
    }
    m_sauvegardeXcodeSignalee = true;
    // The stamp is compared with seconds since 1970. For example, a difference of 259,300 seconds
    // gives 3 whole days.
    const double last = settings.lastXcodeBackupAt();
    // No stamp means never: an age counted from 1970 would be nonsense.
    const std::optional<qint64> age = last <= 0 ? std::nullopt : wholeDays(dates::secondsSince1970(now()) - last);
    // An age that wholeDays rejects also falls back to the never-backed-up text.
    const QString body = age ? numbers::format(pick(langue(),
                                                    QStringLiteral("Les bundles des dépôts datent de %d jours. Apps "
                                                                   "Xcode → Sauvegarder."),
                                                    QStringLiteral("The repository bundles are %d days old. Xcode "
                                                                   "Apps → Back up."),
                                                    QStringLiteral("Los paquetes de los repositorios tienen %d días. "
                                                                   "Apps Xcode → Copia."),
                                                    QStringLiteral("Die Repository-Bundles sind %d Tage alt. "
                                                                   "Xcode-Apps → Sichern.")),
                                               *age)
                             : pick(langue(),
                                    QStringLiteral("Les bundles des dépôts n'ont encore jamais été sauvegardés. Apps "
                                                   "Xcode → Sauvegarder."),
                                    QStringLiteral("The repository bundles have never been backed up. Xcode Apps → "
                                                   "Back up."),
                                    QStringLiteral("Los paquetes de los repositorios nunca se han copiado. Apps Xcode "
                                                   "→ Copia."),
                                    QStringLiteral("Die Repository-Bundles wurden noch nie gesichert. Xcode-Apps → "
                                                   "Sichern."));
    poster(pick(langue(),
                QStringLiteral("Dépôts non sauvegardés"),
                QStringLiteral("Repositories not backed up"),
                QStringLiteral("Repositorios sin copia"),
                QStringLiteral("Repositories ohne Sicherung")),
           body,
           QStringLiteral("sauvegarde.xcode"));
}

void Veille::examinerSauvegardesServeur(const QList<Fournisseur*>& fournisseurs)
{
    for (const Fournisseur* fournisseur : fournisseurs) {
        if (!fournisseur->aCpanel() || text::trimmingWhiteSpace(fournisseur->hoteCpanel).isEmpty()) {
            continue; // not examined: its memory stays as it was
        }
        // The memory is keyed by nom, so providers sharing a name share one mark.
        const QString& nom = fournisseur->nom;
        QString corps;
        // A provider with no recorded backup always counts as old.
        if (!fournisseur->derniereSauvegarde) {
            corps = numbers::format(pick(langue(),
                                         QStringLiteral("%@ : aucune sauvegarde globale n'a encore été lancée."),
                                         QStringLiteral("%@: no full backup has been run yet."),
                                         QStringLiteral("%@: aún no se ha lanzado ninguna copia completa."),
                                         QStringLiteral("%@: es wurde noch keine Komplettsicherung gestartet.")),
                                    nom);
        } else {
            // For example, a backup 40 days ago gives 3,456,000 seconds, which is past the
            // 2,678,400 limit, and the text says 40 days. A recent backup clears the mark, so a
            // later ageing is announced again.
            const qint64 seconds = fournisseur->derniereSauvegarde->msecsTo(now()) / 1000;
            if (seconds < oldServerBackupSeconds) {
                m_sauvegardesServeurSignalees.remove(nom);
                continue;
            }
            corps = numbers::format(pick(langue(),
                                         QStringLiteral("%@ : dernière sauvegarde globale il y a %d jours."),
                                         QStringLiteral("%@: last full backup %d days ago."),
                                         QStringLiteral("%@: última copia completa hace %d días."),
                                         QStringLiteral("%@: letzte Komplettsicherung vor %d Tagen.")),
                                    nom,
                                    seconds / secondsInADay);
        }
        // The body is built before this test, but an already announced provider is skipped even as
        // its days grow.
        if (m_sauvegardesServeurSignalees.contains(nom)) {
            continue;
        }
        m_sauvegardesServeurSignalees.insert(nom);
        poster(pick(langue(),
                    QStringLiteral("Sauvegarde serveur ancienne"),
                    QStringLiteral("Server backup is old"),
                    QStringLiteral("Copia del servidor antigua"),
                    QStringLiteral("Server-Sicherung veraltet")),
               corps,
               QStringLiteral("sauvegarde.serveur.") + nom);
    }
}

void Veille::examinerBoites(const QMap<QString, QString>& erreurs)
{
    for (auto it = erreurs.constBegin(); it != erreurs.constEnd(); ++it) {
        // Each failing address is announced once, with the error text of that first time.
        if (m_boitesSignalees.contains(it.key())) {
            continue;
        }
        m_boitesSignalees.insert(it.key());
        poster(numbers::format(pick(langue(),
                                    QStringLiteral("Boîte injoignable : %@"),
                                    QStringLiteral("Mailbox unreachable: %@"),
                                    QStringLiteral("Buzón inaccesible: %@"),
                                    QStringLiteral("Postfach nicht erreichbar: %@")),
                               it.key()),
               it.value(),
               QStringLiteral("boite.") + it.key());
    }
    // An address no longer failing is forgotten, so a later failure is announced again.
    for (auto it = m_boitesSignalees.begin(); it != m_boitesSignalees.end();) {
        if (erreurs.contains(*it)) {
            ++it;
        } else {
            // erase returns the following element, so the loop stays valid while removing.
            it = m_boitesSignalees.erase(it);
        }
    }
}

void Veille::poster(const QString& titre, const QString& corps, const QString& id)
{
    // The memory was updated before: a notice dropped here still counts as said.
    if (!m_autorisee) {
        return;
    }
    Notifier::envoyer(titre, corps, id, Notifier::Categorie::veille);
}

// Rewrites the whole map, statuses as their integer values, on every call. A failed write is only
// logged, and the in-memory status is kept.
void Veille::enregistrer(const QString& host, SiteStatus status)
{
    m_etatPrecedent.insert(host, status);
    QVariantMap stored;
    for (auto it = m_etatPrecedent.constBegin(); it != m_etatPrecedent.constEnd(); ++it) {
        stored.insert(it.key(), qint64(it.value()));
    }
    const Result<void> written = UserDefaults::standard().setValue(s_etatsKey, stored);
    if (!written) {
        qCWarning(lcMonitor).noquote()
            << QStringLiteral("Watcher statuses not written: %1").arg(written.errorMessage());
    }
}

void Veille::charger()
{
    const QVariant value = UserDefaults::standard().value(s_etatsKey);
    // Anything but a map leaves the memory empty.
    if (value.typeId() != QMetaType::QVariantMap) {
        return;
    }
    const QVariantMap stored = value.toMap();
    QMap<QString, SiteStatus> loaded;
    for (auto it = stored.constBegin(); it != stored.constEnd(); ++it) {
        const int type = it.value().typeId();
        // One value that is not an integer makes the whole record suspect.
        if (type != QMetaType::LongLong && type != QMetaType::Int) {
            return;
        }
        // Integers that fromRaw rejects are dropped one at a time, while a non-integer discards
        // the whole record.
        if (const std::optional<SiteStatus> status = siteStatus::fromRaw(it.value().toLongLong())) {
            loaded.insert(it.key(), *status);
        }
    }
    // Assigned only at the end, so an early return leaves m_etatPrecedent empty as constructed.
    m_etatPrecedent = loaded;
}

QDateTime Veille::now() const
{
    return m_environment.now ? m_environment.now() : QDateTime::currentDateTimeUtc();
}
