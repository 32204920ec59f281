#pragma once

#include "model/Language.h"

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

// Any failure of a mail session.
using ErreurMail = std::variant<ErreurIMAP, ErreurConnexionMail>;

/// The text a screen shows for the failure, in the interface language.
QString localizedDescription(const ErreurMail& erreur);

// The value of an operation that has none. Not std::monostate: a coroutine's promise keeps its result in a
// variant whose empty alternative is std::monostate, and returning one would fill that alternative.
struct Fait
{ };

// The outcome of one operation of a mail session: its value, or the failure.
template <typename T = Fait>
class [[nodiscard]] ResultatMail
{
public:
    ResultatMail(T valeur)
        : m_etat(std::in_place_index<0>, std::move(valeur))
    { }
    ResultatMail(ErreurMail erreur)
        : m_etat(std::in_place_index<1>, std::move(erreur))
    { }
    ResultatMail(ErreurIMAP erreur)
        : m_etat(std::in_place_index<1>, ErreurMail(std::move(erreur)))
    { }
    ResultatMail(ErreurConnexionMail erreur)
        : m_etat(std::in_place_index<1>, ErreurMail(std::move(erreur)))
    { }

    bool ok() const
    {
        return m_etat.index() == 0;
    }
    explicit operator bool() const
    {
        return ok();
    }
    const T& value() const&
    {
        return std::get<0>(m_etat);
    }
    T&& value() &&
    {
        return std::get<0>(std::move(m_etat));
    }
    const ErreurMail& erreur() const
    {
        return std::get<1>(m_etat);
    }
    /// The refusal, when the failure is one.
    std::optional<ErreurIMAP> refus() const
    {
        if (ok() || !std::holds_alternative<ErreurIMAP>(erreur())) {
            return std::nullopt;
        }
        return std::get<ErreurIMAP>(erreur());
    }
    /// The connection failure, when the failure is one.
    std::optional<ErreurConnexionMail> connexion() const
    {
        if (ok() || !std::holds_alternative<ErreurConnexionMail>(erreur())) {
            return std::nullopt;
        }
        return std::get<ErreurConnexionMail>(erreur());
    }

private:
    std::variant<T, ErreurMail> m_etat;
};
