/*
 * Keeps one running instance per app folder. acquire() tries a lock file in the folder. The holder
 * becomes primary and listens on a local socket whose name is derived from the folder's absolute
 * path. A start that finds the lock held connects to that socket, writes its arguments as one
 * QDataStream-serialised QStringList, and waits for the primary to close the connection. The
 * primary reads each connection in a transaction until the whole list is there, then disconnects
 * and emits activationRequested.
 */
#include "platform/process/SingleInstance.h"

#include "platform/files/Files.h"
#include "platform/log/Log.h"

#include <QCryptographicHash>
#include <QDataStream>
#include <QDir>
#include <QLocalServer>
#include <QLocalSocket>
#include <QLockFile>

VRN_LOG(lcInstance, "instance")

namespace
{
constexpr int connectTimeoutMs = 2000;
constexpr qint64 maxMessageBytes = 64 * 1024;
} // namespace

SingleInstance::SingleInstance(const QString& folder, QObject* parent)
    : QObject(parent)
    , m_folder(folder)
{
    // Hashing the absolute path makes two spellings of one folder give the same name, and cutting
    // the hex digest to 16 characters keeps the name short whatever the path's length.
    const QByteArray digest =
        QCryptographicHash::hash(QDir(folder).absolutePath().toUtf8(), QCryptographicHash::Sha256).toHex().left(16);
    m_socketName = QStringLiteral("varnetholm-") + QString::fromLatin1(digest);
}

SingleInstance::~SingleInstance()
{
    if (m_server) {
        m_server->close();
    }
}

bool SingleInstance::acquire(const QStringList& arguments)
{
    // A second call after success does nothing more and returns true again.
    if (m_primary) {
        return true;
    }
    // Only logged: the lock attempt below decides what happens next.
    if (!files::ensurePrivateFolder(m_folder)) {
        qCWarning(lcInstance) << "cannot create" << m_folder;
    }
    m_lock = std::make_unique<QLockFile>(QDir(m_folder).filePath(QStringLiteral("Varnetholm.lock")));
    m_lock->setStaleLockTime(0); // a lock is stale only when its process is gone, however old it is
    // A timeout of 0 means no waiting: the lock is either taken now or refused.
    if (m_lock->tryLock(0)) {
        files::makePrivate(m_lock->fileName());
    } else {
        // Only LockFailedError means another live process holds the lock. Every other lock error
        // falls through, and this process runs as the instance.
        if (m_lock->error() == QLockFile::LockFailedError) {
            if (!sendToRunningInstance(arguments)) {
                qCWarning(lcInstance) << "another instance holds the lock but does not answer";
            }
            return false;
        }
        // The folder cannot hold a lock (read-only, full): run anyway rather than refuse to start.
        qCWarning(lcInstance) << "cannot write the lock file in" << m_folder;
    }

    m_server = new QLocalServer(this);
    m_server->setSocketOptions(QLocalServer::UserAccessOption);
    QLocalServer::removeServer(m_socketName); // we hold the lock: any socket left is from a crashed run
    // A failed listen is only logged: this process still becomes the instance.
    if (!m_server->listen(m_socketName)) {
        qCWarning(lcInstance) << "cannot listen on" << m_socketName << m_server->errorString();
    }
    connect(m_server, &QLocalServer::newConnection, this, &SingleInstance::acceptConnection);
    m_primary = true;
    return true;
}

void SingleInstance::acceptConnection()
{
    // Loops until no connection is left, since one newConnection signal can cover several pending
    // connections.
    while (QLocalSocket* socket = m_server->nextPendingConnection()) {
        // Each socket deletes itself once disconnected, whether by the peer, by abort(), or by
        // disconnectFromServer() below.
        connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
        connect(socket, &QLocalSocket::readyRead, this, [this, socket] {
            // Checked before parsing: more than 64 KiB (65536 bytes) waiting ends the connection
            // without any signal.
            if (socket->bytesAvailable() > maxMessageBytes) {
                socket->abort();
                return;
            }
            QDataStream in(socket);
            // When the list is only partly there, commitTransaction() rolls the stream back, and
            // the next readyRead parses again from the start with more bytes.
            in.startTransaction();
            QStringList arguments;
            in >> arguments;
            if (!in.commitTransaction()) {
                return; // wait for the rest
            }
            // Closing the connection is the acknowledgement that the sender waits for in
            // waitForDisconnected().
            socket->disconnectFromServer();
            Q_EMIT activationRequested(arguments);
        });
    }
}

bool SingleInstance::sendToRunningInstance(const QStringList& arguments) const
{
    QLocalSocket socket;
    socket.connectToServer(m_socketName);
    // Each wait is limited to 2000 ms; a running instance that does not accept in time counts as
    // not answering.
    if (!socket.waitForConnected(connectTimeoutMs)) {
        return false;
    }
    QByteArray message;
    QDataStream out(&message, QIODevice::WriteOnly);
    out << arguments;
    socket.write(message);
    if (!socket.waitForBytesWritten(connectTimeoutMs)) {
        return false;
    }
    // The result is ignored: once the bytes are written, the send counts as a success even if the
    // other side never closes.
    socket.waitForDisconnected(connectTimeoutMs);
    return true;
}
