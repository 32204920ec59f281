/*
 * Prepares and runs a throwaway Dovecot process. The constructor picks a loopback address and a
 * free port, makes the certificate and the maildir tree, and deposer() writes message files
 * straight into cur/. demarrer() writes the certificate, key, passwd file and configuration into
 * the temporary folder, starts the binary in the foreground and probes the port over TLS until a
 * greeting arrives. As root, ownership of the mail tree is handed to the dovecot user after each
 * change, since the mail processes then run under that user. The destructor stops the process,
 * first with terminate(), then by force.
 */
#include "fakes/mail/DovecotServer.h"

#include "fakes/net/FakeHttpServer.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QRandomGenerator>
#include <QSslConfiguration>
#include <QSslSocket>
#include <QStandardPaths>
#include <QThread>

#include <grp.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

namespace
{
constexpr const char* s_dovecotBinaire = "/usr/sbin/dovecot";

// Used where Dovecot takes a user by name; a uid with no passwd entry falls back to its number.
QString dovecotNomUtilisateur(uid_t uid)
{
    if (const passwd* entree = ::getpwuid(uid)) {
        return QString::fromLocal8Bit(entree->pw_name);
    }
    return QString::number(uid);
}

// Truncates any earlier file; a short write counts as a failure.
bool dovecotEcrire(const QString& chemin, const QByteArray& contenu)
{
    QFile fichier(chemin);
    if (!fichier.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
        return false;
    }
    return fichier.write(contenu) == contenu.size();
}

// Everything under `racine` to the mail user, when the tests run as root.
void dovecotDonner(const QString& racine, uint uid, uint gid)
{
    if (::geteuid() != 0) {
        return;
    }
    [[maybe_unused]] const int racineDonnee = ::chown(QFile::encodeName(racine).constData(), uid, gid);
    // Hidden entries are included so that the dot-prefixed Trash and Junk folders change owner
    // too.
    QDirIterator tous(racine, QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden, QDirIterator::Subdirectories);
    while (tous.hasNext()) {
        [[maybe_unused]] const int donne = ::chown(QFile::encodeName(tous.next()).constData(), uid, gid);
    }
}
} // namespace

DovecotServer::DovecotServer(Certificat certificat)
{
    m_adresse = QStringLiteral("127.0.0.%1").arg(QRandomGenerator::global()->bounded(2, 254));
    // A port of 0 here makes demarrer() fail before anything is written.
    m_port = FakeHttpServer::unusedPort(m_adresse);
    CertificateOptions options;
    // The certificate names only the IP address, which is the host the clients dial.
    options.dnsNames = {};
    options.ipAddresses = {m_adresse};
    switch (certificat) {
    case Certificat::autorite:
        m_certificat = CertificateFactory::leaf(options);
        break;
    case Certificat::autoSigne:
        m_certificat = CertificateFactory::selfSigned(options);
        break;
    case Certificat::autreHote:
        // wrongHost() does not use the options, so this certificate does not name the server's
        // address.
        m_certificat = CertificateFactory::wrongHost();
        break;
    }
    if (::geteuid() == 0) {
        const passwd* dovecot = ::getpwnam("dovecot");
        // Without a dovecot user on the system, the ids fall back to 0.
        m_uid = dovecot ? dovecot->pw_uid : 0;
        m_gid = dovecot ? dovecot->pw_gid : 0;
    } else {
        m_uid = ::geteuid();
        m_gid = ::getegid();
    }
    // The login and mail processes run as other users when we are root: they must reach the folder.
    ::chmod(QFile::encodeName(m_dossier.path()).constData(), 0755);
    // run holds the base_dir and state_dir of the configuration.
    QDir(m_dossier.path()).mkpath(QStringLiteral("run"));
    for (const QString& dossier : {QStringLiteral("INBOX"), QStringLiteral("Trash"), QStringLiteral("Junk")}) {
        for (const QString& sous : {QStringLiteral("cur"), QStringLiteral("new"), QStringLiteral("tmp")}) {
            // INBOX is the Maildir root and the other folders are dot-prefixed subfolders (see
            // maildir()), each with the cur, new and tmp a maildir needs.
            QDir().mkpath(maildir(dossier) + u'/' + sous);
        }
    }
    dovecotDonner(m_dossier.filePath(QStringLiteral("home")), m_uid, m_gid);
}

DovecotServer::~DovecotServer()
{
    // terminate() gives Dovecot the chance to stop its own child processes; kill() follows only
    // after 10 s without exit.
    if (m_processus.state() != QProcess::NotRunning) {
        m_processus.terminate();
        if (!m_processus.waitForFinished(10000)) {
            m_processus.kill();
            m_processus.waitForFinished(5000);
        }
    }
}

