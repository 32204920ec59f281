/*
 * Exercises the painted row widget: mouse clicks must pass through to the list button that hosts
 * it, and a help event on the badge must show a tooltip listing the counted hosts. Both tests
 * locate the drawn parts with `CredentialRow::partsOf` from the same content and rectangle the
 * widget uses.
 */
#include "vault/liste/CredentialRow.h"

#include "model/vault/Credential.h"

#include <QHBoxLayout>
#include <QHelpEvent>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QToolTip>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

// The row is laid out edge to edge inside a push button. The test expects clicks on the tile, on
// the label and on empty space all to raise the button's `clicked`, so the row must not consume
// presses itself.
TEST(CredentialRowWidget, AClickAnywhereOnTheRowGoesToItsListRow)
{
    Credential entry(CredentialKind::email, u"Mail"_s, nullptr);
    QPushButton listRow;
    auto* layout = new QHBoxLayout(&listRow);
    layout->setContentsMargins(0, 0, 0, 0);
    auto* row = new CredentialRow(credentialRow::content(entry, Language::fr));
    layout->addWidget(row);
    listRow.resize(500, CredentialRow::rowHeight());
    listRow.show();
    QSignalSpy clicks(&listRow, &QPushButton::clicked);
    // Click and hover targets come from the same geometry the widget paints with, so they land on
    // drawn parts whatever the layout.
    const CredentialRow::Parts parts = CredentialRow::partsOf(row->content(), row->rect());
    // On the tile, on the label, and in the empty middle where nothing is drawn.
    const QPoint points[] = {parts.tile.center().toPoint(),
                             parts.label.topLeft().toPoint() + QPoint(4, 4),
                             QPoint(row->width() - 40, row->height() / 2)};
    for (const QPoint& point : points) {
        QTest::mouseClick(row, Qt::LeftButton, {}, point);
    }
    EXPECT_EQ(clicks.count(), 3);
}

TEST(CredentialRowWidget, TheBadgesTooltipListsWhatItCounts)
{
    Credential entry(CredentialKind::google, u"OAuth"_s, nullptr);
    // The host containing "<" does not parse, so two of the three lines are counted and the
    // tooltip skips the middle host.
    entry.redirectURIs = u"https://Api.Example.com/cb\nhttps://<b>.example/x\nhttps://c.example/"_s;
    CredentialRow row(credentialRow::content(entry, Language::fr));
    row.resize(500, CredentialRow::rowHeight());
    row.show();
    EXPECT_EQ(row.content().badgeTexte, u"2 URI"_s) << "a host with \"<\" does not parse";
    const CredentialRow::Parts parts = CredentialRow::partsOf(row.content(), row.rect());
    ASSERT_FALSE(parts.badge.isEmpty());

    const QPoint onBadge = parts.badge.center().toPoint();
    // A ToolTip help event is delivered directly at the badge centre, with the matching global
    // position, instead of waiting for a real hover.
    QHelpEvent help(QEvent::ToolTip, onBadge, row.mapToGlobal(onBadge));
    QCoreApplication::sendEvent(&row, &help);
    EXPECT_TRUE(QToolTip::isVisible());
    EXPECT_TRUE(QToolTip::text().contains(u"Api.Example.com\nc.example"_s)) << QToolTip::text().toStdString();
}
