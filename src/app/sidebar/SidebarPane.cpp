/*
 * Builds the sidebar column, a SidebarView above a SidebarFooter, and ties it to SplitRootState.
 * Group open flags and the selection flow both ways: the view's requests are written to the state,
 * and state changes are pushed back to the view. The view builds its own tree through
 * barreLaterale(source()), where source() takes a snapshot of the state's live query results and
 * the shared stores. Any change to those queries or sources only invalidates the view, which then
 * rebuilds. Sheet requests from headers become state flags set to true.
 */
#include "app/sidebar/SidebarPane.h"

#include "analytics/AnalyticsStore.h"
#include "app/sidebar/BarreLaterale.h"
#include "app/sidebar/SidebarSourceWatch.h"
#include "app/sidebar/SidebarView.h"
#include "app/sidebar/footer/SidebarFooter.h"
#include "console/Console.h"
#include "model/AppSettings.h"
#include "platform/ui/theme/Theme.h"

#include <QPainter>
#include <QVBoxLayout>

#include <array>

namespace
{
// The collapsible groups whose open state lives in SplitRootState. Both the constructor and
// drapeauDuGroupe iterate this list.
constexpr std::array<SidebarFlag, 13> groupFlags{SidebarFlag::coffreOuvert,
                                                 SidebarFlag::analyseOuvert,
                                                 SidebarFlag::googleOuvert,
                                                 SidebarFlag::accesOuvert,
                                                 SidebarFlag::iaOuvert,
                                                 SidebarFlag::basesOuvert,
                                                 SidebarFlag::contactsOuvert,
                                                 SidebarFlag::socialOuvert,
                                                 SidebarFlag::helpdeskOuvert,
                                                 SidebarFlag::boutiquesOuvert,
                                                 SidebarFlag::devOuvert,
                                                 SidebarFlag::emailsOuvert,
                                                 SidebarFlag::mailboxOuvert};
} // namespace

// A one-to-one map from a sidebar group flag to its state flag. mailboxOuvert is handled by the
// return after the switch.
SplitRootState::Flag etatDuDrapeau(SidebarFlag flag)
{
    using Flag = SplitRootState::Flag;
    switch (flag) {
    case SidebarFlag::coffreOuvert:
        return Flag::coffreOuvert;
    case SidebarFlag::analyseOuvert:
        return Flag::analyseOuvert;
    case SidebarFlag::googleOuvert:
        return Flag::googleOuvert;
    case SidebarFlag::accesOuvert:
        return Flag::accesOuvert;
    case SidebarFlag::iaOuvert:
        return Flag::iaOuvert;
    case SidebarFlag::basesOuvert:
        return Flag::basesOuvert;
    case SidebarFlag::contactsOuvert:
        return Flag::contactsOuvert;
    case SidebarFlag::socialOuvert:
        return Flag::socialOuvert;
    case SidebarFlag::helpdeskOuvert:
        return Flag::helpdeskOuvert;
    case SidebarFlag::boutiquesOuvert:
        return Flag::boutiquesOuvert;
    case SidebarFlag::devOuvert:
        return Flag::devOuvert;
    case SidebarFlag::emailsOuvert:
        return Flag::emailsOuvert;
    case SidebarFlag::mailboxOuvert:
        break;
    }
    return Flag::mailboxOuvert;
}

// A reverse lookup that scans the group flags. State flags that are not group flags, such as the
// sheet flags, give nullopt, and followFlag ignores them.
std::optional<SidebarFlag> drapeauDuGroupe(SplitRootState::Flag flag)
{
    for (const SidebarFlag candidate : groupFlags) {
        if (etatDuDrapeau(candidate) == flag) {
            return candidate;
        }
    }
    return std::nullopt;
}

// Each add sheet has its own state flag. ajoutMaquette is reached through the return after the
// switch.
SplitRootState::Flag etatDeLaFeuille(SidebarSheet sheet)
{
    using Flag = SplitRootState::Flag;
    switch (sheet) {
    case SidebarSheet::ajoutFournisseur:
        return Flag::ajoutFournisseur;
    case SidebarSheet::ajoutEmail:
        return Flag::ajoutEmail;
    case SidebarSheet::ajoutDomaine:
        return Flag::ajoutDomaine;
    case SidebarSheet::ajoutSiteDev:
        return Flag::ajoutSiteDev;
    case SidebarSheet::ajoutMaquette:
        break;
    }
    return Flag::ajoutMaquette;
}

