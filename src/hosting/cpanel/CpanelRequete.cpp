/*
 * Builds the address of a cPanel UAPI call, sends the call and judges its answer. url checks the
 * host with estNomHoteNu first, then takes the scheme and port from the cpanel endpoint, so only
 * the host, path and query come from the caller. envoyer performs the GET and hands the status and
 * body to lireReponse, which reduces them to success or a message for the user. Error texts use
 * the UI language read from AppSettings at the moment they are built.
 */
#include "hosting/cpanel/CpanelRequete.h"

#include "model/AppSettings.h"
#include "platform/net/Endpoints.h"
#include "platform/net/Http.h"
#include "platform/text/Text.h"
#include "platform/text/json/Json.h"
#include "platform/text/json/JsonReader.h"

#include <QStringList>

namespace CpanelRequete
{
namespace
{
constexpr std::chrono::milliseconds cpanelDelaiSilence{30'000};

Error cpanelHoteInvalide(const QString& hote)
{
    return Error{pick(AppSettings::shared().language(),
                      QStringLiteral("Nom d'hôte cPanel invalide : %1"),
                      QStringLiteral("Invalid cPanel host name: %1"),
                      QStringLiteral("Nombre de host cPanel no válido: %1"),
                      QStringLiteral("Ungültiger cPanel-Hostname: %1"))
                     .arg(hote)};
}
} // namespace

bool estNomHoteNu(const QString& hote)
{
    if (hote.isEmpty()) {
        return false;
    }
    // The loop walks code points, not UTF-16 units, so a character outside the BMP is tested once
    // as a whole. Codes below 0x20, 0x7f and any white space or line break fail.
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

Result<QUrl> url(const QString& hote, const QString& chemin, const QString& requete)
{
    if (!estNomHoteNu(hote)) {
        return cpanelHoteInvalide(hote);
    }
    const QUrl base = endpoints::base(Endpoint::cpanel);
    QUrl adresse;
    adresse.setScheme(base.scheme());
    // In strict mode, a host that QUrl cannot accept leaves the address invalid, and the check
    // below turns that into the same host error.
    adresse.setHost(hote, QUrl::StrictMode);
    adresse.setPort(base.port());
    adresse.setPath(chemin);
    // The query is set only when one is given, so a call without one ends at the path with no "?".
    if (!requete.isEmpty()) {
        adresse.setQuery(requete, QUrl::StrictMode);
    }
    if (!adresse.isValid() || adresse.host().isEmpty()) {
        return cpanelHoteInvalide(hote);
    }
    return adresse;
}

Result<void> lireReponse(int status, const QByteArray& body)
{
    // The status is judged before the body is parsed, so a 500 carrying a JSON refusal still reads
    // "HTTP 500".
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
    // Read failures are checked once, through reponse.ok(), after both fields have been taken from
    // the nested result.
    if (!reponse.ok()) {
        return illisible(reponse.error());
    }
    // Only 1 means success. A status of 0 with errors ["a", "b"] gives the message "a · b".
    if (statut == 1) {
        return Result<void>();
    }
    if (erreurs) {
        return Error{erreurs->join(QStringLiteral(" \u00b7 "))};
    }
    return Error{QStringLiteral("cPanel a refusé")};
}

QCoro::Task<Result<void>> envoyer(QUrl url, QString utilisateur, QString jeton)
{
    HttpRequest requete;
    requete.url = std::move(url);
    requete.headers.append(
        {QByteArrayLiteral("Authorization"), (QStringLiteral("cpanel ") + utilisateur + u':' + jeton).toUtf8()});
    requete.redirects = RedirectPolicy::none; // a redirect is an unexpected answer, never followed with the token
    // The 30 s limit is counted as silence on the connection, as the header states.
    requete.idleTimeout = cpanelDelaiSilence;
    HttpExchange echange = co_await http::exchange(std::move(requete));
    if (!echange.response) {
        co_return Error{echange.failure.message};
    }
    co_return lireReponse(echange.response->status, echange.response->body);
}
} // namespace CpanelRequete
