/*
 * Keeps which dashboard cards are folded as one comma-joined string in the user defaults, and
 * builds each card's clickable header around it. The free functions in cartesrepliees parse and
 * toggle that string, and CartesRepliees reads it from the defaults, writes the toggled value back
 * and emits changed. Each CarteRepliable sends its header's click to that shared object. On every
 * changed signal it reads its own key again through appliquer, turning its chevron and showing or
 * hiding its content. No card holds its fold state itself, so a toggle made on one card reaches
 * every card through the signal.
 */
#include "dashboard/CarteRepliable.h"

#include "platform/defaults/UserDefaults.h"
#include "platform/ui/controls/SymbolIcons.h"
#include "platform/ui/theme/Theme.h"
#include "platform/ui/theme/Themed.h"
#include "platform/ui/typography/TextStyle.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QVBoxLayout>

#include <algorithm>

namespace
{
constexpr int carteHeaderSpacing = 7;
constexpr int carteSpacing = 10; // between the header and the content

// The header's button draws nothing itself: the chevron, symbol and title inside it are the header. (A style
// sheet would do the same but override the colours the title takes from its palette.)
class CarteEnteteBouton : public QPushButton
{
protected:
    // Empty on purpose, so the button's frame and background are never painted; its child chevron,
    // symbol and title still paint themselves.
    void paintEvent(QPaintEvent*) override { }
};

QStringList cartePieces(const QString& etat)
{
    // Empty pieces are dropped, so ",a,,b," gives the two pieces "a" and "b", and an empty state
    // gives no piece at all, meaning every card is open.
    return etat.split(QLatin1Char(','), Qt::SkipEmptyParts);
}
} // namespace

bool cartesrepliees::ouverte(const QString& etat, const QString& cle)
{
    // Whole pieces are compared, not substrings: under "alerts,online" the key "online" is folded,
    // while "line" is open.
    return !cartePieces(etat).contains(cle);
}

QString cartesrepliees::basculer(const QString& etat, const QString& cle)
{
    QStringList pieces = cartePieces(etat);
    // std::unique only removes adjacent duplicates, so the sort must come first: "b,a,b" becomes
    // a, b, b and then a, b.
    std::sort(pieces.begin(), pieces.end()); // QString's operator< is code-point order
    pieces.erase(std::unique(pieces.begin(), pieces.end()), pieces.end());
    // Because the list is sorted at this point, lower_bound finds the key's place. For example,
    // pieces a and c with key b give "a,b,c", and toggling b again gives "a,c".
    if (pieces.contains(cle)) {
        pieces.removeAll(cle);
    } else {
        pieces.insert(std::lower_bound(pieces.begin(), pieces.end(), cle), cle);
    }
    return pieces.join(QLatin1Char(','));
}

CartesRepliees::CartesRepliees(UserDefaults& defaults, QObject* parent)
    : QObject(parent)
    , m_defaults(defaults)
{ }

CartesRepliees& CartesRepliees::shared()
{
    // Allocated on the first call and never deleted, so it outlives every card that keeps a
    // reference to it.
    static CartesRepliees* instance = new CartesRepliees(UserDefaults::standard());
    return *instance;
}

QString CartesRepliees::etat() const
{
    const QVariant value = m_defaults.value(QString::fromLatin1(cartesrepliees::cle));
    // A missing value, or one stored under any other type, reads as the empty state, in which
    // every card is open.
    return value.typeId() == QMetaType::QString ? value.toString() : QString();
}

bool CartesRepliees::ouverte(const QString& cle) const
{
    return cartesrepliees::ouverte(etat(), cle);
}

void CartesRepliees::basculer(const QString& cle)
{
    const QString before = etat();
    // The new string is written even when it equals the old one, and changed is emitted in either
    // case.
    const QString after = cartesrepliees::basculer(before, cle);
    // A write that fails keeps the value in memory; the fold state is not worth an error shown.
    static_cast<void>(m_defaults.setValue(QString::fromLatin1(cartesrepliees::cle), after));
    // Every connected card, including the one that was clicked, updates its chevron and content
    // from this signal.
    Q_EMIT changed();
}

CarteChevron::CarteChevron(QWidget* parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("carteChevron"));
    // Clicks pass through to the header button beneath, so clicking the chevron toggles the card.
    setAttribute(Qt::WA_TransparentForMouseEvents);
}

