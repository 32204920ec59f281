/*
 * Builds the left pane's widgets once in the constructor, then updates them on each afficher call
 * from the screen's content: the refresh button, spinner, error row, empty block and a QListWidget
 * with one custom row widget per ticket. Each list item carries its ticket id under Qt::UserRole,
 * and selection, the context menu and its delete action read that id back to report it through
 * onChoisir and onSupprimer. An event filter on the list's viewport swallows right-button clicks,
 * so asking for a row's menu leaves the selection alone. afficher rebuilds rows only when the
 * ticket list changed, and it restores the selection with signals blocked.
 */
#include "console/tickets/HelpdeskListe.h"

#include "console/kit/RienAMontrer.h"
#include "platform/ui/controls/BusyIndicator.h"
#include "platform/ui/controls/Shapes.h"
#include "platform/ui/controls/SymbolIcons.h"
#include "platform/ui/theme/Theme.h"
#include "platform/ui/theme/Themed.h"
#include "platform/ui/typography/TextStyle.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QVBoxLayout>

namespace
{
constexpr int helpdeskListeMargin = 12;

// The state dot of a row, painted in the state's colour of the moment.
class HelpdeskListeDot : public QWidget
{
public:
    // The colour is kept unresolved and is resolved at each paint, so the dot picks up a theme
    // change on its next repaint.
    explicit HelpdeskListeDot(ThemeColor teinte)
        : m_teinte(std::move(teinte))
    {
        setFixedSize(HelpdeskListe::dotSize, HelpdeskListe::dotSize);
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(Qt::NoPen);
        painter.setBrush(m_teinte.resolved(this));
        painter.drawEllipse(rect());
    }

private:
    ThemeColor m_teinte;
};

// Makes a secondary-coloured label in the given text style. With monospace, both the family and
// the style hint are set, so Qt still falls back to a fixed-width font if no font of that family
// exists.
QLabel* helpdeskListeLabel(const QString& texte, TextStyle style, bool monospace = false)
{
    QLabel* label = themed::plainLabel(texte, Theme::secondaryText(), 1.0, QFont::Normal);
    QFont font = textstyle::font(style);
    if (monospace) {
        font.setFamily(QStringLiteral("monospace"));
        font.setStyleHint(QFont::Monospace);
    }
    label->setFont(font);
    return label;
}
} // namespace

