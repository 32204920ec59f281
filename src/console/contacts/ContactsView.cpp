/*
 * Builds and drives the contacts page. The constructor lays out the not-configured notice and the
 * body: filter bar, error line, spinner, empty block and list. Each change, whether a keystroke, a
 * source choice, the shared service switch, a finished load or subscription change, or the
 * console's configuration, updates m_etat and calls refresh. refresh recomputes ContactsContent
 * from m_annuaire and m_etat and pushes it into the widgets. charger and basculer run detached;
 * each marks its work in m_etat before awaiting the console and checks that the view still exists
 * afterwards.
 */
#include "console/contacts/ContactsView.h"

#include "console/Console.h"
#include "console/contacts/ContactRowList.h"
#include "console/contacts/ReglageContactsService.h"
#include "console/kit/ConsoleAbsente.h"
#include "console/kit/RienAMontrer.h"
#include "model/AppSettings.h"
#include "platform/async/Detach.h"
#include "platform/text/Text.h"
#include "platform/ui/controls/BusyIndicator.h"
#include "platform/ui/controls/SymbolIcons.h"
#include "platform/ui/theme/Theme.h"
#include "platform/ui/theme/Themed.h"
#include "platform/ui/typography/TextStyle.h"
#include "platform/ui/typography/TitreDePage.h"

#include <QCheckBox>
#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPointer>
#include <QPushButton>
#include <QStyle>
#include <QVBoxLayout>

namespace
{
constexpr int contactsSourcesWidth = 190;
constexpr int contactsBarSpacing = 12;
constexpr int contactsErrorGap = 6;
} // namespace

ContactsView::ContactsView(std::optional<QString> siteFiltre, Environment environment, QWidget* parent)
    : QWidget(parent)
    , m_environment(std::move(environment))
{
    setObjectName(QStringLiteral("contactsView"));
    m_etat.siteFiltre = std::move(siteFiltre);
    // The page starts from the shared switch's stored value.
    m_etat.montrerService = m_environment.montrerService.valeur();
    const Language language = AppSettings::shared().language();

    auto* content = new QWidget;
    auto* pile = new QVBoxLayout(content);
    pile->setContentsMargins(0, 0, 0, 0);
    pile->setSpacing(0);

    // The notice and m_corps share the page; refresh shows one of them, depending on whether the
    // console is configured.
    m_absente = new ConsoleAbsente(m_environment.ouvrirReglages);
    pile->addWidget(m_absente, 1);

    m_corps = new QWidget;
    m_corps->setObjectName(QStringLiteral("contactsCorps"));
    auto* column = new QVBoxLayout(m_corps);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    column->addWidget(construireBarre());

    m_erreur = themed::plainLabel(QString(), Theme::down(), 1.0, QFont::Normal);
    m_erreur->setObjectName(QStringLiteral("errorLabel"));
    m_erreur->setFont(textstyle::font(TextStyle::caption));
    m_erreur->setWordWrap(true);
    const int margin = style()->pixelMetric(QStyle::PM_LayoutLeftMargin);
    m_erreur->setContentsMargins(margin, 0, margin, contactsErrorGap);
    column->addWidget(m_erreur);

    m_spinner = busy::centredRow(QStringLiteral("loadingSpinner"));
    column->addWidget(m_spinner);

    m_vide = new RienAMontrer(QStringLiteral("person.crop.circle.badge.questionmark"), contacts::texteVide(language));
    m_vide->setObjectName(QStringLiteral("emptyBlock"));
    column->addWidget(m_vide);

    m_liste = new ContactRowList;
    m_liste->setObjectName(QStringLiteral("contactsList"));
    // Coroutine parameters live in the coroutine frame, so basculer keeps its own copy of the
    // person while the request waits, even if the list is rebuilt meanwhile.
    m_liste->onBasculer = [this](const Personne& personne, bool abonne) {
        async::detach(basculer(personne, abonne));
    };
    m_liste->onCopier = [this](const QString& courriel) {
        if (m_environment.copier) {
            m_environment.copier(courriel);
        }
    };
    column->addWidget(m_liste, 1);
    pile->addWidget(m_corps, 1);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 8, 0, 0);
    layout->addWidget(titrePage(content,
                                contacts::titre(m_etat.siteFiltre, language),
                                QStringLiteral("person.2.fill"),
                                Theme::horizon(),
                                contactsContent({}, m_etat, false, language).info));

    connect(&m_environment.console, &Console::changed, this, [this] {
        // Comparing with the last computed content skips refreshes for console changes that leave
        // the configuration as it was.
        if (m_environment.console.configuree() != m_content.configuree) {
            refresh(); // the token came or went; the console's other news leave this page as it is
        }
    });
    connect(&AppSettings::shared(), &AppSettings::changed, this, [this](AppSettings::Setting setting) {
        if (setting == AppSettings::Setting::consoleURL) {
            refresh(); // the address decides between the list and the notice
        }
    });
    // The check box only writes the shared setting; this handler, fired by the setting, is what
    // updates m_etat and the page.
    connect(&m_environment.montrerService, &ReglageContactsService::changed, this, [this] {
        m_etat.montrerService = m_environment.montrerService.valeur();
        refresh();
    });
    // Fills every widget before the page is shown; the load itself waits for showEvent.
    refresh();
}

