#pragma once

#include <QByteArray>
#include <QObject>
#include <QString>

// What the app itself writes to its keychain, for the stores that keep a secret's state in memory instead of
// asking the keychain at each read. Emitted on the writing thread after the write succeeded; a receiver on
// another thread gets it queued.
class KeychainEvents : public QObject
{
    Q_OBJECT

public:
    using QObject::QObject;

Q_SIGNALS:
    /// The account's item now holds `data`.
    void enregistre(const QString& account, const QByteArray& data);
    /// The account has no item any more.
    void supprime(const QString& account);
};
