#include "app/startup/TachesDeLancement.h"

#include "app/AppLog.h"
#include "hosting/providers/Fournisseur.h"
#include "model/sites/Site.h"
#include "model/vault/Credential.h"
#include "model/vault/CredentialKind.h"
#include "platform/async/Detach.h"
#include "platform/async/EventLoopTurn.h"
#include "platform/store/ModelContext.h"

#include <QDialog>
#include <QEvent>
#include <QWidget>

#include <utility>

bool accueilNecessaire(qsizetype sites, qsizetype fournisseurs, qsizetype fichesEmail)
{
    return sites == 0 && fournisseurs == 0 && fichesEmail == 0;
}

namespace
{
QList<Credential*> fichesEmail(store::ModelContext& contexte)
{
    return contexte.fetch(
        store::Query<Credential>().where(&Credential::kindRaw, store::Op::equal, qint64(CredentialKind::email)));
}
} // namespace

TachesDeLancement::TachesDeLancement(QWidget& contenu, const AppServices& services, store::ModelContext& contexte)
    : QObject(&contenu)
    , m_contenu(contenu)
    , m_services(services)
    , m_contexte(contexte)
{
    contenu.installEventFilter(this);
}

bool TachesDeLancement::eventFilter(QObject* watched, QEvent* event)
{
    // A show the window system sends back (a window restored) is no new appearance of the content.
    if (watched == &m_contenu && event->type() == QEvent::Show && !event->spontaneous()) {
        // The tasks wait for the window's next frame, so that none of them delays it.
        oublierFenetre();
        m_fenetre = m_contenu.window();
        if (m_fenetre != &m_contenu) {
            m_fenetre->installEventFilter(this);
        }
    }
    if (m_fenetre && watched == m_fenetre && event->type() == QEvent::Paint) {
        oublierFenetre();
        // Queued: the rest of the frame is drawn first.
        QMetaObject::invokeMethod(
            this,
            [this] { async::detach(lancer()); },
            Qt::QueuedConnection);
    }
    return QObject::eventFilter(watched, event);
}

void TachesDeLancement::oublierFenetre()
{
    if (m_fenetre && m_fenetre != &m_contenu) {
        m_fenetre->removeEventFilter(this); // the content itself stays watched for its next appearance
    }
    m_fenetre = nullptr;
}

QCoro::Task<> TachesDeLancement::lancer()
{
    QPointer<TachesDeLancement> self(this);
    bool premiere = true;
    for (const LaunchTask tache : launchOrder) {
        const auto found = m_services.launchTasks.find(tache);
        if (found == m_services.launchTasks.end() || !found->second) {
            continue;
        }
        if (!std::exchange(premiere, false)) {
            // Each task after the first starts in a turn of its own: the window draws and answers in between.
            co_await async::yieldToEventLoop();
            if (!self) {
                co_return; // the content was rebuilt or closed meanwhile
            }
        }
        LaunchArguments arguments;
        arguments.context = &m_contexte;
        if (tache == LaunchTask::rafraichirBoites) {
            arguments.fichesEmail = fichesEmail(m_contexte);
        }
        async::detach(executer(found->second, std::move(arguments)));
    }
    testerAccueil();
    ++m_lancements;
}

QCoro::Task<> TachesDeLancement::executer(std::function<QCoro::Task<>(LaunchArguments)> tache,
                                          LaunchArguments arguments)
{
    QPointer<TachesDeLancement> self(this);
    QCoro::Task<> travail = tache(std::move(arguments));
    co_await std::move(travail);
    if (!self) {
        co_return; // the content was rebuilt or closed meanwhile: touch nothing of it
    }
    ++m_terminees;
}

void TachesDeLancement::testerAccueil()
{
    // It opens the sheet at most once per appearance and never closes it.
    const qsizetype sites = m_contexte.fetch<Site>().size();
    const qsizetype fournisseurs = m_contexte.fetch<Fournisseur>().size();
    const qsizetype emails = fichesEmail(m_contexte).size();
    if (accueilNecessaire(sites, fournisseurs, emails)) {
        setAccueil(true);
    }
}

void TachesDeLancement::setAccueil(bool accueil)
{
    if (m_accueil == accueil) {
        return;
    }
    m_accueil = accueil;
    Q_EMIT accueilChanged(accueil);
    if (!accueil || m_feuille || !m_services.makeOnboarding) {
        if (accueil && !m_services.makeOnboarding) {
            qCInfo(lcApp) << "The store is empty; the first-run sheet is not part of this build";
        }
        return;
    }
    m_feuille = m_services.makeOnboarding(m_contexte, &m_contenu);
    if (!m_feuille) {
        return;
    }
    m_feuille->setAttribute(Qt::WA_DeleteOnClose);
    connect(m_feuille, &QDialog::finished, this, [this] { setAccueil(false); });
    m_feuille->open();
}
