// The drawing of the vault's listing: one A4 page of 595 × 842 points per page of the pagination.
#include "platform/text/Numbers.h"
#include "platform/ui/controls/SymbolIcons.h"
#include "platform/ui/theme/Color.h"
#include "platform/ui/typography/PrintFonts.h"
#include "vault/pdf/VaultPDF.h"

#include <QBuffer>
#include <QFontMetricsF>
#include <QHash>
#include <QPageSize>
#include <QPainter>
#include <QPainterPath>
#include <QPdfWriter>
#include <QTextLayout>

#include <algorithm>
#include <memory>
#include <vector>

namespace VaultPDF
{
namespace
{
// The sheet in points, at the writer's 72 units per inch; the margin applies on all four sides, so
// the column is 595 − 2 × 36 = 523 wide.
constexpr qreal pdfLargeur = 595;
constexpr qreal pdfHauteur = 842;
constexpr qreal pdfMarge = 36;
constexpr qreal pdfEcart = 12; // between the children of the page's column
// Width of the label column of each line; the value column gets the rest: 523 − 120 − 8 = 395.
constexpr qreal pdfLabelLargeur = 120;
constexpr qreal pdfLabelEcart = 8;

// The view of one page.
struct PageVue
{
    // Number and count appear in the footer as "Page numero / total"; premier alone selects the
    // header row with title, symbol and stamp.
    int numero = 1;
    int total = 1;
    bool premier = true;
    Page entrees;
    QColor encre = QColor::fromRgbF(0.09f, 0.11f, 0.16f);
    QColor attenue = QColor::fromRgbF(0.42f, 0.46f, 0.55f);
};

// A text laid out in a width, wrapping at word boundaries and, for long keys and tokens, anywhere.
struct PdfParagraphe
{
    // Held by pointer so the laid-out lines move with the paragraph when it is returned or stored
    // in a vector.
    std::unique_ptr<QTextLayout> layout;
    qreal largeur = 0; // of its widest line
    qreal hauteur = 0;

    void dessiner(QPainter& painter, QPointF origine, const QColor& couleur) const
    {
        painter.setPen(couleur);
        layout->draw(&painter, origine);
    }
};

PdfParagraphe pdfParagraphe(QString text, const QFont& font, qreal largeur, QPaintDevice* device)
{
    // Line breaks of the value are kept: QTextLayout breaks at the line separator only.
    text.replace(QStringLiteral("\r\n"), QChar(QChar::LineSeparator));
    text.replace(QLatin1Char('\n'), QChar(QChar::LineSeparator));
    text.replace(QLatin1Char('\r'), QChar(QChar::LineSeparator));
    PdfParagraphe p;
    p.layout = std::make_unique<QTextLayout>(text, font, device);
    QTextOption option(Qt::AlignLeft);
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    p.layout->setTextOption(option);
    p.layout->setCacheEnabled(true);
    p.layout->beginLayout();
    // Each line gets the full width and sits under the previous one, so hauteur ends as the sum of
    // line heights and largeur as the widest natural text width, which lets the stamp be
    // right-aligned and the footer centred.
    for (QTextLine line = p.layout->createLine(); line.isValid(); line = p.layout->createLine()) {
        line.setLineWidth(largeur);
        line.setPosition(QPointF(0, p.hauteur));
        p.hauteur += line.height();
        p.largeur = qMax(p.largeur, line.naturalTextWidth());
    }
    p.layout->endLayout();
    return p;
}

// Symbols are drawn as outlines, not as text of the icon font: a reader copying a block gets its words only.
class PdfSymboles
{
public:
    void dessiner(QPainter& painter, const QString& nom, const QRectF& boite, const QColor& couleur)
    {
        const std::optional<char32_t> code = symbols::glyph(nom);
        if (!code) {
            symbols::paint(painter, boite, nom, couleur); // the visible placeholder
            return;
        }
        // Outlines are cached by name and whole size: a 14 × 14 box gives the key name + "/14", so
        // every block showing the same symbol reuses one path.
        const int taille = qMax(1, qRound(qMin(boite.width(), boite.height())));
        const QString cle = nom + QLatin1Char('/') + QString::number(taille);
        auto trouve = m_chemins.constFind(cle);
        if (trouve == m_chemins.constEnd()) {
            QFont font(symbols::fontFamily());
            font.setPixelSize(taille);
            const QFontMetricsF metrics(font);
            const char32_t point = *code;
            const QString glyphe = QString::fromUcs4(&point, 1);
            // Centred in its box as the symbols of the screens are: by advance and line height.
            const QPointF ligneDeBase((taille - metrics.horizontalAdvance(glyphe)) / 2,
                                      (taille - metrics.height()) / 2 + metrics.ascent());
            QPainterPath chemin;
            chemin.addText(ligneDeBase, font, glyphe);
            trouve = m_chemins.insert(cle, chemin);
        }
        painter.save();
        // The path was built in a taille × taille square from the origin, so moving that square's
        // corner to the box centre minus half taille centres it in the box.
        painter.translate(boite.center() - QPointF(taille / 2.0, taille / 2.0));
        painter.fillPath(*trouve, couleur);
        painter.restore();
    }

private:
    QHash<QString, QPainterPath> m_chemins;
};

// One block measured for the width of the page, then drawn where the column puts it.
struct PdfBloc
{
    PdfParagraphe titre;
    std::vector<std::pair<PdfParagraphe, PdfParagraphe>> lignes;
    qreal hauteurTitre = 0;
    qreal hauteur = 0;
};

class PdfPageDessin
{
public:
    PdfPageDessin(QPainter& painter, QPaintDevice* device, PdfSymboles& symboles, const QString& stamp)
        : m_painter(painter)
        , m_device(device)
        , m_symboles(symboles)
        , m_stamp(stamp)
    { }

