// The long cards of the page make their first rows at once and the others as they come into sight: shown,
// scrolled to their end, unfolded. Whatever was made, every row is there once scrolled to, in its order.
#include "dashboard/CarteRepliable.h"
#include "dashboard/DashboardFixture.h"
#include "dashboard/cards/CarteIncidents.h"
#include "dashboard/cards/CarteLigne.h"
#include "dashboard/cards/ContentTrackingCard.h"
#include "dashboard/cards/MailboxCard.h"
#include "model/Enregistrer.h"
#include "model/vault/Credential.h"
#include "model/vault/CredentialKind.h"

#include <QLabel>
#include <QLayout>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace
{
// One long card of the page: how to fill the store for it, where its rows are, and what they should read.
struct LongCard
{
    const char* name;
    const char* slot;
    qsizetype rows;
    std::function<void(DashboardFixture&, int index)> seed;
    // The card in its slot, its column, what stands for its rows to come, and the rows its content holds.
    std::function<QWidget*(QWidget& slot)> card;
    std::function<QLayout*(QWidget& card)> column;
    std::function<LignesAVenir*(QWidget& card)> aVenir;
    std::function<QStringList(QWidget& card)> expected;
};

// The text each row of `column` names itself by: its "ligne" property, or that of the link inside it, or the
// text of its "nom" label; dividers and the placeholder are left out.
QStringList rowsOf(QLayout& column)
{
    QStringList rows;
    for (int index = 0; index < column.count(); ++index) {
        QWidget* widget = column.itemAt(index)->widget();
        if (!widget || qobject_cast<LignesAVenir*>(widget)) {
            continue;
        }
        QVariant ligne = widget->property("ligne");
        if (!ligne.isValid()) {
            const QList<QWidget*> inside = widget->findChildren<QWidget*>();
            for (QWidget* child : inside) {
                if (child->property("ligne").isValid()) {
                    ligne = child->property("ligne");
                    break;
                }
            }
        }
        if (ligne.isValid()) {
            rows.append(ligne.toString());
        } else if (const auto* nom = widget->findChild<QLabel*>(u"nom"_s)) {
            rows.append(nom->text());
        }
    }
    return rows;
}

// Whether any of the rows still to come lies in the page's visible area.
bool placeholderInSight(LignesAVenir& aVenir, QScrollArea& scroll)
{
    if (!aVenir.isVisible()) {
        return false;
    }
    const QRect inViewport(aVenir.mapTo(scroll.viewport(), QPoint(0, 0)), aVenir.size());
    return inViewport.intersects(scroll.viewport()->rect());
}

// Lets the rows asked for when something came into sight be made and laid out.
void settleRows()
{
    for (int turn = 0; turn < 4; ++turn) {
        QCoreApplication::processEvents();
    }
}

QString rowName(int index)
{
    return u"Site %1"_s.arg(index, 3, 10, QLatin1Char('0'));
}

const LongCard longCards[] = {
    {"content tracking, 600 followed sites",
     "suiviContenu",
     600,
     [](DashboardFixture& f, int index) {
         Site* site = f.site(rowName(index), SiteStatus::ok, true);
         site->contentKindRaw = 1;
         site->cPosts = index;
     },
     [](QWidget& slot) -> QWidget* { return slot.findChild<ContentTrackingCard*>(); },
     [](QWidget& card) { return static_cast<ContentTrackingCard&>(card).lignesWidget()->layout(); },
     [](QWidget& card) { return static_cast<ContentTrackingCard&>(card).lignesAVenir(); },
     [](QWidget& card) {
         QStringList names;
         for (const ContentTrackingRow& row : static_cast<ContentTrackingCard&>(card).content().lignes) {
             names.append(row.nom);
         }
         return names;
     }},
    {"incidents, 200 sites down",
     "incidents",
     200,
     [](DashboardFixture& f, int index) { f.site(rowName(index), SiteStatus::down, true); },
     [](QWidget& slot) -> QWidget* { return slot.findChild<CarteIncidents*>(); },
     [](QWidget& card) { return card.findChild<CarteRepliable*>()->contenu()->layout(); },
     [](QWidget& card) { return card.findChild<LignesAVenir*>(); },
     [](QWidget& card) {
         QStringList names;
         for (const IncidentsAlerte& alerte : static_cast<CarteIncidents&>(card).content().alertes) {
             names.append(alerte.nom);
         }
         return names;
     }},
    {"mailboxes, 150 addresses in one domain",
     "boites",
     151,
     [](DashboardFixture& f, int index) {
         auto* fiche =
             f.context().insert(std::make_unique<Credential>(CredentialKind::email, u"Boîte %1"_s.arg(index), nullptr));
         fiche->username = u"boite%1@example.org"_s.arg(index, 3, 10, QLatin1Char('0'));
     },
     [](QWidget& slot) -> QWidget* { return slot.findChild<MailboxCard*>(); },
     [](QWidget& card) { return static_cast<MailboxCard&>(card).lignesWidget()->layout(); },
     [](QWidget& card) { return static_cast<MailboxCard&>(card).lignesAVenir(); },
     [](QWidget& card) {
         QStringList names;
         for (const MailboxRow& row : static_cast<MailboxCard&>(card).content().lignes) {
             names.append(row.texte);
         }
         return names;
     }},
};

int seededRows(const LongCard& each)
{
    return each.slot == std::string_view("boites") ? int(each.rows) - 1 : int(each.rows);
}
} // namespace

