#include "app/startup/TachesDeLancement.h"

#include "app/AppLog.h"
#include "hosting/providers/Fournisseur.h"
#include "model/sites/Site.h"
#include "model/vault/Credential.h"
#include "model/vault/CredentialKind.h"
#include "platform/async/Detach.h"
#include "platform/store/ModelContext.h"

#include <QDialog>
#include <QEvent>
#include <QTimer>
#include <QWidget>

#include <chrono>
#include <cstddef>
#include <utility>

namespace
{
// The longest wait for the window's frame before the tasks start without it.
constexpr std::chrono::milliseconds lancementAuPlusTard(2000);
} // namespace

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
        // A window the desktop keeps out of sight (on another workspace) draws no frame: the tasks start
        // anyway after a while.
        QTimer::singleShot(lancementAuPlusTard, this, [this] {
            if (m_fenetre) {
                oublierFenetre();
                lancer(0);
            }
        });
    }
    if (m_fenetre && watched == m_fenetre && event->type() == QEvent::Paint) {
        oublierFenetre();
        // Queued: the rest of the frame is drawn first.
        QMetaObject::invokeMethod(
            this,
            [this] { lancer(0); },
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

std::size_t TachesDeLancement::suivante(std::size_t rang) const
{
    while (rang < launchOrder.size()) {
        const auto found = m_services.launchTasks.find(launchOrder[rang]);
        if (found != m_services.launchTasks.end() && found->second) {
            break;
        }
        ++rang;
    }
    return rang;
}

void TachesDeLancement::lancer(std::size_t rang)
{
    rang = suivante(rang);
    if (rang < launchOrder.size()) {
        const LaunchTask tache = launchOrder[rang];
        LaunchArguments arguments;
        arguments.context = &m_contexte;
        if (tache == LaunchTask::rafraichirBoites) {
            arguments.fichesEmail = fichesEmail(m_contexte);
        }
        async::detach(executer(m_services.launchTasks.at(tache), std::move(arguments)));
        const std::size_t apres = suivante(rang + 1);
        if (apres < launchOrder.size()) {
            // The next task starts in a turn of its own: the window draws and answers in between. Queued on
            // this object, it is dropped when the content goes.
            QMetaObject::invokeMethod(
                this,
                [this, apres] { lancer(apres); },
                Qt::QueuedConnection);
            return;
        }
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
