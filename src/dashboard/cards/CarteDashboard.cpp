#include "dashboard/cards/CarteDashboard.h"

#include "dashboard/CarteTableau.h"
#include "dashboard/cards/CarteLigne.h"
#include "kit/FaceListe.h"
#include "model/sites/Site.h"
#include "platform/ui/controls/BusyIndicator.h"

#include <QHBoxLayout>
#include <QProgressBar>
#include <QVBoxLayout>

namespace
{
constexpr int carteDashboardRowSpacing = 10;
} // namespace

CarteDashboard::CarteDashboard(CarteRepliable::Options options,
                               Habillage habillage,
                               Actions actions,
                               CartesRepliees* etat,
                               QWidget* parent)
    : QWidget(parent)
    , m_actions(std::move(actions))
    , m_accessoire(new QWidget)
    , m_lignes(new QWidget)
    , m_colonne(new QVBoxLayout(m_lignes))
{
    setObjectName(QStringLiteral("dashboard.carte.") + options.cle);
    auto* accessoire = new QHBoxLayout(m_accessoire);
    accessoire->setContentsMargins(0, 0, 0, 0);
    QProgressBar* bar = busy::indicator(QSize(40, 6));
    bar->setObjectName(QStringLiteral("carteEnCours"));
    accessoire->addWidget(bar);
    m_accessoire->hide();
    m_lignes->setObjectName(QStringLiteral("carteLignes"));
    m_colonne->setContentsMargins(0, 0, 0, 0);
    m_colonne->setSpacing(carteDashboardRowSpacing);
    m_repliable = new CarteRepliable(std::move(options), m_accessoire, m_lignes, etat);

    CardBackground* fond =
        habillage == Habillage::tableau ? new CarteTableau(m_repliable) : new CardBackground(m_repliable);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(fond);
}

void CarteDashboard::setEnCours(bool enCours)
{
    m_accessoire->setVisible(enCours);
}

void CarteDashboard::jeter(QWidget* widget)
{
    if (widget) {
        jeterWidget(*widget);
    }
}

void CarteDashboard::ranger(const QList<QWidget*>& widgets, QWidget* fin)
{
    QList<QWidget*> ordre = widgets;
    if (fin) {
        ordre.append(fin);
    }
    bool pareil = m_colonne->count() == ordre.size();
    for (qsizetype i = 0; pareil && i < ordre.size(); ++i) {
        pareil = m_colonne->itemAt(int(i))->widget() == ordre[i];
    }
    if (pareil) {
        return;
    }
    while (QLayoutItem* item = m_colonne->takeAt(0)) {
        delete item; // the widget stays: only its place in the column goes
    }
    for (QWidget* widget : std::as_const(ordre)) {
        m_colonne->addWidget(widget);
    }
}

CarteLien* CarteDashboard::lienVers(const SidebarItem& cible, int spacing)
{
    auto* lien = new CarteLien(spacing);
    connect(lien, &QPushButton::clicked, this, [this, cible] {
        if (m_actions.pousser) {
            m_actions.pousser(cible);
        }
    });
    return lien;
}

CarteLien* CarteDashboard::lienVersSite(Site* site, int spacing)
{
    auto* lien = new CarteLien(spacing);
    connect(lien, &QPushButton::clicked, this, [this, site] {
        if (site && !site->isDeleted() && m_actions.pousserSite) {
            m_actions.pousserSite(*site);
        }
    });
    return lien;
}
