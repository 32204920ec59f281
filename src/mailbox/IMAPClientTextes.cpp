// The pure text rules of the IMAP client: FETCH responses, header fields, encoded words, dates and bodies.
#include "mailbox/AnalyseIMAP.h"
#include "mailbox/IMAPClient.h"
#include "platform/text/Characters.h"
#include "platform/text/Text.h"
#include "platform/text/Utf8.h"
#include "platform/text/dates/DateFormat.h"

#include <QRegularExpression>
#include <QTimeZone>

#include <algorithm>
#include <functional>
#include <limits>

namespace
{
constexpr qsizetype s_corpsCaracteres = 8000;

// The code point of the valid UTF-8 sequence at `i` and its length; length 0 when none is valid there.
std::pair<char32_t, int> enteteCodePoint(QByteArrayView octets, qsizetype i)
{
    const auto u = [&](qsizetype k) {
        return static_cast<unsigned char>(octets[i + k]);
    };
    const qsizetype reste = octets.size() - i;
    const unsigned char b = u(0);
    int longueur = 0;
    char32_t c = 0;
    if (b < 0x80) {
        return {b, 1};
    } else if (b >= 0xC2 && b <= 0xDF) {
        longueur = 2;
        c = b & 0x1F;
    } else if (b >= 0xE0 && b <= 0xEF) {
        longueur = 3;
        c = b & 0x0F;
    } else if (b >= 0xF0 && b <= 0xF4) {
        longueur = 4;
        c = b & 0x07;
    } else {
        return {0, 0};
    }
    if (reste < longueur) {
        return {0, 0};
    }
    for (int k = 1; k < longueur; ++k) {
        if ((u(k) & 0xC0) != 0x80) {
            return {0, 0};
        }
        c = (c << 6) | (u(k) & 0x3F);
    }
    const bool tropCourt = (longueur == 3 && c < 0x800) || (longueur == 4 && c < 0x10000);
    if (tropCourt || c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF)) {
        return {0, 0};
    }
    return {c, longueur};
}

// The run of decimal digits (any script, as a regular expression's \d reads them) at `i`: its end, and its
// value when it is made of ASCII digits that fit in 64 bits (a decimal reading that fails gives 0).
struct EnteteChiffres
{
    qsizetype fin = 0;
    qint64 valeur = 0;
};

std::optional<EnteteChiffres> enteteChiffres(QByteArrayView octets, qsizetype i)
{
    qsizetype fin = i;
    bool lisible = true;
    qint64 valeur = 0;
    while (fin < octets.size()) {
        const auto [c, longueur] = enteteCodePoint(octets, fin);
        if (longueur == 0 || QChar::category(c) != QChar::Number_DecimalDigit) {
            break;
        }
        if (c >= U'0' && c <= U'9' && lisible) {
            if (valeur > (std::numeric_limits<qint64>::max() - 9) / 10) {
                lisible = false;
            } else {
                valeur = valeur * 10 + (c - U'0');
            }
        } else {
            lisible = false;
        }
        fin += longueur;
    }
    if (fin == i) {
        return std::nullopt;
    }
    return EnteteChiffres{fin, lisible ? valeur : 0};
}

bool enteteLit(QByteArrayView octets, qsizetype& i, QByteArrayView attendu)
{
    if (!octets.sliced(i).startsWith(attendu)) {
        return false;
    }
    i += attendu.size();
    return true;
}

// Where the value of a data item among a FETCH row's items starts: just after `nom` (its name and what
// follows it), found as a word of its own (after the row's "(" or a space); -1 when absent.
qsizetype enteteArticle(QByteArrayView ligne, QByteArrayView nom)
{
    for (qsizetype i = ligne.indexOf(nom); i >= 0; i = ligne.indexOf(nom, i + 1)) {
        if (i == 0 || ligne[i - 1] == ' ' || ligne[i - 1] == '(') {
            return i + nom.size();
        }
    }
    return -1;
}

// The UID that a FETCH row's items name: "UID" and ASCII digits within 64 bits.
std::optional<qint64> enteteUID(QByteArrayView ligne)
{
    const qsizetype i = enteteArticle(ligne, "UID ");
    if (i < 0) {
        return std::nullopt;
    }
    qsizetype fin = i;
    qint64 uid = 0;
    while (fin < ligne.size() && ligne[fin] >= '0' && ligne[fin] <= '9') {
        if (uid > (std::numeric_limits<qint64>::max() - 9) / 10) {
            return std::nullopt;
        }
        uid = uid * 10 + (ligne[fin] - '0');
        ++fin;
    }
    if (fin == i || uid == 0) {
        return std::nullopt;
    }
    return uid;
}

