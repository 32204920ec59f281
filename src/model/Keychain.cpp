/*
 * Routes every secret operation to one process-wide backend held in an atomic pointer, so
 * setBackend and the calls may run on different threads without a lock. Without a backend, writes
 * return false, load returns nothing, and read and listerComptes return an error. Successful saves
 * and removals are announced through the shared KeychainEvents emitter only after the backend
 * confirms them.
 */
#include "model/Keychain.h"

#include "model/KeychainEvents.h"
#include "platform/log/Log.h"
#include "platform/secrets/KeychainBackend.h"
#include "platform/text/Text.h"

#include <algorithm>
#include <atomic>

VRN_LOG(lcKeychain, "keychain")

namespace Keychain
{
namespace
{
// Not owned: the caller of setBackend keeps the backend alive while any call may use it.
std::atomic<KeychainBackend*> s_backend{nullptr};

} // namespace

void setBackend(KeychainBackend* backend)
{
    s_backend.store(backend);
}

KeychainBackend* backend()
{
    return s_backend.load();
}

KeychainEvents& events()
{
    static KeychainEvents* emetteur = new KeychainEvents(); // lives as long as the app
    return *emetteur;
}

bool save(const QString& account, const QByteArray& data)
{
    KeychainBackend* keychain = backend();
    if (!keychain) {
        qCWarning(lcKeychain) << "no keychain: the secret of" << account << "was not stored";
        return false;
    }
    const Result<void> saved = keychain->save(account, data);
    if (!saved) {
        qCWarning(lcKeychain) << "the secret of" << account << "was not stored:" << saved.errorMessage();
        return false;
    }
    // Emitted only after the backend accepted the write; a failed save announces nothing.
    Q_EMIT events().enregistre(account, data);
    return true;
}

std::optional<QByteArray> load(const QString& account)
{
    KeychainBackend* keychain = backend();
    // Here a failure and an absent item both collapse to nothing; read keeps the two apart.
    return keychain ? keychain->load(account) : std::nullopt;
}

Result<std::optional<QByteArray>> read(const QString& account)
{
    KeychainBackend* keychain = backend();
    if (!keychain) {
        // Not logged here, unlike a backend failure below.
        return Error{QStringLiteral("no keychain")};
    }
    Result<std::optional<QByteArray>> found = keychain->read(account);
    if (!found) {
        qCWarning(lcKeychain) << "the secret of" << account << "cannot be read:" << found.errorMessage();
    }
    return found;
}

bool delete_(const QString& account)
{
    KeychainBackend* keychain = backend();
    if (!keychain) {
        qCWarning(lcKeychain) << "no keychain: the secret of" << account << "was not removed";
        return false;
    }
    const Result<void> removed = keychain->delete_(account);
    if (!removed) {
        qCWarning(lcKeychain) << "the secret of" << account << "was not removed:" << removed.errorMessage();
        return false;
    }
    Q_EMIT events().supprime(account);
    return true;
}

QStringList tousLesComptes()
{
    return listerComptes().valueOr(QStringList());
}

Result<QStringList> listerComptes()
{
    KeychainBackend* keychain = backend();
    if (!keychain) {
        return Error{QStringLiteral("no keychain")};
    }
    Result<QStringList> accounts = keychain->tousLesComptes();
    if (!accounts) {
        qCWarning(lcKeychain) << "cannot list the keychain accounts:" << accounts.errorMessage();
        return accounts.error();
    }
    QStringList list = std::move(*accounts);
    // Sorting first puts equal names side by side, which std::unique needs to drop repeats; for
    // example, b, a, b becomes a, b.
    std::sort(list.begin(), list.end(), text::lessThan);
    list.erase(std::unique(list.begin(), list.end()), list.end());
    return list;
}
} // namespace Keychain
