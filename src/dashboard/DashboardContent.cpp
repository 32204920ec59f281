/*
 * Turns the app's sites, backups, hosting providers, contacts, mailbox, development sites and
 * update counts into the dashboard's header, tiles and cards, each label picked by language.
 * dashboardAggregates walks the sites once and sorts the monitored ones into online, alert,
 * certificate and content lists, with a mean response time and the latest check. dashboardContent
 * then builds the header and a fixed sequence of tiles from those aggregates and from the sources.
 * Last, it asks the tableau functions for the cards. tuileSauvegarde shapes every backup tile,
 * turning a seconds-since-epoch stamp into a date and an age in whole days. Each call builds a
 * fresh result from the sources it is given.
 */
#include "dashboard/DashboardContent.h"

#include "dev/DevSite.h"
#include "hosting/providers/Fournisseur.h"
#include "model/sites/Site.h"
#include "model/vault/Credential.h"
#include "platform/ui/theme/Theme.h"

#include <QTimeZone>

#include <algorithm>
#include <cmath>
#include <limits>

namespace
{
// A certificate with 0 to 30 days left counts as expiring soon.
constexpr qint64 dashboardCertDaysLimit = 30;
// Thirty days of 86,400 seconds each; a server backup older than this is overdue.
constexpr qint64 dashboardOverdueSeconds = 2592000; // 30 days
// A development site counts as finished when its etatRaw equals this value.
constexpr qint64 dashboardDevSiteFinished = 2;
// Shown in place of a value that is missing or zero.
const QString dashboardDash = QStringLiteral("\u2014");

QString dashboardCount(qsizetype count)
{
    return QString::number(count);
}

KPITile::Fields
dashboardFields(const QString& title, const QString& value, const QString& symbol, const ThemeColor& tint)
{
    // The last two fields start as false and empty; callers that need them set alarme and detail
    // afterwards.
    return KPITile::Fields{title, value, symbol, tint, false, QString()};
}
} // namespace

// Only monitored sites count anywhere in the result. The alerts list holds the down sites first,
// then the warn sites, so the first alert is a down site whenever one exists.
DashboardAggregates dashboardAggregates(const QList<Site*>& sites)
{
    DashboardAggregates result;
    qint64 sum = 0;
    qint64 counted = 0;
    QList<Site*> warn;
    for (Site* site : sites) {
        if (!site->isMonitored) {
            continue;
        }
        result.monitored.append(site);
        const SiteStatus status = site->status();
        if (status == SiteStatus::ok) {
            result.online.append(site);
        } else if (status == SiteStatus::down) {
            result.alerts.append(site);
        } else if (status == SiteStatus::warn) {
            warn.append(site);
        }
        // Only counts from 0 to 30 inclusive qualify; a negative count is left out.
        if (site->lastCertDays >= 0 && site->lastCertDays <= dashboardCertDaysLimit) {
            result.certsSoon.append(site);
        }
        // A content error on a site that is down is not listed here, since that site is already
        // among the alerts.
        if (!site->contentError.isEmpty() && status != SiteStatus::down) {
            result.contenuEnPanne.append(site);
        }
        if (site->lastResponseMs > 0) {
            // A sum past the range would need billions of sites answering in geological time: saturate.
            sum = site->lastResponseMs > std::numeric_limits<qint64>::max() - sum ? std::numeric_limits<qint64>::max()
                                                                                  : sum + site->lastResponseMs;
            ++counted;
        }
        // Keeps the latest lastCheckedAt seen; sites with none are skipped, and lastCheck stays
        // empty if no site has one.
        if (site->lastCheckedAt && (!result.lastCheck || *site->lastCheckedAt > *result.lastCheck)) {
            result.lastCheck = site->lastCheckedAt;
        }
    }
    // Warn sites are appended after the loop so they follow every down site.
    result.alerts.append(warn);
    // An integer mean, truncated: 100 ms and 151 ms give 251 / 2 = 125. It is zero when no site
    // reported a positive time.
    result.avgMs = counted > 0 ? sum / counted : 0;
    return result;
}

