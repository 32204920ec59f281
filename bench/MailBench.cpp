// The IMAP client against libcurl's, on a throwaway Dovecot holding 10,000 small messages and one of 12 MiB,
// every session on a new TLS connection. Both trust the same authorities: the system's and the test one
// (VARNETHOLM_EXTRA_CA for us, Debian's bundle followed by the test authority for libcurl).
// - A refresh's session: connect, LOGIN, SELECT INBOX, the newest 25 headers parsed. Target: at most 1.5
//   times libcurl doing the same LOGIN, SELECT and FETCH on a fresh connection.
// - The 12 MiB body read and cleaned by corps(uid:). Target: at most 2 times libcurl's FETCH of the body's
//   text (its own BODY[TEXT]; the peek form differs only in the flag it leaves), and resident memory added
//   during the read under 10 times the message's size.
// - A Subject of 200 KiB made of encoded words, as a hostile sender may write one, decoded. Target: under
//   50 ms. And an answer of 16 MiB on one line, read in 64 KiB chunks as they arrive, for information.
#include "RatioReporter.h"
#include "fakes/WaitForTask.h"
#include "fakes/mail/DovecotServer.h"
#include "fakes/net/TrustedTestAuthority.h"
#include "mailbox/IMAPClient.h"
#include "mailbox/LectureReponseIMAP.h"
#include "platform/async/ContinuousClock.h"

#include <QCoreApplication>
#include <QFile>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>
#include <cstdio>
#include <curl/curl.h>

namespace
{
constexpr int s_mailPetits = 10'000;
constexpr qsizetype s_mailGrosOctets = 12 * 1024 * 1024;
constexpr qint64 s_mailNouveaux = 25;

// Resident memory now (VmRSS) or at its peak since the last reset (VmHWM), in bytes.
double mailMemoire(const char* champ)
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly)) {
        return 0;
    }
    for (const QByteArray& line : status.readAll().split('\n')) {
        if (line.startsWith(champ)) {
            return line.mid(qstrlen(champ)).trimmed().split(' ').first().toDouble() * 1024.0;
        }
    }
    return 0;
}

void mailRemettrePic()
{
    QFile clear(QStringLiteral("/proc/self/clear_refs"));
    if (clear.open(QIODevice::WriteOnly)) {
        clear.write("5"); // resets VmHWM to the current resident size
    }
}

QByteArray mailPetit(int i)
{
    return "From: Sender " + QByteArray::number(i) + " <s" + QByteArray::number(i)
           + "@example.test>\r\nTo: alice@example.test\r\nSubject: =?UTF-8?Q?Message_n=C2=B0_" + QByteArray::number(i)
           + "?=\r\nDate: Mon, 2 Jun 2025 10:" + QByteArray::number(10 + i % 50) + ":00 +0200\r\n\r\nBody "
           + QByteArray::number(i) + "\r\n";
}

QByteArray mailGros()
{
    QByteArray brut = "From: Big <big@example.test>\r\nTo: alice@example.test\r\nSubject: Big\r\n"
                      "Date: Tue, 3 Jun 2025 10:00:00 +0200\r\n\r\n";
    const QByteArray ligne = "Lorem ipsum dolor sit amet, consectetur adipiscing elit, sed do eiusmod tempor.\r\n";
    while (brut.size() < s_mailGrosOctets) {
        brut += ligne;
    }
    return brut;
}

struct MailServeur
{
    TrustedTestAuthority confiance;
    DovecotServer dovecot;
    QTemporaryDir dossier;
    QByteArray paquet; // Debian's bundle followed by the test authority
    QByteArray url;
    bool pret = false;

    MailServeur()
    {
        QList<DovecotServer::Message> messages;
        for (int i = 1; i <= s_mailPetits; ++i) {
            messages.append({mailPetit(i), i % 3 == 0});
        }
        messages.append({mailGros(), false});
        QFile systeme(QStringLiteral("/etc/ssl/certs/ca-certificates.crt"));
        QFile paquetFichier(dossier.filePath(QStringLiteral("bundle.pem")));
        if (systeme.open(QIODevice::ReadOnly) && paquetFichier.open(QIODevice::WriteOnly)) {
            paquetFichier.write(systeme.readAll() + '\n' + CertificateFactory::authorityPem());
            paquet = QFile::encodeName(paquetFichier.fileName());
        }
        QString pourquoi;
        pret = dovecot.deposer(messages) && dovecot.demarrer(&pourquoi) && !paquet.isEmpty();
        if (!pret) {
            std::fprintf(stderr, "Dovecot: %s\n", qPrintable(pourquoi));
        }
        url = "imaps://" + dovecot.adresse().toLatin1() + ':' + QByteArray::number(dovecot.port()) + "/INBOX";
    }
};

