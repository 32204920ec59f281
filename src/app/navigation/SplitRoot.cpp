/*
 * Builds the main split view: a sidebar column on the left, a DetailStack on the right, a splitter
 * that collapses neither, and a drawer button floating over both. A SplitRootState carries what
 * the sidebar asks for, and SplitRoot follows its signals: the selection becomes the stack's root,
 * flags open or close add sheets tracked in m_feuilles, the column setting shows or hides the
 * sidebar, and two queued signals present the address-removal dialog and the deletion error.
 * Deletion at the host runs as a detached coroutine that reports its failure back through the
 * state.
 */
#include "app/navigation/SplitRoot.h"

#include "app/navigation/BoutonTiroir.h"
#include "app/navigation/DetailStack.h"
#include "app/navigation/pages/FeuilleIndisponible.h"
#include "app/sidebar/SimpleSidebar.h"
#include "app/startup/TachesDeLancement.h"
#include "hosting/cpanel/EmailCpanel.h"
#include "hosting/emails/RetraitAdresse.h"
#include "hosting/providers/Fournisseur.h"
#include "mailbox/MailboxStore.h"
#include "model/AppSettings.h"
#include "platform/async/Detach.h"
#include "platform/text/Text.h"
#include "platform/ui/Presenter.h"
#include "platform/ui/theme/Theme.h"

#include <QPainter>
#include <QSplitter>
#include <QVBoxLayout>

namespace
{
constexpr int sidebarMinimumWidth = 210;
constexpr int sidebarIdealWidth = 230;
// The drawer button's fixed offset from the top-left corner of the split view.
constexpr QPoint tiroirPosition(10, 8);

// The sidebar column draws the night colour, slightly transparent, behind its list.
class SidebarColumn : public QWidget
{
public:
    explicit SidebarColumn(QWidget* parent = nullptr)
        : QWidget(parent)
    {
        setObjectName(QStringLiteral("sidebarColumn"));
        setMinimumWidth(sidebarMinimumWidth);
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        QColor backdrop = Theme::night().resolved(this);
        // Alpha 0.6 makes the night colour only partly cover what lies under the column.
        backdrop.setAlphaF(0.6);
        painter.fillRect(rect(), backdrop);
    }
};

// supprimerChezHebergeur for the sidebar's dialog: a failure shows its description in `etat`'s alert.
QCoro::Task<> supprimerDepuisLaBarre(QPointer<store::ModelContext> contexte,
                                     QPointer<MailboxStore> boites,
                                     QPointer<SplitRootState> etat,
                                     Credential* entree,
                                     QString hote,
                                     QString utilisateur,
                                     QString jeton)
{
    // etat is a QPointer checked after the await: if the state was destroyed while the deletion
    // ran, the failure is dropped.
    const Result<void> supprime = co_await supprimerChezHebergeur(std::move(contexte),
                                                                  std::move(boites),
                                                                  entree,
                                                                  std::move(hote),
                                                                  std::move(utilisateur),
                                                                  std::move(jeton));
    if (!supprime && etat) {
        etat->setErreurSuppressionBoite(supprime.errorMessage());
    }
}
} // namespace

std::optional<Feuille> feuilleDuDrapeau(SplitRootState::Flag flag)
{
    using Flag = SplitRootState::Flag;
    switch (flag) {
    case Flag::ajoutFournisseur:
        return Feuille(Feuille::FeuilleCatalogueFournisseurs{});
    case Flag::ajoutEmail:
        // The email and mockup flags both open the credential editor with no entry, differing only
        // in the kind.
        return Feuille(Feuille::CredentialEditView{nullptr, CredentialKind::email, std::nullopt, nullptr});
    case Flag::ajoutDomaine:
        return Feuille(Feuille::FeuilleAjoutDomaine{QString()});
    case Flag::ajoutSiteDev:
        return Feuille(Feuille::FeuilleAjoutSiteDev{});
    case Flag::ajoutMaquette:
        return Feuille(Feuille::CredentialEditView{nullptr, CredentialKind::maquette, std::nullopt, nullptr});
    // Any other flag opens no sheet, and followFlag returns on it.
    default:
        return std::nullopt;
    }
}