// The flags of a FETCH row's line: what "FLAGS (" opens, to its ")".
std::optional<QByteArrayView> enteteDrapeaux(QByteArrayView ligne)
{
    const qsizetype debut = enteteArticle(ligne, "FLAGS (");
    const qsizetype fin = debut < 0 ? -1 : ligne.indexOf(')', debut);
    if (fin < 0) {
        return std::nullopt;
    }
    return ligne.sliced(debut, fin - debut);
}

// The start of a header row of a FETCH response: "* <n> FETCH (", data items, and at the end of that first
// line the header literal "{<size>}" and its line end. The other items (FLAGS, UID) may stand before the
// literal or after it.
struct EnteteCorrespondance
{
    qint64 seq = 0;
    QByteArrayView articles; // the first line's items, before the literal
    qint64 taille = 0;
    qsizetype fin = 0; // just after the first line's end
};

// `finLigne` is where the line end after the last position looked at stands (-1 before the first call, the
// size of the bytes when none is left): the candidates come in order, so the bytes are searched for line
// ends only once, however many "* " a hostile answer holds on one line.
std::optional<EnteteCorrespondance> enteteAuDebut(QByteArrayView octets, qsizetype debut, qsizetype& finLigne)
{
    EnteteCorrespondance trouve;
    qsizetype i = debut;
    if (!enteteLit(octets, i, "* ")) {
        return std::nullopt;
    }
    const std::optional<EnteteChiffres> seq = enteteChiffres(octets, i);
    if (!seq) {
        return std::nullopt;
    }
    trouve.seq = seq->valeur;
    i = seq->fin;
    if (!enteteLit(octets, i, " FETCH (")) {
        return std::nullopt;
    }
    if (finLigne < i) {
        finLigne = octets.indexOf('\n', i);
        if (finLigne < 0) {
            finLigne = octets.size(); // no line end left: no candidate can end its line
        }
    }
    if (finLigne >= octets.size()) {
        return std::nullopt;
    }
    QByteArrayView ligne = octets.sliced(i, finLigne - i);
    if (ligne.endsWith('\r')) {
        ligne.chop(1);
    }
    const qsizetype accolade = ligne.lastIndexOf('{');
    if (accolade < 0 || !ligne.endsWith('}')) {
        return std::nullopt;
    }
    const std::optional<EnteteChiffres> taille = enteteChiffres(ligne, accolade + 1);
    if (!taille || taille->fin != ligne.size() - 1) {
        return std::nullopt;
    }
    trouve.taille = taille->valeur;
    trouve.articles = ligne.first(accolade);
    trouve.fin = finLigne + 1;
    return trouve;
}

// Both date forms of mail headers, English names, the zone as written. One pair per thread: the
// formatters are not thread-safe and parsing may run on a worker.
const std::array<DateFormat, 2>& enteteFormatsDate()
{
    thread_local const std::array<DateFormat, 2> formats{
        DateFormat::fixed(QStringLiteral("EEE, d MMM yyyy HH:mm:ss Z"), QTimeZone::utc()),
        DateFormat::fixed(QStringLiteral("d MMM yyyy HH:mm:ss Z"), QTimeZone::utc()),
    };
    return formats;
}

int corpsHex(QChar c)
{
    const char16_t u = c.unicode();
    if (u >= u'0' && u <= u'9') {
        return u - u'0';
    }
    if (u >= u'a' && u <= u'f') {
        return u - u'a' + 10;
    }
    if (u >= u'A' && u <= u'F') {
        return u - u'A' + 10;
    }
    return -1;
}

// "=XX" becomes the byte XX; everything else its UTF-8 bytes. A "=" not followed by two hex digits stays.
QByteArray corpsOctetsEchappes(QStringView texte)
{
    QByteArray octets;
    octets.reserve(texte.size());
    qsizetype debut = 0;
    qsizetype i = 0;
    while ((i = texte.indexOf(u'=', i)) >= 0) {
        if (i + 2 < texte.size() && corpsHex(texte[i + 1]) >= 0 && corpsHex(texte[i + 2]) >= 0) {
            octets.append(texte.sliced(debut, i - debut).toUtf8());
            octets.append(char(corpsHex(texte[i + 1]) * 16 + corpsHex(texte[i + 2])));
            i += 3;
            debut = i;
        } else {
            ++i;
        }
    }
    octets.append(texte.sliced(debut).toUtf8());
    return octets;
}

