#include "dashboard/cards/DashboardCards.h"

#include "dashboard/DashboardContent.h"
#include "dashboard/cards/AudienceCard.h"
#include "dashboard/cards/ChantiersCard.h"
#include "dashboard/cards/ContentTrackingCard.h"
#include "dashboard/cards/GroupsCard.h"
#include "dashboard/cards/MailboxCard.h"
#include "dashboard/cards/MisesAJourCard.h"
#include "dashboard/cards/SauvegardesServeurCard.h"

#include <QLayout>

namespace
{
// Puts the card in its slot, updates it, or takes it out when `content` is absent.
template <typename Card, typename Content>
void dashboardCardsPlacer(QWidget* slot,
                          QPointer<Card>& card,
                          const std::optional<Content>& content,
                          const CarteDashboard::Actions& actions)
{
    if (!slot) {
        return;
    }
    if (!content) {
        if (card) {
            slot->layout()->removeWidget(card);
            card->hide();
            card->setParent(nullptr); // leaves the page now, goes later: one of its rows may be the one clicked
            card->deleteLater();
            card = nullptr;
        }
        return;
    }
    if (card) {
        card->afficher(*content);
        return;
    }
    card = new Card(*content, actions);
    slot->layout()->addWidget(card);
    slot->layout()->setAlignment(card, Qt::AlignTop); // a grid cell taller than the card keeps it at the top
    card->show(); // shown with its slot, not a turn of the event loop later: the page tells an empty slot by it
}
} // namespace

DashboardCards::DashboardCards(std::function<QWidget*(const QString&)> slot,
                               CarteDashboard::Actions actions,
                               QObject* parent)
    : QObject(parent)
    , m_slot(std::move(slot))
    , m_actions(std::move(actions))
{ }

void DashboardCards::afficher(const DashboardContent& content)
{
    const auto place = [this](const QString& key, auto& card, const auto& value) {
        dashboardCardsPlacer(m_slot(key), card, value, m_actions);
    };
    place(QStringLiteral("audience"), m_audience, content.audience);
    place(QStringLiteral("boites"), m_boites, content.boites);
    place(QStringLiteral("sauvegardesServeur"), m_sauvegardesServeur, content.sauvegardesServeur);
    place(QStringLiteral("chantiers"), m_chantiers, content.chantiers);
    place(QStringLiteral("misesAJour"), m_misesAJour, content.misesAJour);
    place(QStringLiteral("suiviContenu"), m_suiviContenu, content.suiviContenu);
    place(QStringLiteral("sites"), m_groupes, std::optional<GroupsCardContent>(content.groupes));
}
