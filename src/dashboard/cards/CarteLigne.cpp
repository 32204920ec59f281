/*
 * Implements the row pieces declared with it: a flat link button whose children let clicks
 * through, label factories for plain text and symbols, hand-painted widgets (a middle-elided line,
 * a capsule, a gauge and a divider), and the LignesAVenir placeholder. attendre sizes the
 * placeholder from a row count and a step. Its paintEvent turns the exposed area into a number of
 * rows, and a queued call to demander reports that number through demande once per turn of the
 * event loop.
 */
#include "dashboard/cards/CarteLigne.h"

#include "platform/ui/controls/Shapes.h"
#include "platform/ui/controls/SymbolIcons.h"
#include "platform/ui/theme/Theme.h"
#include "platform/ui/theme/Themed.h"

#include <QFontMetrics>
#include <QHBoxLayout>
#include <QLabel>
#include <QPaintEvent>
#include <QPainter>

#include <algorithm>

namespace
{
constexpr int carteJaugeLargeur = 70;
constexpr int carteJaugeHauteur = 5;
constexpr qsizetype lignesAVenirEchantillon = 8; // rows measured for the estimate
} // namespace

CarteLien::CarteLien(int spacing, QWidget* parent)
    : QPushButton(parent)
    , m_rangee(new QHBoxLayout(this))
{
    setFlat(true);
    setCursor(Qt::PointingHandCursor);
    // Expanding width lets the row fill the card, and fixed height keeps it at its layout's hint.
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    m_rangee->setContentsMargins(0, 0, 0, 0);
    m_rangee->setSpacing(spacing);
}

void CarteLien::ajouter(QWidget* widget, int stretch)
{
    // Children ignore the mouse, so a press anywhere in the row reaches the button.
    widget->setAttribute(Qt::WA_TransparentForMouseEvents);
    m_rangee->addWidget(widget, stretch, Qt::AlignVCenter);
}

void CarteLien::etirer()
{
    m_rangee->addStretch(1);
}

QSize CarteLien::sizeHint() const
{
    // The size comes from the row's layout, not from the button's own text or style.
    return m_rangee->sizeHint();
}

QSize CarteLien::minimumSizeHint() const
{
    return m_rangee->minimumSize();
}

void CarteLien::paintEvent(QPaintEvent*) { }

QLabel* carteTexte(const QString& text, TextStyle style, const ThemeColor& colour, std::optional<QFont::Weight> weight)
{
    auto* label = new QLabel(text);
    label->setTextFormat(Qt::PlainText);
    // Inside a row's button a label would take the button's text role; its colour is set on WindowText.
    label->setForegroundRole(QPalette::WindowText);
    label->setFont(textstyle::font(style, weight));
    themed::setTextColour(*label, colour);
    return label;
}

QLabel* carteSymbole(const QString& name, TextStyle style, const ThemeColor& colour)
{
    auto* label = new QLabel;
    label->setObjectName(QStringLiteral("carteSymbole"));
    label->setProperty("symbole", name);
    // The symbol box comes from the style's pixel size, so the symbol is sized like text of that
    // style; the name is also kept as the "symbole" property.
    themed::setSymbol(*label, name, colour, symbols::boxFor(textstyle::pixelSize(style)));
    return label;
}

QLabel* carteChevron()
{
    QLabel* label = carteSymbole(QStringLiteral("chevron.right"), TextStyle::caption2, Theme::secondaryText());
    label->setObjectName(QStringLiteral("chevron"));
    return label;
}

CarteTexteCoupe::CarteTexteCoupe(QString text, TextStyle style, ThemeColor colour, QWidget* parent)
    : QWidget(parent)
    , m_text(std::move(text))
    , m_font(textstyle::font(style))
    , m_colour(std::move(colour))
{
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    setAccessibleName(m_text);
}

QString CarteTexteCoupe::shown() const
{
    // Recomputed on each call from the current width, so the elision follows resizes.
    return QFontMetrics(m_font).elidedText(m_text, Qt::ElideMiddle, width());
}

QSize CarteTexteCoupe::sizeHint() const
{
    const QFontMetrics metrics(m_font);
    // Asks for the full text plus one pixel; the layout may give less, down to the minimum below.
    return {metrics.horizontalAdvance(m_text) + 1, metrics.height()};
}

QSize CarteTexteCoupe::minimumSizeHint() const
{
    const QFontMetrics metrics(m_font);
    // Never narrower than "m…m" would be, unless the whole text is narrower still; for example, a
    // two-letter text keeps its own width.
    return {std::min(sizeHint().width(), metrics.horizontalAdvance(QStringLiteral("m\u2026m"))), metrics.height()};
}

void CarteTexteCoupe::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setFont(m_font);
    painter.setPen(m_colour.resolved(this));
    painter.drawText(rect(), Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, shown());
}

CartePastille::CartePastille(Forme forme, QWidget* parent)
    : QWidget(parent)
    , m_forme(std::move(forme))
{
    setObjectName(QStringLiteral("cartePastille"));
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    setAccessibleName(m_forme.texte);
}

int CartePastille::symbolBox() const
{
    // No symbol means no box, so sizeHint adds no gap either.
    return m_forme.symbole.isEmpty() ? 0 : symbols::boxFor(QFontInfo(m_forme.police).pixelSize());
}

QSize CartePastille::sizeHint() const
{
    const QFontMetrics metrics(m_forme.police);
    const int box = symbolBox();
    // The width is the text, plus the box and the gap when there is a symbol, plus the side
    // margins. The height is the taller of the text and the box, plus the vertical margins.
    const int width = metrics.horizontalAdvance(m_forme.texte) + (box > 0 ? box + m_forme.espace : 0);
    const int height = std::max(metrics.height(), box);
    return {width + m_forme.marges.left() + m_forme.marges.right(),
            height + m_forme.marges.top() + m_forme.marges.bottom()};
}

