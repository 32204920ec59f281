/*
 * Draws and handles the contacts list without a widget per row. The model keeps the directory
 * entries plus a list of indices into them, which says which entries are shown and in what order.
 * The delegate paints each shown row through ContactRowList::paint, and partsOf lays one row out
 * so that painting, clicks and tooltips all use the same rectangles. Clicks and tooltips rebuild
 * those parts from visualRect with the inset the delegate applies, so hit areas match what was
 * drawn. The check box and copy button report through onBasculer and onCopier, while the
 * keyboard's copy writes the current row's address to the pasteboard itself.
 */
#include "console/contacts/ContactRowList.h"

#include "platform/pasteboard/Pasteboard.h"
#include "platform/ui/controls/Shapes.h"
#include "platform/ui/controls/SymbolIcons.h"
#include "platform/ui/controls/TagBadge.h"
#include "platform/ui/theme/Theme.h"
#include "platform/ui/typography/TextStyle.h"

#include <QFontDatabase>
#include <QHelpEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QStyleOption>
#include <QStyledItemDelegate>
#include <QToolTip>

#include <algorithm>

namespace
{
// Uses the system fixed-width font at the style's pixel size; rowHeight, partsOf and paint must
// measure with this same font or text and boxes drift apart.
QFont contactRowMono(TextStyle style)
{
    QFont font = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    font.setPixelSize(textstyle::pixelSize(style));
    return font;
}

QFont contactRowNameFont()
{
    return textstyle::font(TextStyle::body);
}

QFont contactRowBadgeFont()
{
    return textstyle::font(TextStyle::caption2, QFont::Medium);
}

// The badge is as wide as its text plus padding on both sides; contactRowBadge rounds it with a
// radius of half its height, so it draws as a pill.
qreal contactRowBadgeWidth(const QString& text)
{
    return QFontMetricsF(contactRowBadgeFont()).horizontalAdvance(text) + 2 * TagBadge::horizontalPadding;
}

qreal contactRowBadgeHeight()
{
    return QFontMetricsF(contactRowBadgeFont()).height() + 2 * TagBadge::verticalPadding;
}

void contactRowBadge(QPainter& painter, const QRectF& box, const QString& text, const QColor& tint)
{
    shapes::panel(painter, box, box.height() / 2, shapes::withOpacity(tint, TagBadge::fillOpacity));
    painter.setFont(contactRowBadgeFont());
    painter.setPen(tint);
    painter.drawText(box, Qt::AlignCenter | Qt::TextSingleLine, text);
}

// Paints each row from the model, with no widget per row.
class ContactRowDelegate : public QStyledItemDelegate
{
public:
    ContactRowDelegate(ContactRowListModel& model, QObject* parent)
        : QStyledItemDelegate(parent)
        , m_model(model)
    { }

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        // A row whose stored index points outside the entries is left blank instead of drawing an
        // empty ContactRow.
        if (!m_model.personneAt(index.row())) {
            return;
        }
        painter->save();
        // The text colour is laid over the row at 10% alpha when selected and at 5% when only
        // hovered.
        if (option.state & (QStyle::State_MouseOver | QStyle::State_Selected)) {
            QColor hover = Theme::text().resolved(option.widget);
            hover.setAlphaF(option.state & QStyle::State_Selected ? 0.1 : 0.05);
            painter->fillRect(option.rect, hover);
        }
        // partsAt applies the same inset, so hit testing lines up with this painted layout.
        const QRect inner = option.rect.adjusted(ContactRowList::inset, 0, -ContactRowList::inset, 0);
        ContactRowList::paint(*painter, inner, m_model.rowAt(index.row()), option.widget);
        painter->restore();
    }

    // Every row has the same height; the width is only a hint, because the list view stretches
    // rows to the viewport.
    QSize sizeHint(const QStyleOptionViewItem&, const QModelIndex&) const override
    {
        return {100, ContactRowList::rowHeight()};
    }

private:
    ContactRowListModel& m_model;
};
} // namespace

