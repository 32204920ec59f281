/*
 * Works out the domain each mailbox entry is grouped under, then builds from it the sorted list of
 * domains and the groups of entries. domaines and parDomaine both go through domaine, so for the
 * same entries the list and the groups' keys agree. Empty text stands for entries without a
 * domain.
 */
#include "hosting/GestionEmails.h"

#include "model/sites/Site.h"
#include "model/vault/Credential.h"
#include "platform/text/Text.h"

#include <QSet>

#include <algorithm>

namespace GestionEmails
{
QString apex(const QString& host)
{
    return Site::apexOf(host);
}

QString domaine(const Credential& entree)
{
    const QString login = text::trimmingWhiteSpace(entree.username);
    const qsizetype at = login.lastIndexOf(QLatin1Char('@'));
    if (at >= 0) {
        const QString apres = text::trimmingWhiteSpace(login.mid(at + 1));
        // A user name ending in '@' leaves nothing after it, so the site and then the scope are
        // tried instead.
        if (!apres.isEmpty()) {
            return apex(apres);
        }
    }
    if (entree.site) {
        return entree.site->apexDomain();
    }
    const QString scope = text::trimmingWhiteSpace(entree.domainScope);
    // A scope of '*' is treated like no scope.
    if (!scope.isEmpty() && scope != QLatin1String("*")) {
        return scope;
    }
    return QString();
}

QStringList domaines(const QList<Credential*>& entrees)
{
    QStringList resultat;
    QSet<QString> vus;
    bool sansDomaine = false;
    for (const Credential* entree : entrees) {
        const QString d = domaine(*entree);
        if (d.isEmpty()) {
            sansDomaine = true;
        } else if (!vus.contains(d)) {
            vus.insert(d);
            resultat.append(d);
        }
    }
    // Duplicates are dropped before sorting and the empty group is appended afterwards, so it
    // stays last whatever the sort order.
    std::stable_sort(resultat.begin(), resultat.end(), text::lessThan);
    if (sansDomaine) {
        resultat.append(QString()); // the group of entries without domain, always last
    }
    return resultat;
}

QHash<QString, QList<Credential*>> parDomaine(const QList<Credential*>& entrees)
{
    QHash<QString, QList<Credential*>> groupes;
    for (Credential* entree : entrees) {
        groupes[domaine(*entree)].append(entree);
    }
    return groupes;
}
} // namespace GestionEmails
