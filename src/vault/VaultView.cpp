/*
 * Builds the vault page: a QStackedWidget holding the Verrou lock screen and a list zone (toolbar
 * over ListeCoffre), set under the page title, switched by following
 * VaultSession::unlockedChanged. Two live queries, credentials and social measures, feed the list.
 * When either changes, the cached IndexCoffre is dropped and the list redrawn; a new search text
 * or a folded or unfolded row only redraws it. Closing the session empties the list, the cached
 * index and the drawing source, and closes every sheet the page opened. Showing the page runs the
 * migrations, and showing the list zone runs the initial import.
 */
#include "vault/VaultView.h"

#include "kit/Verrou.h"
#include "model/AppSettings.h"
#include "model/vault/Credential.h"
#include "platform/async/Detach.h"
#include "platform/ui/theme/Theme.h"
#include "platform/ui/typography/TitreDePage.h"
#include "sites/domains/SiteAccessDomainContent.h"
#include "vault/VaultSession.h"
#include "vault/editor/CredentialEditView.h"
#include "vault/liste/LigneCoffre.h"
#include "vault/liste/LigneSociale.h"
#include "vault/liste/ListeCoffre.h"
#include "vault/social/Presence.h"

#include <QDialog>
#include <QLineEdit>
#include <QPainter>
#include <QShowEvent>
#include <QStackedWidget>
#include <QToolButton>
#include <QVBoxLayout>

namespace
{
// The unlocked side of the page, which says when it comes on screen.
class VaultListeZone : public QWidget
{
public:
    explicit VaultListeZone(std::function<void()> montree)
        : m_montree(std::move(montree))
    {
        setObjectName(QStringLiteral("vaultListe"));
    }

protected:
    void showEvent(QShowEvent* event) override
    {
        QWidget::showEvent(event);
        // The stack shows this zone when follow(true) switches to it, so each unlock that brings
        // the list into view runs the callback once.
        if (!event->spontaneous()) { // not a window coming back from the dock or another desktop
            m_montree();
        }
    }

private:
    std::function<void()> m_montree;
};
} // namespace

VaultView::VaultView(VaultFiltres filtres, Environment environment, QWidget* parent)
    : QWidget(parent)
    , m_filtres(std::move(filtres))
    , m_environment(std::move(environment))
    , m_credentials(m_environment.context, vaultContent::credentialsQuery())
    , m_mesures(m_environment.context, vaultContent::mesuresQuery())
    , m_stack(new QStackedWidget)
{
    setObjectName(QStringLiteral("vaultView"));
    const Language language = AppSettings::shared().language();
    // The same lock screen as the domain's site accesses: same texts, the vault's blue.
    m_verrou = new Verrou(
        {siteAccess::explication(language), siteAccess::deverrouiller(language), siteAccess::refus(language)},
        Theme::sky(),
        [&session = m_environment.session] { return session.unlock(); });
    // The import runs detached each time the list zone comes into view; importer checks the
    // session again, so it imports nothing while the vault is closed.
    m_liste = new VaultListeZone([this] { async::detach(importer()); });
    auto* colonne = new QVBoxLayout(m_liste);
    colonne->setContentsMargins(0, 0, 0, 0);
    colonne->setSpacing(0);
    colonne->addWidget(construireBarre());
    // ListeCoffre asks fabriquer for each row widget, and fabriquer reads m_tire, so
    // rafraichirListe sets m_tire before it hands over any elements.
    m_listeCoffre = new ListeCoffre([this](const ElementListe& element) { return fabriquer(element); });
    colonne->addWidget(m_listeCoffre, 1);
    // The lock screen and the list share one stack, so exactly one of them is on screen at a time;
    // follow picks which.
    m_stack->addWidget(m_verrou);
    m_stack->addWidget(m_liste);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 8, 0, 0);
    layout->addWidget(
        titrePage(m_stack, titre(), titreIcone(), titreCouleur(), vaultContent::info(m_filtres, language)));

    // Following the signal keeps the page in step with unlocks and locks started anywhere,
    // including the auto-lock timer.
    connect(&m_environment.session, &VaultSession::unlockedChanged, this, &VaultView::follow);
    // Both queries go to rafraichirIndex, because the cached look-ups cover credentials and
    // measures alike.
    connect(&m_credentials, &store::LiveQueryBase::changed, this, &VaultView::rafraichirIndex);
    connect(&m_mesures, &store::LiveQueryBase::changed, this, &VaultView::rafraichirIndex);
    connect(this, &VaultView::depliesChanged, this, &VaultView::rafraichirListe);
    connect(this, &VaultView::editingChanged, this, &VaultView::ouvrirEditeur);
    connect(&presence(), &Presence::enCoursChanged, this, &VaultView::rafraichirBarre);
    // Called once here so a page built while the session is already open shows its list at once,
    // and one built while closed shows the lock screen.
    follow(m_environment.session.unlocked());
}

QString VaultView::titre() const
{
    return vaultContent::titre(m_filtres, AppSettings::shared().language());
}

QString VaultView::titreIcone() const
{
    return vaultContent::titreIcone(m_filtres);
}

ThemeColor VaultView::titreCouleur() const
{
    return vaultContent::titreCouleur(m_filtres);
}

