/*
 * Keeps a cut copy of the whole text as the QLabel's text, recomputed when the width or font
 * changes, while sizeHint asks for the whole text's width so the layout gives it all the room it
 * can.
 */
#include "vault/liste/LibelleElide.h"

#include <QEvent>
#include <QFontMetrics>

LibelleElide::LibelleElide(QString texte, Qt::TextElideMode mode, QWidget* parent)
    : QLabel(parent)
    , m_texte(std::move(texte))
    , m_mode(mode)
{
    setTextFormat(Qt::PlainText);
    setWordWrap(false);
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    couper();
}

QSize LibelleElide::sizeHint() const
{
    const QFontMetrics metrics(font());
    const QMargins margins = contentsMargins();
    return {metrics.horizontalAdvance(m_texte) + margins.left() + margins.right() + 2 * margin() + 1,
            QLabel::sizeHint().height()};
}

QSize LibelleElide::minimumSizeHint() const
{
    const QFontMetrics metrics(font());
    // The minimum width is four ellipsis widths, or the whole text's width when that is narrower,
    // so the label can shrink but not vanish.
    return {std::min(sizeHint().width(), metrics.horizontalAdvance(QStringLiteral("…")) * 4),
            QLabel::minimumSizeHint().height()};
}

void LibelleElide::resizeEvent(QResizeEvent* event)
{
    QLabel::resizeEvent(event);
    couper();
}

void LibelleElide::changeEvent(QEvent* event)
{
    QLabel::changeEvent(event);
    if (event->type() == QEvent::FontChange) {
        couper();
        updateGeometry();
    }
}

void LibelleElide::couper()
{
    const QString shown = QFontMetrics(font()).elidedText(m_texte, m_mode, std::max(0, contentsRect().width()));
    // The text is set only when the cut result changes, so repeated resizes that keep the same cut
    // do not reset the label.
    if (shown != text()) {
        QLabel::setText(shown);
    }
}
