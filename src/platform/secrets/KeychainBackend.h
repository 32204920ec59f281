#pragma once

#include "platform/Result.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <optional>

// Where the app's secrets live: one item per account name, all under the app's service, holding raw bytes.
// Implementations may be called from any thread. Errors never carry the secret.
class KeychainBackend
{
    Q_DISABLE_COPY_MOVE(KeychainBackend)

public:
    KeychainBackend() = default;
    virtual ~KeychainBackend() = default;

    /// The account's bytes (empty bytes for an item holding none); nothing when there is no item or it
    /// cannot be read (locked, refused, no service).
    virtual std::optional<QByteArray> load(const QString& account) = 0;

    /// The account's bytes, nothing when there is no item, or the failure when an item may be there but
    /// cannot be read (locked, refused, no service): what a caller needs before it replaces or deletes a
    /// secret it could not show. A backend that cannot tell the two apart answers load().
    [[nodiscard]] virtual Result<std::optional<QByteArray>> read(const QString& account)
    {
        return load(account);
    }

    /// Stores the bytes, replacing the account's item in place: a refused write leaves the old item whole.
    [[nodiscard]] virtual Result<void> save(const QString& account, const QByteArray& data) = 0;

    /// Removes the account's item; an account without an item is a success.
    [[nodiscard]] virtual Result<void> delete_(const QString& account) = 0;

    /// The accounts that hold an item, in no particular order, possibly with repeats.
    [[nodiscard]] virtual Result<QStringList> tousLesComptes() = 0;
};