int ContactRowListModel::rowCount(const QModelIndex& parent) const
{
    // A flat list: a valid parent has no children.
    return parent.isValid() ? 0 : int(m_visibles.size());
}

QVariant ContactRowListModel::data(const QModelIndex& index, int role) const
{
    const Personne* personne = index.isValid() ? personneAt(index.row()) : nullptr;
    if (!personne || role != Qt::DisplayRole) {
        return {};
    }
    // An entry without a name is announced by its identifiant.
    return personne->nom.isEmpty() ? personne->identifiant : personne->nom;
}

void ContactRowListModel::setRows(QList<Personne> gens,
                                  QList<qsizetype> visibles,
                                  QSet<QString> enVol,
                                  Language language)
{
    // An equal visible list and the same entry count mean each row keeps its identity. Then
    // dataChanged over all rows repaints them without a reset, so the current row stays. Any other
    // change resets the model.
    if (visibles == m_visibles && gens.size() == m_gens.size()) {
        // The same rows (a box flipped, a change sent or answered): redrawn in place, the scroll kept.
        m_gens = std::move(gens);
        m_enVol = std::move(enVol);
        m_language = language;
        if (!m_visibles.isEmpty()) {
            // Skipped when no row is shown, since index(-1) would be invalid.
            Q_EMIT dataChanged(index(0), index(int(m_visibles.size()) - 1));
        }
        return;
    }
    beginResetModel();
    m_gens = std::move(gens);
    m_visibles = std::move(visibles);
    m_enVol = std::move(enVol);
    m_language = language;
    endResetModel();
}

const Personne* ContactRowListModel::personneAt(int row) const
{
    if (row < 0 || row >= m_visibles.size()) {
        return nullptr;
    }
    // Two checks: the row must fall inside the visible list, and its stored index inside the
    // entries; a stale index gives null.
    const qsizetype index = m_visibles[row];
    return index >= 0 && index < m_gens.size() ? &m_gens[index] : nullptr;
}

ContactRow ContactRowListModel::rowAt(int row) const
{
    const Personne* personne = personneAt(row);
    return personne ? contactRow(*personne, m_enVol, m_language) : ContactRow{};
}

int ContactRowList::rowHeight()
{
    const int name = QFontMetrics(contactRowNameFont()).height();
    const int address = QFontMetrics(contactRowMono(TextStyle::caption)).height();
    // The name line, a 2 px gap, the address line, padding above and below, and 4 more. With a 17
    // px name and a 14 px address: 17 + 2 + 14 + 4 + 4 = 41. The 2 px gap must match partsOf.
    return name + 2 + address + 2 * verticalPadding + 4;
}

