#include "dashboard/cards/GroupsCard.h"

#include "dashboard/cards/CarteLigne.h"
#include "platform/ui/theme/Color.h"
#include "platform/ui/theme/Theme.h"

#include <QGraphicsOpacityEffect>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>

namespace
{
constexpr int groupsCardSpacing = 10;
constexpr int groupsCardDot = 9;
constexpr int groupsCardCountWidth = 60;
constexpr qreal groupsCardDisabledOpacity = 0.45;

// The group's colour as a small filled circle.
class GroupsCardDot : public QWidget
{
public:
    explicit GroupsCardDot(QString hex)
        : m_hex(std::move(hex))
    {
        setFixedSize(groupsCardDot, groupsCardDot);
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(Qt::NoPen);
        painter.setBrush(colorFromHex(m_hex));
        painter.drawEllipse(QRectF(rect()));
    }

private:
    QString m_hex;
};
} // namespace

GroupsCard::GroupsCard(const GroupsCardContent& content, Actions actions, CartesRepliees* etat, QWidget* parent)
    : CarteListe({QStringLiteral("sites"), content.titre, std::nullopt, Theme::horizon()},
                 Habillage::standard,
                 content,
                 std::move(actions),
                 etat,
                 parent)
{
    construire({});
}

QWidget* GroupsCard::ligne(const GroupsCardRow& row)
{
    CarteLien* lien = lienVers(SidebarItem::domain(row.domaine), groupsCardSpacing);
    lien->setObjectName(QStringLiteral("sites.groupe"));
    lien->setProperty("ligne", row.nom);
    lien->rangee()->setContentsMargins(0, 2, 0, 2);
    lien->ajouter(new GroupsCardDot(row.couleurHex));
    lien->ajouter(carteTexte(row.nom, TextStyle::body, Theme::text()));
    lien->etirer();
    QLabel* enLigne = carteTexte(row.enLigne, TextStyle::caption, row.enLigneCouleur);
    enLigne->setObjectName(QStringLiteral("groupeEnLigne"));
    lien->ajouter(enLigne);
    QLabel* sites = carteTexte(row.sites, TextStyle::caption, Theme::secondaryText());
    sites->setObjectName(QStringLiteral("groupeSites"));
    sites->setMinimumWidth(groupsCardCountWidth);
    sites->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    lien->ajouter(sites);
    lien->ajouter(carteChevron());
    if (row.domaine.isEmpty()) {
        // Nothing to open: the row is drawn faded and takes no click.
        lien->setEnabled(false);
        auto* effet = new QGraphicsOpacityEffect(lien);
        effet->setOpacity(groupsCardDisabledOpacity);
        lien->setGraphicsEffect(effet);
    }
    return lien;
}
