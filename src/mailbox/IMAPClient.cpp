/*
 * Runs one IMAP session over a TlsConnection. connecter() reads the greeting; after that every
 * command goes through echange(), which tags it, sends it and feeds the received chunks to
 * LectureReponseIMAP until the tagged status line settles the outcome. The public operations wrap
 * echange() and hand the raw bytes to analyseIMAP::analyser for parsing. m_compteur numbers the
 * tags across the whole session. m_uidValidite is set by selectionnerINBOX() and stamped onto each
 * header by entetes(), so SELECT must come before any header fetch.
 */
#include "mailbox/IMAPClient.h"

#include "mailbox/AnalyseIMAP.h"
#include "mailbox/LectureReponseIMAP.h"
#include "platform/net/TlsConnection.h"
#include "platform/text/Utf8.h"

#include <QFuture>
#include <QRegularExpression>
#include <QtConcurrent>
#include <qcoro/qcorofuture.h>

#include <limits>
#include <variant>

namespace
{
// LOGIN's quoted string: backslashes doubled first, then each double quote escaped.
QString imapGuillemets(QString texte)
{
    texte.replace(u'\\', QLatin1String("\\\\"));
    texte.replace(u'"', QLatin1String("\\\""));
    return u'"' + texte + u'"';
}

// Swift's Int(_:) on a word: an optional sign and ASCII digits, within 64 bits.
std::optional<qint64> imapEntier(QStringView mot)
{
    bool negatif = false;
    if (!mot.isEmpty() && (mot.front() == u'+' || mot.front() == u'-')) {
        negatif = mot.front() == u'-';
        mot = mot.sliced(1);
    }
    // A bare sign, or an empty word, is not a number.
    if (mot.isEmpty()) {
        return std::nullopt;
    }
    quint64 valeur = 0;
    // A negative value may reach one past the positive maximum, so "-9223372036854775808" parses
    // while "9223372036854775808" does not.
    const quint64 borne =
        negatif ? quint64(std::numeric_limits<qint64>::max()) + 1 : quint64(std::numeric_limits<qint64>::max());
    for (const QChar c : mot) {
        if (c < u'0' || c > u'9') {
            return std::nullopt;
        }
        const quint64 chiffre = c.unicode() - u'0';
        // This tests valeur * 10 + chiffre > borne without overflowing. For "9223372036854775808"
        // the last step has valeur 922337203685477580, chiffre 8 and (borne - 8) / 10 =
        // 922337203685477579, so the word is rejected; with the negative bound the quotient is
        // 922337203685477580, so the word is accepted.
        if (valeur > (borne - chiffre) / 10) {
            return std::nullopt;
        }
        valeur = valeur * 10 + chiffre;
    }
    // The unsigned subtraction wraps modulo 2^64, and the conversion then yields the negative
    // value, including the minimum.
    return negatif ? qint64(0 - valeur) : qint64(valeur);
}
} // namespace

IMAPClient::IMAPClient(QString hote, quint16 port, Clock& clock)
    : m_hote(hote)
    , m_connexion(new TlsConnection(std::move(hote), port, clock), [](TlsConnection* connexion) {
        // The connection is cancelled before it is deleted, so nothing stays pending on the freed
        // object.
        connexion->cancel();
        delete connexion;
    })
{ }

IMAPClient::~IMAPClient() = default;

QCoro::Task<ResultatMail<>> IMAPClient::connecter()
{
    // An empty optional means the connection and its verification succeeded.
    if (const std::optional<TlsFailure> echec = co_await m_connexion->start()) {
        co_return ErreurConnexionMail::depuis(m_hote, *echec);
    }
    // The greeting is read to its first line end and dropped, whatever it says.
    QByteArray accueil;
    while (true) {
        const std::variant<QByteArray, TlsFailure> morceau = co_await m_connexion->receive();
        if (const auto* echec = std::get_if<TlsFailure>(&morceau)) {
            fermer();
            co_return ErreurConnexionMail::depuis(m_hote, *echec);
        }
        // The search resumes one byte before the new chunk, so a CR ending one chunk and an LF
        // starting the next still count as a line end.
        const qsizetype depuis = std::max<qsizetype>(0, accueil.size() - 1);
        accueil.append(std::get<QByteArray>(morceau));
        if (accueil.indexOf("\r\n", depuis) >= 0) {
            co_return Fait{};
        }
        // The cap is checked only when no line end has been found yet, so a greeting that
        // completes in its chunk is accepted whatever its size.
        if (accueil.size() > plafondAccueil) {
            fermer();
            co_return ErreurConnexionMail{ErreurConnexionMail::Cas::tropLong, m_hote, {}};
        }
    }
}