qint64 dashboardElapsedDays(double quand, const QDateTime& now)
{
    // Zero, negative values and NaN all fail this test and give -1, meaning no age.
    if (!(quand > 0)) { // NaN and never
        return -1;
    }
    // Seconds elapsed, truncated toward zero. With now at 1,000,000 s and quand at 827,200 s this
    // gives 172,800 s, and 172,800 / 86,400 gives 2 days.
    const double seconds = std::trunc(double(now.toMSecsSinceEpoch()) / 1000.0 - quand);
    // Convert with saturation: a stamp of 1e300 would overflow a plain cast.
    constexpr double limit = 9.0e18;
    // 9e18 lies just inside qint64's range, so out-of-range or infinite values clamp to plus or
    // minus 9e18 instead of overflowing the cast.
    const qint64 whole = seconds >= limit ? qint64(limit) : seconds <= -limit ? -qint64(limit) : qint64(seconds);
    // Integer division truncates toward zero, so a stamp up to a day in the future gives 0 and one
    // further ahead gives a negative count.
    return whole / 86400;
}

DashboardTile tuileSauvegarde(const QString& key,
                              const QString& title,
                              const QString& symbol,
                              double quand,
                              bool retard,
                              SidebarItem destination,
                              const QDateTime& now,
                              Language language)
{
    // Stays at "never" unless the stamp is positive and finite.
    QString value = dashboardNever(language);
    if (quand > 0 && std::isfinite(quand)) {
        // The stamp is in seconds and QDateTime takes milliseconds; the cap keeps huge stamps
        // inside QDateTime's range.
        const double ms = std::min(quand * 1000.0, 8.0e15); // past year 250,000: QDateTime's range
        value = vrnDateSeule(QDateTime::fromMSecsSinceEpoch(qint64(ms), Qt::UTC), language);
    }
    const qint64 days = dashboardElapsedDays(quand, now);
    DashboardTile tile{key,
                       dashboardFields(title, value, symbol, retard ? Theme::down() : Theme::ok()),
                       QString(),
                       TileForm::sidebar,
                       nullptr,
                       std::move(destination)};
    // The same flag also chooses the tint above: down when late, ok otherwise.
    tile.fields.alarme = retard;
    // The age only shows for a past or present stamp: 2 days reads "2 d ago" in English and "il y
    // a 2 j" in French.
    if (days >= 0) {
        tile.fields.detail = pick(language,
                                  QStringLiteral("il y a %1 j"),
                                  QStringLiteral("%1 d ago"),
                                  QStringLiteral("hace %1 d"),
                                  QStringLiteral("vor %1 T"))
                                 .arg(days);
    }
    return tile;
}

// Among providers with cPanel, picks the one with the oldest last backup. A provider never backed
// up beats any dated one, and the first such provider wins. Returns null when no provider has
// cPanel.
Fournisseur* dashboardServerBackupProvider(const QList<Fournisseur*>& fournisseurs)
{
    Fournisseur* chosen = nullptr;
    for (Fournisseur* fournisseur : fournisseurs) {
        if (!fournisseur->aCpanel()) {
            continue;
        }
        if (!chosen) {
            chosen = fournisseur;
            continue;
        }
        // Once the chosen provider has no backup date, nothing later replaces it.
        if (!chosen->derniereSauvegarde) {
            continue; // never backed up: older than anything, and the first such wins
        }
        // A later provider with no date, or with a strictly older date, takes over; on equal dates
        // the earlier provider stays.
        if (!fournisseur->derniereSauvegarde || *fournisseur->derniereSauvegarde < *chosen->derniereSauvegarde) {
            chosen = fournisseur;
        }
    }
    return chosen;
}

QString dashboardTitle(Language language)
{
    return pick(language,
                QStringLiteral("Tableau de bord"),
                QStringLiteral("Dashboard"),
                QStringLiteral("Panel de control"),
                QStringLiteral("Übersicht"));
}

QString dashboardNever(Language language)
{
    return pick(language,
                QStringLiteral("jamais"),
                QStringLiteral("never"),
                QStringLiteral("nunca"),
                QStringLiteral("nie"));
}

