#pragma once

#include "model/Language.h"
#include "platform/Expected.h"

#include <QString>

#include <optional>
#include <utility>
#include <variant>

struct TlsFailure;

// A server's refusal: its text is what the screens show, unchanged and untranslated (for IMAP, the rest of
// the tagged status line, such as "NO [AUTHENTICATIONFAILED] Authentication failed.").
struct ErreurIMAP
{
    QString refus;

    QString localizedDescription() const
    {
        return refus;
    }
};

// Why a mail session stopped without the server having refused anything.
struct ErreurConnexionMail
{
    enum class Cas {
        connexionPerdue,     // the server closed the connection while an answer was awaited
        tropLong,            // an answer past its size cap without its end
        delaiDepasse,        // connecting or waiting for the server took too long; the session was closed
        certificatRefuse,    // verification rejected the server's certificate
        connexionImpossible, // the server could not be reached, or the TLS handshake failed
    };

    Cas cas = Cas::connexionImpossible;
    QString hote;
    QString detail; // the network layer's words on the cause, when it has some

    QString localizedDescription(Language language) const;
    /// In the interface language.
    QString localizedDescription() const;

    /// The failure of a TLS connection to `hote`, as a mail session reports it.
    static ErreurConnexionMail depuis(const QString& hote, const TlsFailure& echec);
};

// Why an action on chosen messages did nothing.
struct ErreurSelection
{
    enum class Cas {
        perimee,              // a message is gone from the inbox, or its UIDs were renumbered (new UIDVALIDITY)
        effacementImpossible, // the server can only expunge every flagged message (no UIDPLUS)
    };

    Cas cas = Cas::perimee;

    QString localizedDescription(Language language) const;
    /// In the interface language.
    QString localizedDescription() const;
};

// Any failure of a mail session.
using ErreurMail = std::variant<ErreurIMAP, ErreurConnexionMail, ErreurSelection>;

/// The text a screen shows for the failure, in the interface language.
QString localizedDescription(const ErreurMail& erreur);

// The value of an operation that has none. Not std::monostate: a coroutine's promise keeps its result in a
// variant whose empty alternative is std::monostate, and returning one would fill that alternative.
struct Fait
{ };

// The outcome of one operation of a mail session: its value, or the failure.
template <typename T = Fait>
class [[nodiscard]] ResultatMail : public Expected<T, ErreurMail>
{
public:
    using Expected<T, ErreurMail>::Expected;
    ResultatMail(ErreurIMAP erreur)
        : Expected<T, ErreurMail>(ErreurMail(std::move(erreur)))
    { }
    ResultatMail(ErreurConnexionMail erreur)
        : Expected<T, ErreurMail>(ErreurMail(std::move(erreur)))
    { }
    ResultatMail(ErreurSelection erreur)
        : Expected<T, ErreurMail>(ErreurMail(std::move(erreur)))
    { }

    const ErreurMail& erreur() const
    {
        return this->failureValue();
    }
    /// The refusal, when the failure is one.
    std::optional<ErreurIMAP> refus() const
    {
        return this->template failureAs<ErreurIMAP>();
    }
    /// The connection failure, when the failure is one.
    std::optional<ErreurConnexionMail> connexion() const
    {
        return this->template failureAs<ErreurConnexionMail>();
    }
    /// Why the chosen messages were left alone, when that is the failure.
    std::optional<ErreurSelection> selection() const
    {
        return this->template failureAs<ErreurSelection>();
    }
};