    // Everything is measured before anything is drawn, because the scale of the page depends on
    // the total height.
    void dessiner(const PageVue& vue)
    {
        const qreal largeur = pdfLargeur - 2 * pdfMarge;
        // What the column holds, measured: header row and rule, then each block and its rule.
        std::vector<PdfBloc> blocs;
        blocs.reserve(vue.entrees.size());
        qreal contenu = 0;
        int enfants = 0;
        PdfParagraphe titre;
        PdfParagraphe stamp;
        qreal enTete = 0;
        if (vue.premier) {
            titre = pdfParagraphe(QStringLiteral("Coffre des accès — Varnetholm"),
                                  printFonts::texte(17, QFont::Bold),
                                  largeur,
                                  m_device);
            stamp = pdfParagraphe(m_stamp, printFonts::texte(10), largeur, m_device);
            // The header row is as tall as its tallest item: symbol, title or stamp; the + 1 below
            // is its rule.
            enTete = std::max({enTeteSymbole, titre.hauteur, stamp.hauteur});
            contenu += enTete + 1;
            enfants += 2;
        }
        for (const Entree& e : vue.entrees) {
            blocs.push_back(mesurer(e, largeur));
            // The 0.6 is the rule drawn after each block; each child, header row, rule or block,
            // adds one gap of 12 to requis, matching the pdfEcart that dessinerBloc and regle each
            // add while drawing.
            contenu += blocs.back().hauteur + 0.6;
            enfants += 2;
        }
        const PdfParagraphe pied =
            pdfParagraphe(numbers::format(u"Page %lld / %lld", qint64(vue.numero), qint64(vue.total)),
                          printFonts::texte(9),
                          largeur,
                          m_device);
        // The flexible space and the footer close the column.
        const qreal requis = 2 * pdfMarge + contenu + pied.hauteur + pdfEcart * enfants;
        // A page whose blocks are taller than the page (long keys, many lines) is drawn smaller as a whole,
        // so nothing of the emergency copy falls off the sheet.
        const qreal echelle = requis > pdfHauteur ? pdfHauteur / requis : 1.0;
        // Example: requis 1000 gives echelle 0.842 and a page of 1000 × about 707 units, so the
        // footer, placed from hauteurPage and centred on largeurPage, lands at the bottom of the
        // real sheet once scaled.
        const qreal hauteurPage = pdfHauteur / echelle;
        const qreal largeurPage = pdfLargeur / echelle;

        m_painter.save();
        // Everything after this, header, blocks and footer, is drawn in scaled units; the restore
        // at the end leaves the painter unscaled for the next page.
        m_painter.scale(echelle, echelle);
        qreal y = pdfMarge;
        const qreal x = pdfMarge;
        if (vue.premier) {
            m_symboles.dessiner(m_painter,
                                QStringLiteral("key.fill"),
                                QRectF(x, y + (enTete - enTeteSymbole) / 2, enTeteSymbole, enTeteSymbole),
                                colorFromHex(QStringLiteral("1c6fd0")));
            titre.dessiner(m_painter, QPointF(x + enTeteSymbole + 9, y + (enTete - titre.hauteur) / 2), vue.encre);
            stamp.dessiner(m_painter,
                           QPointF(x + largeur - stamp.largeur, y + (enTete - stamp.hauteur) / 2),
                           vue.attenue);
            y += enTete + pdfEcart;
            // The header rule is 1 point thick at 30% opacity; block rules are 0.6 at 15%.
            y = regle(y, largeur, 1, vue.attenue, 0.30);
        }
        for (std::size_t i = 0; i < blocs.size(); ++i) {
            y = dessinerBloc(blocs[i], vue.entrees.at(qsizetype(i)), vue, QPointF(x, y));
            y = regle(y, largeur, 0.6, vue.attenue, 0.15);
        }
        const qreal largeurPied = largeurPage - 2 * pdfMarge;
        pied.dessiner(m_painter,
                      QPointF(x + (largeurPied - pied.largeur) / 2, hauteurPage - pdfMarge - pied.hauteur),
                      vue.attenue);
        m_painter.restore();
    }

private:
    static constexpr qreal enTeteSymbole = 17; // the symbol beside the title, at the size of body text
    static constexpr qreal blocSymbole = 14;   // beside the block's title, 11 points

