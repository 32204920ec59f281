#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>

// Reads one tagged IMAP response as its chunks arrive. Each chunk is scanned once, as bytes: a line is
// examined when its line end has arrived (LF, CR, CR LF, vertical tab, form feed, NEL, U+2028, U+2029); the
// first line that begins with the tag and a space, once trimmed, decides. A line that announces a literal
// ("{n}" at its end) is followed by n bytes of data that are not examined: a message's header or body line
// that starts with the tag can neither end nor fail the command.
class LectureReponseIMAP
{
public:
    enum class Etat {
        enCours,  // more bytes are needed
        ok,       // the tagged line says OK
        refus,    // the tagged line says anything else: see refus()
        tropLong, // past plafond bytes without the tagged line
    };

    /// A response past this many bytes without its tagged line is given up.
    static constexpr qsizetype plafond = 16 * 1024 * 1024;

    explicit LectureReponseIMAP(QByteArray tag);

    /// Appends a chunk and scans what it completes; the state after it. Once decided, further chunks are kept
    /// but change nothing.
    Etat ajouter(QByteArrayView chunk);

    Etat etat() const
    {
        return m_etat;
    }
    /// Every byte received, the tagged line and anything after it included.
    const QByteArray& octets() const
    {
        return m_octets;
    }
    /// For Etat::refus: the tagged line after its tag and space, as the server wrote it.
    const QString& refus() const
    {
        return m_refus;
    }

private:
    void examiner(qsizetype debut, qsizetype fin);

    QByteArray m_tag; // the tag and one space
    QByteArray m_octets;
    qsizetype m_position = 0;      // start of the next line to examine
    qsizetype m_parcouru = 0;      // bytes before this hold no line end of that line
    qint64 m_litteral = 0;         // bytes of an announced literal still to pass over
    qint64 m_prochainLitteral = 0; // announced by the line just examined
    Etat m_etat = Etat::enCours;
    QString m_refus;
};

namespace octetsIMAP
{
/// The length of the line end starting at `i` (1 to 3), 0 when none starts there, -1 when the bytes end
/// too soon to tell (a CR that may be followed by LF, the first bytes of NEL, U+2028 or U+2029).
int finDeLigne(QByteArrayView octets, qsizetype i);
/// The length of the white space character (tab or a Unicode space separator) starting at `i`, or 0.
int espace(QByteArrayView octets, qsizetype i);
} // namespace octetsIMAP
