#pragma once

#include "writing/WriterResult.h"

#include <QString>
#include <qcoro/qcorotask.h>

#include <optional>

// The client of the Anthropic Messages API: article answers with the service's web search, and reply drafts
// for the helpdesk. Its API key lives only in the keychain.
namespace Anthropic
{
/// The keychain account of the API key: "anthropic.apikey".
QString apiKeyAccount();

/// The stored key, trimmed of white space and line breaks; nothing when absent, not UTF-8 or blank.
std::optional<QString> apiKey();

/// Stores the key trimmed of white space and line breaks, or deletes it when nothing is left. Returns
/// whether the keychain took it.
bool setApiKey(const QString& key);

/// The model's answer to `system` and `user`, with web search. A turn the service pauses is continued, the
/// paused answer sent back as it came, at most 5 times. The answer is the last text block, unchanged.
QCoro::Task<WriterResult<QString>> repondre(QString system, QString user);

/// A reply draft for a helpdesk conversation of `marque` about `sujet`, `echanges` being the messages from
/// the oldest; every text of the answer joined and trimmed, possibly empty. Nothing is sent to the customer.
QCoro::Task<WriterResult<QString>> proposerReponse(QString marque, QString sujet, QString echanges);
} // namespace Anthropic
