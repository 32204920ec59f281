/*
 * Sequences the monitoring engine's passes as coroutines over a model context, with every outside
 * service supplied in a Services value that app() fills from the shared instances. Passes that
 * await put the context into a QPointer, and they stop at the next step if it was destroyed during
 * a suspension. startup runs demanderAutorisation, releverVersions, then examinerSauvegardes, and
 * cycle runs examinerSauvegardes then releverPeriodique. runFollowUp refreshes content, merges
 * server reports, saves, then runs recuperer.
 */
#include "monitor/EnginePasses.h"

#include "console/Console.h"
#include "hosting/providers/Fournisseur.h"
#include "mailbox/MailboxStore.h"
#include "model/Enregistrer.h"
#include "model/sites/ContentKind.h"
#include "model/sites/Site.h"
#include "model/vault/Credential.h"
#include "model/vault/CredentialKind.h"
#include "monitor/ContentProbe.h"
#include "monitor/Monitor.h"
#include "monitor/Veille.h"
#include "monitor/versions/DernieresVersions.h"
#include "monitor/versions/MisesAJour.h"
#include "platform/store/ModelContext.h"
#include "platform/store/Query.h"

#include <QPointer>

namespace
{
QList<Fournisseur*> fournisseurs(store::ModelContext& context)
{
    return context.fetch(store::Query<Fournisseur>());
}
} // namespace

EnginePasses::EnginePasses(Services services)
    : m_services(std::move(services))
{
    // Q_ASSERT_X checks only in debug builds. now is the one member left unchecked; when it is
    // empty, ContentProbe uses the system time.
    Q_ASSERT_X(m_services.veille && m_services.dernieres && m_services.boites && m_services.console && m_services.clock,
               "EnginePasses",
               "every service is required");
}

// Only the clock comes from the caller, and the object keeps its address, so the clock must
// outlive the object.
std::unique_ptr<EnginePasses> EnginePasses::app(Clock& clock)
{
    Services services;
    services.veille = &Veille::shared();
    services.dernieres = &DernieresVersions::shared();
    services.boites = &MailboxStore::shared();
    services.console = &Console::shared();
    services.clock = &clock;
    return std::make_unique<EnginePasses>(std::move(services));
}

QCoro::Task<> EnginePasses::startup(store::ModelContext& contextRef)
{
    // QPointer needs the context to be a QObject, and it turns null if the context is destroyed
    // while this coroutine is suspended.
    const QPointer<store::ModelContext> context(&contextRef);
    QCoro::Task<> asking = m_services.veille->demanderAutorisation();
    co_await asking;
    if (!context) {
        co_return;
    }
    QCoro::Task<> versions = releverVersions(*context);
    co_await versions;
    if (!context) {
        co_return;
    }
    QCoro::Task<> backups = examinerSauvegardes(*context);
    co_await backups;
}

QCoro::Task<> EnginePasses::cycle(store::ModelContext& contextRef)
{
    const QPointer<store::ModelContext> context(&contextRef);
    // The first step dereferences the context without a check, so the context must be alive when
    // cycle is called.
    QCoro::Task<> backups = examinerSauvegardes(*context);
    co_await backups;
    if (!context) {
        co_return;
    }
    QCoro::Task<> periodic = releverPeriodique(*context);
    co_await periodic;
}

QCoro::Task<> EnginePasses::runFollowUp(QList<Site*> sites, store::ModelContext& contextRef)
{
    const QPointer<store::ModelContext> context(&contextRef);
    QCoro::Task<> content = ContentProbe::refreshAll(sites, {m_services.clock, m_services.now});
    co_await content;
    if (!context) {
        co_return;
    }
    QCoro::Task<> report = Monitor::fusionnerReleveServeur(sites, m_services.clock);
    co_await report;
    if (!context) {
        co_return;
    }
    // Saves once content and server reports have both been written into the sites.
    VRN_ENREGISTRER(*context);
    QCoro::Task<> latest = m_services.dernieres->recuperer();
    co_await latest;
}

// Runs every examination synchronously before its only co_return; the context is read only to
// fetch the Fournisseur list.
QCoro::Task<> EnginePasses::runExamination(QList<Site*> sites, store::ModelContext& context)
{
    Veille& veille = *m_services.veille;
    veille.examiner(sites);
    veille.examinerMisesAJour(MisesAJour::enAttente(sites, *m_services.dernieres));
    veille.examinerContenu(sites);
    veille.examinerSauvegarde();
    veille.examinerSauvegardesServeur(fournisseurs(context));
    co_return;
}

QCoro::Task<> EnginePasses::checkFollowUp(Site* site, store::ModelContext& contextRef)
{
    const QPointer<store::ModelContext> context(&contextRef);
    // Any stored kind but "none", an unknown value included, refreshes.
    if (site->contentKindRaw != qint64(ContentKind::none)) {
        QCoro::Task<> content = ContentProbe::refresh(site, {m_services.clock, m_services.now});
        co_await content;
        // The site itself may have been deleted during the refresh, so isAlive() is checked as
        // well as the context.
        if (!context || !site->isAlive()) {
            co_return;
        }
    }
    QCoro::Task<> report = Monitor::fusionnerReleveServeur({site}, m_services.clock);
    co_await report;
}

QCoro::Task<> EnginePasses::releverVersions(store::ModelContext& contextRef)
{
    const QPointer<store::ModelContext> context(&contextRef);
    // All sites of the context, monitored or not.
    const QList<Site*> sites = context->fetch(store::Query<Site>());
    if (sites.isEmpty()) {
        co_return; // not even the latest versions
    }
    QCoro::Task<> latest = m_services.dernieres->recuperer();
    co_await latest;
    if (!context) {
        co_return;
    }
    QCoro::Task<> report = Monitor::fusionnerReleveServeur(sites, m_services.clock);
    co_await report;
    if (!context) {
        co_return;
    }
    VRN_ENREGISTRER(*context);
}

QCoro::Task<> EnginePasses::examinerSauvegardes(store::ModelContext& context)
{
    // Nothing here awaits, so no QPointer is needed.
    m_services.veille->examinerSauvegarde();
    m_services.veille->examinerSauvegardesServeur(fournisseurs(context));
    co_return;
}

QCoro::Task<> EnginePasses::releverPeriodique(store::ModelContext& context)
{
    // Only credentials whose kindRaw equals the email kind.
    const QList<Credential*> emails = context.fetch(
        store::Query<Credential>().where(&Credential::kindRaw, store::Op::equal, qint64(CredentialKind::email)));
    m_services.boites->rafraichirEnFond(emails);
    // The errors left by earlier cycles: the refresh just started has not run yet.
    m_services.veille->examinerBoites(m_services.boites->erreurs());
    // chargerResume is called with true, and it is the only awaited step of this pass.
    QCoro::Task<> summary = m_services.console->chargerResume(true);
    co_await summary;
}