// Whether `texte` holds one of `motifs`, which all begin with `tete`: only the places of that character
// are compared, so a long body without it is passed over in one fast scan.
bool corpsContient(QStringView texte,
                   QChar tete,
                   std::initializer_list<QLatin1StringView> motifs,
                   Qt::CaseSensitivity casse = Qt::CaseSensitive)
{
    for (qsizetype i = texte.indexOf(tete); i >= 0; i = texte.indexOf(tete, i + 1)) {
        const QStringView suite = texte.sliced(i);
        for (const QLatin1StringView motif : motifs) {
            if (suite.startsWith(motif, casse)) {
                return true;
            }
        }
    }
    return false;
}

// Whether the first kept characters of a body being cleaned are settled: past the leading white space
// the text holds two characters more than are kept (so no later line can join the last kept one), and a
// character other than white space or a line end follows the kept ones (so the final trim cannot reach
// them). Later lines then change nothing that is returned.
bool corpsDebutArrete(QStringView propre)
{
    qsizetype debut = 0;
    while (debut < propre.size() && text::isWhiteSpaceOrLineBreak(propre[debut].unicode())) {
        ++debut;
    }
    const QList<qsizetype> limites = characters::boundaries(propre.sliced(debut));
    if (limites.size() < s_corpsCaracteres + 2) {
        return false;
    }
    for (qsizetype i = debut + limites[s_corpsCaracteres - 1]; i < propre.size(); ++i) {
        if (!text::isWhiteSpaceOrLineBreak(propre[i].unicode())) {
            return true;
        }
    }
    return false;
}

// Standard Base64, padded to a multiple of four, nothing else; nothing for any other text.
std::optional<QByteArray> enteteBase64Strict(QStringView texte)
{
    if (texte.size() % 4 != 0) {
        return std::nullopt;
    }
    qsizetype remplissage = 0;
    for (qsizetype i = 0; i < texte.size(); ++i) {
        const char16_t c = texte[i].unicode();
        const bool alphabet =
            (c >= u'A' && c <= u'Z') || (c >= u'a' && c <= u'z') || (c >= u'0' && c <= u'9') || c == u'+' || c == u'/';
        if (c == u'=') {
            ++remplissage;
        } else if (!alphabet || remplissage > 0) {
            return std::nullopt;
        }
    }
    if (remplissage > 2) {
        return std::nullopt;
    }
    const QByteArray::FromBase64Result lu =
        QByteArray::fromBase64Encoding(texte.toLatin1(),
                                       QByteArray::Base64Encoding | QByteArray::AbortOnBase64DecodingErrors);
    if (!lu) {
        return std::nullopt;
    }
    return lu.decoded;
}

// One encoded word, "=?charset?B|Q?text?=", as the rule "=\?([^?]+)\?([bBqQ])\?([^?]*)\?=" reads it.
struct EnteteMotEncode
{
    QStringView charset;
    QChar codage;
    QStringView code;
    qsizetype fin = 0; // just after its "?="
};

// The encoded word that starts at `debut` (on its "=?"), if one does. Each part runs to the next "?", so a
// failed attempt reads no further than the three "?" that follow it.
std::optional<EnteteMotEncode> enteteMotEncode(QStringView texte, qsizetype debut)
{
    const qsizetype finCharset = texte.indexOf(u'?', debut + 2);
    if (finCharset < 0 || finCharset == debut + 2 || finCharset + 2 >= texte.size()) {
        return std::nullopt;
    }
    const QChar codage = texte[finCharset + 1];
    if (!QStringView(u"bBqQ").contains(codage) || texte[finCharset + 2] != u'?') {
        return std::nullopt;
    }
    const qsizetype finCode = texte.indexOf(u'?', finCharset + 3);
    if (finCode < 0 || finCode + 1 >= texte.size() || texte[finCode + 1] != u'=') {
        return std::nullopt;
    }
    return EnteteMotEncode{texte.sliced(debut + 2, finCharset - debut - 2),
                           codage,
                           texte.sliced(finCharset + 3, finCode - finCharset - 3),
                           finCode + 2};
}

