/*
 * Runs a real SMTP server for tests: an embedded Python script using aiosmtpd that prints its port
 * and writes each accepted message as a numbered JSON file. The constructor only picks the address
 * and makes a test-authority certificate for it. demarrer() writes the script, certificate and
 * key, starts python3 with them and waits for the PORT line. messages() reads the JSON files back
 * in order, and journal() gathers the process's output for failure messages.
 */
#include "fakes/mail/SmtpSink.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRandomGenerator>

namespace
{
// The server: one asyncio TLS listener speaking SMTP through aiosmtpd; each accepted message is written
// to <out>/<n>.json once whole, then renamed into place so that a reader never sees half a file.
constexpr char s_smtpSinkScript[] = R"PY(
import asyncio, base64, json, os, ssl, sys
from aiosmtpd.smtp import SMTP, AuthResult, LoginPassword

host, cert, key, user, password, out = sys.argv[1:7]
count = 0

class Handler:
    async def handle_DATA(self, server, session, envelope):
        global count
        count += 1
        record = {"from": envelope.mail_from, "to": envelope.rcpt_tos,
                  "data": base64.b64encode(envelope.original_content).decode("ascii")}
        path = os.path.join(out, "%04d.json" % count)
        with open(path + ".tmp", "w") as f:
            json.dump(record, f)
        os.rename(path + ".tmp", path)
        return "250 2.0.0 Ok: queued"

def authenticator(server, session, envelope, mechanism, auth_data):
    ok = (mechanism == "LOGIN" and isinstance(auth_data, LoginPassword)
          and auth_data.login == user.encode() and auth_data.password == password.encode())
    return AuthResult(success=ok, handled=False)

async def main():
    context = ssl.create_default_context(ssl.Purpose.CLIENT_AUTH)
    context.load_cert_chain(cert, key)
    loop = asyncio.get_running_loop()
    server = await loop.create_server(
        lambda: SMTP(Handler(), hostname="sink.example.test", authenticator=authenticator,
                     auth_required=True, auth_require_tls=False),
        host, 0, ssl=context)
    print("PORT %d" % server.sockets[0].getsockname()[1], flush=True)
    await server.serve_forever()

asyncio.run(main())
)PY";

bool smtpSinkEcrire(const QString& chemin, const QByteArray& contenu)
{
    QFile fichier(chemin);
    // A short write counts as a failure.
    return fichier.open(QIODevice::WriteOnly) && fichier.write(contenu) == contenu.size();
}
} // namespace

SmtpSink::SmtpSink(QString adresse, QString motDePasse)
    : m_adresse(std::move(adresse))
    , m_motDePasse(motDePasse.isEmpty() ? QStringLiteral("s3cret p\u00e4ss") : std::move(motDePasse))
{
    if (m_adresse.isEmpty()) {
        // bounded(2, 254) excludes 254, so the last byte is 2..253.
        m_adresse = QStringLiteral("127.0.0.%1").arg(QRandomGenerator::global()->bounded(2, 254));
    }
    CertificateOptions options;
    options.dnsNames = {};
    options.ipAddresses = {m_adresse};
    // The certificate names only the IP address, which is the host the client dials.
    m_certificat = CertificateFactory::leaf(options);
}

SmtpSink::~SmtpSink()
{
    if (m_processus.state() != QProcess::NotRunning) {
        // Killed outright; each accepted message is already on disk by then.
        m_processus.kill();
        m_processus.waitForFinished(5000);
    }
}

bool SmtpSink::demarrer(QString* pourquoi)
{
    // Returns false so that each failure fits in one return statement; the reason is kept only
    // when pourquoi is given.
    const auto echec = [pourquoi](const QString& raison) {
        if (pourquoi) {
            *pourquoi = raison;
        }
        return false;
    };
    if (!QFile::exists(QStringLiteral("/usr/bin/python3"))) {
        return echec(QStringLiteral("/usr/bin/python3 is missing"));
    }
    const QString script = m_dossier.filePath(QStringLiteral("sink.py"));
    const QString certificat = m_dossier.filePath(QStringLiteral("cert.pem"));
    const QString cle = m_dossier.filePath(QStringLiteral("key.pem"));
    const QString sortie = m_dossier.filePath(QStringLiteral("messages"));
    if (!smtpSinkEcrire(script, s_smtpSinkScript) || !smtpSinkEcrire(certificat, m_certificat.certificate.toPem())
        || !smtpSinkEcrire(cle, m_certificat.keyPem) || !QDir().mkpath(sortie)) {
        return echec(QStringLiteral("cannot write the sink's files"));
    }
    // Separate channels keep stdout for the PORT line and leave stderr for journal().
    m_processus.setProcessChannelMode(QProcess::SeparateChannels);
    // The arguments follow the order in which the script unpacks sys.argv[1:7]: host, certificate,
    // key, user, password, output folder.
    m_processus.start(QStringLiteral("/usr/bin/python3"),
                      {script, m_adresse, certificat, cle, utilisateur(), motDePasse(), sortie});
    // A real process coming up: bounded real waits, as for any child process.
    const QDeadlineTimer limite(20000);
    while (!limite.hasExpired() && m_processus.state() != QProcess::NotRunning) {
        // Waits at most 200 ms per round, so the deadline and the process state are checked often.
        m_processus.waitForReadyRead(200);
        m_sortie += m_processus.readAllStandardOutput();
        const qsizetype debut = m_sortie.indexOf("PORT ");
        const qsizetype fin = m_sortie.indexOf('\n', debut);
        if (debut >= 0 && fin > debut) {
            // "PORT 40123\n" gives debut 0 and fin 10, so mid(5, 5) is "40123".
            m_port = quint16(m_sortie.mid(debut + 5, fin - debut - 5).trimmed().toUInt());
            // A PORT line that does not parse to a number leaves port 0 and fails with the raw
            // output.
            return m_port != 0 || echec(QStringLiteral("no port in: ") + QString::fromUtf8(m_sortie));
        }
    }
    // Reached on timeout or when python3 exits before printing its port.
    return echec(QStringLiteral("aiosmtpd did not start: ") + journal());
}

QList<SmtpSink::Message> SmtpSink::messages() const
{
    QList<Message> messages;
    const QDir dossier(m_dossier.filePath(QStringLiteral("messages")));
    // The *.json filter leaves out .tmp files still being written. Name order is arrival order,
    // since the script zero-pads the count to four digits.
    const QStringList fichiers = dossier.entryList({QStringLiteral("*.json")}, QDir::Files, QDir::Name);
    for (const QString& nom : fichiers) {
        QFile fichier(dossier.filePath(nom));
        if (!fichier.open(QIODevice::ReadOnly)) {
            continue;
        }
        const QJsonObject objet = QJsonDocument::fromJson(fichier.readAll()).object();
        Message message;
        message.de = objet.value(QStringLiteral("from")).toString();
        const QJsonArray pour = objet.value(QStringLiteral("to")).toArray();
        for (const QJsonValue& adresse : pour) {
            message.pour.append(adresse.toString());
        }
        // data holds the base64 of the message's original bytes, so this gives them back
        // unchanged.
        message.donnees = QByteArray::fromBase64(objet.value(QStringLiteral("data")).toString().toLatin1());
        messages.append(message);
    }
    return messages;
}

QString SmtpSink::journal()
{
    // Not const because reading drains the process's pipes. Stdout is kept in m_sortie but stderr
    // is not, so a second call no longer shows the stderr the first one returned.
    m_sortie += m_processus.readAllStandardOutput();
    return QString::fromUtf8(m_sortie + m_processus.readAllStandardError());
}
