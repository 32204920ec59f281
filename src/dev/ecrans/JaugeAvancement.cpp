/*
 * Shows how far a set of development sites has progressed: a count label, a caption for the sites
 * in progress, and a capsule bar. All three come from developpement::jauge in the current
 * language. The constructor lays them out once, in large or compact size. setSites computes the
 * same content again and updates the labels and the bar in place, and the bar repaints only when
 * its fraction changes.
 */
#include "dev/ecrans/JaugeAvancement.h"

#include "dev/ecrans/DeveloppementContent.h"
#include "model/AppSettings.h"
#include "platform/ui/controls/Shapes.h"
#include "platform/ui/theme/Theme.h"
#include "platform/ui/theme/Themed.h"
#include "platform/ui/typography/TextStyle.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QVBoxLayout>

namespace
{
// Bar widths for the domain page and for the overview's cards. With a height of 6, every capsule
// has a radius of at most 3.
constexpr int jaugeLargeur = 260;
constexpr int jaugeLargeurCompacte = 140;
constexpr int jaugeHauteur = 6;

// The bar: a capsule track, and over it from the leading edge a capsule as wide as the share done.
class JaugeBarre : public QWidget
{
public:
    JaugeBarre(qreal fraction, int largeur, QWidget* parent)
        : QWidget(parent)
        , m_fraction(fraction)
    {
        setObjectName(QStringLiteral("jaugeBarre"));
        setFixedSize(largeur, jaugeHauteur);
    }

    void setFraction(qreal fraction)
    {
        // The exact comparison skips a repaint when a recount gives the same share.
        if (fraction != m_fraction) {
            m_fraction = fraction;
            update();
        }
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        const QRectF piste(rect());
        shapes::panel(painter, piste, piste.height() / 2, Theme::panelStroke().resolved(this));
        // The fill is the track width times the fraction: 0.5 on the large bar gives 260 × 0.5 =
        // 130 px.
        const qreal rempli = piste.width() * m_fraction;
        // With nothing done, no fill is drawn at all, not even a sliver.
        if (rempli > 0) {
            const QRectF plein(piste.left(), piste.top(), rempli, piste.height());
            // The radius is capped at half the smaller side, so a fill 4 px wide on a 6 px bar
            // gets radius 2, which still fits its width, instead of 3.
            shapes::panel(painter, plein, std::min(plein.width(), plein.height()) / 2, Theme::ok().resolved(this));
        }
    }

private:
    qreal m_fraction;
};
} // namespace

JaugeAvancement::JaugeAvancement(const QList<DevSite*>& sites, bool large, QWidget* parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("jaugeAvancement"));
    const JaugeContent content = developpement::jauge(sites, AppSettings::shared().language());
    m_fraction = content.fraction;

    auto* colonne = new QVBoxLayout(this);
    colonne->setContentsMargins(0, 0, 0, 0);
    colonne->setSpacing(6);
    auto* ligne = new QHBoxLayout;
    ligne->setSpacing(8);
    m_compte = themed::plainLabel(content.compte, Theme::text(), 1.0, QFont::Bold);
    m_compte->setObjectName(QStringLiteral("compteLabel"));
    m_compte->setFont(textstyle::font(large ? TextStyle::title3 : TextStyle::callout, QFont::Bold));
    ligne->addWidget(m_compte, 0, Qt::AlignVCenter);
    m_enCours = themed::plainLabel(content.enCoursTexte, Theme::amber(), 1.0, QFont::Normal);
    m_enCours->setObjectName(QStringLiteral("enCoursLabel"));
    m_enCours->setFont(textstyle::font(TextStyle::caption));
    // The caption is hidden whenever jauge returns no text for it.
    m_enCours->setVisible(!content.enCoursTexte.isEmpty());
    ligne->addWidget(m_enCours, 0, Qt::AlignVCenter);
    ligne->addStretch(1);
    colonne->addLayout(ligne);
    m_barre = new JaugeBarre(content.fraction, large ? jaugeLargeur : jaugeLargeurCompacte, this);
    colonne->addWidget(m_barre);
}

void JaugeAvancement::setSites(const QList<DevSite*>& sites)
{
    const JaugeContent content = developpement::jauge(sites, AppSettings::shared().language());
    m_fraction = content.fraction;
    m_compte->setText(content.compte);
    m_enCours->setText(content.enCoursTexte);
    m_enCours->setVisible(!content.enCoursTexte.isEmpty());
    // m_barre is always the JaugeBarre made in the constructor, so this cast holds.
    static_cast<JaugeBarre*>(m_barre)->setFraction(content.fraction);
}
