/*
 * Builds one vault list row: a BoutonLigne holding the CredentialRow picture, plus a turning
 * chevron when the entry has detail lines; an open button beside it; and below, the detail lines,
 * each with a copy button. A click on the row opens the entry when there are no details. Otherwise
 * it asks the basculer action for the new expanded state, then brings the details' visibility and
 * the chevron's angle in line with it. Each action is an optional callback; a missing one makes
 * its button do nothing.
 */
#include "vault/liste/LigneCoffre.h"

#include "platform/ui/controls/SymbolButton.h"
#include "platform/ui/controls/SymbolIcons.h"
#include "platform/ui/theme/Theme.h"
#include "platform/ui/theme/Themed.h"
#include "platform/ui/typography/TextStyle.h"
#include "vault/liste/BoutonLigne.h"
#include "vault/liste/CredentialRow.h"

#include <QAbstractButton>
#include <QEasingCurve>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QVBoxLayout>
#include <QVariantAnimation>

namespace
{
// The disclosure chevron, turned about its centre.
class LigneCoffreChevron : public QWidget
{
public:
    LigneCoffreChevron()
        : m_box(symbols::boxFor(textstyle::pixelSize(TextStyle::caption2)))
    {
        setObjectName(QStringLiteral("chevron"));
        // Fixed to the square box of a caption-2 symbol, so turning the glyph never changes the
        // row's layout.
        setFixedSize(m_box, m_box);
    }

    void setAngle(qreal angle)
    {
        m_angle = angle;
        update();
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        // Moving the origin to the centre before rotating makes the glyph turn about its centre;
        // it is then drawn in a box centred on that origin.
        painter.translate(width() / 2.0, height() / 2.0);
        painter.rotate(m_angle);
        // The font has no semibold symbols: the glyph stands in at the caption-2 size.
        symbols::paint(painter,
                       QRectF(-m_box / 2.0, -m_box / 2.0, m_box, m_box),
                       QStringLiteral("chevron.down"),
                       colour());
    }

private:
    QColor colour() const
    {
        // Resolved against this widget at each paint, so the colour follows the widget's
        // appearance.
        return Theme::secondaryText().resolved(this);
    }

    int m_box;
    qreal m_angle = 0;
};

QFont ligneCoffreMonoFont()
{
    QFont font = textstyle::font(TextStyle::caption);
    font.setStyleHint(QFont::Monospace);
    // The families are tried in order, with the monospace style hint as the fallback.
    font.setFamilies({QStringLiteral("DejaVu Sans Mono"), QStringLiteral("monospace")});
    return font;
}
} // namespace

