#pragma once

#include "fakes/net/CertificateFactory.h"

#include <QByteArray>
#include <QList>
#include <QProcess>
#include <QString>
#include <QTemporaryDir>

#include <memory>

// A real Dovecot IMAP server for the mail tests and benchmarks, never the system's instance: started as
// "dovecot -F -c <throwaway config>" on a 127.0.0.x address and a free port, implicit TLS only, one
// passwd-file user, maildir folders in a temporary folder (INBOX, Trash and Junk with their special-use
// attributes), a certificate of the test authority unless told otherwise. It runs as the test's user, or
// under the package's own users when the tests run as root. Stopped when the object goes.
class DovecotServer
{
public:
    struct Message
    {
        QByteArray brut; // the whole message, header and body, lines ending in CR LF
        bool lu = false;
    };

    /// What the server presents.
    enum class Certificat {
        autorite,  // a leaf of the test authority for its address
        autoSigne, // self-signed for its address: trusted by nobody
        autreHote, // a leaf of the test authority for another host
    };

    explicit DovecotServer(Certificat certificat = Certificat::autorite);
    ~DovecotServer();
    DovecotServer(const DovecotServer&) = delete;
    DovecotServer& operator=(const DovecotServer&) = delete;

    /// Whether Dovecot is installed.
    static bool installe();

    /// Puts messages in a folder ("INBOX", "Trash", "Junk"), in this order after those already there.
    /// Before start() or between sessions.
    [[nodiscard]] bool deposer(const QList<Message>& messages, const QString& dossier = QStringLiteral("INBOX"));
    /// Starts the server and waits until it greets; false (with the reason) when it does not.
    [[nodiscard]] bool demarrer(QString* pourquoi = nullptr);

    QString adresse() const
    {
        return m_adresse;
    }
    quint16 port() const
    {
        return m_port;
    }
    QString utilisateur() const
    {
        return QStringLiteral("alice@example.test");
    }
    QString motDePasse() const
    {
        return QStringLiteral("s3cret \"pass\\word\"");
    }
    /// Messages in a folder's maildir, as files (every state).
    int nombreDans(const QString& dossier) const;
    /// The raw files of a folder, in name order.
    QList<QByteArray> contenus(const QString& dossier) const;
    /// The server's log, for a failing test's message.
    QString journal() const;

private:
    QString maildir(const QString& dossier) const;
    bool ecrireConfiguration(QString* pourquoi);
    bool attendreAccueil(QString* pourquoi);

    QTemporaryDir m_dossier;
    QString m_adresse;
    quint16 m_port = 0;
    TestCertificate m_certificat;
    QProcess m_processus;
    int m_deposes = 0;
    uint m_uid = 0;
    uint m_gid = 0;
};