SidebarPane::SidebarPane(SplitRootState& state, AppSettings& settings, QWidget* parent)
    : QWidget(parent)
    , m_state(state)
    , m_settings(settings)
    , m_view(new SidebarView)
    , m_footer(new SidebarFooter(settings))
{
    setObjectName(QStringLiteral("sidebarPane"));
    auto* layout = new QVBoxLayout(this);
    // The 1 px right margin leaves the column's last pixel free for the hairline that paintEvent
    // draws.
    layout->setContentsMargins(0, topBand, 1, 0);
    layout->setSpacing(0);
    layout->addWidget(m_view, 1);
    layout->addWidget(m_footer);

    // Open states and the selection are copied into the view before the builder is installed, so
    // the first tree it builds already reflects the saved state.
    for (const SidebarFlag flag : groupFlags) {
        m_view->setOuvert(flag, m_state.flag(etatDuDrapeau(flag)));
    }
    m_view->setSelection(m_state.selection());
    // The builder captures this and calls source() afresh, so each rebuild reads the current query
    // results.
    m_view->setBuilder([this] { return barreLaterale(source()); });

    connect(m_view, &SidebarView::selectionRequested, this, [this](const SidebarItem& item) {
        m_state.setSelection(item);
    });
    connect(m_view, &SidebarView::ouvertRequested, this, [this](SidebarFlag flag, bool ouvert) {
        m_state.setFlag(etatDuDrapeau(flag), ouvert);
    });
    connect(m_view, &SidebarView::sheetRequested, this, [this](SidebarSheet sheet) {
        m_state.setFlag(etatDeLaFeuille(sheet), true);
    });
    connect(m_view, &SidebarView::actionRequested, this, [this](const SidebarRowAction& action) {
        // Only actions that carry an address to delete are forwarded.
        if (action.adresseASupprimer) {
            m_state.setAdresseASupprimer(action.adresseASupprimer);
        }
    });
    connect(m_footer, &SidebarFooter::selectionRequested, this, [this](const SidebarItem& target) {
        m_state.setSelection(target);
    });
    // Selection changes made elsewhere, including those from the footer, reach the view through
    // this connection.
    connect(&m_state, &SplitRootState::selectionChanged, this, [this] { m_view->setSelection(m_state.selection()); });
    connect(&m_state, &SplitRootState::flagChanged, this, &SidebarPane::followFlag);

    const auto invalidate = [this] {
        m_view->invalidate();
    };
    // Each live query behind a section triggers a rebuild when it changes.
    for (const store::LiveQueryBase* query :
         std::initializer_list<const store::LiveQueryBase*>{&m_state.sites(),
                                                            &m_state.chantiers(),
                                                            &m_state.fichesDomaines(),
                                                            &m_state.comptesSociaux(),
                                                            &m_state.fichesEmail(),
                                                            &m_state.maquettes(),
                                                            &m_state.lesFournisseurs(),
                                                            &m_state.domainesGeres()}) {
        connect(query, &store::LiveQueryBase::changed, this, invalidate);
    }
    // The mailbox, console and analytics stores are not queries: they say themselves when they change.
    sidebarsections::suivreSources(source(), this, invalidate);
}

void SidebarPane::paintEvent(QPaintEvent*)
{
    // A hairline along the right edge sets the column off from the page beside it.
    QPainter painter(this);
    // The line is one pixel wide at x = width - 1, inside the margin the layout leaves free.
    painter.fillRect(QRect(width() - 1, 0, 1, height()), Theme::panelStroke().resolved(this));
}

SidebarSource SidebarPane::source() const
{
    SidebarSource source;
    source.language = m_settings.language();
    // The lists are copied now. Only the console, the mailboxes and the analytics store are kept
    // as pointers, and ouvert looks up the state each time it is called.
    source.sites = m_state.sites().results();
    source.chantiers = m_state.chantiers().results();
    source.fichesDomaines = m_state.fichesDomaines().results();
    source.comptesSociaux = m_state.comptesSociaux().results();
    source.fichesEmail = m_state.fichesEmail().results();
    source.maquettes = m_state.maquettes().results();
    source.fournisseurs = m_state.lesFournisseurs().results();
    source.domainesGeres = m_state.domainesGeres().results();
    source.console = &Console::shared();
    source.consoleConfiguree = Console::shared().configuree();
    source.boites = &m_state.boites();
    source.analytics = &AnalyticsStore::shared();
    source.ouvert = [this](SidebarFlag flag) {
        return m_state.flag(etatDuDrapeau(flag));
    };
    return source;
}

void SidebarPane::followFlag(SplitRootState::Flag flag, bool value)
{
    if (const std::optional<SidebarFlag> group = drapeauDuGroupe(flag)) {
        m_view->setOuvert(*group, value);
        if (value) {
            m_view->invalidate(); // a closed group was built without its rows
        }
    }
}
