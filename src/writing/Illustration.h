#pragma once

#include <QString>

// The image service that illustrates the articles. Its API key lives only in the keychain.
namespace Illustration
{
/// The keychain account of the image service's API key: "deepinfra.apikey".
QString apiKeyAccount();

/// Stores the key trimmed of white space and line breaks (UTF-8, replacing the item in place), or deletes
/// the item when nothing is left. Keychain failures are not reported (the keychain logs them).
void setApiKey(const QString& key);
} // namespace Illustration