SplitRoot::SplitRoot(const AppServices& services, const PageArguments& arguments, QWidget* parent)
    : SplitRoot(services, arguments, MailboxStore::shared(), parent)
{ }

SplitRoot::SplitRoot(const AppServices& services, const PageArguments& arguments, MailboxStore& boites, QWidget* parent)
    : QWidget(parent)
    , m_services(services)
    , m_arguments(arguments)
    , m_state(new SplitRootState(arguments.context, boites, this))
    , m_sidebarColumn(new SidebarColumn)
    , m_detail(new DetailStack(services, arguments))
    , m_splitter(new QSplitter(Qt::Horizontal))
    , m_taches(new TachesDeLancement(*this, services, arguments.context))
{
    setObjectName(QStringLiteral("splitRoot"));
    // A registered sidebar factory is used first; with none, or when it returns null, the built-in
    // SimpleSidebar takes its place.
    QWidget* sidebar = services.barreLaterale ? services.barreLaterale(*m_state, m_sidebarColumn) : nullptr;
    if (!sidebar) {
        sidebar = new SimpleSidebar(*m_state, m_sidebarColumn);
    }
    auto* columnLayout = new QVBoxLayout(m_sidebarColumn);
    columnLayout->setContentsMargins(0, 0, 0, 0);
    columnLayout->setSpacing(0);
    columnLayout->addWidget(sidebar);

    m_splitter->addWidget(m_sidebarColumn);
    m_splitter->addWidget(m_detail);
    // Neither column can be collapsed by dragging; hiding the sidebar goes through followColumns.
    m_splitter->setCollapsible(0, false);
    m_splitter->setCollapsible(1, false);
    // Only the detail column takes extra width when the window grows; 230 and 880 are just the
    // starting widths.
    m_splitter->setStretchFactor(1, 1);
    m_splitter->setSizes({sidebarIdealWidth, 880});
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_splitter);

    // The drawer button floats over the top-left corner, in the sidebar's top band while the sidebar shows
    // and over the page's header band while it is hidden, so it can always bring the sidebar back.
    auto* tiroir = new BoutonTiroir(*m_state, this);
    tiroir->move(tiroirPosition);
    tiroir->raise();

    connect(m_state, &SplitRootState::selectionChanged, this, &SplitRoot::followSelection);
    connect(m_state, &SplitRootState::flagChanged, this, &SplitRoot::followFlag);
    connect(m_state, &SplitRootState::colonnesChanged, this, &SplitRoot::followColumns);
    // Queued: the dialog and the alert run modal, never inside the call that raised them.
    connect(m_state,
            &SplitRootState::adresseASupprimerChanged,
            this,
            &SplitRoot::presenterRetrait,
            Qt::QueuedConnection);
    connect(m_state,
            &SplitRootState::erreurSuppressionBoiteChanged,
            this,
            &SplitRoot::presenterErreur,
            Qt::QueuedConnection);
    // Applies the current state once, so the view matches it before any change is signalled.
    followSelection();
    followColumns();
}

QDialog* SplitRoot::feuille(SplitRootState::Flag flag) const
{
    const auto found = m_feuilles.find(flag);
    // data() gives null once the dialog has deleted itself on close, since the QPointer clears
    // then.
    return found == m_feuilles.end() ? nullptr : found->second.data();
}

void SplitRoot::followSelection()
{
    // Each selection change replaces the whole stack: pushed pages go, and the selection, or the
    // dashboard section when nothing is selected, becomes the root.
    m_detail->setRoot(m_state->selection().value_or(SidebarItem::section(AppSection::dashboard)));
}

