#pragma once

#include "platform/Result.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <optional>

class KeychainBackend;
class KeychainEvents;

// The one gateway to the app's secrets: generic items of the app's service, told apart by account names
// that the callers choose ("console.token"). The app hands the backend over at start-up; tests hand a
// MemoryKeychain. Callable from any thread. Failures are logged with the account, never with a secret.
namespace Keychain
{
/// The backend every call goes to; nullptr leaves the app without a keychain (every read absent, every
/// write refused). Not owned.
void setBackend(KeychainBackend* backend);
KeychainBackend* backend();

/// Stores the account's secret, replacing its item in place: a refused write keeps the previous secret.
/// Returns whether the secret was stored.
bool save(const QString& account, const QByteArray& data);

/// The account's secret, or nothing (no item, locked, refused).
std::optional<QByteArray> load(const QString& account);

/// The account's secret, nothing when there is no item, or the failure when one may exist but cannot be
/// read (no keychain, locked, refused): for the callers that must not take an unreadable secret for none.
[[nodiscard]] Result<std::optional<QByteArray>> read(const QString& account);

/// Removes the account's item; an unknown account is silently fine. Returns whether nothing is left.
bool delete_(const QString& account);

/// The saves and removals that succeed through this gateway, as they happen. Lives as long as the app.
KeychainEvents& events();

/// Every account holding an item of the service, once each, in code-point order; empty on failure.
QStringList tousLesComptes();

/// The same, or the failure of the listing (also without a keychain): for a caller that must not take a
/// failure for an empty keychain.
Result<QStringList> listerComptes();
} // namespace Keychain