// The text of an encoded word: its bytes (Base64 or Q) read as Latin-1 for any ISO 8859 charset, else as
// UTF-8 with U+FFFD for what is not.
QString enteteDecoderMot(const EnteteMotEncode& mot)
{
    QByteArray octets;
    if (mot.codage == u'B' || mot.codage == u'b') {
        octets = enteteBase64Strict(mot.code).value_or(QByteArray());
    } else {
        QString q = mot.code.toString();
        q.replace(u'_', u' ');
        octets = corpsOctetsEchappes(q);
    }
    return mot.charset.contains(QLatin1String("8859")) ? QString::fromLatin1(octets) : utf8::decodeLeniently(octets);
}

} // namespace

QList<MessageMail> IMAPClient::analyserEntetes(const QByteArray& reponse, const QString& adresse, qint64 de, qint64 a)
{
    QList<MessageMail> messages;
    QSet<qint64> lus; // one header per number: a server cannot list more rows than it was asked for
    const QByteArrayView octets(reponse);
    qsizetype position = 0;
    qsizetype finLigne = -1;
    while (true) {
        const qsizetype etoile = octets.indexOf("* ", position);
        if (etoile < 0) {
            break;
        }
        const std::optional<EnteteCorrespondance> trouve = enteteAuDebut(octets, etoile, finLigne);
        if (!trouve) {
            position = etoile + 1;
            continue;
        }
        const qsizetype taille = qsizetype(std::min<qint64>(trouve->taille, octets.size() - trouve->fin));
        // The next header is looked for after this one's block: a Subject that spells a FETCH line is data.
        position = trouve->fin + taille;
        // The row's items after the literal, to the end of its line.
        const qsizetype finSuite = octets.indexOf('\n', position);
        const QByteArrayView suite = octets.sliced(position, (finSuite < 0 ? octets.size() : finSuite) - position);
        std::optional<QByteArrayView> drapeaux = enteteDrapeaux(trouve->articles);
        if (!drapeaux) {
            drapeaux = enteteDrapeaux(suite);
        }
        std::optional<qint64> uid = enteteUID(trouve->articles);
        if (!uid) {
            uid = enteteUID(suite);
        }
        // Without its flags or its UID a header can be neither listed nor acted on; a number outside the
        // range asked for, or met before, is not listed either.
        if (!drapeaux || !uid || trouve->seq < de || trouve->seq > a || lus.contains(trouve->seq)) {
            continue;
        }
        lus.insert(trouve->seq);
        const QMap<QString, QString> champs = champsDe(utf8::decodeLeniently(octets.sliced(trouve->fin, taille)));
        MessageMail message;
        message.seq = trouve->seq;
        message.uid = *uid;
        message.adresse = adresse;
        message.lu = utf8::decodeLeniently(*drapeaux).contains(QLatin1String("\\Seen"), Qt::CaseInsensitive);
        message.de = decoder2047(champs.value(QStringLiteral("from"), QStringLiteral("—")));
        message.sujet = decoder2047(champs.value(QStringLiteral("subject"), QStringLiteral("(sans objet)")));
        message.date = dateDe(champs.value(QStringLiteral("date")));
        messages.append(message);
    }
    std::stable_sort(messages.begin(), messages.end(), [](const MessageMail& a, const MessageMail& b) {
        if (!a.date || !b.date) {
            return a.date.has_value() && !b.date.has_value();
        }
        return *a.date > *b.date;
    });
    return messages;
}

QList<MessageMail> IMAPClient::analyserEntetes(const QString& reponse, const QString& adresse, qint64 de, qint64 a)
{
    return analyserEntetes(reponse.toUtf8(), adresse, de, a);
}

namespace
{
// The FETCH rows of a response, in order, handed to `visiter` (where the row's first line starts, and that
// line from its items on) until it answers false.
void enteteRangees(QStringView reponse, const std::function<bool(qsizetype, QStringView)>& visiter)
{
    for (qsizetype debut = 0; debut < reponse.size();) {
        qsizetype fin = reponse.indexOf(u'\n', debut);
        if (fin < 0) {
            fin = reponse.size();
        }
        const QStringView ligne = reponse.sliced(debut, fin - debut);
        const qsizetype fetch = ligne.indexOf(QLatin1String(" FETCH ("));
        if (ligne.startsWith(QLatin1String("* ")) && fetch > 2 && !visiter(debut, ligne.sliced(fetch + 8))) {
            return;
        }
        debut = fin + 1;
    }
}
} // namespace

