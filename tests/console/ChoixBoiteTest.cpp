/*
 * Tests the mailbox picker in three ways. First, how a "key#number" tag splits into a key and a
 * mailbox number, and how the pair joins back. Second, how the ChoixBoite widget rebuilds its
 * segments from the console's helpdesk cache and highlights the caller's current pair. Third, how
 * the RienAMontrer empty-state label wraps. ChoixBoitePaire records every write made through the
 * bindings, so the test can tell a user's click, which writes, from cache changes and refreshes,
 * which must not.
 */
#include "console/kit/ChoixBoite.h"

#include "console/Console.h"
#include "console/kit/RienAMontrer.h"
#include "fakes/QtPrinters.h"

#include <QLabel>
#include <QLayout>
#include <QTest>
#include <QToolButton>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace
{
// Fills only the three Helpdesk fields the picker reads: the instance becomes the tag's key,
// boite_id its number, and domaine the segment's text.
Helpdesk choixBoiteHelpdesk(const QString& instance, qint64 boite, const QString& domaine)
{
    Helpdesk helpdesk;
    helpdesk.instance = instance;
    helpdesk.boite_id = boite;
    helpdesk.domaine = domaine;
    return helpdesk;
}

// The caller's pair, with every write in order.
struct ChoixBoitePaire
{
    QString cle;
    qint64 boiteID = 0;
    QStringList ecritures;

    // The four callbacks read the key, write the key, read the number and write the number. Each
    // write is logged as "cle=…" or "boiteID=…". The lambdas capture this, so the pair must
    // outlive any ChoixBoite holding them.
    ChoixBoite::Liaisons liaisons()
    {
        return {[this] { return cle; },
                [this](const QString& valeur) {
                    cle = valeur;
                    ecritures.append(u"cle="_s + valeur);
                },
                [this] { return boiteID; },
                [this](qint64 valeur) {
                    boiteID = valeur;
                    ecritures.append(u"boiteID="_s + QString::number(valeur));
                }};
    }
};
} // namespace

TEST(ChoixBoite, APickedTagWritesItsFirstPieceAndItsLastNumber)
{
    // The key is the first non-empty piece between '#' signs, and the number is the last non-empty
    // piece read as a whole integer. For example, "##shop##12#" gives ("shop", 12) and "#7" gives
    // ("7", 7). Anything that does not read as an integer, such as "3.0", " 3" or "y", gives 0,
    // and so does the empty tag.
    const std::tuple<QString, QString, qint64> cases[] = {
        {u"shop#3"_s, u"shop"_s, 3},
        {u"a#b#3"_s, u"a"_s, 3},
        {u"x#y"_s, u"x"_s, 0},
        {u"##shop##12#"_s, u"shop"_s, 12},
        {u"#7"_s, u"7"_s, 7},
        {u"shop#-2"_s, u"shop"_s, -2},
        {u"shop#3.0"_s, u"shop"_s, 0},
        {u"shop# 3"_s, u"shop"_s, 0},
        {u""_s, u""_s, 0},
    };
    for (const auto& [tag, cle, boite] : cases) {
        SCOPED_TRACE(tag.toStdString());
        EXPECT_EQ(choixBoitePaire(tag), std::make_pair(cle, boite));
    }
    // The reverse direction joins the key and the number with a single '#'.
    EXPECT_EQ(choixBoiteSelection(u"shop"_s, 3), u"shop#3"_s);
}

TEST(ChoixBoite, SegmentsFollowTheConsoleListAndHighlightThePair)
{
    Console console;
    ChoixBoitePaire paire;
    ChoixBoite choix(console, paire.liaisons());
    // Before any cache is set there are no segments and no selection (-1), and building the widget
    // wrote nothing back.
    EXPECT_TRUE(choix.segments().isEmpty());
    EXPECT_EQ(choix.selectionne(), -1);
    EXPECT_TRUE(paire.ecritures.isEmpty());

    console.setHelpdesksCache({choixBoiteHelpdesk(u"blog"_s, 1, u"blog.fr"_s),
                               choixBoiteHelpdesk(u"shop"_s, 3, u"shop.fr"_s),
                               choixBoiteHelpdesk(u"shop"_s, 4, u"<b>shop</b>.de"_s)});
    ASSERT_EQ(choix.segments().size(), 3);
    EXPECT_EQ(choix.tags(), QStringList({u"blog#1"_s, u"shop#3"_s, u"shop#4"_s}));
    // The segment shows the domain text exactly as given, markup characters included.
    EXPECT_EQ(choix.segments()[2]->text(), u"<b>shop</b>.de"_s);
    EXPECT_EQ(choix.selectionne(), -1);

    // The widget is shown before the click so that the segment can receive the mouse event.
    choix.show();
    QTest::mouseClick(choix.segments()[1], Qt::LeftButton);
    // A click writes the key first and then the number, each once.
    EXPECT_EQ(paire.ecritures, QStringList({u"cle=shop"_s, u"boiteID=3"_s}));
    EXPECT_EQ(choix.selectionne(), 1);

    // All the mailboxes of an installation (number 0) is no segment.
    paire.boiteID = 0;
    // rafraichir re-reads the pair through the getters. Number 0 matches no segment, so nothing is
    // highlighted.
    choix.rafraichir();
    EXPECT_EQ(choix.selectionne(), -1);

    paire.cle = u"blog"_s;
    paire.boiteID = 1;
    // Replacing the cache rebuilds the segments and re-highlights from the pair as it stands now:
    // ("blog", 1) matches index 0.
    console.setHelpdesksCache({choixBoiteHelpdesk(u"blog"_s, 1, u"blog.fr"_s)});
    EXPECT_EQ(choix.tags(), QStringList({u"blog#1"_s}));
    EXPECT_EQ(choix.selectionne(), 0);
    console.setHelpdesksCache({});
    EXPECT_TRUE(choix.segments().isEmpty());
    // The two writes are still the ones from the click, so cache updates and refreshes never
    // write.
    EXPECT_EQ(paire.ecritures.size(), 2); // only the user's pick wrote
}

TEST(RienAMontrer, ALongTextWrapsOnCentredLinesAcrossTheWidth)
{
    // Eight repeats come to well over 200 characters, too long for one line at 300 pixels.
    const QString texte = QString(u"Aucun contact pour l'instant "_s).repeated(8);
    RienAMontrer rien(u"person.crop.circle.badge.questionmark"_s, texte);
    rien.resize(300, 400);
    rien.show();
    // Activating the layout computes the label's geometry before it is measured.
    rien.layout()->activate();
    QLabel* label = rien.texte();
    EXPECT_TRUE(label->wordWrap());
    EXPECT_TRUE(label->alignment() & Qt::AlignHCenter);
    EXPECT_EQ(label->textFormat(), Qt::PlainText);
    EXPECT_GT(label->width(), 250);
    // A height above two font lines shows that the text wrapped onto at least three lines.
    EXPECT_GT(label->height(), 2 * label->fontMetrics().height());
}