QSize CartePastille::minimumSizeHint() const
{
    // The capsule never shrinks below its hint; with the fixed size policy, the hint is its size.
    return sizeHint();
}

void CartePastille::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF bounds(rect());
    // A radius of half the height rounds both ends.
    shapes::panel(painter,
                  bounds,
                  bounds.height() / 2,
                  shapes::withOpacity(m_forme.fond.resolved(this), m_forme.opacite));
    const QColor colour = m_forme.couleur.resolved(this);
    QRectF inner = bounds.marginsRemoved(QMarginsF(m_forme.marges));
    const int box = symbolBox();
    if (box > 0) {
        // The symbol is centred vertically in the inner area, and the text starts after it and the
        // gap.
        const QRectF symbol(inner.left(), inner.center().y() - box / 2.0, box, box);
        symbols::paint(painter, symbol, m_forme.symbole, colour);
        inner.setLeft(inner.left() + box + m_forme.espace);
    }
    painter.setFont(m_forme.police);
    painter.setPen(colour);
    painter.drawText(inner, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, m_forme.texte);
}

CarteJauge::CarteJauge(double largeur, ThemeColor couleur, QWidget* parent)
    : QWidget(parent)
    , m_largeur(largeur)
    , m_couleur(std::move(couleur))
{
    setObjectName(QStringLiteral("carteJauge"));
    setFixedSize(carteJaugeLargeur, carteJaugeHauteur);
}

void CarteJauge::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF bounds(rect());
    // The track is painted across the whole width first.
    shapes::panel(painter, bounds, bounds.height() / 2, Theme::panelStroke().resolved(this));
    if (m_largeur > 0) {
        // The fill is clipped to the widget's width, so a largeur above 70 fills the whole gauge,
        // while zero or a negative value leaves only the track.
        const QRectF filled(bounds.left(), bounds.top(), std::min(m_largeur, bounds.width()), bounds.height());
        shapes::panel(painter, filled, bounds.height() / 2, m_couleur.resolved(this));
    }
}

CarteSeparateur::CarteSeparateur(QWidget* parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("carteSeparateur"));
    setFixedHeight(1);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
}

void CarteSeparateur::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.fillRect(rect(), Theme::panelStroke().resolved(this));
}

LignesAVenir::LignesAVenir(QWidget* parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("lignesAVenir"));
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    // Stays hidden until attendre reports rows remaining.
    hide();
}

void LignesAVenir::attendre(qsizetype restantes, int hauteurLigne, int espacement)
{
    // Negative counts become zero, and the step is at least one pixel plus a spacing that is never
    // negative.
    m_restantes = std::max<qsizetype>(restantes, 0);
    m_pas = std::max(hauteurLigne, 1) + std::max(espacement, 0);
    // Requests start again from zero, because the placeholder now stands for a new set of rows
    // starting at its top. Example: 90 rows 40 high and 10 apart give a step of 50 and a height of
    // 4490.
    m_demandees = 0;
    if (m_restantes == 0) {
        hide();
        return;
    }
    // Bounded: a widget is at most 16,777,215 pixels high.
    const qint64 hauteur = qint64(m_restantes) * m_pas - std::max(espacement, 0);
    setFixedHeight(int(std::min<qint64>(hauteur, QWIDGETSIZE_MAX)));
    show();
}

qsizetype LignesAVenir::aMontrer(qsizetype faites, qsizetype total)
{
    // Example: faites 0 with total 3 gives 3, faites 25 with total 100 gives 25, and faites 0 with
    // total 100 gives 10.
    return std::min(total, std::max(faites, premieres));
}

int LignesAVenir::hauteurMoyenne(const QList<QWidget*>& widgets)
{
    qint64 somme = 0;
    qsizetype mesurees = 0;
    for (const QWidget* widget : widgets) {
        // Null entries are skipped and do not count towards the sample.
        if (!widget) {
            continue;
        }
        somme += widget->sizeHint().height();
        if (++mesurees == lignesAVenirEchantillon) {
            break;
        }
    }
    // Integer mean, raised to 1 so that a non-empty sample never yields a zero height.
    return mesurees == 0 ? 0 : int(std::max<qint64>(somme / mesurees, 1));
}

void LignesAVenir::paintEvent(QPaintEvent* event)
{
    // Only the part in sight is ever painted: its lowest line says how far the rows must reach.
    const qint64 jusqua = qint64(event->rect().bottom()) + 1 + reserve;
    // The rows needed to reach jusqua, rounded up and never more than remain. Example: with a step
    // of 50 and an exposed bottom at 199, jusqua is 500 and ten rows are wanted.
    const qsizetype voulues = std::min<qsizetype>(m_restantes, (jusqua + m_pas - 1) / m_pas);
    // Only a larger count makes a request; repainting the same area asks for nothing new.
    if (voulues <= m_demandees) {
        return;
    }
    m_demandees = voulues;
    if (!m_enAttente) {
        // Not inside the paint: the card changes its column, which must not happen while it is drawn.
        m_enAttente = true;
        // Several paints before the queued call runs merge into one request, for the largest
        // count.
        QMetaObject::invokeMethod(this, &LignesAVenir::demander, Qt::QueuedConnection);
    }
}

void LignesAVenir::demander()
{
    m_enAttente = false;
    const qsizetype nombre = std::min(m_demandees, m_restantes);
    // Emits nothing when no rows remain.
    if (nombre > 0) {
        Q_EMIT demande(nombre);
    }
}
