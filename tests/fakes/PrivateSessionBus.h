#pragma once

#include <QDBusConnection>
#include <QProcess>
#include <QString>
#include <QVariantList>

#include <memory>
#include <vector>

// A D-Bus session bus of one test's own (dbus-daemon), with python3-dbusmock servers on it, so tests that
// claim a well-known name never meet another test running beside them. Everything stops with the object.
class PrivateSessionBus
{
public:
    struct Call
    {
        QString method;
        QVariantList arguments; // D-Bus containers stay QDBusArgument: read them with qdbus_cast
    };

    PrivateSessionBus();
    ~PrivateSessionBus();
    PrivateSessionBus(const PrivateSessionBus&) = delete;
    PrivateSessionBus& operator=(const PrivateSessionBus&) = delete;

    /// Whether the bus runs; error() says why not.
    bool isValid() const;
    QString error() const;

    /// A connection of the test to this bus.
    QDBusConnection connection() const;

    /// Starts `/usr/bin/python3 -m dbusmock --session --template <name>` with its JSON parameters on this bus
    /// and waits until it holds `busName`. False (and error()) when it did not come up.
    bool startTemplate(const QString& name, const QString& busName, const QString& parameters = QString());

    /// Starts a bare dbusmock object (`python3 -m dbusmock --session <busName> <path> <interface>`) and waits
    /// until it holds `busName`; methods are added with addMethod. False (and error()) when it did not come up.
    bool startObject(const QString& busName, const QString& path, const QString& interface);

    /// Adds a method to a mock object (dbusmock's AddMethod): `code` is Python run on each call ("" answers
    /// nothing).
    bool addMethod(const QString& busName,
                   const QString& path,
                   const QString& interface,
                   const QString& name,
                   const QString& inSignature,
                   const QString& outSignature,
                   const QString& code = QString());

    /// The calls a mock object received, oldest first (dbusmock's GetCalls).
    std::vector<Call> calls(const QString& busName, const QString& path) const;

    /// The desktop's file manager (org.freedesktop.FileManager1), answering ShowItems and nothing else.
    static const QString fileManager;
    static const QString fileManagerPath;
    /// Starts the file manager on this bus. False (and error()) when it did not come up.
    bool startFileManager();
    /// The calls the file manager received, oldest first.
    std::vector<Call> fileManagerCalls() const;

private:
    bool startMock(const QStringList& arguments, const QString& busName, const QString& what);

    QProcess m_daemon;
    std::vector<std::unique_ptr<QProcess>> m_mocks;
    QString m_address;
    QString m_connectionName;
    QString m_error;
};
