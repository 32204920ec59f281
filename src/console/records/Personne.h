#pragma once

#include "platform/Result.h"
#include "platform/ui/theme/ThemeColor.h"

#include <QJsonValue>
#include <QString>

/// One account of the people directory of the owner's server, decoded from the console's answers.
struct Personne
{
    QString source; // where the account comes from
    QString site;   // the site the account belongs to
    QString identifiant;
    QString nom;
    QString courriel;
    QString statut;       // role or status on its site
    QString inscrit;      // registration information, as the server writes it
    bool abonne = false;  // receives the newsletter
    bool service = false; // service account

    /// site|identifiant|courriel.
    QString id() const;
    /// The colour of the role: administrators, editors and authors, clients, members, others.
    ThemeColor teinte() const;

    /// Every member required, strictly typed; keys the record does not list are ignored.
    static Result<Personne> fromJson(const QJsonValue& value);

    bool operator==(const Personne&) const = default;
};
