// The backup file against an independent implementation: Debian's python3-cryptography opens a file we
// write and writes one we must read.
#include "fakes/QtPrinters.h"
#include "platform/text/json/Json.h"
#include "vault/backup/VaultBackup.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace
{
// open FILE PASSWORD: prints what it read as JSON. make FILE PASSWORD: writes a file of two records.
constexpr auto interopScript = R"PY(
import base64, json, os, sys
from cryptography.hazmat.primitives import hashes
from cryptography.hazmat.primitives.ciphers.aead import AESGCM
from cryptography.hazmat.primitives.kdf.pbkdf2 import PBKDF2HMAC

REFERENCE = 978307200  # 2001-01-01T00:00:00Z in Unix time

def key(password, salt, iterations):
    kdf = PBKDF2HMAC(algorithm=hashes.SHA256(), length=32, salt=salt, iterations=iterations)
    return kdf.derive(password.encode('utf-8'))

def whitespace_outside_strings(text):
    inside = escaped = False
    for ch in text:
        if inside:
            if escaped: escaped = False
            elif ch == '\\': escaped = True
            elif ch == '"': inside = False
        elif ch == '"': inside = True
        elif ch in ' \t\r\n': return True
    return False

mode, path, password = sys.argv[1], sys.argv[2], sys.argv[3]
if mode == 'open':
    envelope = json.load(open(path, encoding='utf-8'))
    salt = base64.b64decode(envelope['sel'], validate=True)
    box = base64.b64decode(envelope['donnees'], validate=True)
    plain = AESGCM(key(password, salt, envelope['iterations'])).decrypt(box[:12], box[12:], None).decode('utf-8')
    records = json.loads(plain)
    print(json.dumps({
        'version': envelope['version'], 'iterations': envelope['iterations'], 'saltSize': len(salt),
        'compact': not whitespace_outside_strings(plain),
        'uids': [r['uid'] for r in records], 'passes': [r['pass'] for r in records],
        'createdUnix': [r['createdAt'] + REFERENCE for r in records],
        'siteHosts': [r.get('siteHost') for r in records],
    }))
else:
    records = [
        {'uid': 'PY-1', 'kindRaw': 3, 'label': 'base', 'username': 'root', 'hostText': 'db.example.org',
         'port': 5432, 'databaseName': 'prod', 'publicKey': '', 'partner': '', 'googleTypeRaw': 0,
         'oauthTypeRaw': 0, 'accessRoleRaw': 0, 'aiProviderRaw': 0, 'googleProject': '', 'redirectURIs': '',
         'socialRaw': 0, 'loginURL': 'https://db.example.org/login', 'dbTypeRaw': 1, 'dbUsers': 'a\nb',
         'domainScope': '*', 'notes': '', 'createdAt': 1714564800.5 - REFERENCE, 'siteHost': 'db.example.org',
         'joinedAt': None, 'pass': 'mot de passe é', 'key': ''},
        {'uid': 'PY-2', 'kindRaw': 42, 'label': 'autre', 'username': '', 'hostText': '', 'port': 0,
         'databaseName': '', 'publicKey': '', 'partner': '', 'googleTypeRaw': 0, 'oauthTypeRaw': 0,
         'accessRoleRaw': 0, 'aiProviderRaw': 0, 'googleProject': '', 'redirectURIs': '', 'socialRaw': 0,
         'loginURL': '', 'dbTypeRaw': 0, 'dbUsers': '', 'domainScope': '', 'notes': '', 'createdAt': 0,
         'pass': '', 'key': 'clé'},
    ]
    salt = os.urandom(16)
    nonce = os.urandom(12)
    plain = json.dumps(records, ensure_ascii=False).encode('utf-8')  # with spaces: any JSON will do
    box = nonce + AESGCM(key(password, salt, 1000)).encrypt(nonce, plain, None)
    envelope = {'donnees': base64.b64encode(box).decode(), 'iterations': 1000,
                'sel': base64.b64encode(salt).decode(), 'version': 1}
    open(path, 'w', encoding='utf-8').write(json.dumps(envelope, indent=2).replace('/', '\\/'))
)PY";

// Each test gets a fresh temporary directory holding the Python script; run then calls the script
// with the fixture's password. A test writes its file into the same directory, and the directory
// is removed with the fixture.
class VaultBackupInteropTest : public testing::Test
{
protected:
    // The ASSERTs stop the test before any Python call if the directory or the script cannot be
    // made. The QFile closes, and so flushes, when SetUp returns, which is before run starts
    // Python.
    void SetUp() override
    {
        ASSERT_TRUE(m_dir.isValid());
        QFile script(m_dir.filePath(u"interop.py"_s));
        ASSERT_TRUE(script.open(QIODevice::WriteOnly));
        script.write(interopScript);
    }

    // Passes script, mode, file and password as separate arguments, so nothing goes through a
    // shell. It uses EXPECT rather than ASSERT because gtest's ASSERT macros only compile in
    // functions returning void. It returns standard output, which is one JSON line for open and
    // nothing for make; stderr is attached to a failing exit code.
    QByteArray run(const QString& mode, const QString& file)
    {
        QProcess python;
        // Debian's python3-cryptography belongs to the system Python, whatever python3 comes first on the PATH.
        python.start(u"/usr/bin/python3"_s, {m_dir.filePath(u"interop.py"_s), mode, file, m_password});
        // A timeout fails this check, but the test carries on with whatever output was captured.
        EXPECT_TRUE(python.waitForFinished(60000));
        EXPECT_EQ(python.exitCode(), 0) << python.readAllStandardError().toStdString();
        return python.readAllStandardOutput();
    }