TEST(DashboardRowsInSight, ALongCardMakesItsRowsInSightThenEveryRowWhenScrolledToItsEnd)
{
    for (const LongCard& each : longCards) {
        SCOPED_TRACE(each.name);
        DashboardFixture f;
        for (int index = 0; index < seededRows(each); ++index) {
            each.seed(f, index);
        }
        ASSERT_TRUE(VRN_ENREGISTRER(f.context()));
        DashboardView* page = f.page(800);
        f.settle();
        settleRows();

        QWidget* slot = page->cardSlot(QString::fromLatin1(each.slot));
        ASSERT_NE(slot, nullptr);
        QWidget* card = each.card(*slot);
        ASSERT_NE(card, nullptr);
        const QStringList expected = each.expected(*card);
        ASSERT_EQ(expected.size(), each.rows);
        QLayout* column = each.column(*card);
        LignesAVenir* aVenir = each.aVenir(*card);
        ASSERT_NE(column, nullptr);
        ASSERT_NE(aVenir, nullptr);
        QScrollArea* scroll = page->scrollArea();

        // Shown: the rows in sight are made, the first ones in order, and far from all of them.
        const QStringList shown = rowsOf(*column);
        EXPECT_FALSE(shown.isEmpty());
        EXPECT_LT(shown.size(), each.rows / 3);
        EXPECT_EQ(shown, expected.first(shown.size()));
        EXPECT_FALSE(placeholderInSight(*aVenir, *scroll)) << "a part of the page in sight was left empty";
        // The page is as tall as the rows to come would make it, so that it scrolls to them.
        EXPECT_GT(scroll->verticalScrollBar()->maximum(), int(each.rows) * 15);

        // Scrolled to the end, step by step as a user does: every row is made, in order, the last one in sight.
        QScrollBar* bar = scroll->verticalScrollBar();
        for (int step = 0; step < 400 && aVenir->restantes() > 0; ++step) {
            bar->setValue(bar->value() + scroll->viewport()->height());
            settleRows();
        }
        EXPECT_EQ(aVenir->restantes(), 0);
        EXPECT_FALSE(aVenir->isVisible());
        EXPECT_EQ(rowsOf(*column), expected);
        const int last = column->count() - 1;
        ASSERT_GE(last, 0);
        QWidget* lastRow = column->itemAt(last)->widget();
        scroll->ensureWidgetVisible(lastRow);
        settleRows();
        const QRect lastInViewport(lastRow->mapTo(scroll->viewport(), QPoint(0, 0)), lastRow->size());
        EXPECT_GT(lastRow->height(), 10) << "the last row is laid out at its height";
        EXPECT_TRUE(scroll->viewport()->rect().contains(lastInViewport)) << "the last row is reached";
    }
}

TEST(DashboardRowsInSight, AFoldedCardMakesTheRowsInSightWhenUnfolded)
{
    DashboardFixture f;
    for (int index = 0; index < 600; ++index) {
        longCards[0].seed(f, index);
    }
    ASSERT_TRUE(VRN_ENREGISTRER(f.context()));
    if (CartesRepliees::shared().ouverte(u"suiviContenu"_s)) {
        CartesRepliees::shared().basculer(u"suiviContenu"_s);
    }
    DashboardView* page = f.page(1500); // tall enough for the card's first rows and some below them
    f.settle();
    settleRows();
    auto* card = page->cardSlot(u"suiviContenu"_s)->findChild<ContentTrackingCard*>();
    ASSERT_NE(card, nullptr);
    QLayout* column = card->lignesWidget()->layout();
    QScrollArea* scroll = page->scrollArea();
    const qsizetype folded = rowsOf(*column).size();
    EXPECT_LE(folded, LignesAVenir::premieres) << "nothing of a folded card is in sight";

    // Unfolded by its header, as a user does: the rows that come into sight are made, and only those.
    QPushButton* header = card->repliable()->entete();
    QTest::mouseClick(header, Qt::LeftButton, {}, QPoint(header->width() / 4, header->height() / 2));
    settleRows();
    ASSERT_TRUE(card->repliable()->ouverte());
    const QRect headerInViewport(header->mapTo(scroll->viewport(), QPoint(0, 0)), header->size());
    ASSERT_TRUE(scroll->viewport()->rect().intersects(headerInViewport)) << "the card is in sight";
    EXPECT_FALSE(placeholderInSight(*card->lignesAVenir(), *scroll));
    const QStringList shown = rowsOf(*column);
    EXPECT_GT(shown.size(), folded) << "the rows below the first ones came into sight";
    EXPECT_LT(shown.size(), 100);
    QStringList expected;
    for (const ContentTrackingRow& row : card->content().lignes) {
        expected.append(row.nom);
    }
    EXPECT_EQ(shown, expected.first(shown.size()));

    // A new content keeps the rows made so far and makes none it does not need.
    Site* first = card->content().lignes.first().site;
    first->name = u"Site 000 renamed"_s;
    ASSERT_TRUE(VRN_ENREGISTRER(f.context()));
    settleRows();
    EXPECT_EQ(rowsOf(*column).size(), shown.size());
    EXPECT_EQ(rowsOf(*column).first(), u"Site 000 renamed"_s);
}