void SplitRoot::followFlag(SplitRootState::Flag flag, bool value)
{
    const std::optional<Feuille> demandee = feuilleDuDrapeau(flag);
    if (!demandee) {
        return;
    }
    // operator[] inserts an empty pointer the first time a flag is seen, and the reference is
    // assigned below.
    QPointer<QDialog>& ouverte = m_feuilles[flag];
    if (!value) {
        if (QDialog* dialog = ouverte.data()) {
            // Clearing the pointer before reject means a second lowering, such as the one the
            // finished handler makes, finds nothing to close.
            ouverte = nullptr;
            dialog->reject();
        }
        return;
    }
    // A raise while the sheet is open keeps the existing dialog rather than opening another.
    if (ouverte) {
        return;
    }
    // Same lookup and fallback as presenterFeuille, but the dialog is parented to the split view
    // and tracked per flag.
    const auto factory = m_services.feuilles.find(demandee->kind());
    QDialog* dialog = factory != m_services.feuilles.end() && factory->second
                          ? factory->second(*demandee, m_arguments.context, this)
                          : nullptr;
    if (!dialog) {
        dialog = new FeuilleIndisponible(titreFeuille(*demandee, AppSettings::shared().language()), this);
    }
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    // Closing lowers the flag and does nothing else; the next raise starts from the same presets.
    connect(dialog, &QDialog::finished, this, [this, flag] { m_state->setFlag(flag, false); });
    ouverte = dialog;
    dialog->open();
}

void SplitRoot::followColumns()
{
    // Only the toutes setting shows the sidebar column; any other value hides it.
    m_sidebarColumn->setVisible(m_state->colonnes() == SplitRootState::Colonnes::toutes);
}

void SplitRoot::presenterRetrait()
{
    // Null once the request is cleared, including by the reset below, so a cleared request
    // presents nothing.
    Credential* entree = m_state->adresseASupprimer();
    if (!entree) {
        return;
    }
    const Language language = AppSettings::shared().language();
    // The host account is found from the entry's username; without one the dialog names no host
    // and choice 1 does nothing.
    Fournisseur* fournisseur = EmailCpanel::hebergeur(entree->username, m_arguments.context);
    const RetraitAdresseContent content =
        retraitAdresseContent(fournisseur ? std::optional<QString>(fournisseur->nom) : std::nullopt, language);
    const std::optional<int> choix =
        Presenter::choose(this, QMessageBox::Warning, content.titre, content.message, content.actions);
    // Any way out closes the dialog; the actions work on the entry it presented.
    m_state->setAdresseASupprimer(nullptr);
    // Choice 0 removes the address in the app; choice 1 deletes it at the host, only when a host
    // was found; any other answer, or none, does nothing more.
    if (choix == 0) {
        retirerAdresse(*entree, m_arguments.context, m_state->boites());
    } else if (choix == 1 && fournisseur) {
        // Host, account and token as they are at the moment of the choice.
        async::detach(supprimerDepuisLaBarre(&m_arguments.context,
                                             &m_state->boites(),
                                             m_state,
                                             entree,
                                             text::trimmingWhiteSpace(fournisseur->hoteCpanel),
                                             text::trimmingWhiteSpace(fournisseur->utilisateurCpanel),
                                             fournisseur->jetonAPI()));
    }
}

void SplitRoot::presenterErreur()
{
    // Null once the error is cleared below, so each reported error is shown once.
    const std::optional<QString> erreur = m_state->erreurSuppressionBoite();
    if (!erreur) {
        return;
    }
    // The alert reuses the title of the removal dialog, built without a host.
    const QString titre = retraitAdresseContent(std::nullopt, AppSettings::shared().language()).titre;
    Presenter::message(this, QMessageBox::Warning, titre, *erreur, QMessageBox::Ok);
    m_state->setErreurSuppressionBoite(std::nullopt);
}
