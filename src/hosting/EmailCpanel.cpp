/*
 * Deletes a mailbox through the cPanel API of the provider account that hosts its domain.
 * hebergeur finds that account from the managed domains and providers in the model context.
 * urlSuppression builds the delete request's address from the mailbox and the account's host, and
 * supprimer sends it with the account's user and token. lireReponse turns the HTTP status and JSON
 * body into success or an error. The host name is checked before the token is attached.
 */
#include "hosting/EmailCpanel.h"

#include "hosting/DomaineGere.h"
#include "hosting/Fournisseur.h"
#include "hosting/GestionEmails.h"
#include "model/AppSettings.h"
#include "platform/net/Endpoints.h"
#include "platform/net/Http.h"
#include "platform/store/ModelContext.h"
#include "platform/text/Json.h"
#include "platform/text/JsonReader.h"
#include "platform/text/PercentEncoding.h"
#include "platform/text/Text.h"

#include <QStringList>

namespace EmailCpanel
{
namespace
{
// Given to the request as its idle timeout: 30 seconds.
constexpr std::chrono::milliseconds delaiSilence{30'000};

Error adresseInvalide(const QString& adresse)
{
    return Error{pick(AppSettings::shared().language(),
                      QStringLiteral("Adresse invalide : %1"),
                      QStringLiteral("Invalid address: %1"),
                      QStringLiteral("Dirección no válida: %1"),
                      QStringLiteral("Ungültige Adresse: %1"))
                     .arg(adresse)};
}

Error hoteInvalide(const QString& hote)
{
    return Error{pick(AppSettings::shared().language(),
                      QStringLiteral("Nom d'hôte cPanel invalide : %1"),
                      QStringLiteral("Invalid cPanel host name: %1"),
                      QStringLiteral("Nombre de host cPanel no válido: %1"),
                      QStringLiteral("Ungültiger cPanel-Hostname: %1"))
                     .arg(hote)};
}

// A bare host name: anything that could move the request elsewhere (a user part, a port, a path) or break
// the address is refused before a token is sent.
bool estNomHoteNu(const QString& hote)
{
    // An empty name would leave the URL without a host, so it is refused at once.
    if (hote.isEmpty()) {
        return false;
    }
    // Each code point is checked on its own: control characters, DEL, any white space or line
    // break, and the listed separators all end the check with a refusal.
    for (const char32_t c : hote.toUcs4()) {
        if (c < 0x20 || c == 0x7f || text::isWhiteSpaceOrLineBreak(c)) {
            return false;
        }
        switch (c) {
        case U'/':
        case U'@':
        case U':':
        case U'?':
        case U'#':
        case U'\\':
        case U'%':
            return false;
        default:
            break;
        }
    }
    return true;
}
} // namespace

Fournisseur* hebergeur(const QString& adresse, store::ModelContext& context)
{
    // The last '@' splits the address, so the domain is the text after it; with no '@' there is no
    // domain and no account.
    const qsizetype arobase = adresse.lastIndexOf(u'@');
    if (arobase < 0) {
        return nullptr;
    }
    const QString apex = GestionEmails::apex(adresse.mid(arobase + 1));
    const QList<Fournisseur*> fournisseurs = context.fetch<Fournisseur>();
    const QList<DomaineGere*> domaines = context.fetch<DomaineGere>();

    // Set once a managed domain matches the apex, even when the name it gives has no usable cPanel
    // account; the fallback below runs only when no domain matches.
    std::optional<QString> nomHebergeur;
    for (const DomaineGere* domaine : domaines) {
        if (text::equal(text::lowercased(domaine->nom), apex)) {
            nomHebergeur = domaine->hebergeurEffectif(fournisseurs);
            break;
        }
    }
    if (!nomHebergeur) {
        // Without a matching domain, the first cPanel provider in fetch order is taken; when there
        // is none, the name stays empty.
        nomHebergeur = QString();
        for (const Fournisseur* fournisseur : fournisseurs) {
            if (fournisseur->aCpanel()) {
                nomHebergeur = fournisseur->nom;
                break;
            }
        }
    }

    Fournisseur* candidat = nullptr;
    for (Fournisseur* fournisseur : fournisseurs) {
        if (fournisseur->aCpanel() && text::equal(fournisseur->nom, *nomHebergeur)) {
            candidat = fournisseur;
            break;
        }
    }
    // A non-null result therefore has a non-blank host and user and a non-empty token.
    if (!candidat || text::trimmingWhiteSpace(candidat->hoteCpanel).isEmpty()
        || text::trimmingWhiteSpace(candidat->utilisateurCpanel).isEmpty() || candidat->jetonAPI().isEmpty()) {
        return nullptr;
    }
    return candidat;
}

Result<QUrl> urlSuppression(const QString& adresse, const QString& hote)
{
    // Empty pieces are dropped, so 'a@b' gives two pieces and passes, while 'a', '@b' and 'a@b@c'
    // give one, one and three pieces and are refused.
    const QStringList morceaux = adresse.split(u'@', Qt::SkipEmptyParts);
    if (morceaux.size() != 2) {
        return adresseInvalide(adresse);
    }
    if (!estNomHoteNu(hote)) {
        return hoteInvalide(hote);
    }
    // Only the scheme and the port come from the configured endpoint; the host is the account's
    // own.
    const QUrl base = endpoints::base(Endpoint::cpanel);
    QUrl url;
    url.setScheme(base.scheme());
    url.setHost(hote, QUrl::StrictMode);
    url.setPort(base.port());
    url.setPath(QStringLiteral("/execute/Email/delete_pop"));
    // Each part is percent-encoded, keeping only unreserved characters: 'a+b' is sent as 'a%2Bb'.
    url.setQuery(QStringLiteral("email=") + percentEncoding::encode(morceaux[0], percentEncoding::Keep::unreserved)
                     + QStringLiteral("&domain=")
                     + percentEncoding::encode(morceaux[1], percentEncoding::Keep::unreserved),
                 QUrl::StrictMode);
    // In StrictMode Qt does not repair a bad host or query; it leaves the URL invalid, which is
    // reported here as an invalid host.
    if (!url.isValid() || url.host().isEmpty()) {
        return hoteInvalide(hote);
    }
    return url;
}

Result<void> lireReponse(int status, const QByteArray& body)
{
    // Any status other than 200 fails with its code, for example 'HTTP 301'. This includes a
    // redirect, since none is followed.
    if (status != 200) {
        return Error{QStringLiteral("HTTP %1").arg(status)};
    }
    const Result<QJsonObject> objet = json::parseObject(body);
    const auto illisible = [](const QString& raison) {
        return Error{pick(AppSettings::shared().language(),
                          QStringLiteral("Réponse cPanel illisible : %1"),
                          QStringLiteral("Unreadable cPanel answer: %1"),
                          QStringLiteral("Respuesta de cPanel ilegible: %1"),
                          QStringLiteral("Unlesbare cPanel-Antwort: %1"))
                         .arg(raison)};
    };
    if (!objet) {
        return illisible(objet.errorMessage());
    }
    JsonReader reponse(*objet);
    JsonReader resultat = reponse.nested(u"result");
    const qint64 statut = resultat.integer(u"status");
    const std::optional<QStringList> erreurs = resultat.optionalStrings(u"errors");
    if (!reponse.ok()) {
        return illisible(reponse.error());
    }
    // A result status of 1 is success; any other value is a refusal.
    if (statut == 1) {
        return Result<void>();
    }
    if (erreurs) {
        // The answer's own errors, joined with a middle dot: ['A', 'B'] gives 'A · B'.
        return Error{erreurs->join(QStringLiteral(" \u00b7 "))};
    }
    return Error{QStringLiteral("cPanel a refusé")};
}

QCoro::Task<Result<void>> supprimer(QString adresse, QString hote, QString utilisateur, QString jeton)
{
    const Result<QUrl> url = urlSuppression(adresse, hote);
    if (!url) {
        co_return url.error();
    }
    HttpRequest requete;
    requete.url = *url;
    requete.headers.append(
        {QByteArrayLiteral("Authorization"), (QStringLiteral("cpanel ") + utilisateur + u':' + jeton).toUtf8()});
    requete.redirects = RedirectPolicy::none; // a redirect is an unexpected answer, never followed with the token
    requete.idleTimeout = delaiSilence;
    HttpExchange echange = co_await http::exchange(std::move(requete));
    // No response means the exchange failed before any answer came; its failure message becomes
    // the error.
    if (!echange.response) {
        co_return Error{echange.failure.message};
    }
    co_return lireReponse(echange.response->status, echange.response->body);
}
} // namespace EmailCpanel
