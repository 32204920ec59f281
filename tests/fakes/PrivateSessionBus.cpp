/*
 * Runs a private dbus-daemon for one test, with python3-dbusmock servers on it. The constructor
 * starts the daemon, reads the bus address from its first output line and opens a uniquely named
 * connection. Any failure is kept in m_error and leaves the object invalid instead of throwing.
 * Mocks run as child processes that find the private bus through DBUS_SESSION_BUS_ADDRESS. Methods
 * are added, and received calls read back, through dbusmock's org.freedesktop.DBus.Mock interface
 * over the test's connection. The destructor stops the mocks first, then drops the connection,
 * then stops the daemon.
 */
#include "fakes/PrivateSessionBus.h"

#include <QDBusArgument>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusVariant>
#include <QDeadlineTimer>
#include <QProcessEnvironment>
#include <QTest>
#include <QUuid>

namespace
{
constexpr int startTimeoutMs = 15000;

// Asks the process to end and waits up to 3 s, then kills it and waits up to 3 s more. A process
// that is not running is left alone.
void stop(QProcess& process)
{
    if (process.state() == QProcess::NotRunning) {
        return;
    }
    process.terminate();
    if (!process.waitForFinished(3000)) {
        process.kill();
        process.waitForFinished(3000);
    }
}
} // namespace

PrivateSessionBus::PrivateSessionBus()
{
    m_daemon.setProgram(QStringLiteral("/usr/bin/dbus-daemon"));
    // --nofork keeps the daemon as the process QProcess tracks. --print-address=1 writes the
    // address to standard output, which is read below.
    m_daemon.setArguments(
        {QStringLiteral("--session"), QStringLiteral("--nofork"), QStringLiteral("--print-address=1")});
    m_daemon.setProcessChannelMode(QProcess::SeparateChannels);
    m_daemon.start();
    if (!m_daemon.waitForStarted(startTimeoutMs)) {
        m_error = QStringLiteral("dbus-daemon did not start: ") + m_daemon.errorString();
        return;
    }
    const QDeadlineTimer deadline(startTimeoutMs);
    // Waits in 100 ms steps for a whole line, up to the same 15 s limit, so the address is not
    // read half-written.
    while (!m_daemon.canReadLine() && !deadline.hasExpired()) {
        m_daemon.waitForReadyRead(100);
    }
    m_address = QString::fromUtf8(m_daemon.readLine()).trimmed();
    // An empty address means no line arrived in time; the daemon's standard error is kept to say
    // why.
    if (m_address.isEmpty()) {
        m_error = QStringLiteral("dbus-daemon gave no address: ") + QString::fromUtf8(m_daemon.readAllStandardError());
        return;
    }
    // The random name is needed because connectToBus returns an existing connection when the name
    // is already taken, so a fixed name would make two buses in one process share a connection.
    m_connectionName = QStringLiteral("private-bus-") + QUuid::createUuid().toString(QUuid::WithoutBraces);
    const QDBusConnection bus = QDBusConnection::connectToBus(m_address, m_connectionName);
    if (!bus.isConnected()) {
        m_error = QStringLiteral("cannot connect to the private bus: ") + bus.lastError().message();
    }
}

PrivateSessionBus::~PrivateSessionBus()
{
    // Mocks are stopped before the connection and the daemon they run on.
    for (auto& mock : m_mocks) {
        stop(*mock);
    }
    if (!m_connectionName.isEmpty()) {
        QDBusConnection::disconnectFromBus(m_connectionName);
    }
    stop(m_daemon);
}

bool PrivateSessionBus::isValid() const
{
    // Both checks are needed: an address can be followed by a failed connection, and that failure
    // is recorded only in m_error.
    return m_error.isEmpty() && !m_address.isEmpty();
}

QString PrivateSessionBus::error() const
{
    return m_error;
}

QDBusConnection PrivateSessionBus::connection() const
{
    return QDBusConnection(m_connectionName);
}

bool PrivateSessionBus::startTemplate(const QString& name, const QString& busName, const QString& parameters)
{
    QStringList arguments{QStringLiteral("--template"), name};
    // Example: name "t" with empty parameters runs python3 -m dbusmock --session --template t,
    // with no --parameters pair.
    if (!parameters.isEmpty()) {
        arguments << QStringLiteral("--parameters") << parameters;
    }
    return startMock(arguments, busName, QStringLiteral("template ") + name);
}

bool PrivateSessionBus::startObject(const QString& busName, const QString& path, const QString& interface)
{
    // Here dbusmock takes the bus name, object path and interface as its three positional
    // arguments.
    return startMock({busName, path, interface}, busName, QStringLiteral("object ") + path);
}

