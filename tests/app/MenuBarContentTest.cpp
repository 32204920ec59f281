/*
 * Tests menuBarContent, which turns sites, a pending-update count, a backup-overdue flag, a
 * running-check flag and a language into a list of menu entries. Helpers build owned Site objects
 * from compact specs and pass raw pointers to the function. Entries are flattened to one string
 * each, so a whole menu compares as a string list. The tests cover which sites become rows and in
 * what order, the optional update and backup lines, and the action and site each entry carries.
 * They also check that only the check command is disabled during a run, and the texts in each
 * language.
 */
#include "app/menubar/MenuBarContent.h"

#include "model/sites/Site.h"

#include <gtest/gtest.h>
#include <memory>
#include <vector>

namespace
{
// Compact description of one site: name, address, whether it is monitored, and the raw value
// written to lastStatusRaw.
struct SiteSpec
{
    const char* name;
    const char* url;
    bool monitored;
    qint64 raw;
};

// The vector owns the sites; it must outlive every pointer taken from it by pointers() and handed
// to menuBarContent.
std::vector<std::unique_ptr<Site>> makeSites(std::initializer_list<SiteSpec> specs)
{
    std::vector<std::unique_ptr<Site>> sites;
    for (const SiteSpec& spec : specs) {
        auto site = std::make_unique<Site>();
        site->name = QString::fromUtf8(spec.name);
        site->urlString = QString::fromUtf8(spec.url);
        site->isMonitored = spec.monitored;
        site->lastStatusRaw = spec.raw;
        sites.push_back(std::move(site));
    }
    return sites;
}

// Non-owning pointers in store order, valid only while the vector passed in is alive.
QList<Site*> pointers(const std::vector<std::unique_ptr<Site>>& sites)
{
    QList<Site*> list;
    for (const auto& site : sites) {
        list.append(site.get());
    }
    return list;
}

// One line per entry: "---" for a separator, else "[symbol] text", with "(off)" when disabled.
QStringList lines(const MenuBarContent& content)
{
    QStringList out;
    for (const MenuBarEntry& entry : content.entries) {
        if (entry.separator) {
            out.append(QStringLiteral("---"));
            continue;
        }
        // An entry with no symbol shows its bare text, as the command lines such as Quitter do.
        QString line = entry.symbol.isEmpty() ? entry.text : QStringLiteral("[%1] %2").arg(entry.symbol, entry.text);
        if (!entry.enabled) {
            line += QStringLiteral(" (off)");
        }
        out.append(line);
    }
    return out;
}

// Appends the given lines after head; for example, three summary lines plus the five command lines
// give an eight-line menu.
QStringList tail(const QStringList& head, std::initializer_list<const char*> rest)
{
    QStringList all = head;
    for (const char* line : rest) {
        all.append(QString::fromUtf8(line));
    }
    return all;
}
} // namespace

TEST(MenuBarContent, SummaryRowsFollowMonitoredStatusAndTheOptionalLines)
{
    // The fixed ending of every menu here: separator, check now, open the app, separator, quit.
    const QStringList commands{QStringLiteral("---"),
                               QStringLiteral("Vérifier maintenant"),
                               QStringLiteral("Ouvrir Varnetholm"),
                               QStringLiteral("---"),
                               QStringLiteral("Quitter")};
    struct Case
    {
        const char* name;
        std::initializer_list<SiteSpec> sites;
        qsizetype updates;
        bool overdue;
        QStringList expected;
    };
    // From these cases: a monitored site with raw 3 gives an outage row and raw 2 a warning row.
    // Raw 1, 0, -1 and 7 give no row, and unmonitored sites never do. The row shows the URL's host
    // with its case kept, dropping scheme, port and path; an unparsable address is shown whole.
    // Tout va bien appears only when there is no row. A non-zero update count adds a separator and
    // an update line, and the overdue line follows it without a separator.
    const Case cases[] = {
        {"A down, B warning, C unmonitored, D raw 7, backup overdue",
         {{"A", "https://a.example/x", true, 3},
          {"B", "https://b.example", true, 2},
          {"C", "https://c.example", false, 3},
          {"D", "https://d.example", true, 7}},
         0,
         true,
         tail({QStringLiteral("[exclamationmark.octagon.fill] A — a.example"),
               QStringLiteral("[exclamationmark.triangle.fill] B — b.example"),
               QStringLiteral("[externaldrive.badge.exclamationmark] Sauvegarde en retard")},
              {"---", "Vérifier maintenant", "Ouvrir Varnetholm", "---", "Quitter"})},
        {"no site at all",
         {},
         0,
         false,
         QStringList{QStringLiteral("[checkmark.circle.fill] Tout va bien")} + commands},
        {"ok, unknown, unmonitored down and an out-of-range status",
         {{"Ok", "https://ok.example", true, 1},
          {"New", "https://new.example", true, 0},
          {"Off", "https://off.example", false, 3},
          {"Odd", "https://odd.example", true, -1}},
         0,
         false,
         QStringList{QStringLiteral("[checkmark.circle.fill] Tout va bien")} + commands},
        {"warnings and outages keep the store's order, outages first",
         {{"W1", "https://w1.example", true, 2},
          {"D1", "https://d1.example", true, 3},
          {"W2", "notaurl", true, 2},
          {"D2", "http://D2.Example:8080/", true, 3}},
         0,
         false,
         tail({QStringLiteral("[exclamationmark.octagon.fill] D1 — d1.example"),
               QStringLiteral("[exclamationmark.octagon.fill] D2 — D2.Example"),
               QStringLiteral("[exclamationmark.triangle.fill] W1 — w1.example"),
               QStringLiteral("[exclamationmark.triangle.fill] W2 — notaurl")},
              {"---", "Vérifier maintenant", "Ouvrir Varnetholm", "---", "Quitter"})},
        {"three pending updates and an overdue backup",
         {},
         3,
         true,
         tail({QStringLiteral("[checkmark.circle.fill] Tout va bien"),
               QStringLiteral("---"),
               QStringLiteral("[arrow.down.circle.fill] Tout mettre à jour (3)"),
               QStringLiteral("[externaldrive.badge.exclamationmark] Sauvegarde en retard")},
              {"---", "Vérifier maintenant", "Ouvrir Varnetholm", "---", "Quitter"})},
        {"a large count is written in full",
         {},
         1234,
         false,
         tail({QStringLiteral("[checkmark.circle.fill] Tout va bien"),
               QStringLiteral("---"),
               QStringLiteral("[arrow.down.circle.fill] Tout mettre à jour (1234)")},
              {"---", "Vérifier maintenant", "Ouvrir Varnetholm", "---", "Quitter"})},
    };
    // Each case builds its own sites, which stay alive through the call that uses their pointers.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto sites = makeSites(c.sites);
        // The running flag is false, so no command is marked (off) in these expectations.
        EXPECT_EQ(lines(menuBarContent(pointers(sites), c.updates, c.overdue, false, Language::fr)), c.expected);
    }
}

