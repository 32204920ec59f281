#pragma once

#include "fakes/net/CertificateFactory.h"

#include <QByteArray>
#include <QList>
#include <QProcess>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

// A real SMTP server for the mail tests: aiosmtpd (python3-aiosmtpd, run by /usr/bin/python3) on a
// 127.0.0.x address and a free port, implicit TLS with a leaf of the test authority, AUTH LOGIN required
// with one user and password. It keeps every message it accepts, envelope and data, for the test to read.
// Stopped when the object goes.
class SmtpSink
{
public:
    struct Message
    {
        QString de;         // MAIL FROM
        QStringList pour;   // RCPT TO
        QByteArray donnees; // the data as received, line ends kept, the transparency dots taken off
    };

    /// On a 127.0.0.x address of its own, with its own password, unless given (the address of another
    /// server, so that one host text reaches both).
    explicit SmtpSink(QString adresse = {}, QString motDePasse = {});
    ~SmtpSink();
    SmtpSink(const SmtpSink&) = delete;
    SmtpSink& operator=(const SmtpSink&) = delete;

    /// Starts the server and waits until it listens; false (with the reason) when it does not.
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
        return m_motDePasse;
    }

    /// The messages accepted so far, in order.
    QList<Message> messages() const;
    /// What the server wrote, for a failing test's message.
    QString journal();

private:
    QTemporaryDir m_dossier;
    QString m_adresse;
    QString m_motDePasse;
    quint16 m_port = 0;
    TestCertificate m_certificat;
    QProcess m_processus;
    QByteArray m_sortie;
};