HelpdeskListe::HelpdeskListe(Console& console, bool choixBoite, ChoixBoite::Liaisons liaisons, QWidget* parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("helpdeskListe"));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);

    auto* entete = new QHBoxLayout;
    entete->setContentsMargins(helpdeskListeMargin, 0, helpdeskListeMargin, 8);
    // Without choixBoite no picker is made and m_choix stays null; afficher checks for this before
    // refreshing it.
    if (choixBoite) {
        m_choix = new ChoixBoite(console, std::move(liaisons));
        entete->addWidget(m_choix);
    }
    entete->addStretch(1);
    m_rafraichir = new QPushButton;
    m_rafraichir->setObjectName(QStringLiteral("refreshButton"));
    themed::follow(*m_rafraichir, [this] {
        m_rafraichir->setIcon(
            symbols::icon(QStringLiteral("arrow.clockwise"), Theme::sky().resolved(m_rafraichir), 16));
    });
    // The callbacks may be unset, so each one is checked before it is called. A click with nothing
    // wired up then does nothing.
    connect(m_rafraichir, &QPushButton::clicked, this, [this] {
        if (onRafraichir) {
            onRafraichir();
        }
    });
    entete->addWidget(m_rafraichir);
    column->addLayout(entete);

    m_spinner = busy::centredRow(QStringLiteral("loadingSpinner"));
    column->addWidget(m_spinner);

    m_erreur = themed::plainLabel(QString(), Theme::down(), 1.0, QFont::Normal);
    m_erreur->setObjectName(QStringLiteral("errorLabel"));
    m_erreur->setFont(textstyle::font(TextStyle::caption));
    m_erreur->setWordWrap(true);
    // The error label shares a row widget with the triangle icon. afficher hides that parent row,
    // not just the label, so the icon disappears along with the text.
    auto* erreur = new QWidget;
    erreur->setObjectName(QStringLiteral("errorRow"));
    auto* erreurRow = new QHBoxLayout(erreur);
    erreurRow->setContentsMargins(helpdeskListeMargin, 0, helpdeskListeMargin, 6);
    auto* triangle = new QLabel;
    themed::setSymbol(*triangle, QStringLiteral("exclamationmark.triangle.fill"), Theme::down(), 14);
    erreurRow->addWidget(triangle, 0, Qt::AlignTop);
    erreurRow->addWidget(m_erreur, 1);
    column->addWidget(erreur);

    m_liste = new QListWidget;
    m_liste->setObjectName(QStringLiteral("ticketsList"));
    m_liste->setFrameShape(QFrame::NoFrame);
    m_liste->setSelectionMode(QAbstractItemView::SingleSelection);
    m_liste->setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    m_liste->setContextMenuPolicy(Qt::CustomContextMenu);
    m_liste->viewport()->setAutoFillBackground(false);
    // Row mouse events arrive on the viewport, not on the list itself, so the filter is installed
    // there.
    m_liste->viewport()->installEventFilter(this);
    m_liste->setStyleSheet(QStringLiteral("QListWidget { background: transparent; }"));
    // itemSelectionChanged also fires when the selection is cleared. Only a non-empty selection is
    // reported.
    connect(m_liste, &QListWidget::itemSelectionChanged, this, [this] {
        const QList<QListWidgetItem*> choisis = m_liste->selectedItems();
        if (!choisis.isEmpty() && onChoisir) {
            // The id is the one afficher stored under Qt::UserRole when the row was built.
            onChoisir(choisis.first()->data(Qt::UserRole).toLongLong());
        }
    });
    connect(m_liste, &QListWidget::customContextMenuRequested, this, [this](const QPoint& position) {
        const QListWidgetItem* item = m_liste->itemAt(position);
        if (!item) {
            return;
        }
        // menuDeLigne gives ownership to the caller. The unique_ptr deletes the menu once the
        // blocking exec returns, whether or not an action was chosen.
        std::unique_ptr<QMenu> menu(menuDeLigne(m_liste->row(item)));
        menu->exec(m_liste->viewport()->mapToGlobal(position));
    });
    column->addWidget(m_liste, 1);
}

bool HelpdeskListe::eventFilter(QObject* watched, QEvent* event)
{
    // A right click only asks for the row's menu: selecting the row would open its conversation and empty
    // the reply being written to the one open.
    if (watched == m_liste->viewport()
        && (event->type() == QEvent::MouseButtonPress || event->type() == QEvent::MouseButtonDblClick
            || event->type() == QEvent::MouseButtonRelease)
        && static_cast<QMouseEvent*>(event)->button() == Qt::RightButton) {
        // Returning true stops the event before the list sees it. The menu still opens because
        // customContextMenuRequested comes from a separate context-menu event, not from these
        // mouse events.
        return true;
    }
    return QWidget::eventFilter(watched, event);
}

QMenu* HelpdeskListe::menuDeLigne(int row)
{
    // A row out of range gets an empty menu instead of null, so the caller can always exec it.
    auto* menu = new QMenu;
    const QListWidgetItem* item = m_liste->item(row);
    if (!item) {
        return menu;
    }
    const qint64 id = item->data(Qt::UserRole).toLongLong();
    // The label is the text that the last afficher stored in m_supprimer.
    QAction* action =
        menu->addAction(symbols::icon(QStringLiteral("trash"), Theme::down().resolved(this), 16), m_supprimer);
    action->setObjectName(QStringLiteral("deleteAction"));
    // The id is captured by value when the menu is built, so the action reports that ticket even
    // if the rows are rebuilt while the menu is open.
    connect(action, &QAction::triggered, this, [this, id] {
        if (onSupprimer) {
            onSupprimer(id);
        }
    });
    return menu;
}