QSet<qint64> IMAPClient::uidsDeReponse(QStringView reponse)
{
    QSet<qint64> uids;
    enteteRangees(reponse, [&uids](qsizetype, QStringView articles) {
        if (const std::optional<qint64> uid = enteteUID(articles.toUtf8())) {
            uids.insert(*uid);
        }
        return true;
    });
    return uids;
}

QMap<QString, QString> IMAPClient::champsDe(const QString& bloc)
{
    QString deplie = bloc;
    deplie.replace(QLatin1String("\r\n "), QLatin1String(" "));
    deplie.replace(QLatin1String("\r\n\t"), QLatin1String(" "));
    deplie.replace(QLatin1String("\n "), QLatin1String(" "));
    deplie.replace(QLatin1String("\n\t"), QLatin1String(" "));
    QMap<QString, QString> champs;
    const QStringList lignes = deplie.split(analyseIMAP::finsDeLigne(), Qt::SkipEmptyParts);
    for (const QString& ligne : lignes) {
        const qsizetype deuxPoints = ligne.indexOf(u':');
        if (deuxPoints < 0) {
            continue;
        }
        const QString nom = text::lowercased(text::trimmingWhiteSpace(ligne.left(deuxPoints)));
        champs.insert(nom, text::trimmingWhiteSpace(ligne.mid(deuxPoints + 1)));
    }
    return champs;
}

QString IMAPClient::decoder2047(const QString& valeur)
{
    if (!valeur.contains(QLatin1String("=?"))) {
        return valeur;
    }
    // One space between two adjacent encoded words goes.
    QString texte = valeur;
    texte.replace(QLatin1String("?= =?"), QLatin1String("?==?"));
    // One pass from left to right, each encoded word ("=?charset?B|Q?text?=") replaced by its text: what a
    // word decodes to is never read again, so a long value costs the time of reading it once.
    QString resultat;
    resultat.reserve(texte.size());
    qsizetype copie = 0; // the text before this position is in `resultat`
    qsizetype debut = texte.indexOf(QLatin1String("=?"));
    while (debut >= 0) {
        const std::optional<EnteteMotEncode> mot = enteteMotEncode(texte, debut);
        if (!mot) {
            debut = texte.indexOf(QLatin1String("=?"), debut + 1);
            continue;
        }
        resultat += QStringView(texte).sliced(copie, debut - copie);
        resultat += enteteDecoderMot(*mot);
        copie = mot->fin;
        debut = texte.indexOf(QLatin1String("=?"), copie);
    }
    resultat += QStringView(texte).sliced(copie);
    return resultat;
}

std::optional<QDateTime> IMAPClient::dateDe(const QString& valeur)
{
    // A final comment, the zone's name in parentheses, goes with the white space before it. White space
    // and "." as ICU reads them: "." stops at every line end, "$" also matches before a final one.
    static const QRegularExpression commentaire(
        QStringLiteral("[\\t\\n\\f\\r\\p{Z}]*\\([^\\n\\v\\f\\r\\x{85}\\x{2028}\\x{2029}]*\\)(?=(?:\\r\\n|["
                       "\\n\\v\\f\\r\\x{85}\\x{2028}\\x{2029}])?\\z)"));
    QString texte = valeur;
    texte.replace(commentaire, QString());
    for (const DateFormat& format : enteteFormatsDate()) {
        if (std::optional<QDateTime> date = format.parse(texte)) {
            return date;
        }
    }
    return std::nullopt;
}

