#pragma once

#include "model/Language.h"
#include "platform/ui/theme/ThemeColor.h"

#include <QList>
#include <QString>

class Credential;
class Site;

/// One entry row of a domain credentials card.
struct LigneAccesContent
{
    Credential* entry = nullptr;
    QString main;        // the user name, else the label
    QString displayName; // empty when absent or equal to the user name
    QString details;     // detailsCompte; empty: no line
    QString role;        // the role's label
    ThemeColor roleTint = ThemeColor::fixed(QStringLiteral("9aa8ff"));
    QString scope; // "Tous les sites", "Tout le domaine", or empty: no tag
    bool canCopyUser = false;
};

/// The sites of `domain` (compared exactly with their apex domain), stably sorted by host in plain text
/// order without case folding.
QList<Site*> sitesDuDomaine(const QList<Site*>& allSites, const QString& domain);

/// The site-access entries that apply to `site`, stably sorted by role number, then label in plain order.
QList<Credential*> accesDe(const Site& site, const QList<Credential*>& accesses);

/// "WordPress", "Flarum", else the technology, else "—".
QString typeSite(const Site& site);

/// The account details of an entry joined by " · ": its e-mail, its groups unless they are its role's
/// label in `language`, its identifier and its joining date.
QString detailsCompte(const Credential& entry, Language language);

LigneAccesContent ligneAcces(Credential& entry, Language language);

/// The texts of the domain credentials page.
namespace siteAccess
{
QString explication(Language language);
QString deverrouiller(Language language);
QString refus(Language language);
QString nouvelAcces(Language language);
QString copie(Language language);
QString vide(Language language);
QString type(Language language);
QString aucunAcces(Language language);
QString tousLesSites(Language language);
QString toutLeDomaine(Language language);
QString identifiant(Language language);
QString motDePasse(Language language);
QString copier(Language language);
QString inscrit(Language language);
} // namespace siteAccess
