#include "dashboard/cards/CarteDashboard.h"

#include "dashboard/CarteTableau.h"
#include "dashboard/cards/CarteLigne.h"
#include "kit/FaceListe.h"
#include "model/sites/Site.h"
#include "platform/ui/controls/BusyIndicator.h"

#include <QHBoxLayout>
#include <QHash>
#include <QProgressBar>
#include <QSet>
#include <QVBoxLayout>

#include <algorithm>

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
    , m_aVenir(new LignesAVenir(m_lignes))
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
    connect(m_aVenir, &LignesAVenir::demande, this, &CarteDashboard::etendre);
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

void CarteDashboard::ranger(const QList<QWidget*>& widgets, QWidget* fin, qsizetype restantes)
{
    m_aVenir->attendre(restantes, LignesAVenir::hauteurMoyenne(widgets), m_colonne->spacing());
    QList<QWidget*> ordre = widgets;
    if (restantes > 0) {
        ordre.append(m_aVenir);
    }
    if (fin) {
        ordre.append(fin);
    }
    // Where each widget of the column is now, and where each widget of `ordre` was (-1: new).
    QHash<const QWidget*, qsizetype> places;
    for (int i = 0; i < m_colonne->count(); ++i) {
        if (const QWidget* widget = m_colonne->itemAt(i)->widget()) {
            places.insert(widget, i);
        }
    }
    QList<qsizetype> anciennes(ordre.size(), -1);
    for (qsizetype i = 0; i < ordre.size(); ++i) {
        anciennes[i] = places.value(ordre[i], -1);
    }
    // The longest run of widgets already in the column in the right order stays where it is; only the others
    // are put in place (a save that moves one row moves one widget, not the whole list).
    QList<qsizetype> fins; // fins[k]: index in `ordre` ending the best run of length k + 1
    QList<qsizetype> avant(ordre.size(), -1);
    for (qsizetype i = 0; i < ordre.size(); ++i) {
        if (anciennes[i] < 0) {
            continue;
        }
        const auto position = std::lower_bound(fins.begin(), fins.end(), anciennes[i], [&](qsizetype j, qsizetype v) {
            return anciennes[j] < v;
        });
        const qsizetype k = position - fins.begin();
        avant[i] = k > 0 ? fins[k - 1] : -1;
        if (position == fins.end()) {
            fins.append(i);
        } else {
            *position = i;
        }
    }
    QList<bool> restent(ordre.size(), false);
    for (qsizetype i = fins.isEmpty() ? -1 : fins.last(); i >= 0; i = avant[i]) {
        restent[i] = true;
    }
    if (fins.size() == ordre.size() && m_colonne->count() == ordre.size()) {
        return; // already in order
    }
    // Out go the items that move or are no longer shown, then in go the others, each at its place.
    QSet<const QWidget*> fixes;
    for (qsizetype i = 0; i < ordre.size(); ++i) {
        if (restent[i]) {
            fixes.insert(ordre[i]);
        }
    }
    for (int i = m_colonne->count() - 1; i >= 0; --i) {
        if (!fixes.contains(m_colonne->itemAt(i)->widget())) {
            delete m_colonne->takeAt(i); // the widget stays: only its place in the column goes
        }
    }
    for (qsizetype i = 0; i < ordre.size(); ++i) {
        if (!restent[i]) {
            m_colonne->insertWidget(int(i), ordre[i]);
        }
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
