#pragma once

#include "writing/WriterResult.h"

#include <QString>
#include <qcoro/qcorotask.h>

#include <optional>

// The client of the OpenAI Responses API, with the service's web search. Its API key lives only in the
// keychain; the model comes from the settings.
namespace OpenAI
{
/// The keychain account of the API key: "openai.apikey".
QString apiKeyAccount();

/// The stored key, trimmed of white space and line breaks; nothing when absent, not UTF-8 or blank.
std::optional<QString> apiKey();

/// Stores the key trimmed of white space and line breaks, or deletes it when nothing is left. Returns
/// whether the keychain took it.
bool setApiKey(const QString& key);

/// The model named by the setting, trimmed of white space and line breaks; "gpt-5.1" when nothing is left.
QString model();

/// The model's answer to `system` (its instructions) and `user` (its input): the last output text of the
/// answer's messages, unchanged.
QCoro::Task<WriterResult<QString>> repondre(QString system, QString user);
} // namespace OpenAI
