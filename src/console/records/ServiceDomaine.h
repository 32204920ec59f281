#pragma once

#include <QList>
#include <QString>

class Site;

/// A domain of the owner's sites that carries a console service (a helpdesk, a shop), with the site key
/// that the console's requests take. Derived from the sites each time: nothing is stored.
struct ServiceDomaine
{
    QString domaine; // apex domain, lower case

    /// The first dot label of the domain, empty labels skipped; empty text when there is none.
    QString cle() const;

    /// The apex domains of the sites whose lower-cased host begins with `prefixe` and a dot, once each,
    /// in plain text order. The prefix is compared as given: callers pass it in lower case.
    static QList<ServiceDomaine> presents(const QList<Site*>& sites, const QString& prefixe);
    /// The same for the shops: hosts beginning with "shop.", and sites where WooCommerce was detected.
    static QList<ServiceDomaine> boutiques(const QList<Site*>& sites);

    bool operator==(const ServiceDomaine&) const = default;
};