void IMAPClient::fermer()
{
    m_connexion->cancel();
}

QCoro::Task<ResultatMail<QByteArray>> IMAPClient::echange(QString texte)
{
    // Tags run A1, A2, … for the life of the session; each exchange takes the next one.
    ++m_compteur;
    const QByteArray tag = 'A' + QByteArray::number(m_compteur);
    if (const std::optional<TlsFailure> echec = co_await m_connexion->send(tag + ' ' + texte.toUtf8() + "\r\n")) {
        // Only a time-out closes the session here; any other failure is returned and the
        // connection is left to the caller's fermer().
        if (echec->kind == TlsFailure::Kind::timeout) {
            fermer();
        }
        co_return ErreurConnexionMail::depuis(m_hote, *echec);
    }
    LectureReponseIMAP lecture(tag);
    while (true) {
        const std::variant<QByteArray, TlsFailure> morceau = co_await m_connexion->receive();
        if (const auto* echec = std::get_if<TlsFailure>(&morceau)) {
            if (echec->kind == TlsFailure::Kind::timeout) {
                fermer();
            }
            co_return ErreurConnexionMail::depuis(m_hote, *echec);
        }
        // The reader reports after each chunk whether the tagged status has arrived and how it
        // ended.
        switch (lecture.ajouter(std::get<QByteArray>(morceau))) {
        case LectureReponseIMAP::Etat::enCours:
            continue;
        case LectureReponseIMAP::Etat::ok:
            co_return lecture.octets();
        case LectureReponseIMAP::Etat::refus:
            co_return ErreurIMAP{lecture.refus()};
        case LectureReponseIMAP::Etat::tropLong:
            co_return ErreurConnexionMail{ErreurConnexionMail::Cas::tropLong, m_hote, {}};
        }
    }
}

QCoro::Task<ResultatMail<QString>> IMAPClient::commande(QString texte)
{
    ResultatMail<QByteArray> reponse = co_await echange(std::move(texte));
    if (!reponse) {
        co_return reponse.erreur();
    }
    // The bytes are decoded as UTF-8, with invalid sequences replaced rather than rejected.
    co_return co_await analyseIMAP::analyser(std::move(reponse).value(),
                                             [](const QByteArray& octets) { return utf8::decodeLeniently(octets); });
}

QCoro::Task<ResultatMail<>> IMAPClient::login(QString utilisateur, QString motDePasse)
{
    const ResultatMail<QByteArray> reponse =
        co_await echange(QStringLiteral("LOGIN ") + imapGuillemets(utilisateur) + u' ' + imapGuillemets(motDePasse));
    if (!reponse) {
        co_return reponse.erreur();
    }
    co_return Fait{};
}

namespace
{
// What a SELECT answer says: the first "* <n> EXISTS" line (0 without one) and the UIDVALIDITY code.
struct ImapReponseSelect
{
    qint64 existe = 0;
    qint64 uidValidite = 0;
};

ImapReponseSelect imapReponseSelect(const QByteArray& octets)
{
    ImapReponseSelect selection;
    // Only the first EXISTS line counts; later ones are skipped.
    bool existeLu = false;
    const QStringList lignes = utf8::decodeLeniently(octets).split(analyseIMAP::finsDeLigne(), Qt::SkipEmptyParts);
    for (const QString& ligne : lignes) {
        const QStringList mots = ligne.split(u' ', Qt::SkipEmptyParts);
        // Example: "* 42 EXISTS" splits into "*", "42", "EXISTS", and existe becomes 42.
        if (!existeLu && mots.size() >= 3 && mots[0] == QLatin1String("*") && mots[2] == QLatin1String("EXISTS")) {
            if (const std::optional<qint64> nombre = imapEntier(mots[1])) {
                selection.existe = *nombre;
                existeLu = true;
            }
        }
        // "* OK [UIDVALIDITY 3857529045] UIDs valid"
        if (selection.uidValidite == 0 && mots.size() >= 4 && mots[0] == QLatin1String("*")
            && mots[2].compare(QLatin1String("[UIDVALIDITY"), Qt::CaseInsensitive) == 0 && mots[3].endsWith(u']')) {
            // The closing "]" is dropped before parsing. An unreadable number leaves 0, so a later
            // UIDVALIDITY line can still set the value.
            selection.uidValidite = imapEntier(QStringView(mots[3]).chopped(1)).value_or(0);
        }
    }
    return selection;
}
} // namespace

