/*
 * Sends one plain-text message over a TLS SMTP session. connecter() opens the link and waits for
 * the 220 greeting. expedier() then walks a fixed opening dialogue, each line waiting for its own
 * reply code, sends the built message closed by a lone ".", waits for 250 and says QUIT. Every
 * write goes through envoyer() and every read through attendre(); both turn a TLS failure into
 * ErreurConnexionMail and cancel the link on a timeout.
 */
#include "mailbox/SMTPClient.h"

#include "mailbox/LectureReponseIMAP.h"
#include "platform/net/Endpoints.h"
#include "platform/net/TlsConnection.h"
#include "platform/text/Utf8.h"
#include "platform/text/dates/DateFormat.h"

#include <QStringList>
#include <QTimeZone>

#include <algorithm>
#include <variant>

namespace
{
QString smtpBase64(const QString& texte)
{
    // AUTH LOGIN takes the user name and password as base64 of their UTF-8 bytes.
    return QString::fromLatin1(texte.toUtf8().toBase64());
}

QString smtpSansFinsDeLigne(QString texte)
{
    // Without CR and LF, a recipient or subject cannot split its command or header line into a
    // second line.
    texte.remove(u'\r');
    texte.remove(u'\n');
    return texte;
}

// The body's line ends as CR LF (a lone LF gains its CR; CR LF pairs and lone CRs stay), then a "." in front
// of every line that starts with one, so that no line reads as the end of the data.
QString smtpCorpsPourDATA(const QString& corps)
{
    QString crlf;
    crlf.reserve(corps.size() + corps.size() / 32 + 2);
    for (qsizetype i = 0; i < corps.size(); ++i) {
        // Only a LF with no CR just before it gains one: "a\nb" becomes "a\r\nb", while "a\r\nb"
        // stays as it is.
        if (corps[i] == u'\n' && (i == 0 || corps[i - 1] != u'\r')) {
            crlf += u'\r';
        }
        crlf += corps[i];
    }
    // A line ".x" goes out as "..x", and the receiving side drops the added dot.
    QStringList lignes = crlf.split(QStringLiteral("\r\n"));
    for (QString& ligne : lignes) {
        if (ligne.startsWith(u'.')) {
            ligne.prepend(u'.');
        }
    }
    return lignes.join(QStringLiteral("\r\n"));
}
// The lines up to DATA, each with the code its reply must carry.
QList<std::pair<QString, QString>> smtpOuverture(const QString& de, const QString& a, const QString& motDePasse)
{
    const QString c250 = QStringLiteral("250");
    const QString c334 = QStringLiteral("334");
    // The order is the protocol's. 334 asks for the next AUTH LOGIN piece, 235 accepts the login
    // and 354 invites the data. The sender's address doubles as the login name.
    return {
        {QStringLiteral("EHLO varnetholm"), c250},
        {QStringLiteral("AUTH LOGIN"), c334},
        {smtpBase64(de), c334},
        {smtpBase64(motDePasse), QStringLiteral("235")},
        {QStringLiteral("MAIL FROM:<") + de + u'>', c250},
        {QStringLiteral("RCPT TO:<") + a + u'>', c250},
        {QStringLiteral("DATA"), QStringLiteral("354")},
    };
}
} // namespace

SMTPClient::SMTPClient(QString hote, quint16 port, Clock& clock, std::function<QDateTime()> maintenant)
    : m_hote(hote)
    , m_maintenant(std::move(maintenant))
    , m_connexion(new TlsConnection(std::move(hote), port, clock), [](TlsConnection* connexion) {
        // The connection is cancelled before it is deleted, so that no pending operation outlives
        // it.
        connexion->cancel();
        delete connexion;
    })
{ }

SMTPClient::~SMTPClient() = default;

quint16 SMTPClient::port()
{
    // The port is 465 unless the endpoint table gives another.
    return quint16(endpoints::base(Endpoint::smtp).port(465));
}

QCoro::Task<ResultatMail<>> SMTPClient::connecter()
{
    if (const std::optional<TlsFailure> echec = co_await m_connexion->start()) {
        co_return ErreurConnexionMail::depuis(m_hote, *echec);
    }
    // The greeting may span several lines; its last must say 220.
    const ResultatMail<QString> accueil = co_await attendre(QStringLiteral("220"));
    if (!accueil) {
        co_return accueil.erreur();
    }
    co_return Fait{};
}

void SMTPClient::fermer()
{
    m_connexion->cancel();
}

QCoro::Task<ResultatMail<>> SMTPClient::envoyer(QByteArray octets)
{
    if (const std::optional<TlsFailure> echec = co_await m_connexion->send(std::move(octets))) {
        // Only a timeout cancels the link here; other failures leave it to the caller or the
        // destructor.
        if (echec->kind == TlsFailure::Kind::timeout) {
            fermer();
        }
        co_return ErreurConnexionMail::depuis(m_hote, *echec);
    }
    co_return Fait{};
}

