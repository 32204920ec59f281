#include "dashboard/cards/MailboxCardContent.h"

#include "dashboard/DashboardContent.h"
#include "hosting/GestionEmails.h"
#include "model/vault/Credential.h"
#include "platform/text/Numbers.h"

#include <QHash>

#include <algorithm>

std::optional<MailboxCardContent> tableau::mailboxCard(const DashboardSources& sources)
{
    QList<Credential*> boites;
    for (Credential* fiche : sources.fichesEmail) {
        if (fiche->username.contains(QLatin1Char('@'))) {
            boites.append(fiche);
        }
    }
    if (boites.isEmpty()) {
        return std::nullopt;
    }
    const Language lang = sources.language;
    MailboxCardContent card;
    card.titre = pick(lang,
                      QStringLiteral("Boîtes mail"),
                      QStringLiteral("Mailboxes"),
                      QStringLiteral("Buzones"),
                      QStringLiteral("Postfächer"));
    card.chargement = sources.boitesEnCours;

    // Each entry's domain once; the domains in code-point order, the empty one (no group) left out.
    const QHash<QString, QList<Credential*>> parDomaine = GestionEmails::parDomaine(boites);
    for (const QString& domaine : GestionEmails::domaines(boites)) {
        if (domaine.isEmpty()) {
            continue;
        }
        QList<Credential*> membres = parDomaine.value(domaine);
        std::stable_sort(membres.begin(), membres.end(), [](const Credential* a, const Credential* b) {
            return a->username < b->username; // plain code-point order, case-sensitive
        });
        qint64 total = 0;
        for (const Credential* membre : std::as_const(membres)) {
            total += sources.nonLus.value(membre->username, 0);
        }
        card.lignes.append({true, domaine, total, false, SidebarItem::mailboxDomaine(domaine)});
        for (const Credential* membre : std::as_const(membres)) {
            card.lignes.append({false,
                                membre->username,
                                sources.nonLus.value(membre->username, 0),
                                sources.erreursBoites.contains(membre->username),
                                SidebarItem::mailboxAdresse(membre->username)});
        }
    }
    for (const Credential* boite : std::as_const(boites)) {
        card.enErreur += sources.erreursBoites.contains(boite->username);
    }
    if (card.enErreur > 0) {
        card.enErreurTexte = numbers::format(pick(lang,
                                                  QStringLiteral("%d boîte(s) en erreur"),
                                                  QStringLiteral("%d mailbox(es) failing"),
                                                  QStringLiteral("%d buzón(es) con error"),
                                                  QStringLiteral("%d Postfach/Postfächer fehlerhaft")),
                                             card.enErreur);
    }
    return card;
}