    // The sums here must match dessinerBloc: a title row of at least 14 points, then for each line
    // a 3-point gap plus the taller of label and value. The title wraps in the width left after
    // the 14-point symbol and its 7-point gap.
    PdfBloc mesurer(const Entree& e, qreal largeur)
    {
        PdfBloc bloc;
        bloc.titre =
            pdfParagraphe(e.titre, printFonts::texte(12.5, QFont::DemiBold), largeur - blocSymbole - 7, m_device);
        bloc.hauteurTitre = qMax(blocSymbole, bloc.titre.hauteur);
        bloc.hauteur = bloc.hauteurTitre;
        const QFont label = printFonts::texte(9.5);
        const QFont valeur = printFonts::chasseFixe(9.5);
        const qreal largeurValeur = largeur - pdfLabelLargeur - pdfLabelEcart;
        for (const auto& [l, v] : e.lignes) {
            auto ligne = std::pair{pdfParagraphe(l, label, pdfLabelLargeur, m_device),
                                   pdfParagraphe(v, valeur, largeurValeur, m_device)};
            bloc.hauteur += 3 + qMax(ligne.first.hauteur, ligne.second.hauteur);
            bloc.lignes.push_back(std::move(ligne));
        }
        return bloc;
    }

    // Symbol and title are centred vertically in the title row; returns the y under the last line
    // plus one gap.
    qreal dessinerBloc(const PdfBloc& bloc, const Entree& e, const PageVue& vue, QPointF origine)
    {
        qreal y = origine.y();
        m_symboles.dessiner(m_painter,
                            e.icone,
                            QRectF(origine.x(), y + (bloc.hauteurTitre - blocSymbole) / 2, blocSymbole, blocSymbole),
                            e.couleur.resolved(Appearance::light)); // the page is white
        bloc.titre.dessiner(m_painter,
                            QPointF(origine.x() + blocSymbole + 7, y + (bloc.hauteurTitre - bloc.titre.hauteur) / 2),
                            vue.encre);
        y += bloc.hauteurTitre;
        for (const auto& [label, valeur] : bloc.lignes) {
            y += 3;
            label.dessiner(m_painter, QPointF(origine.x(), y), vue.attenue);
            valeur.dessiner(m_painter, QPointF(origine.x() + pdfLabelLargeur + pdfLabelEcart, y), vue.encre);
            y += qMax(label.hauteur, valeur.hauteur);
        }
        return y + pdfEcart;
    }

    // Fills a rule of the given thickness and opacity across the column from the left margin and
    // returns the y below it plus one gap.
    qreal regle(qreal y, qreal largeur, qreal hauteur, QColor couleur, qreal opacite)
    {
        couleur.setAlphaF(float(opacite));
        m_painter.fillRect(QRectF(pdfMarge, y, largeur, hauteur), couleur);
        return y + hauteur + pdfEcart;
    }

    QPainter& m_painter;
    QPaintDevice* m_device;
    PdfSymboles& m_symboles;
    QString m_stamp;
};
} // namespace

// The writer and buffer live in the inner scope so the PDF is finished and both are gone before
// the bytes are passed on; a failure to open the buffer, start the painter, add a page or end
// gives nothing.
std::optional<QByteArray> dessiner(const QList<Page>& pages, const QString& stamp)
{
    QByteArray pdf;
    {
        QBuffer buffer(&pdf);
        if (!buffer.open(QIODevice::WriteOnly)) {
            return std::nullopt;
        }
        QPdfWriter writer(&buffer);
        writer.setPageSize(QPageSize(QSizeF(pdfLargeur, pdfHauteur), QPageSize::Point));
        writer.setPageMargins(QMarginsF(0, 0, 0, 0), QPageLayout::Point);
        writer.setResolution(72); // one unit of the painter is one point
        // Empty creator and title; the information dictionary the writer still fills is cleared
        // afterwards by sansInformations.
        writer.setCreator(QString());
        writer.setTitle(QString());
        QPainter painter;
        if (!painter.begin(&writer)) {
            return std::nullopt;
        }
        painter.setRenderHint(QPainter::Antialiasing);
        // One symbol cache and one page drawer serve all pages, so each outline is built once per
        // document.
        PdfSymboles symboles;
        PdfPageDessin page(painter, &writer, symboles, stamp);
        for (qsizetype i = 0; i < pages.size(); ++i) {
            // The writer opens on its first page; each later page needs newPage first.
            if (i > 0 && !writer.newPage()) {
                return std::nullopt;
            }
            PageVue vue;
            vue.numero = int(i + 1);
            vue.total = int(pages.size());
            vue.premier = i == 0;
            vue.entrees = pages.at(i);
            // The white background is painted in page units, before dessiner applies any scale.
            painter.fillRect(QRectF(0, 0, pdfLargeur, pdfHauteur), Qt::white);
            page.dessiner(vue);
        }
        if (!painter.end()) {
            return std::nullopt;
        }
    }
    return sansInformations(std::move(pdf));
}
} // namespace VaultPDF