ContactRowList::Parts ContactRowList::partsOf(const ContactRow& row, const QRect& rect)
{
    // Parts are placed from the right edge leftwards. Each takes `right - width`, then `right`
    // moves one spacing past its left edge. Name and address get whatever width is left between
    // the symbol and the check box.
    Parts parts;
    const qreal middle = rect.top() + rect.height() / 2.0;
    // QRect::right() is left + width - 1, so adding 1 gives the exclusive right edge.
    qreal right = rect.right() + 1;

    parts.copie = QRectF(right - copyBox, middle - copyBox / 2.0, copyBox, copyBox);
    right = parts.copie.left() - spacing;

    const QFontMetricsF small(contactRowMono(TextStyle::caption2));
    // The minimum width keeps the columns aligned across rows when texts are short; a longer text
    // widens only its own row's column.
    const qreal inscrit = std::max<qreal>(inscritMinimumWidth, small.horizontalAdvance(row.inscrit));
    parts.inscrit = QRectF(right - inscrit, rect.top(), inscrit, rect.height());
    right = parts.inscrit.left() - spacing;

    const qreal site = std::max<qreal>(siteMinimumWidth, small.horizontalAdvance(row.site));
    parts.site = QRectF(right - site, rect.top(), site, rect.height());
    right = parts.site.left() - spacing;

    const qreal badge = contactRowBadgeHeight();
    const qreal statut = contactRowBadgeWidth(row.statut);
    parts.statut = QRectF(right - statut, middle - badge / 2, statut, badge);
    right = parts.statut.left() - spacing;

    // Without a service the badge takes no room and parts.service stays an empty rectangle.
    if (row.service) {
        const qreal service = contactRowBadgeWidth(row.motService);
        parts.service = QRectF(right - service, middle - badge / 2, service, badge);
        right = parts.service.left() - spacing;
    }

    parts.caseACocher = QRectF(right - checkBox, middle - checkBox / 2.0, checkBox, checkBox);
    right = parts.caseACocher.left() - spacing;

    const qreal symbol = symbols::boxFor(textstyle::pixelSize(TextStyle::title3));
    parts.symbole = QRectF(rect.left(), middle - symbol / 2, symbol, symbol);
    const qreal left = parts.symbole.right() + spacing;
    // Clamped to zero when the fixed parts already fill a narrow row.
    const qreal width = std::max<qreal>(0, right - left);
    const qreal nameHeight = QFontMetricsF(contactRowNameFont()).height();
    const qreal addressHeight = QFontMetricsF(contactRowMono(TextStyle::caption)).height();
    // Name and address are centred vertically as one block, with the same 2 px gap as rowHeight.
    const qreal top = middle - (nameHeight + 2 + addressHeight) / 2;
    parts.nom = QRectF(left, top, width, nameHeight);
    parts.courriel = QRectF(left, top + nameHeight + 2, width, addressHeight);
    return parts;
}

void ContactRowList::paint(QPainter& painter, const QRect& rect, const ContactRow& row, const QWidget* widget)
{
    const Parts parts = partsOf(row, rect);
    painter.setRenderHint(QPainter::Antialiasing);
    const QColor secondary = Theme::secondaryText().resolved(widget);
    const QColor teinte = row.teinte.resolved(widget);

    // The symbol takes the row's teinte, the same colour as the status badge.
    symbols::paint(painter, parts.symbole, QStringLiteral("person.crop.circle.fill"), teinte);

    // Texts from the server are drawn as they are: drawText never reads markup.
    const QFont name = contactRowNameFont();
    painter.setFont(name);
    painter.setPen(Theme::text().resolved(widget));
    // Elided on the right to fit the width left by the fixed parts.
    painter.drawText(parts.nom,
                     Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine,
                     QFontMetricsF(name).elidedText(row.premiereLigne, Qt::ElideRight, parts.nom.width()));
    const QFont address = contactRowMono(TextStyle::caption);
    painter.setFont(address);
    painter.setPen(secondary);
    painter.drawText(parts.courriel,
                     Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine,
                     QFontMetricsF(address).elidedText(row.courriel, Qt::ElideRight, parts.courriel.width()));

    // The box is drawn by the widget's style so it looks like a native check box; without a widget
    // there is no style or palette, and nothing is drawn.
    QStyleOptionButton check;
    check.rect = parts.caseACocher.toAlignedRect();
    // A row whose caseActive is false draws a disabled box, and clickAt then ignores clicks on it.
    check.state = (row.abonne ? QStyle::State_On : QStyle::State_Off)
                  | (row.caseActive ? QStyle::State_Enabled : QStyle::State_None);
    if (widget) {
        check.palette = widget->palette();
        widget->style()->drawPrimitive(QStyle::PE_IndicatorCheckBox, &check, &painter, widget);
    }

    if (row.service) {
        contactRowBadge(painter, parts.service, row.motService, secondary);
    }
    contactRowBadge(painter, parts.statut, row.statut, teinte);

    const QFont small = contactRowMono(TextStyle::caption2);
    painter.setFont(small);
    painter.setPen(secondary);
    // Not elided: partsOf already widened these columns to the text's full advance.
    painter.drawText(parts.site, Qt::AlignRight | Qt::AlignVCenter | Qt::TextSingleLine, row.site);
    painter.drawText(parts.inscrit, Qt::AlignRight | Qt::AlignVCenter | Qt::TextSingleLine, row.inscrit);

    symbols::paint(painter, parts.copie, QStringLiteral("doc.on.doc"), Theme::sky().resolved(widget));
}

