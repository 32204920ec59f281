#pragma once

#include "platform/Result.h"

#include <QByteArray>
#include <QString>
#include <QUrl>
#include <qcoro/qcorotask.h>

class Fournisseur;

namespace store
{
class ModelContext;
}

// Deleting a mailbox at the cPanel host of its domain: which provider can do it, and the request itself
// (UAPI Email::delete_pop). The request carries the account's API token, so it goes over verified TLS only,
// to a bare host name, and follows no redirect.
namespace EmailCpanel
{
/// The provider able to delete the mailbox of `adresse`, or null. The domain after the last "@", reduced to
/// its apex, picks the managed domain of that name (ignoring case) and its effective host; without such a
/// domain, the first cPanel provider. The provider must be a cPanel host, have a host name and an account
/// (spaces and tabs trimmed) and a token; otherwise no other provider is tried. Main thread.
Fournisseur* hebergeur(const QString& adresse, store::ModelContext& context);

/// The request's address: https (the cpanel endpoint's scheme and port) to `hote`, path
/// "/execute/Email/delete_pop", query "email" then "domain", each percent-encoded with every character but
/// letters, digits and "-._~" ("+" travels as "%2B", which the server reads back as "+"). Fails when the
/// address does not split at "@" (empty pieces dropped) into exactly a local part and a domain, or when the
/// host is not a bare host name (empty, or holding "/", "@", ":", "?", "#", "\", "%" or white space).
Result<QUrl> urlSuppression(const QString& adresse, const QString& hote);

/// What an answer means: success only for status 200 whose JSON body has "result" with "status" 1. Any
/// other status fails with "HTTP " and the number, whatever the body; a refusal with the "errors" texts
/// joined by " · ", or "cPanel a refusé" without them; an unreadable body with the reason.
Result<void> lireReponse(int status, const QByteArray& body);

/// Deletes the mailbox `adresse` at `hote` with the account `utilisateur` and its API token `jeton`, sent
/// as "Authorization: cpanel user:token"; 30 s without data ends the wait. The error's message is what the
/// user is shown: urlSuppression's or lireReponse's, or the transfer failure (a rejected certificate
/// included). Nothing is logged that holds the token.
QCoro::Task<Result<void>> supprimer(QString adresse, QString hote, QString utilisateur, QString jeton);
} // namespace EmailCpanel
