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
    : CarteDashboard({QStringLiteral("boites"), content.titre, QStringLiteral("tray.full.fill"), Theme::horizon()},
                     Habillage::tableau,
                     std::move(actions),
                     etat,
                     parent)
    , m_content(content)
{
    construire({});
}

void MailboxCard::afficher(const MailboxCardContent& content)
{
    if (content == m_content) {
        return;
    }
    const MailboxCardContent avant = std::exchange(m_content, content);
    construire(avant.lignes);
}

void MailboxCard::construire(const QList<MailboxRow>& avant)
{
    setEnCours(m_content.chargement);
    const QString enErreur = m_enErreur ? m_enErreur->property("texte").toString() : QString();
    if (enErreur != m_content.enErreurTexte) {
        jeter(m_enErreur);
        m_enErreur = nullptr;
        if (m_content.enErreur >= 1) {
            m_enErreur = new QWidget;
            m_enErreur->setObjectName(QStringLiteral("boitesEnErreur"));
            m_enErreur->setProperty("texte", m_content.enErreurTexte);
            auto* rangee = new QHBoxLayout(m_enErreur);
            rangee->setContentsMargins(0, 0, 0, 0);
            rangee->setSpacing(4);
            rangee->addWidget(
                carteSymbole(QStringLiteral("exclamationmark.triangle.fill"), TextStyle::caption2, Theme::amber()));
            rangee->addWidget(carteTexte(m_content.enErreurTexte, TextStyle::caption2, Theme::amber()));
            rangee->addStretch(1);
        }
    }
    montrerLignes(
        avant,
        m_content.lignes,
        m_widgets,
        [this](const MailboxRow& row) { return ligne(row); },
        m_enErreur);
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
        lien->ajouter(carteSymbole(QStringLiteral("chevron.right"), TextStyle::caption2, Theme::secondaryText()));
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