MailServeur& mailServeur()
{
    static MailServeur serveur;
    return serveur;
}

qint64 s_mailNombre = s_mailPetits + 1;
double s_mailPicCorps = 0;

void BM_RafraichissementIMAPClient(benchmark::State& state)
{
    MailServeur& serveur = mailServeur();
    if (!serveur.pret) {
        state.SkipWithError("no Dovecot");
        return;
    }
    ContinuousClock horloge;
    for (auto _ : state) {
        IMAPClient session(serveur.dovecot.adresse(), serveur.dovecot.port(), horloge);
        bool ok =
            fakes::waitForTask(session.connecter()).ok()
            && fakes::waitForTask(session.login(serveur.dovecot.utilisateur(), serveur.dovecot.motDePasse())).ok();
        const ResultatMail<qint64> nombre = fakes::waitForTask(session.selectionnerINBOX());
        ok = ok && nombre.ok() && nombre.value() == s_mailNombre;
        const ResultatMail<QList<MessageMail>> entetes = fakes::waitForTask(
            session.entetes(s_mailNombre - s_mailNouveaux + 1, s_mailNombre, serveur.dovecot.utilisateur()));
        session.fermer();
        if (!ok || !entetes.ok() || entetes.value().size() != s_mailNouveaux) {
            state.SkipWithError("refresh failed");
            break;
        }
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
}

void BM_CorpsIMAPClient(benchmark::State& state)
{
    MailServeur& serveur = mailServeur();
    if (!serveur.pret) {
        state.SkipWithError("no Dovecot");
        return;
    }
    ContinuousClock horloge;
    for (auto _ : state) {
        const double avant = mailMemoire("VmRSS:");
        mailRemettrePic();
        IMAPClient session(serveur.dovecot.adresse(), serveur.dovecot.port(), horloge);
        const bool ok =
            fakes::waitForTask(session.connecter()).ok()
            && fakes::waitForTask(session.login(serveur.dovecot.utilisateur(), serveur.dovecot.motDePasse())).ok()
            && fakes::waitForTask(session.selectionnerINBOX()).ok();
        // A new inbox numbers its messages from 1: the big one, deposited last, has the last UID.
        const ResultatMail<std::optional<QString>> corps = fakes::waitForTask(session.corps(s_mailNombre));
        session.fermer();
        s_mailPicCorps = std::max(s_mailPicCorps, mailMemoire("VmHWM:") - avant);
        if (!ok || !corps.ok() || !corps.value() || !corps.value()->startsWith(QLatin1String("Lorem ipsum"))) {
            state.SkipWithError("body failed");
            break;
        }
    }
    state.counters["added_MiB"] = s_mailPicCorps / 1024 / 1024;
}

// About 200 KiB of encoded words, Base64 and Q in turn, one space apart.
QString mailSujetEncode()
{
    QString sujet;
    while (sujet.size() < 200 * 1024) {
        sujet += QStringLiteral("=?UTF-8?B?w4l0w6kgw6AgUGFyaXM=?= =?utf-8?q?R=C3=A9union_=C3=A0_10h?= ");
    }
    return sujet;
}

void BM_Decoder2047(benchmark::State& state)
{
    const QString sujet = mailSujetEncode();
    for (auto _ : state) {
        const QString texte = IMAPClient::decoder2047(sujet);
        if (!texte.startsWith(QStringLiteral("Été à ParisRéunion à 10h"))) {
            state.SkipWithError("wrong decoding");
            break;
        }
        benchmark::DoNotOptimize(texte);
    }
    state.counters["KiB"] = double(sujet.size()) / 1024;
}

void BM_LectureLigneLongue(benchmark::State& state)
{
    const QByteArray morceau(64 * 1024, 'x');
    for (auto _ : state) {
        LectureReponseIMAP lecture("A1");
        for (int i = 0; i < 256 && lecture.etat() == LectureReponseIMAP::Etat::enCours; ++i) {
            static_cast<void>(lecture.ajouter(morceau));
        }
        if (lecture.ajouter("\r\nA1 OK\r\n") != LectureReponseIMAP::Etat::ok) {
            state.SkipWithError("tagged line missed");
            break;
        }
    }
}

size_t mailGarder(char* data, size_t size, size_t count, void* cible)
{
    static_cast<QByteArray*>(cible)->append(data, qsizetype(size * count));
    return size * count;
}

// The same exchange by libcurl on a fresh handle: CAPABILITY, AUTHENTICATE PLAIN (its choice when the server
// offers it), SELECT INBOX, then the FETCH given, or, without one, the FETCH the URL's suffix asks for.
bool mailCurl(const QByteArray& fetch, QByteArray& recu, const QByteArray& suffixe = {})
{
    MailServeur& serveur = mailServeur();
    const QByteArray url = serveur.url + suffixe;
    const QByteArray utilisateur = serveur.dovecot.utilisateur().toUtf8();
    const QByteArray motDePasse = serveur.dovecot.motDePasse().toUtf8();
    CURL* handle = curl_easy_init();
    curl_easy_setopt(handle, CURLOPT_URL, url.constData());
    curl_easy_setopt(handle, CURLOPT_CAINFO, serveur.paquet.constData());
    curl_easy_setopt(handle, CURLOPT_CAPATH, nullptr);
    curl_easy_setopt(handle, CURLOPT_USERNAME, utilisateur.constData());
    curl_easy_setopt(handle, CURLOPT_PASSWORD, motDePasse.constData());
    if (!fetch.isEmpty()) {
        curl_easy_setopt(handle, CURLOPT_CUSTOMREQUEST, fetch.constData());
    }
    curl_easy_setopt(handle, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(handle, CURLOPT_WRITEFUNCTION, mailGarder);
    curl_easy_setopt(handle, CURLOPT_WRITEDATA, &recu);
    const CURLcode code = curl_easy_perform(handle);
    curl_easy_cleanup(handle);
    if (code != CURLE_OK) {
        std::fprintf(stderr, "libcurl: %s\n", curl_easy_strerror(code));
    }
    return code == CURLE_OK;
}

void BM_RafraichissementCurl(benchmark::State& state)
{
    if (!mailServeur().pret) {
        state.SkipWithError("no Dovecot");
        return;
    }
    const QByteArray fetch = "FETCH " + QByteArray::number(s_mailNombre - s_mailNouveaux + 1) + ':'
                             + QByteArray::number(s_mailNombre)
                             + " (FLAGS BODY.PEEK[HEADER.FIELDS (SUBJECT FROM DATE)])";
    for (auto _ : state) {
        QByteArray recu;
        if (!mailCurl(fetch, recu) || recu.count("FETCH") != s_mailNouveaux) {
            state.SkipWithError("libcurl refresh failed");
            break;
        }
    }
}

void BM_CorpsCurl(benchmark::State& state)
{
    if (!mailServeur().pret) {
        state.SkipWithError("no Dovecot");
        return;
    }
    // libcurl's own FETCH ("FETCH n BODY[TEXT]", from the URL): asked as a custom request, the 12 MiB answer
    // fails in libcurl with "Failure when receiving data from the peer".
    const QByteArray suffixe = ";MAILINDEX=" + QByteArray::number(s_mailNombre) + ";SECTION=TEXT";
    for (auto _ : state) {
        QByteArray recu;
        if (!mailCurl({}, recu, suffixe) || recu.size() < s_mailGrosOctets - 1024) {
            state.SkipWithError("libcurl body failed");
            break;
        }
    }
}
} // namespace

BENCHMARK(BM_Decoder2047)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LectureLigneLongue)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CorpsIMAPClient)->Iterations(10)->UseRealTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CorpsCurl)->Iterations(10)->UseRealTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RafraichissementIMAPClient)->Iterations(100)->UseRealTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RafraichissementCurl)->Iterations(100)->UseRealTime()->Unit(benchmark::kMillisecond);

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    curl_global_init(CURL_GLOBAL_DEFAULT);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) {
        return 1;
    }
    mailServeur(); // seeded and started before any measure
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    std::printf("\n");
    const double decodage = reporter.time("BM_Decoder2047");
    if (decodage > 0) {
        std::printf("%-44s %6.2f ms (target under 50 ms) %s\n",
                    "200 KiB encoded subject decoded",
                    decodage,
                    decodage < 50 ? "ok" : "MISSED");
    }
    reporter.printRatio("refresh session, ours / libcurl",
                        "BM_RafraichissementIMAPClient/iterations:100/real_time",
                        "BM_RafraichissementCurl/iterations:100/real_time",
                        1.5);
    reporter.printRatio("12 MiB body, ours / libcurl",
                        "BM_CorpsIMAPClient/iterations:10/real_time",
                        "BM_CorpsCurl/iterations:10/real_time",
                        2.0);
    const double fois = s_mailPicCorps / double(s_mailGrosOctets);
    std::printf("%-44s %6.2fx the message (target under 10x) %s\n",
                "memory added during the body read",
                fois,
                fois < 10 ? "ok" : "MISSED");
    benchmark::Shutdown();
    curl_global_cleanup();
    return 0;
}