QCoro::Task<ResultatMail<QString>> SMTPClient::attendre(QString code)
{
    QByteArray tampon;
    // Each line is looked at once, as its bytes arrive: a long reply in many reads costs the time of its
    // bytes. The line ends are those of the IMAP session; empty lines are passed over.
    qsizetype debutLigne = 0;
    qsizetype parcouru = 0;
    qsizetype debutDerniere = -1; // the last non-empty complete line
    qsizetype finDerniere = -1;
    while (true) {
        const std::variant<QByteArray, TlsFailure> morceau = co_await m_connexion->receive();
        if (const auto* echec = std::get_if<TlsFailure>(&morceau)) {
            if (echec->kind == TlsFailure::Kind::timeout) {
                fermer();
            }
            co_return ErreurConnexionMail::depuis(m_hote, *echec);
        }
        tampon.append(std::get<QByteArray>(morceau));
        // Scanning resumes where the last read stopped. A line end split across two reads is
        // scanned again once the rest arrives.
        qsizetype i = parcouru;
        while (i < tampon.size()) {
            const int longueur = octetsIMAP::finDeLigne(tampon, i);
            if (longueur < 0) {
                break; // the next bytes tell which line end this is
            }
            if (longueur == 0) {
                ++i;
                continue;
            }
            // A non-zero length from debutLigne means the line is not empty; its bounds are kept
            // without its line end.
            if (i > debutLigne) {
                debutDerniere = debutLigne;
                finDerniere = i;
            }
            i += longueur;
            debutLigne = i;
        }
        parcouru = i;
        // Only a reply that ends with a line feed is looked at, and only its last line decides.
        if (tampon.endsWith('\n') && debutDerniere >= 0) {
            const QString derniere =
                utf8::decodeLeniently(QByteArrayView(tampon).sliced(debutDerniere, finDerniere - debutDerniere));
            // While waiting for 250, "250 OK" ends the wait and the whole reply is returned. A
            // last line "250-SIZE" neither matches nor fails, so reading goes on.
            if (derniere == code || derniere.startsWith(code + u' ')) {
                co_return utf8::decodeLeniently(tampon);
            }
            // Another code followed by a space is a final reply of another kind; for example, "535
            // …" while waiting for 235 fails with that line's text.
            if (derniere.size() >= 4 && derniere.first(3) != code && derniere[3] == u' ') {
                co_return ErreurIMAP{derniere};
            }
        }
        // A reply that grows past plafondReponse without deciding ends the session rather than
        // buffering without bound.
        if (tampon.size() > plafondReponse) {
            fermer();
            co_return ErreurConnexionMail{ErreurConnexionMail::Cas::tropLong, m_hote, {}};
        }
    }
}

QCoro::Task<ResultatMail<>> SMTPClient::commande(QString ligne, QString code)
{
    // Every command line ends with CR LF.
    const ResultatMail<> envoi = co_await envoyer(ligne.toUtf8() + "\r\n");
    if (!envoi) {
        co_return envoi.erreur();
    }
    const ResultatMail<QString> reponse = co_await attendre(std::move(code));
    if (!reponse) {
        co_return reponse.erreur();
    }
    co_return Fait{};
}

QCoro::Task<ResultatMail<>>
SMTPClient::expedier(QString de, QString a, QString sujet, QString corps, QString motDePasse)
{
    a = smtpSansFinsDeLigne(a);
    sujet = smtpSansFinsDeLigne(sujet);
    const QList<std::pair<QString, QString>> ouverture = smtpOuverture(de, a, motDePasse);
    for (const std::pair<QString, QString>& etape : ouverture) {
        const ResultatMail<> pas = co_await commande(etape.first, etape.second);
        if (!pas) {
            co_return pas.erreur();
        }
    }
    // The Date header takes the injected time when there is one.
    const QDateTime date = m_maintenant ? m_maintenant() : QDateTime::currentDateTime();
    // CR LF "." CR LF ends the data. Body lines that start with "." were already doubled, so none
    // of them can end it early.
    const ResultatMail<> donnees = co_await envoyer(texteMessage(de, a, sujet, corps, date) + "\r\n.\r\n");
    if (!donnees) {
        co_return donnees.erreur();
    }
    const ResultatMail<QString> accepte = co_await attendre(QStringLiteral("250"));
    if (!accepte) {
        co_return accepte.erreur();
    }
    // The message is the server's now: whatever QUIT meets changes nothing.
    const ResultatMail<> quit = co_await commande(QStringLiteral("QUIT"), QStringLiteral("221"));
    Q_UNUSED(quit)
    co_return Fait{};
}

QString SMTPClient::encoderSujet(const QString& sujet)
{
    // Pure ASCII goes out as is; otherwise an encoded word is sent, e.g. "Café" gives
    // "=?UTF-8?B?Q2Fmw6k=?=".
    const bool ascii = std::all_of(sujet.cbegin(), sujet.cend(), [](QChar c) { return c.unicode() < 0x80; });
    if (ascii) {
        return sujet;
    }
    return QStringLiteral("=?UTF-8?B?") + QString::fromLatin1(sujet.toUtf8().toBase64()) + QStringLiteral("?=");
}

QByteArray SMTPClient::texteMessage(const QString& de,
                                    const QString& a,
                                    const QString& sujet,
                                    const QString& corps,
                                    const QDateTime& date)
{
    // This is a fixed English date form with a numeric zone offset, taken in the system time zone.
    const DateFormat format =
        DateFormat::fixed(QStringLiteral("EEE, d MMM yyyy HH:mm:ss Z"), QTimeZone::systemTimeZone());
    // The empty line separates the headers from the body. The body is raw UTF-8, hence the 8bit
    // transfer encoding.
    const QStringList lignes{
        QStringLiteral("From: <") + de + u'>',
        QStringLiteral("To: <") + a + u'>',
        QStringLiteral("Subject: ") + encoderSujet(sujet),
        QStringLiteral("Date: ") + format.format(date),
        QStringLiteral("MIME-Version: 1.0"),
        QStringLiteral("Content-Type: text/plain; charset=utf-8"),
        QStringLiteral("Content-Transfer-Encoding: 8bit"),
        QString(),
        smtpCorpsPourDATA(corps),
    };
    return lignes.join(QStringLiteral("\r\n")).toUtf8();
}