void CarteChevron::setOuverte(bool ouverte)
{
    if (ouverte != m_ouverte) {
        m_ouverte = ouverte;
        update();
    }
}

QSize CarteChevron::sizeHint() const
{
    // A square whose side is derived from the caption text size.
    const int side = symbols::boxFor(textstyle::pixelSize(TextStyle::caption));
    return {side, side};
}

void CarteChevron::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF box = rect();
    // Rotates about the box centre: move the origin to the centre, turn 90 degrees (clockwise in
    // Qt's downward y axis), move back. The right-pointing symbol then points down while the card
    // is open.
    painter.translate(box.center());
    if (m_ouverte) {
        painter.rotate(90);
    }
    painter.translate(-box.center());
    symbols::paint(painter, box, QStringLiteral("chevron.right"), Theme::secondaryText().resolved(this));
}

CarteRepliable::CarteRepliable(Options options,
                               QWidget* accessoires,
                               QWidget* contenu,
                               CartesRepliees* etat,
                               QWidget* parent)
    : QWidget(parent)
    , m_options(std::move(options))
    , m_etat(etat ? *etat : CartesRepliees::shared())
    , m_entete(new CarteEnteteBouton)
    , m_chevron(new CarteChevron)
    , m_contenu(contenu)
{
    // One name per card key, such as "dashboard.card.online" for the key "online".
    setObjectName(QStringLiteral("dashboard.card.") + m_options.cle);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(carteSpacing);

    auto* row = new QHBoxLayout;
    row->setContentsMargins(0, 0, 0, 0);
    m_entete->setObjectName(QStringLiteral("carteHeaderButton"));
    m_entete->setFlat(true);
    m_entete->setCursor(Qt::PointingHandCursor);
    m_entete->setAccessibleName(m_options.titre);
    auto* label = new QHBoxLayout(m_entete);
    label->setContentsMargins(0, 0, 0, 0);
    label->setSpacing(carteHeaderSpacing);
    label->addWidget(m_chevron, 0, Qt::AlignVCenter);
    if (m_options.symbole) {
        auto* symbol = new QLabel;
        symbol->setObjectName(QStringLiteral("carteSymbol"));
        symbol->setAttribute(Qt::WA_TransparentForMouseEvents);
        themed::setSymbol(*symbol,
                          *m_options.symbole,
                          m_options.teinte,
                          symbols::boxFor(textstyle::pixelSize(TextStyle::headline)));
        label->addWidget(symbol, 0, Qt::AlignVCenter);
    }
    auto* title = new QLabel(m_options.titre);
    title->setObjectName(QStringLiteral("carteTitle"));
    title->setTextFormat(Qt::PlainText);
    title->setFont(textstyle::font(TextStyle::headline));
    title->setAttribute(Qt::WA_TransparentForMouseEvents);
    title->setForegroundRole(QPalette::WindowText); // inside the button it would take the button's text role
    themed::setTextColour(*title, Theme::text());
    label->addWidget(title, 0, Qt::AlignVCenter);
    label->addStretch(1);
    // Four pixels more than the title's own height, so the fixed-height button is never shorter
    // than its label.
    m_entete->setMinimumHeight(title->sizeHint().height() + 4);
    m_entete->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    row->addWidget(m_entete, 1);
    if (accessoires) {
        row->addWidget(accessoires, 0, Qt::AlignVCenter);
    }
    column->addLayout(row);
    if (m_contenu) {
        column->addWidget(m_contenu);
    }

    // A click only changes the shared state, and the card updates when changed comes back. The
    // direct call to appliquer applies the stored state once at construction, since no signal
    // fires then.
    connect(m_entete, &QPushButton::clicked, this, &CarteRepliable::basculer);
    connect(&m_etat, &CartesRepliees::changed, this, &CarteRepliable::appliquer);
    appliquer();
}

bool CarteRepliable::ouverte() const
{
    return m_etat.ouverte(m_options.cle);
}

void CarteRepliable::basculer()
{
    m_etat.basculer(m_options.cle);
}

void CarteRepliable::appliquer()
{
    const bool open = ouverte();
    m_chevron->setOuverte(open);
    if (m_contenu) {
        // Hidden content takes no space in the column, so a folded card shrinks to its header.
        m_contenu->setVisible(open);
    }
}
