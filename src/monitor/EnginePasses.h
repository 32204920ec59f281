#pragma once

#include "monitor/MonitorPasses.h"

#include <QDateTime>

#include <functional>
#include <memory>

class Clock;
class Console;
class DernieresVersions;
class MailboxStore;
class Veille;

// The monitor's passes wired to the engine and the app: the watcher, the latest versions, the content probe,
// the server version report, the mailbox refresh and the console summary. None of them throws or reports
// back; each service keeps its own failures.
class EnginePasses final : public MonitorPasses
{
public:
    /// The services the passes call; all required, each must outlive the passes.
    struct Services
    {
        Veille* veille = nullptr;
        DernieresVersions* dernieres = nullptr;
        MailboxStore* boites = nullptr;
        Console* console = nullptr;
        Clock* clock = nullptr;         // the content probe's pause and every request's time limit
        std::function<QDateTime()> now; // stamped on refreshed content; the system's when empty
    };

    explicit EnginePasses(Services services);

    /// The passes on the app's shared services, timed on `clock` (which must outlive them).
    static std::unique_ptr<EnginePasses> app(Clock& clock);

    QCoro::Task<> startup(store::ModelContext& context) override;
    QCoro::Task<> cycle(store::ModelContext& context) override;
    QCoro::Task<> runFollowUp(QList<Site*> sites, store::ModelContext& context) override;
    QCoro::Task<> runExamination(QList<Site*> sites, store::ModelContext& context) override;
    QCoro::Task<> checkFollowUp(Site* site, store::ModelContext& context) override;

    /// Start-up only: with at least one site in the store, the latest versions, then the server version
    /// report over every site, then a save.
    QCoro::Task<> releverVersions(store::ModelContext& context);
    /// The late app and Xcode backups, then the cPanel accounts' backups.
    QCoro::Task<> examinerSauvegardes(store::ModelContext& context);
    /// Every cycle: starts the mailbox refresh of the e-mail entries, reports the errors earlier refreshes
    /// left, then reloads the console summary.
    QCoro::Task<> releverPeriodique(store::ModelContext& context);

private:
    Services m_services;
};
