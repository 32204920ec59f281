/*
 * Paints the deadline badge, the symbol tile, the faded symbol button and the card separator, and
 * assembles the end-date row. Colours are ThemeColor values resolved against the widget at each
 * paint, and the badge and tile repaint only when their content changes. LigneDateFin passes the
 * picker's dateChanged on as jourChoisi and the clear button's click on as dateEffacee; afficher
 * sets the picker with its signals blocked, so only the user's picks reach the model.
 */
#include "hosting/deadlines/WidgetsEcheance.h"

#include "hosting/deadlines/EditionEcheance.h"
#include "model/AppSettings.h"
#include "platform/ui/controls/Shapes.h"
#include "platform/ui/controls/SymbolIcons.h"
#include "platform/ui/theme/Theme.h"
#include "platform/ui/theme/Themed.h"
#include "platform/ui/typography/TextStyle.h"

#include <QDateEdit>
#include <QFontMetrics>
#include <QHBoxLayout>
#include <QLabel>
#include <QLocale>
#include <QPainter>
#include <QPushButton>
#include <QSignalBlocker>

namespace
{
constexpr int badgeEcheancePaddingH = 9;
constexpr int badgeEcheancePaddingV = 3;
// Fill opacities as fractions of the tint; the disabled button keeps a quarter of its colour.
constexpr qreal badgeEcheanceFond = 0.16;
constexpr qreal tuileSymboleFond = 0.14;
constexpr qreal boutonAttenueOpacite = 0.25;

// sizeHint and paintEvent share this font, so the measured width matches the drawn text.
QFont badgeEcheanceFont()
{
    return textstyle::font(TextStyle::caption, QFont::DemiBold);
}
} // namespace

BadgeEcheance::BadgeEcheance(QWidget* parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("pastilleEcheance"));
    // Fixed, so layouts give the badge exactly its sizeHint.
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
}

void BadgeEcheance::setPastille(const PastilleEcheance& pastille)
{
    // Skips relayout and repaint when nothing changed.
    if (pastille.texte == m_pastille.texte && pastille.couleur == m_pastille.couleur) {
        return;
    }
    m_pastille = pastille;
    setAccessibleName(pastille.texte);
    // The text's width sets the size hint, so the layout has to be told before repainting.
    updateGeometry();
    update();
}

QSize BadgeEcheance::sizeHint() const
{
    const QFontMetrics metrics(badgeEcheanceFont());
    // For example, text 80 px wide gives a badge 98 px wide and 6 px taller than the font.
    return {metrics.horizontalAdvance(m_pastille.texte) + 2 * badgeEcheancePaddingH,
            metrics.height() + 2 * badgeEcheancePaddingV};
}

QSize BadgeEcheance::minimumSizeHint() const
{
    // Same as the hint, so a layout never squeezes the text.
    return sizeHint();
}

void BadgeEcheance::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    const QColor couleur = m_pastille.couleur.resolved(this);
    const QRectF cadre(rect());
    // A radius of half the height rounds the ends into a capsule.
    shapes::panel(painter, cadre, cadre.height() / 2, shapes::withOpacity(couleur, badgeEcheanceFond));
    painter.setFont(badgeEcheanceFont());
    painter.setPen(couleur);
    painter.drawText(cadre, Qt::AlignCenter, m_pastille.texte);
}

TuileSymbole::TuileSymbole(int cote, int rayon, int tailleSymbole, QWidget* parent)
    : QWidget(parent)
    , m_rayon(rayon)
    , m_tailleSymbole(tailleSymbole)
    , m_teinte(Theme::sky())
{
    // The tile is a fixed square; the radius only rounds its corners.
    setFixedSize(cote, cote);
}

void TuileSymbole::setSymbole(const QString& symbole, const ThemeColor& teinte)
{
    if (symbole == m_symbole && teinte == m_teinte) {
        return;
    }
    m_symbole = symbole;
    m_teinte = teinte;
    update();
}