ContactRowList::ContactRowList(QWidget* parent)
    : QListView(parent)
    , m_model(new ContactRowListModel(this))
{
    setModel(m_model);
    // The delegate keeps a reference to the model; both are children of this view.
    setItemDelegate(new ContactRowDelegate(*m_model, this));
    // With uniform sizes the view asks one row for its size instead of thousands.
    setUniformItemSizes(true);
    setSelectionMode(QAbstractItemView::SingleSelection); // a picked row's address copies with the keyboard
    setFrameShape(QFrame::NoFrame);
    setMouseTracking(true);
    setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    // Both backgrounds stay unfilled so whatever is behind the list shows through between rows.
    viewport()->setAutoFillBackground(false);
    setAutoFillBackground(false);
}

ContactRowList::Parts ContactRowList::partsAt(int row) const
{
    // The same inset as the delegate's paint, in viewport coordinates.
    const QRect rect = visualRect(m_model->index(row)).adjusted(inset, 0, -inset, 0);
    return partsOf(m_model->rowAt(row), rect);
}

void ContactRowList::clickAt(const QPoint& pos)
{
    const QModelIndex index = indexAt(pos);
    const Personne* personne = index.isValid() ? m_model->personneAt(index.row()) : nullptr;
    if (!personne) {
        return;
    }
    const ContactRow row = m_model->rowAt(index.row());
    const Parts parts = partsAt(index.row());
    // The box's hit area grows by 3 px on each side. The return happens even for a disabled box,
    // so a click near it never reaches the copy button.
    if (parts.caseACocher.adjusted(-3, -3, 3, 3).contains(pos)) {
        if (row.caseActive && onBasculer) {
            onBasculer(*personne, !row.abonne);
        }
        return;
    }
    // Only the copy button's exact rectangle copies; clicks elsewhere in the row do nothing here.
    if (parts.copie.contains(pos) && onCopier) {
        onCopier(personne->courriel);
    }
}

void ContactRowList::mouseReleaseEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton) {
        // The callback runs first; the base class then makes the clicked row the current one.
        clickAt(event->position().toPoint());
        QListView::mouseReleaseEvent(event); // the row becomes the picked one
        return;
    }
    QListView::mouseReleaseEvent(event);
}

void ContactRowList::keyPressEvent(QKeyEvent* event)
{
    // With no current row the index is -1, personneAt gives null, and the key goes to the base
    // class.
    const Personne* personne = m_model->personneAt(currentIndex().row());
    if (event->matches(QKeySequence::Copy) && personne) {
        Pasteboard::general().setString(personne->courriel);
        event->accept();
        return;
    }
    QListView::keyPressEvent(event);
}

bool ContactRowList::viewportEvent(QEvent* event)
{
    // Tooltips appear only over the check box and the copy button. Anywhere else, any shown tip is
    // hidden, and returning true keeps the base view from handling the event.
    if (event->type() == QEvent::ToolTip) {
        const auto* help = static_cast<QHelpEvent*>(event);
        const QModelIndex index = indexAt(help->pos());
        if (index.isValid()) {
            const ContactRow row = m_model->rowAt(index.row());
            const Parts parts = partsAt(index.row());
            // The tooltip uses the box's exact rectangle, not the enlarged click area.
            if (parts.caseACocher.contains(help->pos())) {
                QToolTip::showText(help->globalPos(), row.aideCase, viewport());
                return true;
            }
            if (parts.copie.contains(help->pos())) {
                QToolTip::showText(help->globalPos(), row.aideCopie, viewport());
                return true;
            }
        }
        QToolTip::hideText();
        event->ignore();
        return true;
    }
    return QListView::viewportEvent(event);
}
