#pragma once

#include "platform/secrets/KeychainBackend.h"

// The keychain on the desktop's Secret Service (GNOME Keyring, KWallet) through libsecret: items of the
// default collection with the attributes service and account, binary secrets. Calls are synchronous.
// Items of the same service and account written by another tool or an older build (twins the service's
// replace-in-place does not match) are removed by the next save, and meanwhile a read answers the newest.
class SecretServiceKeychain final : public KeychainBackend
{
public:
    /// The app's items use the bundle identifier as service; tests use a service of their own.
    explicit SecretServiceKeychain(QString service = QStringLiteral("com.morvesk.varnetholm"));

    QString service() const;

    /// Whether the Secret Service answers on the session bus and has a default collection; the error says
    /// which is missing, in words a user can act on.
    [[nodiscard]] Result<void> available();

    std::optional<QByteArray> load(const QString& account) override;
    [[nodiscard]] Result<std::optional<QByteArray>> read(const QString& account) override;
    [[nodiscard]] Result<void> save(const QString& account, const QByteArray& data) override;
    [[nodiscard]] Result<void> delete_(const QString& account) override;
    [[nodiscard]] Result<QStringList> tousLesComptes() override;

private:
    void removeTwins(const QString& account);

    const QString m_service;
};
