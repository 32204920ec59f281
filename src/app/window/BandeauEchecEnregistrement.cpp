/*
 * Draws the red, rounded save-failure banner and fills its texts from
 * bandeauEchecEnregistrementContent. The inputs are EtatBase's last error and origin, the details
 * toggle and the current language. refresh() runs at construction, on each error, origin or
 * settings change, and when the details button flips m_details. It hides the whole widget when no
 * error is recorded. The retry button only asks the model context to save; the banner changes
 * afterwards only through EtatBase's signals reaching refresh().
 */
#include "app/window/BandeauEchecEnregistrement.h"

#include "app/window/BandeauEchecEnregistrementContent.h"
#include "model/AppSettings.h"
#include "model/Enregistrer.h"
#include "model/EtatBase.h"
#include "platform/ui/controls/SymbolIcons.h"

#include <QFontDatabase>
#include <QHBoxLayout>
#include <QLabel>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>
#include <QVBoxLayout>

namespace
{
// Gap between the widget's edge and the painted rounded shape; paintEvent insets by the same
// amount.
constexpr int outerMargin = 10;
// Padding inside the painted shape, added to outerMargin for the layout margins: 10 + 12 = 22 on
// each side.
constexpr int innerMargin = 12;
constexpr int radius = 12;
// The technical line is cut after this many lines, the rest marked with "…".
constexpr int technicalLines = 6;

// %1 is the button background; the retry button gets a translucent white and the details button
// none.
const QString buttonStyle = QStringLiteral(
    "QPushButton { color: white; background: %1; border: 1px solid rgba(255,255,255,0.6); border-radius: 6px;"
    " padding: 4px 12px; }");
} // namespace

BandeauEchecEnregistrement::BandeauEchecEnregistrement(store::ModelContext& context, EtatBase& etat, QWidget* parent)
    : QWidget(parent)
    , m_context(context)
    , m_etat(etat)
    , m_symbol(new QLabel(this))
    , m_title(new QLabel(this))
    , m_message(new QLabel(this))
    , m_retryButton(new QPushButton(this))
    , m_detailsButton(new QPushButton(this))
    , m_technical(new QLabel(this))
{
    setObjectName(QStringLiteral("bandeauEchecEnregistrement"));
    m_title->setObjectName(QStringLiteral("titleLabel"));
    m_message->setObjectName(QStringLiteral("messageLabel"));
    m_retryButton->setObjectName(QStringLiteral("retryButton"));
    m_detailsButton->setObjectName(QStringLiteral("detailsButton"));
    m_technical->setObjectName(QStringLiteral("technicalLabel"));

    // White text set on the banner itself, so the child labels inherit it and stay readable over
    // the red fill.
    QPalette white = palette();
    white.setColor(QPalette::WindowText, Qt::white);
    white.setColor(QPalette::Text, Qt::white);
    setPalette(white);

    // Plain text, so error messages containing markup-like characters show literally.
    for (QLabel* label : {m_title, m_message, m_technical}) {
        label->setTextFormat(Qt::PlainText);
        label->setWordWrap(true);
    }
    QFont headline = m_title->font();
    headline.setBold(true);
    m_title->setFont(headline);
    QFont caption = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    // Two points below the banner font, never under 7. For example, 13 gives 11 and 8 gives 7. A
    // pixel-sized font reports -1, so it also lands on 7.
    caption.setPointSizeF(qMax(7.0, font().pointSizeF() - 2));
    m_technical->setFont(caption);
    m_technical->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    m_retryButton->setStyleSheet(buttonStyle.arg(QStringLiteral("rgba(255,255,255,0.25)")));
    m_detailsButton->setStyleSheet(buttonStyle.arg(QStringLiteral("transparent")));

    auto* texts = new QVBoxLayout;
    texts->setSpacing(2);
    texts->addWidget(m_title);
    texts->addWidget(m_message);
    auto* row = new QHBoxLayout;
    row->setSpacing(10);
    row->addWidget(m_symbol, 0, Qt::AlignVCenter);
    row->addLayout(texts, 1);
    row->addWidget(m_retryButton, 0, Qt::AlignVCenter);
    row->addWidget(m_detailsButton, 0, Qt::AlignVCenter);
    auto* stack = new QVBoxLayout(this);
    stack->setSpacing(6);
    stack->setContentsMargins(outerMargin + innerMargin,
                              outerMargin + innerMargin,
                              outerMargin + innerMargin,
                              outerMargin + innerMargin);
    stack->addLayout(row);
    stack->addWidget(m_technical);

    connect(m_retryButton, &QPushButton::clicked, this, &BandeauEchecEnregistrement::reessayer);
    // The toggle survives while the banner is hidden, so a later failure reopens with the same
    // details state.
    connect(m_detailsButton, &QPushButton::clicked, this, [this] {
        m_details = !m_details;
        refresh();
    });
    connect(&m_etat, &EtatBase::derniereErreurChanged, this, &BandeauEchecEnregistrement::refresh);
    connect(&m_etat, &EtatBase::origineChanged, this, &BandeauEchecEnregistrement::refresh);
    // Any settings change refreshes, which is how a language switch reaches the texts.
    connect(&AppSettings::shared(), &AppSettings::changed, this, &BandeauEchecEnregistrement::refresh);
    refresh();
}

void BandeauEchecEnregistrement::refresh()
{
    const BandeauEchecEnregistrementContent content =
        bandeauEchecEnregistrementContent(m_etat.derniereErreur(),
                                          m_etat.origine(),
                                          m_details,
                                          AppSettings::shared().language());
    // A hidden widget takes no room in its parent's layout, so without an error the content below
    // moves up.
    setVisible(content.visible);
    if (!content.visible) {
        return;
    }
    // The symbol is one and a half text lines tall; a 16 px line gives 24 px.
    const int symbolSize = QFontMetrics(font()).height() * 3 / 2;
    m_symbol->setPixmap(symbols::icon(content.symbol, Qt::white, symbolSize).pixmap(symbolSize, symbolSize));
    m_title->setText(content.title);
    m_message->setText(content.message);
    m_retryButton->setText(content.retry);
    m_detailsButton->setText(content.detailsButton);
    m_technical->setVisible(content.technicalLine.has_value());
    // With details closed the label is hidden and given an empty text.
    m_technical->setText(premieresLignes(content.technicalLine.value_or(QString()), technicalLines));
    setAccessibleName(content.title + QLatin1Char('\n') + content.message);
}

// The result is discarded: the banner updates only through EtatBase's signals connected in the
// constructor.
void BandeauEchecEnregistrement::reessayer()
{
    // A refusal records this line as the origin; a save with nothing pending does nothing at all.
    (void)VRN_ENREGISTRER(m_context);
}

void BandeauEchecEnregistrement::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // Inset by outerMargin, so the rounded shape leaves a margin around it, filled with a vertical
    // gradient.
    const QRectF area = QRectF(rect()).adjusted(outerMargin, outerMargin, -outerMargin, -outerMargin);
    QLinearGradient gradient(area.topLeft(), area.bottomLeft());
    gradient.setColorAt(0, QColor(255, 69, 58));
    gradient.setColorAt(1, QColor(204, 36, 29));
    QPainterPath path;
    path.addRoundedRect(area, radius, radius);
    painter.fillPath(path, gradient);
}