void TuileSymbole::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QColor teinte = m_teinte.resolved(this);
    shapes::panel(painter, QRectF(rect()), m_rayon, shapes::withOpacity(teinte, tuileSymboleFond));
    const int boite = symbols::boxFor(m_tailleSymbole);
    // Centres the symbol's box, whose size symbols::boxFor derives from the symbol size, on the
    // tile's centre.
    const QRectF zone(QPointF(rect().center()) - QPointF(boite / 2.0, boite / 2.0), QSizeF(boite, boite));
    symbols::paint(painter, zone, m_symbole, teinte);
}

void BoutonSymboleAttenue::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    QColor couleur = colour().resolved(this);
    // Disabled fades to 25 %, pressed to 60 %, and otherwise the full colour is used.
    if (!isEnabled()) {
        couleur = shapes::withOpacity(couleur, boutonAttenueOpacite);
    } else if (isDown()) {
        couleur = shapes::withOpacity(couleur, 0.6);
    }
    symbols::paint(painter, QRectF(rect()), symbol(), couleur);
}

SeparateurCarte::SeparateurCarte(QWidget* parent)
    : QWidget(parent)
{
    // A single pixel high, stretching across the width.
    setFixedHeight(1);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
}

void SeparateurCarte::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.fillRect(rect(), Theme::panelStroke().resolved(this));
}

// The children are made without a parent; addWidget below places them in this widget.
LigneDateFin::LigneDateFin(QWidget* parent)
    : QWidget(parent)
    , m_selecteur(new QDateEdit)
    , m_absente(themed::plainLabel(QString(), Theme::amber(), 1.0, QFont::Normal))
    , m_effacer(new QPushButton)
{
    const Language language = AppSettings::shared().language();
    auto* rangee = new QHBoxLayout(this);
    rangee->setContentsMargins(0, 0, 0, 0);
    rangee->setSpacing(12);

    auto* titre = themed::plainLabel(editionEcheance::dateDeFin(language), Theme::text(), 1.0, QFont::Normal);
    m_selecteur->setObjectName(QStringLiteral("dateFinPicker"));
    m_selecteur->setCalendarPopup(true);
    // A date-only short format in the UI language's locale, whatever the system locale is.
    m_selecteur->setDisplayFormat(QLocale(language::rawValue(language)).dateFormat(QLocale::ShortFormat));
    m_selecteur->setAccessibleName(editionEcheance::dateDeFin(language));
    // Forwards the picker's signal directly, so programmatic changes would emit too; afficher
    // blocks them.
    connect(m_selecteur, &QDateEdit::dateChanged, this, &LigneDateFin::jourChoisi);

    m_absente->setObjectName(QStringLiteral("dateAbsenteLabel"));
    m_absente->setFont(textstyle::font(TextStyle::caption));
    m_absente->setText(editionEcheance::dateNonRenseignee(language));

    m_effacer->setObjectName(QStringLiteral("effacerDateButton"));
    m_effacer->setText(editionEcheance::effacerLaDate(language));
    m_effacer->setFlat(true);
    m_effacer->setFont(textstyle::font(TextStyle::caption));
    m_effacer->setCursor(Qt::PointingHandCursor);
    connect(m_effacer, &QPushButton::clicked, this, &LigneDateFin::dateEffacee);

    rangee->addWidget(titre);
    rangee->addWidget(m_selecteur);
    rangee->addWidget(m_absente);
    rangee->addWidget(m_effacer);
    rangee->addStretch(1);
}

void LigneDateFin::afficher(const QDateTime& affichee, bool absente)
{
    const QDate jour = affichee.toLocalTime().date();
    // Compares local days and sets only on a real change, blocked, so showing a record never
    // writes it back as a pick.
    if (m_selecteur->date() != jour) {
        const QSignalBlocker silence(m_selecteur);
        m_selecteur->setDate(jour);
    }
    // Exactly one of the two shows: the amber text without a date, the clear button with one.
    m_absente->setVisible(absente);
    m_effacer->setVisible(!absente);
}