QString IMAPClient::nettoyerCorps(QStringView brut)
{
    // The text is copied only for a step that changes it; `vue` is the text as it stands.
    QString texte;
    QStringView vue = brut;
    const auto modifiable = [&]() -> QString& {
        if (vue.constData() != texte.constData() || vue.size() != texte.size()) {
            texte = vue.toString();
            vue = texte;
        }
        return texte;
    };
    if (corpsContient(vue, u'=', {QLatin1StringView("=\r\n"), QLatin1StringView("=\n")})) {
        modifiable().remove(QLatin1String("=\r\n"));
        texte.remove(QLatin1String("=\n"));
        vue = texte;
    }
    if (corpsContient(vue, u'=', {QLatin1StringView("=C3"), QLatin1StringView("=E2"), QLatin1StringView("=20")})) {
        texte = utf8::decodeLeniently(corpsOctetsEchappes(vue));
        vue = texte;
    }
    if (corpsContient(vue, u'<', {QLatin1StringView("<html"), QLatin1StringView("<div")}, Qt::CaseInsensitive)) {
        static const QRegularExpression style(QStringLiteral("<style[\\s\\S]*?</style>"),
                                              QRegularExpression::CaseInsensitiveOption);
        static const QRegularExpression balise(QStringLiteral("<[^>]+>"));
        modifiable().remove(style);
        texte.replace(balise, QStringLiteral(" "));
        texte.replace(QLatin1String("&nbsp;"), QLatin1String(" "));
        texte.replace(QLatin1String("&amp;"), QLatin1String("&"));
        texte.replace(QLatin1String("&lt;"), QLatin1String("<"));
        texte.replace(QLatin1String("&gt;"), QLatin1String(">"));
        texte.replace(QLatin1String("&#39;"), QLatin1String("'"));
        texte.replace(QLatin1String("&quot;"), QLatin1String("\""));
        vue = texte;
    }
    QString propre;
    propre.reserve(std::min<qsizetype>(vue.size(), 4 * s_corpsCaracteres));
    qsizetype prochainControle = s_corpsCaracteres;
    bool videPrecedent = false;
    bool premiere = true;
    qsizetype debut = 0;
    while (debut <= vue.size()) {
        qsizetype fin = vue.indexOf(u'\n', debut);
        const qsizetype suite = fin < 0 ? vue.size() + 1 : fin + 1;
        if (fin < 0) {
            fin = vue.size();
        }
        qsizetype finLigne = fin;
        if (finLigne > debut && fin < vue.size() && vue[finLigne - 1] == u'\r') {
            --finLigne; // CR LF
        }
        const QString ligne = text::trimmingWhiteSpace(vue.sliced(debut, finLigne - debut).toString());
        const bool vide = ligne.isEmpty();
        if (!(vide && videPrecedent && !premiere)) {
            if (!premiere) {
                propre += u'\n';
            }
            propre += ligne;
            videPrecedent = vide;
            premiere = false;
        }
        debut = suite;
        if (propre.size() > prochainControle) {
            if (corpsDebutArrete(propre)) {
                break;
            }
            prochainControle = 2 * propre.size();
        }
    }
    return characters::prefix(text::trimmingWhiteSpaceAndLineBreaks(propre), s_corpsCaracteres);
}

std::optional<QString> IMAPClient::corpsDeReponse(QStringView reponse, qint64 uid)
{
    // The row of that UID holds the body. Servers name the UID before the body, or after it (then past the
    // literal): a row that names no UID before its body is the body asked for, since only the message asked
    // for is sent with one. A message gone has no such row.
    std::optional<QString> corps;
    enteteRangees(reponse, [&](qsizetype debut, QStringView articles) {
        const std::optional<qint64> nomme = enteteUID(articles.toUtf8());
        if (nomme == uid) {
            corps = corpsDeReponse(reponse.sliced(debut));
        } else if (!nomme && articles.contains(QLatin1String("BODY[TEXT]"))) {
            // The row then closes with " UID <n>)" after the literal's last line end.
            QStringView rangee = reponse.sliced(debut);
            const qsizetype fin = rangee.lastIndexOf(QStringLiteral("\r\n UID %1)").arg(uid));
            if (fin >= 0) {
                rangee = rangee.first(fin + 2);
            }
            corps = corpsDeReponse(rangee);
        }
        return !corps;
    });
    return corps;
}

QString IMAPClient::corpsDeReponse(QStringView reponse)
{
    static const QRegularExpression litteral(QStringLiteral("\\{\\p{Nd}+\\}\\r?\\n"));
    const QRegularExpressionMatch annonce = litteral.match(reponse);
    if (!annonce.hasMatch()) {
        return {};
    }
    QStringView suite = reponse.sliced(annonce.capturedEnd(0));
    const qsizetype fin = suite.lastIndexOf(QLatin1String("\r\n)"));
    if (fin >= 0) {
        suite = suite.first(fin);
    }
    return nettoyerCorps(suite);
}