bool DovecotServer::installe()
{
    return QFile::exists(QString::fromLatin1(s_dovecotBinaire));
}

QString DovecotServer::maildir(const QString& dossier) const
{
    const QString racine = m_dossier.filePath(QStringLiteral("home/alice/Maildir"));
    // Trash maps to home/alice/Maildir/.Trash and INBOX to home/alice/Maildir itself, matching
    // mail_location with the home set in userdb.
    return dossier == QLatin1String("INBOX") ? racine : racine + QStringLiteral("/.") + dossier;
}

bool DovecotServer::deposer(const QList<Message>& messages, const QString& dossier)
{
    const QString cur = maildir(dossier) + QStringLiteral("/cur/");
    for (const Message& message : messages) {
        // The counter runs over the object's life and across all folders, so names never repeat.
        // The 12th deposit gets the zero-padded field 00000012, and a read message also gets the
        // :2,S suffix that carries the Seen flag.
        ++m_deposes;
        // Names sort in the order of deposit, which is the order Dovecot numbers new files in.
        const QString nom = QStringLiteral("%1.M%2P1.varnetholm:2,%3")
                                .arg(1700000000 + m_deposes)
                                .arg(m_deposes, 8, 10, QLatin1Char('0'))
                                .arg(message.lu ? QStringLiteral("S") : QString());
        // A failed write stops the loop, and the messages already written stay in place.
        if (!dovecotEcrire(cur + nom, message.brut)) {
            return false;
        }
    }
    // Ownership is changed after the files exist, so the mail processes can read and rename them.
    dovecotDonner(maildir(dossier), m_uid, m_gid);
    return true;
}

bool DovecotServer::ecrireConfiguration(QString* pourquoi)
{
    const QString racine = m_dossier.path();
    // As root, the internal and login processes use the package's users dovecot and dovenull;
    // otherwise everything runs as the current user.
    const QString interne = ::geteuid() == 0 ? QStringLiteral("dovecot") : dovecotNomUtilisateur(::geteuid());
    const QString connexion = ::geteuid() == 0 ? QStringLiteral("dovenull") : interne;
    // Dovecot takes the group by name.
    const group* groupeCourant = ::getgrgid(::getegid());
    const QString groupe = ::geteuid() == 0 ? QStringLiteral("dovecot")
                           : groupeCourant  ? QString::fromLocal8Bit(groupeCourant->gr_name)
                                            : QString::number(::getegid());
    // The passwd line stores the password unhashed under the PLAIN scheme.
    const QByteArray secret = motDePasse().toUtf8();
    // The chmods that follow run even when a write failed, since ecrit carries the outcome. The
    // key is made readable by its owner only, and the passwd file readable by all so the auth
    // process can open it.
    bool ecrit =
        dovecotEcrire(racine + QStringLiteral("/cert.pem"), m_certificat.certificate.toPem())
        && dovecotEcrire(racine + QStringLiteral("/key.pem"), m_certificat.keyPem)
        && dovecotEcrire(racine + QStringLiteral("/passwd"), utilisateur().toUtf8() + ":{PLAIN}" + secret + "\n");
    ::chmod(QFile::encodeName(racine + QStringLiteral("/key.pem")).constData(), 0600);
    ::chmod(QFile::encodeName(racine + QStringLiteral("/passwd")).constData(), 0644);
    // port = 0 turns off the plain imap listener, so only implicit TLS is served. %u is left for
    // Dovecot, because QString::arg fills only numbered markers. The first arg() call fills %1 to
    // %5, and each later call fills the lowest marker left, so port, uid and gid land in %6, %7
    // and %8.
    const QString configuration = QStringLiteral(R"(base_dir = %1/run
state_dir = %1/run
log_path = %1/dovecot.log
protocols = imap
listen = %2
ssl = required
ssl_cert = <%1/cert.pem
ssl_key = <%1/key.pem
default_internal_user = %3
default_internal_group = %5
default_login_user = %4
first_valid_uid = 1
auth_failure_delay = 0
auth_mechanisms = plain login
mail_location = maildir:~/Maildir
service imap-login {
  chroot =
  inet_listener imap {
    port = 0
  }
  inet_listener imaps {
    port = %6
    ssl = yes
  }
}
service anvil {
  chroot =
}
service stats {
  unix_listener stats-reader {
    mode = 0600
  }
}
passdb {
  driver = passwd-file
  args = scheme=PLAIN username_format=%u %1/passwd
}
userdb {
  driver = static
  args = uid=%7 gid=%8 home=%1/home/alice
}
namespace inbox {
  inbox = yes
  separator = /
  mailbox Trash {
    auto = create
    special_use = \Trash
  }
  mailbox Junk {
    auto = create
    special_use = \Junk
  }
}
)")
                                      .arg(racine, m_adresse, interne, connexion, groupe)
                                      .arg(m_port)
                                      .arg(m_uid)
                                      .arg(m_gid);
    ecrit = ecrit && dovecotEcrire(racine + QStringLiteral("/dovecot.conf"), configuration.toUtf8());
    // The reason is set only when the caller asked for one.
    if (!ecrit && pourquoi) {
        *pourquoi = QStringLiteral("the configuration could not be written");
    }
    return ecrit;
}

