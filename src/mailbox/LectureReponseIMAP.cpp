/*
 * Recognizes line ends and white space as raw UTF-8 bytes for LectureReponseIMAP, which collects a
 * server's reply chunk by chunk. ajouter first passes over the bytes of any announced literal,
 * then looks for the next complete line end from where the last search stopped. Each complete line
 * goes to examiner, which either settles the state from the tagged line or records the literal
 * that the line announces. m_position, m_parcouru and m_litteral carry the scan from one call to
 * the next, so chunks must be passed in the order they arrive.
 */
#include "mailbox/LectureReponseIMAP.h"

#include "platform/text/Text.h"
#include "platform/text/Utf8.h"

#include <algorithm>
#include <limits>
#include <utility>

namespace octetsIMAP
{
// Requires i < octets.size(), because the first byte is read unchecked. A -1 makes ajouter wait:
// with "a\r" received, the CR at index 1 has reste 1, so the scan stops there and tests it again
// once more bytes show whether LF follows.
int finDeLigne(QByteArrayView octets, qsizetype i)
{
    const qsizetype reste = octets.size() - i;
    const auto u = [&](qsizetype k) {
        return static_cast<unsigned char>(octets[i + k]);
    };
    switch (u(0)) {
    case '\n':
    case 0x0B:
    case 0x0C:
        return 1;
    case '\r':
        if (reste < 2) {
            return -1;
        }
        return u(1) == '\n' ? 2 : 1;
    case 0xC2: // NEL
        if (reste < 2) {
            return -1;
        }
        // A 0xC2 lead byte that is not NEL starts some other character, so 0 lets the scan step on
        // to the next byte.
        return u(1) == 0x85 ? 2 : 0;
    case 0xE2: // U+2028, U+2029
        if (reste < 2) {
            return -1;
        }
        if (u(1) != 0x80) {
            return 0;
        }
        if (reste < 3) {
            return -1;
        }
        return (u(2) == 0xA8 || u(2) == 0xA9) ? 3 : 0;
    default:
        return 0;
    }
}

int espace(QByteArrayView octets, qsizetype i)
{
    const qsizetype reste = octets.size() - i;
    const auto u = [&](qsizetype k) {
        return static_cast<unsigned char>(octets[i + k]);
    };
    if (u(0) == ' ' || u(0) == '\t') {
        return 1;
    }
    if (reste >= 2 && u(0) == 0xC2 && u(1) == 0xA0) {
        return 2;
    }
    if (reste < 3) {
        return 0;
    }
    if ((u(0) == 0xE1 && u(1) == 0x9A && u(2) == 0x80)                      // U+1680
        || (u(0) == 0xE2 && u(1) == 0x80 && (u(2) <= 0x8A || u(2) == 0xAF)) // U+2000 to U+200A, U+202F
        || (u(0) == 0xE2 && u(1) == 0x81 && u(2) == 0x9F)                   // U+205F
        || (u(0) == 0xE3 && u(1) == 0x80 && u(2) == 0x80)) {                // U+3000
        // The third-byte test above also lets bytes below 0x80 through, and those are not UTF-8
        // continuation bytes, so they give 0.
        return u(2) >= 0x80 ? 3 : 0;
    }
    return 0;
}
} // namespace octetsIMAP

namespace
{
// "{n}" at the end of a line (spaces and tabs after it allowed): n, or nothing.
std::optional<qint64> imapLitteralAnnonce(QByteArrayView ligne)
{
    qsizetype fin = ligne.size();
    while (fin > 0 && (ligne[fin - 1] == ' ' || ligne[fin - 1] == '\t')) {
        --fin;
    }
    // Three bytes are the least for "{", one digit and "}"; "{}" fails below because no digit lies
    // between the braces.
    if (fin < 3 || ligne[fin - 1] != '}') {
        return std::nullopt;
    }
    qsizetype debut = fin - 1;
    while (debut > 0 && ligne[debut - 1] >= '0' && ligne[debut - 1] <= '9') {
        --debut;
    }
    if (debut == fin - 1 || debut == 0 || ligne[debut - 1] != '{') {
        return std::nullopt;
    }
    qint64 n = 0;
    for (qsizetype i = debut; i < fin - 1; ++i) {
        if (n > (std::numeric_limits<qint64>::max() - 9) / 10) {
            return std::numeric_limits<qint64>::max(); // past any cap: everything after it is data
        }
        n = n * 10 + (ligne[i] - '0');
    }
    return n;
}
} // namespace

LectureReponseIMAP::LectureReponseIMAP(QByteArray tag)
    : m_tag(std::move(tag) + ' ')
{ }

LectureReponseIMAP::Etat LectureReponseIMAP::ajouter(QByteArrayView chunk)
{
    m_octets.append(chunk);
    if (m_etat != Etat::enCours) {
        return m_etat;
    }
    const QByteArrayView octets(m_octets);
    while (m_etat == Etat::enCours) {
        // A literal may straddle chunks: the part that has arrived is passed over, and later calls
        // count down the rest.
        if (m_litteral > 0) {
            const qint64 pris = std::min<qint64>(m_litteral, octets.size() - m_position);
            m_position += pris;
            m_litteral -= pris;
            if (m_litteral > 0) {
                break;
            }
        }
        // A line that spans many chunks is scanned once: the next chunk goes on where this one stopped.
        qsizetype i = std::max(m_position, m_parcouru);
        int longueur = 0;
        while (i < octets.size() && (longueur = octetsIMAP::finDeLigne(octets, i)) == 0) {
            ++i;
        }
        // On -1, i is the first byte of a partial line end, so m_parcouru makes the next call test
        // that byte again.
        if (i >= octets.size() || longueur < 0) {
            m_parcouru = i;
            break; // the line's end has not arrived
        }
        m_prochainLitteral = 0;
        examiner(m_position, i);
        // A tagged line sets m_etat and ends the loop; bytes after it are kept but never examined.
        m_position = i + longueur;
        m_litteral = m_prochainLitteral;
    }
    // The cap is checked after the scan, so a tagged line in the chunk that crosses plafond still
    // decides.
    if (m_etat == Etat::enCours && m_octets.size() > plafond) {
        m_etat = Etat::tropLong;
    }
    return m_etat;
}

void LectureReponseIMAP::examiner(qsizetype debut, qsizetype fin)
{
    const QByteArrayView ligne = QByteArrayView(m_octets).sliced(debut, fin - debut);
    qsizetype i = 0;
    while (i < ligne.size()) {
        const int blanc = octetsIMAP::espace(ligne, i);
        if (blanc == 0) {
            break;
        }
        i += blanc;
    }
    // The tag is matched on raw bytes after any leading blanks; the line is decoded and trimmed
    // only once it matches.
    if (ligne.sliced(i).startsWith(m_tag)) {
        const QString texte = text::trimmingWhiteSpaceAndLineBreaks(utf8::decodeLeniently(ligne.sliced(i)));
        const QString reste = texte.mid(m_tag.size());
        if (reste.startsWith(QLatin1String("OK"))) {
            m_etat = Etat::ok;
        } else {
            m_etat = Etat::refus;
            m_refus = reste;
        }
        return;
    }
    if (const std::optional<qint64> n = imapLitteralAnnonce(ligne)) {
        m_prochainLitteral = *n;
    }
}