LigneCoffre::LigneCoffre(LigneCoffreContent content, Actions actions, QWidget* parent)
    : QWidget(parent)
    , m_content(std::move(content))
    , m_actions(std::move(actions))
    , m_principal(new BoutonLigne(QStringLiteral("ligneButton")))
    , m_ouvrir(new SymbolButton(QStringLiteral("chevron.forward.circle"),
                                Theme::sky(),
                                symbols::boxFor(textstyle::pixelSize(TextStyle::title3))))
{
    setObjectName(QStringLiteral("ligneCoffre"));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);

    auto* haut = new QHBoxLayout;
    haut->setSpacing(8);
    // The layout is installed on the button itself, so its children show through a button that
    // paints nothing, and BoutonLigne's sizeHint reports this layout's size.
    auto* label = new QHBoxLayout(m_principal);
    label->setContentsMargins(0, 0, 0, 0);
    label->setSpacing(8);
    label->addWidget(new CredentialRow(m_content.row), 1);
    if (!m_content.details.isEmpty()) {
        auto* chevron = new LigneCoffreChevron;
        m_chevron = chevron;
        label->addWidget(chevron);
        // The animation exists only with a chevron, so m_tour is non-null whenever m_chevron is;
        // suivreDepliage relies on this.
        m_tour = new QVariantAnimation(this);
        m_tour->setDuration(250); // a short eased turn in place of the design's spring
        m_tour->setEasingCurve(QEasingCurve::OutCubic);
        connect(m_tour, &QVariantAnimation::valueChanged, chevron, [chevron](const QVariant& value) {
            chevron->setAngle(value.toReal());
        });
    }
    haut->addWidget(m_principal, 1);
    m_ouvrir->setObjectName(QStringLiteral("openButton"));
    m_ouvrir->setHelp(m_content.aideOuvrir);
    haut->addWidget(m_ouvrir);
    column->addLayout(haut);
    connect(m_principal, &QAbstractButton::clicked, this, &LigneCoffre::choisir);
    connect(m_ouvrir, &QAbstractButton::clicked, this, [this] {
        if (m_actions.ouvrir) {
            // The row's credential is dereferenced here and in choisir, so the content must carry
            // a non-null entry.
            m_actions.ouvrir(*m_content.credential);
        }
    });

    if (!m_content.details.isEmpty()) {
        m_details = new QWidget;
        m_details->setObjectName(QStringLiteral("detailLines"));
        auto* lines = new QVBoxLayout(m_details);
        // The detail lines are indented by retraitDetails, with 8 above and 2 below.
        lines->setContentsMargins(retraitDetails, 8, 0, 2);
        lines->setSpacing(4);
        const int arrowBox = symbols::boxFor(textstyle::pixelSize(TextStyle::caption2));
        for (const QString& detail : std::as_const(m_content.details)) {
            auto* line = new QHBoxLayout;
            line->setSpacing(7);
            auto* arrow = new QLabel;
            themed::setSymbol(*arrow, QStringLiteral("arrow.turn.down.right"), Theme::secondaryText(), arrowBox);
            line->addWidget(arrow);
            // Names and addresses come from the entry: plain text, never markup.
            auto* texte = new QLabel(detail);
            texte->setObjectName(QStringLiteral("detailText"));
            texte->setTextFormat(Qt::PlainText);
            texte->setTextInteractionFlags(Qt::TextSelectableByMouse);
            texte->setFont(ligneCoffreMonoFont());
            themed::setTextColour(*texte, Theme::secondaryText());
            line->addWidget(texte);
            line->addStretch(1);
            auto* copie = new SymbolButton(QStringLiteral("doc.on.doc"),
                                           Theme::sky(),
                                           symbols::boxFor(textstyle::pixelSize(TextStyle::body)));
            copie->setObjectName(QStringLiteral("copyButton"));
            copie->setHelp(m_content.aideCopier);
            // Each button captures its own line by value, so it copies that line even after the
            // loop moves on.
            connect(copie, &QAbstractButton::clicked, this, [this, detail] {
                if (m_actions.copier) {
                    m_actions.copier(detail);
                }
            });
            line->addWidget(copie);
            lines->addLayout(line);
        }
        column->addWidget(m_details);
    }
    // The first sync is not animated: a row built expanded shows its details and its chevron
    // already at rest.
    suivreDepliage(false);
}

qreal LigneCoffre::chevronAngle() const
{
    // Expanded rests at 0 (the chevron points down); collapsed rests at angleReplie.
    return m_content.deplie ? 0 : angleReplie;
}

void LigneCoffre::choisir()
{
    if (m_content.details.isEmpty()) {
        if (m_actions.ouvrir) {
            m_actions.ouvrir(*m_content.credential);
        }
        return;
    }
    if (m_actions.basculer) {
        // The action decides and returns the new state, and the row only follows it. Without a
        // basculer action a click on a row with details does nothing.
        m_content.deplie = m_actions.basculer(*m_content.credential);
        suivreDepliage(true);
    }
}

void LigneCoffre::suivreDepliage(bool anime)
{
    if (m_details) {
        m_details->setVisible(m_content.detailsVisibles());
    }
    if (!m_chevron) {
        return;
    }
    auto* chevron = static_cast<LigneCoffreChevron*>(m_chevron);
    // The turn starts from the opposite resting angle. Stopping first means a click during a turn
    // starts the new turn from that resting angle, not from where the chevron was caught.
    const qreal from = m_content.deplie ? angleReplie : 0;
    m_tour->stop();
    if (anime) {
        m_tour->setStartValue(from);
        m_tour->setEndValue(chevronAngle());
        m_tour->start();
    } else {
        chevron->setAngle(chevronAngle());
    }
}