bool DovecotServer::demarrer(QString* pourquoi)
{
    if (!installe()) {
        if (pourquoi) {
            *pourquoi = QStringLiteral("dovecot is not installed");
        }
        return false;
    }
    if (m_port == 0 || !ecrireConfiguration(pourquoi)) {
        return false;
    }
    m_processus.setProcessChannelMode(QProcess::MergedChannels);
    // -F keeps the master process in the foreground so QProcess tracks it. Merged channels let
    // attendreAccueil() report stderr through readAll().
    m_processus.start(QString::fromLatin1(s_dovecotBinaire),
                      {QStringLiteral("-F"), QStringLiteral("-c"), m_dossier.filePath(QStringLiteral("dovecot.conf"))});
    if (!m_processus.waitForStarted(10000)) {
        if (pourquoi) {
            *pourquoi = QStringLiteral("dovecot did not start: ") + m_processus.errorString();
        }
        return false;
    }
    return attendreAccueil(pourquoi);
}

bool DovecotServer::attendreAccueil(QString* pourquoi)
{
    // A real process coming up: bounded real waits, as for any child process.
    const QDeadlineTimer limite(20000);
    QSslConfiguration configuration = QSslConfiguration::defaultConfiguration();
    // Verification is off because the probe only waits for a TLS session and a greeting, whatever
    // kind of certificate was chosen, including the self-signed and wrong-host ones.
    configuration.setCaCertificates({CertificateFactory::authority().certificate, m_certificat.certificate});
    configuration.setPeerVerifyMode(QSslSocket::VerifyNone);
    while (!limite.hasExpired()) {
        // A process that has exited will never greet, so waiting on would only use up the
        // deadline.
        if (m_processus.state() == QProcess::NotRunning) {
            break;
        }
        // Each round tries a new connection, with up to 2 s for the handshake and 2 s per read.
        QSslSocket sonde;
        sonde.setSslConfiguration(configuration);
        sonde.connectToHostEncrypted(m_adresse, m_port);
        if (sonde.waitForEncrypted(2000)) {
            QByteArray accueil;
            // The greeting may arrive in pieces; reading stops once "ready." has been seen or a
            // read times out.
            while (!accueil.contains("ready.") && sonde.waitForReadyRead(2000)) {
                accueil += sonde.readAll();
            }
            if (accueil.contains("ready.")) {
                return true;
            }
        }
        // A short pause before retrying, while the listener is not up yet.
        QThread::msleep(50);
    }
    // The reason carries Dovecot's own output and its log file.
    if (pourquoi) {
        *pourquoi = QStringLiteral("dovecot did not greet: ") + QString::fromUtf8(m_processus.readAll()) + journal();
    }
    return false;
}

int DovecotServer::nombreDans(const QString& dossier) const
{
    return contenus(dossier).size();
}

QList<QByteArray> DovecotServer::contenus(const QString& dossier) const
{
    QStringList fichiers;
    // cur comes before new, each sorted by name, so a file still in new comes after every file in
    // cur, whatever its name.
    for (const QString& sous : {QStringLiteral("/cur"), QStringLiteral("/new")}) {
        const QDir dir(maildir(dossier) + sous);
        for (const QString& nom : dir.entryList(QDir::Files, QDir::Name)) {
            fichiers << dir.filePath(nom);
        }
    }
    QList<QByteArray> contenus;
    for (const QString& chemin : fichiers) {
        QFile fichier(chemin);
        // Unreadable files are skipped, so nombreDans() does not count them either.
        if (fichier.open(QIODevice::ReadOnly)) {
            contenus << fichier.readAll();
        }
    }
    return contenus;
}

QString DovecotServer::journal() const
{
    QFile fichier(m_dossier.filePath(QStringLiteral("dovecot.log")));
    // Empty when the log does not exist yet.
    return fichier.open(QIODevice::ReadOnly) ? QString::fromUtf8(fichier.readAll()) : QString();
}