void HelpdeskListe::afficher(const HelpdeskContent& content,
                             const QList<Ticket>& tickets,
                             const std::optional<qint64>& choisi,
                             Language language)
{
    // Kept because menus are built later, in menuDeLigne, which has no content of its own.
    m_supprimer = content.supprimerMenu;
    m_rafraichir->setEnabled(content.rafraichirActif);
    m_spinner->setVisible(content.spinner);
    m_erreur->setText(content.erreur.value_or(QString()));
    m_erreur->parentWidget()->setVisible(content.erreur.has_value());
    if (!m_vide) {
        // Its text comes with the first content; it stands above the list's place.
        m_vide = new RienAMontrer(QStringLiteral("tray"), content.texteVide);
        m_vide->setObjectName(QStringLiteral("emptyBlock"));
        // Inserting at the list's index places the block just above the list in the column. The
        // block is created only once, so later contents just show or hide it and its text stays
        // the first one.
        static_cast<QVBoxLayout*>(layout())->insertWidget(layout()->indexOf(m_liste), m_vide);
    }
    m_vide->setVisible(content.vide);
    if (m_choix) {
        m_choix->rafraichir();
    }

    // Blocks itemSelectionChanged until the method returns, so rebuilding rows and restoring the
    // selection never call onChoisir back into the screen.
    const QSignalBlocker bloque(m_liste);
    // A refresh with an unchanged list, such as one triggered by typing a reply, keeps the
    // existing row widgets instead of rebuilding them.
    if (tickets != m_montres) {
        m_liste->clear();
        for (const Ticket& ticket : tickets) {
            auto* item = new QListWidgetItem(m_liste);
            item->setData(Qt::UserRole, ticket.id);
            QWidget* widget = ligne(ticket, language);
            // The item has no text of its own, so its height comes from the row widget.
            item->setSizeHint(widget->sizeHint());
            m_liste->setItemWidget(item, widget);
        }
        m_montres = tickets;
    }
    m_liste->clearSelection();
    // Selects the first row whose id equals choisi. With no choisi, or an id that is not listed,
    // the cleared selection stays empty.
    for (int row = 0; row < m_liste->count(); ++row) {
        QListWidgetItem* item = m_liste->item(row);
        if (choisi && item->data(Qt::UserRole).toLongLong() == *choisi) {
            item->setSelected(true);
            m_liste->setCurrentItem(item);
            break;
        }
    }
}

QWidget* HelpdeskListe::ligne(const Ticket& ticket, Language language)
{
    // ticketRow derives the colour and texts. The first line holds the dot, the monospace number
    // and the subject; the second holds the person and the date.
    const TicketRow row = ticketRow(ticket, language);
    auto* widget = new QWidget;
    widget->setObjectName(QStringLiteral("ticketRow"));
    auto* lines = new QVBoxLayout(widget);
    lines->setContentsMargins(helpdeskListeMargin, 3, helpdeskListeMargin, 3);
    lines->setSpacing(rowSpacing);

    auto* premiere = new QHBoxLayout;
    premiere->setSpacing(8);
    premiere->addWidget(new HelpdeskListeDot(row.teinte), 0, Qt::AlignVCenter);
    QLabel* numero = helpdeskListeLabel(row.numero, TextStyle::caption2, true);
    numero->setObjectName(QStringLiteral("ticketNumber"));
    premiere->addWidget(numero);
    QLabel* sujet = themed::plainLabel(row.sujet, Theme::text(), 1.0, QFont::Normal);
    sujet->setObjectName(QStringLiteral("ticketSubject"));
    sujet->setFont(textstyle::font(TextStyle::body));
    sujet->setMinimumWidth(1); // one line, cut at the pane's edge
    premiere->addWidget(sujet, 1);
    lines->addLayout(premiere);

    auto* seconde = new QHBoxLayout;
    seconde->setSpacing(8);
    QLabel* personne = helpdeskListeLabel(row.personne, TextStyle::caption);
    personne->setObjectName(QStringLiteral("ticketPerson"));
    // A minimum width of 1 lets the person be cut like the subject, so the date keeps its full
    // width.
    personne->setMinimumWidth(1);
    seconde->addWidget(personne, 1);
    QLabel* date = helpdeskListeLabel(row.date, TextStyle::caption2);
    date->setObjectName(QStringLiteral("ticketDate"));
    seconde->addWidget(date);
    lines->addLayout(seconde);
    return widget;
}
