#pragma once

#include "platform/Result.h"

#include <QByteArray>
#include <QString>
#include <QUrl>
#include <qcoro/qcorotask.h>

// The one request path of the cPanel UAPI calls: every call carries the account's API token, so it goes over
// verified TLS only, to a bare host name, follows no redirect and gives up after 30 s of silence.
namespace CpanelRequete
{
/// True for a bare host name: not empty, and nothing that could move the request elsewhere (a user part, a
/// port, a path) or break the address: no "/", "@", ":", "?", "#", "\", "%", control or white space.
bool estNomHoteNu(const QString& hote);

/// The call's address: the cpanel endpoint's scheme and port, `hote`, `chemin` and the already encoded
/// `requete` (none when empty). Fails, in the UI language, when the host is not a bare host name.
Result<QUrl> url(const QString& hote, const QString& chemin, const QString& requete = {});

/// What an answer means: success only for status 200 whose JSON body has "result" with "status" 1. Any
/// other status fails with "HTTP " and the number, whatever the body; a refusal with the "errors" texts
/// joined by " · ", or "cPanel a refusé" without them; an unreadable body with the reason.
Result<void> lireReponse(int status, const QByteArray& body);

/// GET `url` with "Authorization: cpanel utilisateur:jeton" and reads the answer with lireReponse(). A
/// transfer failure (a rejected certificate included) gives its own message. Nothing is logged that holds
/// the token.
QCoro::Task<Result<void>> envoyer(QUrl url, QString utilisateur, QString jeton);
} // namespace CpanelRequete
