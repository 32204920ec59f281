/*
 * Builds a settings section header. EnteteSection is one button whose layout holds a tinted
 * symbol, a title label and a ChevronSection. Its setOuvert() only turns the chevron, which
 * repaints itself rotated. The child widgets ignore the mouse, so every click lands on the button.
 */
#include "settings/EnteteSection.h"

#include "platform/ui/controls/SymbolIcons.h"
#include "platform/ui/theme/Theme.h"
#include "platform/ui/theme/Themed.h"
#include "platform/ui/typography/TextStyle.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>

namespace
{
// A square box sized from the caption2 text size, used for both sides of the chevron's size hint.
int enteteChevronBox()
{
    return symbols::boxFor(textstyle::pixelSize(TextStyle::caption2));
}
} // namespace

ChevronSection::ChevronSection(QWidget* parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("chevronSection"));
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
}

void ChevronSection::setOuvert(bool ouvert)
{
    // Repaints only on a real change.
    if (ouvert != m_ouvert) {
        m_ouvert = ouvert;
        update();
    }
}

QSize ChevronSection::sizeHint() const
{
    return {enteteChevronBox(), enteteChevronBox()};
}

void ChevronSection::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // Rotating about the widget's centre (translate there, rotate, translate back) keeps the
    // chevron inside its box; rotating about the corner would swing it out of view.
    const QPointF centre = QRectF(rect()).center();
    painter.translate(centre);
    painter.rotate(angle());
    painter.translate(-centre);
    symbols::paint(painter, QRectF(rect()), QStringLiteral("chevron.down"), Theme::secondaryText().resolved(this));
}

// The labels are made without a parent; adding them to the layout below makes this header their
// parent.
EnteteSection::EnteteSection(const QString& icone, const ThemeColor& teinte, QWidget* parent)
    : QAbstractButton(parent)
    , m_titre(new QLabel)
    , m_chevron(new ChevronSection)
{
    setObjectName(QStringLiteral("enteteSection"));
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::NoFocus);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);

    auto* symbole = new QLabel;
    symbole->setObjectName(QStringLiteral("symboleSection"));
    themed::setSymbol(*symbole, icone, teinte, symbols::boxFor(textstyle::pixelSize(TextStyle::headline)));
    m_titre->setObjectName(QStringLiteral("titreSection"));
    m_titre->setTextFormat(Qt::PlainText);
    m_titre->setFont(textstyle::font(TextStyle::headline));
    themed::setTextColour(*m_titre, Theme::text());
    for (QWidget* enfant : {static_cast<QWidget*>(symbole), static_cast<QWidget*>(m_titre)}) {
        enfant->setAttribute(Qt::WA_TransparentForMouseEvents);
    }

    auto* ligne = new QHBoxLayout(this);
    ligne->setContentsMargins(0, 0, 0, 0);
    ligne->setSpacing(7);
    ligne->addWidget(symbole, 0, Qt::AlignVCenter);
    ligne->addWidget(m_titre, 0, Qt::AlignVCenter);
    ligne->addWidget(m_chevron, 0, Qt::AlignVCenter);
}

void EnteteSection::setTitre(const QString& titre)
{
    m_titre->setText(titre);
    setAccessibleName(titre);
    // The size hint comes from the layout, so a longer title must make the parent layout ask for
    // it again.
    updateGeometry();
}

QString EnteteSection::titre() const
{
    return m_titre->text();
}

void EnteteSection::setOuvert(bool ouvert)
{
    m_chevron->setOuvert(ouvert);
}

QSize EnteteSection::sizeHint() const
{
    return layout()->sizeHint();
}

// QAbstractButton declares paintEvent pure virtual, so this empty override is required.
void EnteteSection::paintEvent(QPaintEvent*)
{
    // The symbol, the title and the chevron draw themselves.
}
