#pragma once

#include <QObject>
#include <QStringList>

#include <memory>

class QLocalServer;
class QLockFile;

// One running app per user and app folder: a lock file in the app folder says who runs, and a local socket
// lets a second start hand its arguments to the running one (which comes to the front) before it quits.
class SingleInstance : public QObject
{
    Q_OBJECT

public:
    /// `folder` holds the lock file; the socket name is derived from it, so two app folders (two test
    /// runs) never meet.
    explicit SingleInstance(const QString& folder, QObject* parent = nullptr);
    ~SingleInstance() override;

    /// Takes the lock and starts listening: true when this process is the one instance. When another
    /// instance holds the lock, sends it `arguments` and returns false.
    [[nodiscard]] bool acquire(const QStringList& arguments);

    /// Whether acquire() made this process the running instance.
    bool isPrimary() const
    {
        return m_primary;
    }

    QString socketName() const
    {
        return m_socketName;
    }

Q_SIGNALS:
    /// Another start of the app asked this one to come forward, with its command-line arguments.
    void activationRequested(const QStringList& arguments);

private:
    void acceptConnection();
    bool sendToRunningInstance(const QStringList& arguments) const;

    QString m_folder;
    QString m_socketName;
    std::unique_ptr<QLockFile> m_lock;
    QLocalServer* m_server = nullptr;
    bool m_primary = false;
};