    QTemporaryDir m_dir;
    // Mixes accented letters, a slash, a plus, an equals sign and a character outside the BMP, so
    // both sides must derive the key from the same UTF-8 bytes; the script encodes with utf-8 too.
    const QString m_password = u"pässwörd/+=🔐"_s;
};
} // namespace

// Our writer's file is opened by the script, which reports the envelope's version, iteration count
// and salt length, whether the plaintext is compact, and the records' fields.
TEST_F(VaultBackupInteropTest, AnotherImplementationOpensOurFile)
{
    FicheExport f;
    f.uid = u"QT-1"_s;
    // The half second checks that fractions survive: the script adds 978307200 to the stored
    // createdAt and must get 1714564800.5, so the writer stores seconds since that reference as a
    // fractional number.
    f.createdAt = QDateTime(QDate(2024, 5, 1), QTime(12, 0, 0, 500), Qt::UTC);
    f.pass = u"secret / ü"_s;
    f.siteHost = u"Example.org"_s;
    FicheExport g;
    g.uid = u"QT-2"_s;
    // Exactly the reference instant, so createdAt is stored as 0 and the script reports 0 +
    // 978307200 = 978307200.0.
    g.createdAt = QDateTime(QDate(2001, 1, 1), QTime(0, 0), Qt::UTC);
    const Result<QByteArray> fichier = VaultBackup::chiffrer({f, g}, m_password);
    ASSERT_TRUE(fichier.ok());
    QFile out(m_dir.filePath(u"ours.sauvegarde"_s));
    ASSERT_TRUE(out.open(QIODevice::WriteOnly));
    out.write(*fichier);
    out.close();

    // valueOr({}) turns unparseable script output into an empty object, so the expectations below
    // fail instead of crashing.
    const QJsonObject lu = json::parseObject(run(u"open"_s, out.fileName())).valueOr({});
    EXPECT_EQ(lu.value(u"version").toInteger(), 1);
    EXPECT_EQ(lu.value(u"iterations").toInteger(), 200000);
    EXPECT_EQ(lu.value(u"saltSize").toInteger(), 16);
    // The script only looks for whitespace outside string literals, so the space inside f.pass
    // does not count against compactness.
    EXPECT_TRUE(lu.value(u"compact").toBool());
    EXPECT_EQ(json::toStringList(lu.value(u"uids")), (QStringList{u"QT-1"_s, u"QT-2"_s}));
    // g never sets pass, yet the record still carries the member as an empty string.
    EXPECT_EQ(json::toStringList(lu.value(u"passes")), (QStringList{u"secret / ü"_s, QString()}));
    const QJsonArray unix = lu.value(u"createdUnix").toArray();
    ASSERT_EQ(unix.size(), 2);
    EXPECT_DOUBLE_EQ(unix.at(0).toDouble(), 1714564800.5);
    EXPECT_DOUBLE_EQ(unix.at(1).toDouble(), 978307200.0);
    const QJsonArray hosts = lu.value(u"siteHosts").toArray();
    EXPECT_EQ(hosts.at(0).toString(), u"Example.org"_s);
    // The script reads with r.get, so a missing siteHost member comes back as JSON null.
    EXPECT_TRUE(hosts.at(1).isNull()); // left out, not written
}

// The script writes two records with 1000 iterations, a random 16-byte salt and nonce, spaces in
// the plaintext, an indented envelope and every slash escaped; our reader must accept all of it.
TEST_F(VaultBackupInteropTest, WeReadAFileOfAnotherImplementation)
{
    const QString chemin = m_dir.filePath(u"theirs.sauvegarde"_s);
    // The output is ignored: make prints nothing, and run itself checks the exit code.
    run(u"make"_s, chemin);
    QFile in(chemin);
    ASSERT_TRUE(in.open(QIODevice::ReadOnly));
    const Result<QList<FicheExport>> fiches = VaultBackup::dechiffrer(in.readAll(), m_password);
    ASSERT_TRUE(fiches.ok()) << fiches.errorMessage().toStdString();
    ASSERT_EQ(fiches->size(), 2);
    const FicheExport& a = fiches->at(0);
    EXPECT_EQ(a.uid, u"PY-1"_s);
    EXPECT_EQ(a.port, 5432);
    EXPECT_EQ(a.dbUsers, u"a\nb"_s);
    EXPECT_EQ(a.loginURL, u"https://db.example.org/login"_s);
    EXPECT_EQ(a.createdAt, QDateTime(QDate(2024, 5, 1), QTime(12, 0, 0, 500), Qt::UTC));
    EXPECT_EQ(a.siteHost, u"db.example.org"_s);
    // PY-1 writes joinedAt as an explicit null, which reads back as absent.
    EXPECT_EQ(a.joinedAt, std::nullopt);
    EXPECT_EQ(a.pass, u"mot de passe é"_s);
    const FicheExport& b = fiches->at(1);
    // An unknown kind number is kept as the raw value.
    EXPECT_EQ(b.kindRaw, 42);
    EXPECT_EQ(b.createdAt, QDateTime(QDate(2001, 1, 1), QTime(0, 0), Qt::UTC));
    // Neither Python record has displayName, so a member left out reads back as nullopt.
    EXPECT_EQ(b.displayName, std::nullopt);
    EXPECT_EQ(b.key, u"clé"_s);
}
