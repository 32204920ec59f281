// Every pictogram of the provider catalogue and every symbol of the provider page, its cards and its rows is a
// glyph of the icon font: none shows the missing-symbol placeholder.
#include "hosting/catalogue/CatalogueFournisseurs.h"
#include "hosting/providers/Fournisseur.h"
#include "platform/ui/controls/SymbolIcons.h"

#include <QImage>
#include <QSet>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

TEST(GestionSymboles, EveryCatalogueAndPageSymbolHasAGlyph)
{
    QSet<QString> noms{u"building.2.fill"_s,
                       u"globe"_s,
                       u"note.text"_s,
                       u"arrow.triangle.2.circlepath"_s,
                       u"chevron.up"_s,
                       u"chevron.down"_s,
                       u"trash"_s,
                       u"plus"_s,
                       u"square.and.arrow.down.on.square"_s,
                       u"externaldrive.fill.badge.timemachine"_s,
                       u"eye"_s,
                       u"eye.slash"_s,
                       u"arrow.down.circle.fill"_s,
                       u"exclamationmark.triangle.fill"_s};
    for (const ModeleFournisseur& modele : CatalogueFournisseurs::tous()) {
        noms.insert(modele.symbole);
    }
    for (const QString& nom : {u"o2switch"_s, u"DeepInfra"_s, u"Autre"_s}) {
        noms.insert(Fournisseur(nom, QString(), 0, QString(), QString(), false, false).symbole());
    }
    QStringList manquants;
    for (const QString& nom : std::as_const(noms)) {
        if (!symbols::glyph(nom)) {
            manquants.append(nom);
        }
    }
    manquants.sort();
    EXPECT_TRUE(manquants.isEmpty()) << manquants.join(u", "_s).toStdString();
}

TEST(GestionSymboles, LetteredSymbolsDrawTheirLetterOverTheFontsBoxOrCircle)
{
    const auto dessin = [](const QString& nom) {
        return symbols::icon(nom, Qt::black, 48).pixmap(48, 48).toImage().convertToFormat(QImage::Format_ARGB32);
    };
    EXPECT_EQ(symbols::glyph(u"l.square.fill"_s), symbols::glyph(u"n.square.fill"_s)); // one box glyph
    EXPECT_NE(symbols::glyph(u"l.square.fill"_s), symbols::glyph(u"l.circle.fill"_s));
    EXPECT_NE(dessin(u"l.square.fill"_s), dessin(u"n.square.fill"_s)); // but another letter
    EXPECT_NE(dessin(u"w.square"_s), dessin(u"w.square.fill"_s));      // outlined or filled
    EXPECT_FALSE(symbols::glyph(u"ab.square.fill"_s).has_value());
    EXPECT_FALSE(symbols::glyph(u"L.square.fill"_s).has_value());
    // The letter is cut out of a filled box: its middle shows what lies under the symbol.
    const QImage plein = dessin(u"h.square.fill"_s);
    int creux = 0;
    for (int y = 14; y < 34; ++y) {
        for (int x = 14; x < 34; ++x) {
            creux += qAlpha(plein.pixel(x, y)) == 0 ? 1 : 0;
        }
    }
    EXPECT_GT(creux, 10);
    EXPECT_GT(qAlpha(plein.pixel(10, 10)), 0); // the box around it
}
