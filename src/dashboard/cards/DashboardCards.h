#pragma once

#include "dashboard/cards/CarteDashboard.h"

#include <QObject>
#include <QPointer>

#include <functional>

class AudienceCard;
class ChantiersCard;
class ContentTrackingCard;
class GroupsCard;
class MailboxCard;
class MisesAJourCard;
class SauvegardesServeurCard;
struct DashboardContent;

/// The audience, mailbox, server backups, development, updates, content tracking and site groups cards of
/// the dashboard, each put in its slot when it has something to show and taken out when it has no more.
class DashboardCards : public QObject
{
    Q_OBJECT

public:
    /// `slot` gives the column of a card key ("audience", …), which must outlive this object.
    DashboardCards(std::function<QWidget*(const QString&)> slot,
                   CarteDashboard::Actions actions,
                   QObject* parent = nullptr);

    /// Shows what `content` holds for each card.
    void afficher(const DashboardContent& content);

private:
    std::function<QWidget*(const QString&)> m_slot;
    CarteDashboard::Actions m_actions;
    QPointer<AudienceCard> m_audience;
    QPointer<MailboxCard> m_boites;
    QPointer<SauvegardesServeurCard> m_sauvegardesServeur;
    QPointer<ChantiersCard> m_chantiers;
    QPointer<MisesAJourCard> m_misesAJour;
    QPointer<ContentTrackingCard> m_suiviContenu;
    QPointer<GroupsCard> m_groupes;
};
