/*
 * Tests LectureReponseIMAP, which is fed a response chunk by chunk for one command tag. After each
 * chunk, ajouter reports whether the response is still going, accepted, refused or too long. The
 * table checks which line decides: it must start with the exact tag, lie outside every literal and
 * have its line end complete. It also checks that every byte fed stays available from octets() and
 * that the refusal text can be read back. Two more tests check the 16 MiB cap.
 */
#include "mailbox/LectureReponseIMAP.h"

#include <gtest/gtest.h>
#include <string>

namespace
{
// Each case feeds morceaux in order to a fresh reader and expects etats element by element. refus
// is the text expected from refus() once done, empty unless refused.
struct CasLecture
{
    const char* nom;
    QByteArray tag;
    QList<QByteArray> morceaux;
    // The state after each chunk.
    QList<LectureReponseIMAP::Etat> etats;
    QString refus = {};
};

using E = LectureReponseIMAP::Etat;
} // namespace

// "A10" does not match A1, and leading spaces, tabs and NBSP are skipped. Only upper-case OK
// accepts, and trailing spaces are cut from the refusal. A line may end with CR, LF, VT, NEL or
// U+2028, even with their bytes split across chunks. The literal {14} holds exactly "A3 NO
// forged\r\n", and {26} spans "A3 OK cut", " here\r\n" and "A3 BAD x\r\n".
TEST(LectureReponseIMAP, TheFirstTaggedLineOutsideLiteralsDecidesOnceItsLineEndHasArrived)
{
    const CasLecture cas[] = {
        {"ok", "A1", {"A1 OK done\r\n"}, {E::ok}},
        {"untagged lines first", "A2", {"* 3 EXISTS\r\n* OK x\r\nA2 OK SELECT\r\n"}, {E::ok}},
        {"split tagged line", "A3", {"* 1 FETCH\r\nA3 O", "K don", "e\r\n"}, {E::enCours, E::enCours, E::ok}},
        {"CR waits for a possible LF", "A1", {"A1 OK done\r", "\n"}, {E::enCours, E::ok}},
        {"no with reason",
         "A1",
         {"A1 NO [AUTHENTICATIONFAILED] Authentication failed.\r\n"},
         {E::refus},
         "NO [AUTHENTICATIONFAILED] Authentication failed."},
        {"lower-case ok fails", "A1", {"A1 ok fine  \r\n"}, {E::refus}, "ok fine"},
        {"A10 is not A1", "A1", {"A10 OK other\r\n", "A1 OK mine\r\n"}, {E::enCours, E::ok}},
        {"leading white space", "A4", {" \t\u00a0A4 BAD what\r\n"}, {E::refus}, "BAD what"},
        {"other line ends",
         "A5",
         {"* x\x0b"
          "A5 OK\xe2\x80\xa8"},
         {E::ok}},
        {"NEL split", "A5", {"A5 OK\xc2", "\x85"}, {E::enCours, E::ok}},
        {"U+2028 split twice", "A5", {"A5 OK\xe2", "\x80", "\xa8"}, {E::enCours, E::enCours, E::ok}},
        {"a line over several chunks, then the tagged one",
         "A1",
         {"* OK lo", "ng line", " A1 OK not at the start\r", "\nA1", " OK\r\n"},
         {E::enCours, E::enCours, E::enCours, E::enCours, E::ok}},
        {"tag inside a literal is data",
         "A3",
         {"* 1 FETCH (BODY[TEXT] {14}\r\nA3 NO forged\r\n)\r\n", "A3 OK FETCH done\r\n"},
         {E::enCours, E::ok}},
        {"literal split over chunks",
         "A3",
         {"* 1 FETCH (BODY[TEXT] {26}\r\nA3 OK cut", " here\r\nA3 BAD x\r\n", ")\r\nA3 OK real\r\n"},
         {E::enCours, E::enCours, E::ok}},
        {"literal then its close on the same line", "A2", {"* 2 FETCH (BODY[] {3}\r\nabc)\r\nA2 OK\r\n"}, {E::ok}},
        {"empty literal", "A2", {"* 2 FETCH (BODY[] {0}\r\n)\r\nA2 NO gone\r\n"}, {E::refus}, "NO gone"},
    };
    for (const CasLecture& c : cas) {
        SCOPED_TRACE(c.nom);
        LectureReponseIMAP lecture(c.tag);
        ASSERT_EQ(c.morceaux.size(), c.etats.size());
        QByteArray tout;
        for (qsizetype i = 0; i < c.morceaux.size(); ++i) {
            tout += c.morceaux[i];
            EXPECT_EQ(lecture.ajouter(c.morceaux[i]), c.etats[i]) << "after chunk " << i;
        }
        // octets() keeps every chunk as fed, including those after the deciding line.
        EXPECT_EQ(lecture.octets(), tout);
        EXPECT_EQ(lecture.refus(), c.refus);
    }
}

TEST(LectureReponseIMAP, AResponsePastSixteenMebibytesWithoutItsTaggedLineIsTooLong)
{
    LectureReponseIMAP lecture("A1");
    const QByteArray ligne = QByteArray(1023, 'x') + '\n';
    // 16 × 1024 lines of 1024 bytes make 16,777,216 bytes, which the next assertion ties to
    // plafond.
    for (int i = 0; i < 16 * 1024; ++i) {
        ASSERT_EQ(lecture.ajouter(ligne), E::enCours);
    }
    // Exactly 16 MiB is still read further; one byte more is not.
    EXPECT_EQ(lecture.octets().size(), LectureReponseIMAP::plafond);
    EXPECT_EQ(lecture.ajouter("y"), E::tropLong);
}

TEST(LectureReponseIMAP, ATaggedLineInTheLastChunkWinsOverTheCap)
{
    // A single chunk goes past plafond, but it holds the tagged line, so it decides ok rather than
    // tropLong.
    LectureReponseIMAP lecture("A7");
    QByteArray gros(LectureReponseIMAP::plafond, 'z');
    gros += "\r\nA7 OK\r\n";
    EXPECT_EQ(lecture.ajouter(gros), E::ok);
}
