#include "dashboard/cards/MailboxCard.h"

#include "dashboard/cards/CarteLigne.h"
#include "platform/ui/theme/Theme.h"

#include <QHBoxLayout>
#include <QLabel>

namespace
{
constexpr int mailboxCardSpacing = 8;
constexpr int mailboxCardIndent = 14;
} // namespace

MailboxCard::MailboxCard(const MailboxCardContent& content, Actions actions, CartesRepliees* etat, QWidget* parent)
    : CarteListe({QStringLiteral("boites"), content.titre, QStringLiteral("tray.full.fill"), Theme::horizon()},
                 Habillage::tableau,
                 content,
                 std::move(actions),
                 etat,
                 parent)
{
    construire({});
}

void MailboxCard::construire(const QList<MailboxRow>& avant)
{
    setEnCours(m_content.chargement);
    const QString enErreur = m_fin ? m_fin->property("texte").toString() : QString();
    if (enErreur != m_content.enErreurTexte) {
        jeter(m_fin);
        m_fin = nullptr;
        if (m_content.enErreur >= 1) {
            m_fin = new QWidget;
            m_fin->setObjectName(QStringLiteral("boitesEnErreur"));
            m_fin->setProperty("texte", m_content.enErreurTexte);
            auto* rangee = new QHBoxLayout(m_fin);
            rangee->setContentsMargins(0, 0, 0, 0);
            rangee->setSpacing(4);
            rangee->addWidget(
                carteSymbole(QStringLiteral("exclamationmark.triangle.fill"), TextStyle::caption2, Theme::amber()));
            rangee->addWidget(carteTexte(m_content.enErreurTexte, TextStyle::caption2, Theme::amber()));
            rangee->addStretch(1);
        }
    }
    CarteListe::construire(avant);
}

QWidget* MailboxCard::ligne(const MailboxRow& row)
{
    CarteLien* lien = lienVers(row.cible, mailboxCardSpacing);
    lien->setProperty("ligne", row.texte);
    if (row.domaine) {
        lien->setObjectName(QStringLiteral("boites.domaine"));
        lien->ajouter(carteTexte(row.texte, TextStyle::callout, Theme::text()));
        lien->etirer();
        QWidget* badge = nullptr;
        if (row.nonLus < 1) {
            badge = carteTexte(QStringLiteral("0"), TextStyle::caption, Theme::secondaryText());
        } else {
            badge = new CartePastille({QString(),
                                       QString::number(row.nonLus),
                                       ThemeColor::fixed(QStringLiteral("ffffff")),
                                       Theme::sky(),
                                       1,
                                       QMargins(7, 2, 7, 2),
                                       textstyle::font(TextStyle::caption2, QFont::Bold)});
        }
        badge->setObjectName(QStringLiteral("boitesNonLus"));
        lien->ajouter(badge);
        lien->ajouter(carteChevron());
        return lien;
    }
    lien->setObjectName(QStringLiteral("boites.adresse"));
    lien->rangee()->setContentsMargins(mailboxCardIndent, 0, 0, 0);
    lien->ajouter(new CarteTexteCoupe(row.texte, TextStyle::caption, Theme::secondaryText()));
    lien->etirer();
    if (row.erreur) {
        lien->ajouter(
            carteSymbole(QStringLiteral("exclamationmark.triangle.fill"), TextStyle::caption2, Theme::amber()));
    }
    QLabel* nonLus = carteTexte(QString::number(row.nonLus),
                                TextStyle::caption,
                                row.nonLus >= 1 ? Theme::sky() : Theme::secondaryText());
    nonLus->setObjectName(QStringLiteral("boitesNonLus"));
    lien->ajouter(nonLus);
    return lien;
}