bool PrivateSessionBus::addMethod(const QString& busName,
                                  const QString& path,
                                  const QString& interface,
                                  const QString& name,
                                  const QString& inSignature,
                                  const QString& outSignature,
                                  const QString& code)
{
    QDBusMessage call = QDBusMessage::createMethodCall(busName,
                                                       path,
                                                       QStringLiteral("org.freedesktop.DBus.Mock"),
                                                       QStringLiteral("AddMethod"));
    call << interface << name << inSignature << outSignature << code;
    const QDBusMessage reply = connection().call(call);
    // An error reply of any kind is kept in m_error with the method's name.
    if (reply.type() != QDBusMessage::ReplyMessage) {
        m_error = QStringLiteral("AddMethod %1 refused: %2").arg(name, reply.errorMessage());
        return false;
    }
    return true;
}

bool PrivateSessionBus::startMock(const QStringList& mockArguments, const QString& busName, const QString& what)
{
    auto mock = std::make_unique<QProcess>();
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    // The mock's --session flag connects to the address in this variable, which points it at the
    // private bus and not at the desktop's bus.
    environment.insert(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"), m_address);
    mock->setProcessEnvironment(environment);
    // dbusmock's standard error reaches the test's own output, while its standard output stays
    // with QProcess.
    mock->setProcessChannelMode(QProcess::ForwardedErrorChannel);
    // Debian's dbusmock belongs to the system Python, whatever python3 comes first on the PATH.
    QStringList arguments{QStringLiteral("-m"), QStringLiteral("dbusmock"), QStringLiteral("--session")};
    arguments << mockArguments;
    mock->start(QStringLiteral("/usr/bin/python3"), arguments);
    if (!mock->waitForStarted(startTimeoutMs)) {
        m_error = QStringLiteral("dbusmock did not start: ") + mock->errorString();
        return false;
    }
    // The raw pointer stays valid after the move because the vector owns the same heap QProcess.
    // The mock is stored before the wait, so the destructor stops it even when startup fails.
    QProcess* process = mock.get();
    m_mocks.push_back(std::move(mock));
    // qWaitFor spins the event loop for up to 15 s, until the mock has either exited or registered
    // the bus name.
    const bool up = QTest::qWaitFor(
        [&] {
            return process->state() != QProcess::Running
                   || connection().interface()->isServiceRegistered(busName).value();
        },
        startTimeoutMs);
    // A mock that exited also ends the wait early, so the process state is checked again to tell
    // success from an early exit.
    if (!up || process->state() != QProcess::Running) {
        m_error = QStringLiteral("dbusmock %1 did not take %2").arg(what, busName);
        return false;
    }
    return true;
}

std::vector<PrivateSessionBus::Call> PrivateSessionBus::calls(const QString& busName, const QString& path) const
{
    const QDBusMessage call = QDBusMessage::createMethodCall(busName,
                                                             path,
                                                             QStringLiteral("org.freedesktop.DBus.Mock"),
                                                             QStringLiteral("GetCalls"));
    const QDBusMessage reply = connection().call(call);
    std::vector<Call> result;
    // An error reply, or a reply with no arguments, gives an empty list, the same as a mock that
    // was never called.
    if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().isEmpty()) {
        return result;
    }
    // a(tsav): time stamp, method name, arguments.
    const QDBusArgument list = reply.arguments().constFirst().value<QDBusArgument>();
    // For each structure, the time stamp is read and dropped, the method name is kept, and each
    // variant of the inner array is unwrapped into a QVariant.
    list.beginArray();
    while (!list.atEnd()) {
        Call entry;
        quint64 timestamp = 0;
        list.beginStructure();
        list >> timestamp >> entry.method;
        list.beginArray();
        while (!list.atEnd()) {
            QDBusVariant argument;
            list >> argument;
            entry.arguments.append(argument.variant());
        }
        list.endArray();
        list.endStructure();
        result.push_back(std::move(entry));
    }
    list.endArray();
    return result;
}

const QString PrivateSessionBus::fileManager = QStringLiteral("org.freedesktop.FileManager1");
const QString PrivateSessionBus::fileManagerPath = QStringLiteral("/org/freedesktop/FileManager1");

bool PrivateSessionBus::startFileManager()
{
    // ShowItems takes an array of strings and a string and returns nothing. The && skips addMethod
    // when the object did not come up.
    return startObject(fileManager, fileManagerPath, fileManager)
           && addMethod(fileManager,
                        fileManagerPath,
                        fileManager,
                        QStringLiteral("ShowItems"),
                        QStringLiteral("ass"),
                        QString());
}

std::vector<PrivateSessionBus::Call> PrivateSessionBus::fileManagerCalls() const
{
    return calls(fileManager, fileManagerPath);
}