QCoro::Task<ResultatMail<qint64>> IMAPClient::selectionnerINBOX()
{
    ResultatMail<QByteArray> reponse = co_await echange(QStringLiteral("SELECT INBOX"));
    if (!reponse) {
        co_return reponse.erreur();
    }
    const ImapReponseSelect selection = co_await analyseIMAP::analyser(std::move(reponse).value(), &imapReponseSelect);
    // Each SELECT replaces the kept UIDVALIDITY, even with 0 when the answer names none.
    m_uidValidite = selection.uidValidite;
    co_return selection.existe;
}

QCoro::Task<ResultatMail<bool>> IMAPClient::offre(QString capacite)
{
    ResultatMail<QByteArray> reponse = co_await echange(QStringLiteral("CAPABILITY"));
    if (!reponse) {
        co_return reponse.erreur();
    }
    co_return co_await analyseIMAP::analyser(std::move(reponse).value(), [capacite](const QByteArray& octets) {
        const QStringList lignes = utf8::decodeLeniently(octets).split(analyseIMAP::finsDeLigne(), Qt::SkipEmptyParts);
        for (const QString& ligne : lignes) {
            const QStringList mots = ligne.split(u' ', Qt::SkipEmptyParts);
            // Only untagged CAPABILITY lines are searched. The comparison ignores case, so
            // "uidplus" matches "UIDPLUS".
            if (mots.size() >= 2 && mots[0] == QLatin1String("*")
                && mots[1].compare(QLatin1String("CAPABILITY"), Qt::CaseInsensitive) == 0) {
                for (const QString& mot : mots) {
                    if (mot.compare(capacite, Qt::CaseInsensitive) == 0) {
                        return true;
                    }
                }
            }
        }
        return false;
    });
}

QCoro::Task<ResultatMail<QList<MessageMail>>> IMAPClient::entetes(qint64 de, qint64 a, QString adresse)
{
    // Rows are asked for by sequence range; BODY.PEEK leaves the \Seen flag unset.
    ResultatMail<QByteArray> reponse = co_await echange(
        QStringLiteral("FETCH %1:%2 (UID FLAGS BODY.PEEK[HEADER.FIELDS (SUBJECT FROM DATE)])").arg(de).arg(a));
    if (!reponse) {
        co_return reponse.erreur();
    }
    QList<MessageMail> messages =
        co_await analyseIMAP::analyser(std::move(reponse).value(), [adresse, de, a](const QByteArray& octets) {
            return analyserEntetes(octets, adresse, de, a);
        });
    // The UIDVALIDITY comes from the last SELECT, not from this response.
    for (MessageMail& message : messages) {
        message.uidValidite = m_uidValidite;
    }
    co_return messages;
}

QCoro::Task<ResultatMail<std::optional<QString>>> IMAPClient::corps(qint64 uid)
{
    // The body is fetched by UID, so an expunge by another client cannot make it fetch a
    // neighbouring message.
    ResultatMail<QByteArray> reponse = co_await echange(QStringLiteral("UID FETCH %1 (BODY.PEEK[TEXT])").arg(uid));
    if (!reponse) {
        co_return reponse.erreur();
    }
    // The bytes move to the worker and go once decoded: a large body is held twice at most, as bytes and
    // as text, and only while it is decoded.
    QFuture<std::optional<QString>> nettoyage = QtConcurrent::run(
        [uid](QByteArray octets) {
            const QString texte = utf8::decodeLeniently(octets);
            // The bytes are released once they are decoded, before the cleaning runs.
            octets = QByteArray();
            return corpsDeReponse(texte, uid);
        },
        std::move(reponse).value());
    co_return co_await nettoyage;
}

QCoro::Task<ResultatMail<>> IMAPClient::marquerLu(qint64 uid)
{
    // +FLAGS adds \Seen and keeps the message's other flags.
    const ResultatMail<QByteArray> reponse = co_await echange(QStringLiteral("UID STORE %1 +FLAGS (\\Seen)").arg(uid));
    if (!reponse) {
        co_return reponse.erreur();
    }
    co_return Fait{};
}
