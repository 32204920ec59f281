/*
 * Builds one order row for the shop sheet: a painted status dot, then labels laid out left to
 * right, where only the customer label stretches.
 */
#include "wordpress/boutique/LigneCommandeView.h"

#include "platform/ui/theme/Theme.h"
#include "sites/detail/SiteDetailCards.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>

BoutiqueDot::BoutiqueDot(ThemeColor colour, QWidget* parent)
    : QWidget(parent)
    , m_colour(std::move(colour))
{
    // The dot never grows or shrinks with the layout, so every row's dot is the same 8 by 8
    // pixels.
    setFixedSize(diameter, diameter);
}

void BoutiqueDot::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    // The colour is resolved against this widget at each paint, not in the constructor, so every
    // repaint uses the colour as it resolves at that moment.
    painter.setBrush(m_colour.resolved(this));
    painter.drawEllipse(QRectF(rect()));
}

LigneCommandeView::LigneCommandeView(const LigneCommandeContent& content, QWidget* parent)
    : QWidget(parent)
{
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(10);
    row->addWidget(new BoutiqueDot(content.dot), 0, Qt::AlignVCenter);
    QLabel* number = sitecards::label(content.number, TextStyle::caption, Theme::text());
    number->setObjectName(QStringLiteral("orderNumber"));
    row->addWidget(number);
    QLabel* customer = sitecards::label(content.customer, TextStyle::caption, Theme::secondaryText());
    customer->setObjectName(QStringLiteral("orderCustomer"));
    customer->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred); // one line, cut by the room left
    // With stretch 1 and an ignored width, the customer takes all the width the other labels
    // leave, so the amount stays at the row's right end whether or not a date is shown.
    row->addWidget(customer, 1);
    if (content.date) {
        QLabel* date = sitecards::label(*content.date, TextStyle::caption2, Theme::secondaryText());
        date->setObjectName(QStringLiteral("orderDate"));
        row->addWidget(date);
    }
    QLabel* amount = sitecards::label(content.amount, TextStyle::caption, Theme::text(), QFont::DemiBold);
    amount->setObjectName(QStringLiteral("orderAmount"));
    row->addWidget(amount);
}