void VaultView::setSearch(const QString& search)
{
    // Breaks the loop with the field: setText below fires textChanged, which calls setSearch again
    // with the same text and stops here.
    if (search == m_search) {
        return;
    }
    m_search = search;
    // When the call comes from the field itself, its text already matches and is left untouched.
    if (m_searchField->text() != search) {
        m_searchField->setText(search);
    }
    rafraichirListe();
}

QList<Credential*> VaultView::filtres() const
{
    return vaultContent::filtres(m_credentials.results(), m_search);
}

QList<Credential*> VaultView::visibles() const
{
    return vaultContent::visibles(filtres(), m_filtres);
}

std::optional<QString> VaultView::marqueDe(const Credential& entry) const
{
    return vaultContent::marqueDe(entry);
}

bool VaultView::basculer(const Credential& entry)
{
    // QSet::remove returns true when the uid was present: a present uid is removed and the row
    // folds (false), an absent one is inserted and unfolds (true).
    const bool deplie = !m_deplies.remove(entry.uid);
    if (deplie) {
        m_deplies.insert(entry.uid);
    }
    // Emitted for every toggle; it is connected to rafraichirListe, which redraws the list with
    // the new set.
    Q_EMIT depliesChanged();
    return deplie;
}

void VaultView::setEditing(Credential* entry)
{
    // Emits only on a change; editingChanged is connected to ouvrirEditeur, which opens the sheet.
    if (entry != m_editing) {
        m_editing = entry;
        Q_EMIT editingChanged(entry);
    }
}

VaultListeSource VaultView::source() const
{
    return {filtres(),
            m_filtres,
            m_deplies,
            IndexCoffre(m_credentials.results(), m_mesures.results()),
            AppSettings::shared().language()};
}

QList<VaultSection> VaultView::aiSections() const
{
    return vaultSections::aiSections(source());
}

QList<VaultSection> VaultView::googleSections() const
{
    return vaultSections::googleSections(source());
}

QList<VaultSection> VaultView::dbSections() const
{
    return vaultSections::dbSections(source());
}

SocialSectionsContent VaultView::socialSections() const
{
    return vaultSections::socialSections(source());
}

QStringList VaultView::basesOuvertesPar(const Credential& compte) const
{
    // Builds a one-off index over the credentials alone, so the answer does not depend on m_index,
    // which is empty while the session is closed.
    return IndexCoffre(m_credentials.results(), {}).basesOuvertesPar(compte);
}

MesureSociale* VaultView::derniere(const Credential& entry) const
{
    // Same as above, over the measures alone.
    return IndexCoffre({}, m_mesures.results()).derniere(entry);
}

LigneCoffre* VaultView::ligne(const LigneCoffreContent& content)
{
    LigneCoffre::Actions actions;
    actions.basculer = [this](Credential& entry) {
        return basculer(entry);
    };
    actions.ouvrir = [this](Credential& entry) {
        setEditing(&entry);
    };
    actions.copier = m_environment.copier;
    return new LigneCoffre(content, std::move(actions));
}

LigneSociale* VaultView::ligneSociale(const LigneSocialeContent& content)
{
    return new LigneSociale(content, [this](Credential& entry) { setEditing(&entry); });
}

EtatDuCompteVue* VaultView::etatDuCompte(const EtatDuCompteContent& content)
{
    return new EtatDuCompteVue(content);
}

bool VaultView::listeVisible() const
{
    return m_stack->currentWidget() == m_liste;
}

void VaultView::follow(bool unlocked)
{
    // Closing drops everything derived from the vault, so nothing of it remains in the widgets
    // once the lock screen is up.
    if (!unlocked) {
        // The list goes, and all it had open with it.
        fermerFeuilles();
        m_listeCoffre->setElements({});
        m_tire = {};
        m_index.reset();
    }
    // The refusal line stays as the last attempt left it: closing by itself says nothing about the owner.
    m_stack->setCurrentWidget(unlocked ? m_liste : static_cast<QWidget*>(m_verrou));
    if (unlocked) {
        // m_index was reset on the last close, so this rebuilds the look-ups before drawing.
        rafraichirListe();
    }
}

void VaultView::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    // Only shows the app itself causes run the migrations, not a window coming back from the dock
    // or another desktop.
    if (!event->spontaneous()) {
        async::detach(migrer());
    }
}

QCoro::Task<> VaultView::migrer()
{
    // The migrations and the import work on the context alone and finish before the task returns: nothing of
    // them outlives this call, so a page closed or rebuilt afterwards is never reached.
    store::ModelContext& context = m_environment.context;
    if (m_environment.classerClesGoogle) {
        m_environment.classerClesGoogle(context);
    }
    if (m_environment.separerBasesEtComptes) {
        m_environment.separerBasesEtComptes(context);
    }
    co_return;
}

QCoro::Task<> VaultView::importer()
{
    // The import requires an open session; with no importInitial callback it does nothing.
    if (m_environment.session.unlocked() && m_environment.importInitial) {
        m_environment.importInitial(m_environment.context);
    }
    co_return;
}

void VaultView::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    // Paints the night backdrop over the whole page, resolved against this widget so it follows
    // the current theme.
    painter.fillRect(rect(), Theme::night().resolved(this));
}