QWidget* ContactsView::construireBarre()
{
    auto* barre = new QWidget;
    auto* lines = new QVBoxLayout(barre);
    const int margin = style()->pixelMetric(QStyle::PM_LayoutLeftMargin);
    lines->setContentsMargins(margin, 0, margin, 10);
    lines->setSpacing(6);

    // The search sits where a window's toolbar keeps it: at the top, on the right.
    auto* outils = new QHBoxLayout;
    outils->addStretch(1);
    m_recherche = new QLineEdit;
    m_recherche->setObjectName(QStringLiteral("searchField"));
    m_recherche->setClearButtonEnabled(true);
    m_recherche->setMaximumWidth(260);
    connect(m_recherche, &QLineEdit::textChanged, this, [this](const QString& texte) {
        m_etat.recherche = texte;
        refresh();
    });
    outils->addWidget(m_recherche);
    lines->addLayout(outils);

    auto* row = new QHBoxLayout;
    row->setSpacing(contactsBarSpacing);
    m_sources = new QComboBox;
    m_sources->setObjectName(QStringLiteral("sourcePicker"));
    m_sources->setMaximumWidth(contactsSourcesWidth);
    m_sources->setSizeAdjustPolicy(QComboBox::AdjustToContents);
    connect(m_sources, &QComboBox::activated, this, [this](int index) {
        // Index 0 is the all-sources option, whose filter is the empty text; the other items carry
        // their source as item data.
        m_etat.filtreSource = index > 0 ? m_sources->itemData(index).toString() : QString();
        refresh();
    });
    row->addWidget(m_sources);
    row->addStretch(1);

    m_service = new QCheckBox;
    m_service->setObjectName(QStringLiteral("serviceSwitch"));
    m_service->setFont(textstyle::font(TextStyle::caption));
    connect(m_service, &QCheckBox::clicked, this, [this](bool montrer) {
        m_environment.montrerService.setValeur(montrer);
    });
    row->addWidget(m_service);

    m_comptes = themed::plainLabel(QString(), Theme::secondaryText(), 1.0, QFont::Normal);
    m_comptes->setObjectName(QStringLiteral("countsLabel"));
    m_comptes->setFont(textstyle::font(TextStyle::caption));
    row->addWidget(m_comptes);

    m_recharger = new QPushButton;
    m_recharger->setObjectName(QStringLiteral("reloadButton"));
    themed::follow(*m_recharger, [this] {
        m_recharger->setIcon(symbols::icon(QStringLiteral("arrow.clockwise"), Theme::sky().resolved(m_recharger), 16));
    });
    connect(m_recharger, &QPushButton::clicked, this, [this] { async::detach(charger()); });
    row->addWidget(m_recharger);
    lines->addLayout(row);
    return barre;
}

