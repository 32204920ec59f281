#pragma once

#include "model/Language.h"
#include "platform/Result.h"
#include "platform/ui/theme/ThemeColor.h"

#include <QDateTime>
#include <QJsonValue>
#include <QString>

#include <optional>

/// One helpdesk event of the news feed, decoded from the console's answers.
struct EvenementHelpdesk
{
    qint64 id = 0;                  // the identity; the request that marks events as seen takes a list of them
    std::optional<QString> recu_le; // ISO 8601, when the server received it
    std::optional<QString> emis_le;
    std::optional<QString> instance;
    QString evenement; // "conversation.created", "customer.replied", "user.replied", ... or another kind
    std::optional<qint64> conversation_id;
    std::optional<qint64> numero;
    std::optional<qint64> boite_id;
    std::optional<QString> sujet;
    std::optional<QString> client;
    std::optional<qint64> statut;
    std::optional<QString> apercu;
    std::optional<QString> origine;
    std::optional<QString> langue;
    std::optional<QString> url;
    bool vu = false;

    /// How the kind of event is shown.
    struct Libelle
    {
        QString texte;   // in the interface language; an unknown kind as received
        QString symbole; // symbol name
        ThemeColor teinte;

        bool operator==(const Libelle&) const = default;
    };
    Libelle libelle(Language language) const;
    Libelle libelle() const;

    /// `recu_le` relative to `maintenant` in the system's locale, short units ("3 hr. ago"); empty when absent
    /// or not an internet date-time with whole seconds.
    QString quand(const QDateTime& maintenant) const;
    /// The same relative to the current time.
    QString quand() const;

    /// `id`, `evenement` and `vu` required, every other member optional (absent or null); each strictly typed.
    static Result<EvenementHelpdesk> fromJson(const QJsonValue& value);

    bool operator==(const EvenementHelpdesk&) const = default;
};