DashboardContent dashboardContent(const DashboardSources& sources)
{
    DashboardContent content;
    const Language lang = sources.language;
    content.aggregates = dashboardAggregates(sources.sites);
    const DashboardAggregates& agg = content.aggregates;

    // For example, "Last check : " followed by the formatted latest check, or "never" when no
    // monitored site has been checked.
    content.header = pick(lang,
                          QStringLiteral("Dernière vérification"),
                          QStringLiteral("Last check"),
                          QStringLiteral("Última comprobación"),
                          QStringLiteral("Letzte Prüfung"))
                     + QStringLiteral(" : ")
                     + (agg.lastCheck ? vrnFormatted(*agg.lastCheck, lang) : dashboardNever(lang));
    // The label for the button that starts a check, in the chosen language.
    content.checkButton = pick(lang,
                               QStringLiteral("Vérifier maintenant"),
                               QStringLiteral("Check now"),
                               QStringLiteral("Comprobar ahora"),
                               QStringLiteral("Jetzt prüfen"));

    QList<DashboardTile>& tiles = content.tiles;

    // 1. Online sites.
    const bool allOnline = agg.online.size() == agg.monitored.size() && !agg.monitored.isEmpty();
    tiles.append({QStringLiteral("online"),
                  dashboardFields(pick(lang,
                                       QStringLiteral("Sites en ligne"),
                                       QStringLiteral("Sites online"),
                                       QStringLiteral("Sitios en línea"),
                                       QStringLiteral("Websites online")),
                                  dashboardCount(agg.online.size()) + QStringLiteral(" / ")
                                      + dashboardCount(agg.monitored.size()),
                                  QStringLiteral("antenna.radiowaves.left.and.right"),
                                  allOnline ? Theme::ok() : Theme::amber())});

    // 2. Alerts.
    {
        DashboardTile tile{QStringLiteral("alerts"),
                           dashboardFields(pick(lang,
                                                QStringLiteral("Alertes"),
                                                QStringLiteral("Alerts"),
                                                QStringLiteral("Alertas"),
                                                QStringLiteral("Warnungen")),
                                           dashboardCount(agg.alerts.size()),
                                           QStringLiteral("exclamationmark.triangle"),
                                           agg.alerts.isEmpty() ? Theme::ok() : Theme::amber())};
        // The detail names the first alert, a down site if there is one. A single alert makes the
        // tile open that site; two or more make it scroll to the incidents.
        if (!agg.alerts.isEmpty()) {
            tile.fields.alarme = true;
            tile.fields.detail = agg.alerts.first()->name;
            if (agg.alerts.size() == 1) {
                tile.form = TileForm::site;
                tile.site = agg.alerts.first();
            } else {
                tile.form = TileForm::scrollToIncidents;
            }
        }
        tiles.append(tile);
    }

    // 3. Certificates.
    {
        DashboardTile tile{QStringLiteral("certificates"),
                           dashboardFields(pick(lang,
                                                QStringLiteral("Certificats < 30 j"),
                                                QStringLiteral("Certificates < 30 d"),
                                                QStringLiteral("Certificados < 30 d"),
                                                QStringLiteral("Zertifikate < 30 T")),
                                           dashboardCount(agg.certsSoon.size()),
                                           QStringLiteral("lock.shield"),
                                           agg.certsSoon.isEmpty() ? Theme::horizon() : Theme::amber())};
        // Opens the site with the fewest days left; on equal days the earlier site in the list is
        // kept.
        if (!agg.certsSoon.isEmpty()) {
            Site* soonest = agg.certsSoon.first();
            for (Site* site : agg.certsSoon) {
                if (site->lastCertDays < soonest->lastCertDays) {
                    soonest = site;
                }
            }
            tile.form = TileForm::site;
            tile.site = soonest;
        }
        tiles.append(tile);
    }

    // 4. Mean response time.
    tiles.append({QStringLiteral("response"),
                  dashboardFields(pick(lang,
                                       QStringLiteral("Temps moyen"),
                                       QStringLiteral("Avg. response"),
                                       QStringLiteral("Tiempo medio"),
                                       QStringLiteral("Ø Antwortzeit")),
                                  agg.avgMs >= 1 ? QString::number(agg.avgMs) + QStringLiteral(" ms") : dashboardDash,
                                  QStringLiteral("speedometer"),
                                  Theme::sky())});

    // 5 to 7. Backups.
    tiles.append(tuileSauvegarde(QStringLiteral("vaultBackup"),
                                 pick(lang,
                                      QStringLiteral("Coffre"),
                                      QStringLiteral("Vault"),
                                      QStringLiteral("Caja fuerte"),
                                      QStringLiteral("Tresor")),
                                 QStringLiteral("key.fill"),
                                 sources.lastBackupAt,
                                 sources.backupEnRetard,
                                 SidebarItem::section(AppSection::settings),
                                 sources.now,
                                 lang));
    // Xcode repository backups lead to the apps section, while the vault backup before it leads to
    // the settings.
    tiles.append(tuileSauvegarde(QStringLiteral("xcodeBackup"),
                                 pick(lang,
                                      QStringLiteral("Dépôts Xcode"),
                                      QStringLiteral("Xcode repos"),
                                      QStringLiteral("Repos Xcode"),
                                      QStringLiteral("Xcode-Repos")),
                                 QStringLiteral("hammer.fill"),
                                 sources.lastXcodeBackupAt,
                                 sources.xcodeBackupEnRetard,
                                 SidebarItem::section(AppSection::apps),
                                 sources.now,
                                 lang));
    // Only added when some provider has cPanel, so the number of tiles can vary by one.
    if (Fournisseur* fournisseur = dashboardServerBackupProvider(sources.fournisseursGeres)) {
        double quand = 0;
        bool retard = true;
        // Without a backup date, quand stays 0, so the tile reads "never" with no age and is
        // marked overdue. With a date, a backup 31 days old is overdue and one 29 days old is not.
        if (fournisseur->derniereSauvegarde) {
            // The backup time is turned into seconds since the epoch, the unit tuileSauvegarde
            // expects.
            quand = double(fournisseur->derniereSauvegarde->toMSecsSinceEpoch()) / 1000.0;
            retard = fournisseur->derniereSauvegarde->secsTo(sources.now) > dashboardOverdueSeconds;
        }
        tiles.append(tuileSauvegarde(QStringLiteral("serverBackup"),
                                     fournisseur->nom,
                                     fournisseur->symbole(),
                                     quand,
                                     retard,
                                     SidebarItem::fournisseur(fournisseur->nom),
                                     sources.now,
                                     lang));
    }

    // 8. Contacts.
    {
        DashboardTile tile{
            QStringLiteral("contacts"),
            dashboardFields(pick(lang,
                                 QStringLiteral("Contacts"),
                                 QStringLiteral("Contacts"),
                                 QStringLiteral("Contactos"),
                                 QStringLiteral("Kontakte")),
                            sources.annuaireCount > 0 ? dashboardCount(sources.annuaireCount) : dashboardDash,
                            QStringLiteral("person.2.fill"),
                            Theme::horizon()),
            QString(),
            TileForm::sidebar,
            nullptr,
            SidebarItem::contacts()};
        // The tooltip shows the number of accounts next to the number of distinct people, for
        // example "12 accounts · 9 people".
        if (sources.annuaireCount > 0) {
            tile.tooltip = pick(lang,
                                QStringLiteral("%1 comptes · %2 personnes"),
                                QStringLiteral("%1 accounts · %2 people"),
                                QStringLiteral("%1 cuentas · %2 personas"),
                                QStringLiteral("%1 Konten · %2 Personen"))
                               .arg(sources.annuaireCount)
                               .arg(sources.personnesUniques);
        }
        tiles.append(tile);
    }

    // 9. Mailbox.
    {
        // The unread count only shows when some email credential's username holds an '@';
        // otherwise a dash shows, even with unread mail.
        const bool hasAddress =
            std::any_of(sources.fichesEmail.begin(), sources.fichesEmail.end(), [](const Credential* fiche) {
                return fiche->username.contains(QLatin1Char('@'));
            });
        tiles.append({QStringLiteral("mailbox"),
                      dashboardFields(QStringLiteral("Mailbox"),
                                      hasAddress ? QString::number(sources.totalNonLus) : dashboardDash,
                                      QStringLiteral("tray.full.fill"),
                                      sources.totalNonLus > 0 ? Theme::sky() : Theme::horizon()),
                      QString(),
                      TileForm::sidebar,
                      nullptr,
                      SidebarItem::mailbox()});
    }

    // 10. Development sites.
    {
        // Counts the development sites marked finished, for the "finished / total" value.
        const auto finished =
            std::count_if(sources.chantiers.begin(), sources.chantiers.end(), [](const DevSite* site) {
                return site->etatRaw == dashboardDevSiteFinished;
            });
        // With none at all the value is a dash and the tint amber. For example, 3 finished out of
        // 5 reads "3/5" in amber, and 5 out of 5 reads "5/5" in ok.
        const bool any = !sources.chantiers.isEmpty();
        tiles.append({QStringLiteral("devSites"),
                      dashboardFields(pick(lang,
                                           QStringLiteral("Chantiers"),
                                           QStringLiteral("Projects"),
                                           QStringLiteral("Obras"),
                                           QStringLiteral("Baustellen")),
                                      any ? dashboardCount(finished) + QLatin1Char('/')
                                                + dashboardCount(sources.chantiers.size())
                                          : dashboardDash,
                                      QStringLiteral("checklist"),
                                      any && finished == sources.chantiers.size() ? Theme::ok() : Theme::amber()),
                      QString(),
                      TileForm::sidebar,
                      nullptr,
                      SidebarItem::developpement()});
    }

    // 11. Updates.
    tiles.append({QStringLiteral("updates"),
                  dashboardFields(pick(lang,
                                       QStringLiteral("Mises à jour"),
                                       QStringLiteral("Updates"),
                                       QStringLiteral("Actualizaciones"),
                                       QStringLiteral("Updates")),
                                  dashboardCount(sources.misesAJour),
                                  QStringLiteral("arrow.down.circle"),
                                  sources.misesAJour > 0 ? Theme::amber() : Theme::ok()),
                  QString(),
                  TileForm::sidebar,
                  nullptr,
                  SidebarItem::section(AppSection::sites)});

    // 12. Xcode apps.
    {
        DashboardTile tile{QStringLiteral("xcodeApps"),
                           dashboardFields(pick(lang,
                                                QStringLiteral("Apps Xcode"),
                                                QStringLiteral("Xcode Apps"),
                                                QStringLiteral("Apps de Xcode"),
                                                QStringLiteral("Xcode-Apps")),
                                           sources.appsXcode > 0 ? dashboardCount(sources.appsXcode) : dashboardDash,
                                           QStringLiteral("hammer.fill"),
                                           sources.appsXcodeDirty > 0 ? Theme::amber() : Theme::sky()),
                           QString(),
                           TileForm::sidebar,
                           nullptr,
                           SidebarItem::section(AppSection::apps)};
        // The tooltip only appears when some Xcode apps have changes, which also turns the tile
        // amber.
        if (sources.appsXcodeDirty > 0) {
            tile.tooltip = pick(lang,
                                QStringLiteral("%1 avec modifications"),
                                QStringLiteral("%1 with changes"),
                                QStringLiteral("%1 con cambios"),
                                QStringLiteral("%1 mit Änderungen"))
                               .arg(sources.appsXcodeDirty);
        }
        tiles.append(tile);
    }

    // The cards are built after the tiles. The content-tracking card reuses the aggregates
    // computed at the start instead of walking the sites again.
    content.audience = tableau::audienceCard(sources);
    content.boites = tableau::mailboxCard(sources);
    content.sauvegardesServeur = tableau::sauvegardesServeurCard(sources);
    content.chantiers = tableau::chantiersCard(sources);
    content.misesAJour = tableau::misesAJourCard(sources);
    content.suiviContenu = tableau::contentTrackingCard(sources, agg);
    content.groupes = tableau::groupsCard(sources);
    return content;
}