void ContactsView::refresh()
{
    const Language language = AppSettings::shared().language();
    m_content = contactsContent(m_annuaire, m_etat, m_environment.console.configuree(), language);
    m_absente->setVisible(!m_content.configuree);
    m_corps->setVisible(m_content.configuree);

    m_recherche->setPlaceholderText(m_content.invite);
    QStringList offertes;
    // Reads the sources the combo offers now, skipping the all-sources item, so it is rebuilt only
    // when it is empty or the directory brought a different list.
    for (int index = 1; index < m_sources->count(); ++index) {
        offertes.append(m_sources->itemData(index).toString());
    }
    if (m_sources->count() == 0 || offertes != m_content.sources) {
        // Keeps the combo's signals from firing while it is cleared and refilled.
        const QSignalBlocker bloque(m_sources);
        m_sources->clear();
        m_sources->addItem(m_content.toutesSources, QString());
        for (const QString& source : std::as_const(m_content.sources)) {
            m_sources->addItem(source, source);
        }
    }
    // Set on each refresh, since a rebuild resets the current item; -1 leaves no item chosen when
    // the filtered source is gone.
    m_sources->setCurrentIndex(m_content.sourceChoisie);

    m_service->setChecked(m_etat.montrerService);
    m_service->setText(m_content.libelleService);
    m_service->setToolTip(m_content.aideService);
    m_comptes->setText(m_content.comptes);
    m_recharger->setText(m_content.recharger);
    m_recharger->setEnabled(m_content.rechargerActif);

    m_erreur->setText(m_content.erreur.value_or(QString()));
    m_erreur->setVisible(m_content.erreur.has_value());
    m_spinner->setVisible(m_content.spinner);
    m_vide->setVisible(m_content.vide);
    m_liste->rows().setRows(m_annuaire.gens(), m_content.visibles, m_etat.enVol, language);
}

QCoro::Task<> ContactsView::charger()
{
    // The view may be destroyed while the console call waits; the guarded pointer is then null,
    // which the check after co_await reads.
    QPointer<ContactsView> self(this);
    // Marking the load first disables the reload button and keeps showEvent from starting another
    // load; clearing the error hides an earlier failure during the new attempt.
    m_etat.chargement = true;
    m_etat.erreur.reset();
    refresh();
    Console& console = m_environment.console;
    const Result<QList<Personne>> gens = co_await console.annuaire();
    if (!self) {
        co_return; // the window is gone: touch no member
    }
    // On success both the page and the console's cache take the new list; on failure the old
    // directory stays and only the error is set.
    if (gens.ok()) {
        m_annuaire = AnnuaireContacts(*gens);
        console.setAnnuaireCache(*gens);
    } else {
        m_etat.erreur = gens.errorMessage();
    }
    m_etat.chargement = false;
    refresh();
}

QCoro::Task<> ContactsView::basculer(Personne personne, bool abonne)
{
    // The same lower-cased key that enVol, setAbonne and contactRow use, so case variants of one
    // address share one pending change.
    const QString cle = text::lowercased(personne.courriel);
    if (m_etat.enVol.contains(cle)) {
        co_return;
    }
    QPointer<ContactsView> self(this);
    m_etat.enVol.insert(cle);
    refresh();
    const Result<void> fait = co_await m_environment.console.changerAbonnement(personne, abonne);
    if (!self) {
        co_return;
    }
    if (fait.ok()) {
        // The server keeps one subscription per address: every entry of that address now has it (a reload
        // meanwhile brought a new list, whose entries take it too).
        m_annuaire.setAbonne(cle, abonne);
    } else {
        // A failed change leaves every entry's subscription as it was, so refresh shows the stored
        // state again beside the error.
        m_etat.erreur = fait.errorMessage();
    }
    // The key leaves enVol on both outcomes, enabling the row's check box again.
    m_etat.enVol.remove(cle);
    refresh();
}

void ContactsView::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    // Loads at the first showing; while a load runs, or once a directory is held, showing again
    // does not reload, but a load that brought no entries runs again at the next show.
    if (m_annuaire.isEmpty() && !m_etat.chargement) {
        async::detach(charger());
    }
}

void ContactsView::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.fillRect(rect(), Theme::night().resolved(this));
}