// With sites A and B, 2 updates and an overdue backup, the non-separator entries are A, B, the
// update line, the backup line, check, open and quit.
TEST(MenuBarContent, EntriesCarryTheirActionsAndSites)
{
    const auto sites = makeSites({{"A", "https://a.example", true, 3}, {"B", "https://b.example", true, 2}});
    const MenuBarContent content = menuBarContent(pointers(sites), 2, true, false, Language::fr);
    QList<MenuBarAction> actions;
    QList<Site*> rowSites;
    for (const MenuBarEntry& entry : content.entries) {
        if (!entry.separator) {
            actions.append(entry.action);
            rowSites.append(entry.site);
        }
    }
    // The update and backup lines open the app rather than acting on their own, and only the site
    // rows open a site.
    EXPECT_EQ(actions,
              (QList<MenuBarAction>{MenuBarAction::ouvrirSite,
                                    MenuBarAction::ouvrirSite,
                                    MenuBarAction::ouvrirApp,
                                    MenuBarAction::ouvrirApp,
                                    MenuBarAction::verifier,
                                    MenuBarAction::ouvrirApp,
                                    MenuBarAction::quitter}));
    // Only the two site rows carry a site pointer; all other rows carry nullptr.
    EXPECT_EQ(rowSites, (QList<Site*>{sites[0].get(), sites[1].get(), nullptr, nullptr, nullptr, nullptr, nullptr}));
}

TEST(MenuBarContent, CheckNowIsDisabledWhileACheckRuns)
{
    // Both values are tried, so the enabled state must track the flag in both directions.
    for (const bool running : {false, true}) {
        SCOPED_TRACE(running);
        const MenuBarContent content = menuBarContent({}, 0, false, running, Language::fr);
        int checks = 0;
        for (const MenuBarEntry& entry : content.entries) {
            if (entry.action == MenuBarAction::verifier) {
                ++checks;
                EXPECT_EQ(entry.enabled, !running);
            } else if (!entry.separator) {
                // While a check runs, every other non-separator entry stays enabled.
                EXPECT_TRUE(entry.enabled) << entry.text.toStdString(); // the menu stays usable
            }
        }
        // Exactly one entry carries the verifier action, whatever the running flag.
        EXPECT_EQ(checks, 1);
    }
}

TEST(MenuBarContent, TextsInEachLanguage)
{
    struct Case
    {
        Language language;
        QStringList expected;
    };
    const Case cases[] = {
        {Language::en,
         {QStringLiteral("[checkmark.circle.fill] All good"),
          QStringLiteral("---"),
          QStringLiteral("[arrow.down.circle.fill] Update all (2)"),
          QStringLiteral("[externaldrive.badge.exclamationmark] Backup overdue"),
          QStringLiteral("---"),
          QStringLiteral("Check now (off)"),
          QStringLiteral("Open Varnetholm"),
          QStringLiteral("---"),
          QStringLiteral("Quit")}},
        {Language::es,
         {QStringLiteral("[checkmark.circle.fill] Todo bien"),
          QStringLiteral("---"),
          QStringLiteral("[arrow.down.circle.fill] Actualizar todo (2)"),
          QStringLiteral("[externaldrive.badge.exclamationmark] Copia de seguridad atrasada"),
          QStringLiteral("---"),
          QStringLiteral("Verificar ahora (off)"),
          QStringLiteral("Abrir Varnetholm"),
          QStringLiteral("---"),
          QStringLiteral("Salir")}},
        {Language::de,
         {QStringLiteral("[checkmark.circle.fill] Alles gut"),
          QStringLiteral("---"),
          QStringLiteral("[arrow.down.circle.fill] Alle aktualisieren (2)"),
          QStringLiteral("[externaldrive.badge.exclamationmark] Sicherung überfällig"),
          QStringLiteral("---"),
          QStringLiteral("Jetzt prüfen (off)"),
          QStringLiteral("Varnetholm öffnen"),
          QStringLiteral("---"),
          QStringLiteral("Beenden")}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(language::rawValue(c.language).toStdString());
        // Two updates, an overdue backup and a running check, so every optional line appears and
        // the check command is marked (off) in each language.
        EXPECT_EQ(lines(menuBarContent({}, 2, true, true, c.language)), c.expected);
    }
}
