/*
 * Exercises the static text helpers of IMAPClient. They decode RFC 2047 encoded words, read mail
 * dates, turn FETCH header responses into MessageMail rows, pick a body literal or the UIDs out of
 * a response, clean bodies for reading and read folder names from LIST lines. Each test builds
 * server text or header strings by hand and compares the helper's result with the expected value.
 * The table-driven tests wrap each case in SCOPED_TRACE so a failure names its input. The helpers
 * below build accented strings, UTC dates and one FETCH part whose literal size is computed from
 * its block.
 */
#include "fakes/QtPrinters.h"
#include "mailbox/IMAPClient.h"

#include <QTimeZone>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace
{
// Builds a QString from a UTF-16 literal, so expected texts with accents or emoji are given as
// exact code points.
QString s(const char16_t* texte)
{
    return QString::fromUtf16(texte);
}

// Every expected date is given in UTC, so the offset in a Date header must already be applied. For
// example, 08:15:00 +0200 is expected as 06:15:00.
QDateTime utc(int annee, int mois, int jour, int heure, int minute, int seconde)
{
    return QDateTime(QDate(annee, mois, jour), QTime(heure, minute, seconde), QTimeZone::utc());
}

// One FETCH response part: FLAGS, the UID (the number plus 100), then the header block as a literal of its
// exact byte size.
QByteArray partie(int seq, const QByteArray& drapeaux, const QByteArray& bloc)
{
    // The literal size is bloc.size() in bytes, so raw UTF-8 or invalid bytes in a block still
    // give the count the parser must consume. For example, "Subject: S\r\n\r\n" gives {14}.
    return "* " + QByteArray::number(seq) + " FETCH (FLAGS (" + drapeaux + ") UID " + QByteArray::number(seq + 100)
           + " BODY[HEADER.FIELDS (SUBJECT FROM DATE)] {" + QByteArray::number(bloc.size()) + "}\r\n" + bloc + ")\r\n";
}
} // namespace

// Covers both encodings with case-insensitive charset and encoding letters, and the white space
// between adjacent words. It also covers the charset fallback, malformed payloads that make the
// whole result empty, and text that only looks like the start of a word.
TEST(IMAPClientTextes, EncodedWordsDecodeByCharsetAndEncoding)
{
    const std::pair<QString, QString> cas[] = {
        {u"=?UTF-8?B?w4l0w6k=?="_s, s(u"Été")},
        {u"=?utf-8?q?=C3=89t=c3=a9?="_s, s(u"Été")},
        {u"=?UTF-8?B?UsOpdW5pb24gw6AgMTBo?="_s, s(u"Réunion à 10h")},
        {u"=?UTF-8?Q?R=C3=A9union_=C3=A0_10h?="_s, s(u"Réunion à 10h")},
        {u"=?UTF-8?Q?a?= =?UTF-8?Q?b?="_s, u"ab"_s},        // one space between words goes
        {u"=?UTF-8?Q?a?=  =?UTF-8?Q?b?="_s, u"a  b"_s},     // more stays
        {u"Re: =?UTF-8?B?w4l0w6k=?= !"_s, s(u"Re: Été !")}, // text around stays
        {u"=?ISO-8859-15?Q?caf=E9?="_s, s(u"café")},        // any 8859 is read as Latin-1
        {u"=?windows-1252?Q?caf=E9?="_s, s(u"caf\uFFFD")},  // others as UTF-8
        {u"=?UTF-8?B?w4l0w6k?="_s, QString()},              // unpadded Base64: no bytes
        {u"=?UTF-8?B?w4l0w6k*?="_s, QString()},             // outside the alphabet
        {u"=?UTF-8?Q?a=zz=4?="_s, u"a=zz=4"_s},             // "=" without two hex digits stays
        {u"Plain subject"_s, u"Plain subject"_s},
        // What a word decodes to is text: an encoded word inside it stays as it is.
        {u"=?UTF-8?B?PT9VVEYtOD9RP2M9QzM9QTc/PQ==?="_s, u"=?UTF-8?Q?c=C3=A7?="_s},
        {u"=?x =?UTF-8?Q?a?="_s, u"=?x a"_s},                          // a start that is no word, then a word
        {u"=?=?UTF-8?Q?a?="_s, u"=?a"_s},                              // the word starts at the second "=?"
        {u"=?UTF-8?Q?a?==?UTF-8?Q?b?="_s, u"ab"_s},                    // adjacent words
        {u"=?UTF-8?Q?a?= x =?UTF-8?Q?b?="_s, u"a x b"_s},              // text between words stays
        {u"=?UTF-8?X?a?= =?UTF-8?Q?"_s, u"=?UTF-8?X?a?==?UTF-8?Q?"_s}, // no word at all
        {u"=??Q?a?="_s, u"=??Q?a?="_s},                                // an empty charset is none
    };
    for (const auto& [valeur, attendu] : cas) {
        SCOPED_TRACE(valeur.toStdString());
        EXPECT_EQ(IMAPClient::decoder2047(valeur), attendu);
    }
}

// Dates with or without the weekday are read, and so are dates followed by a parenthesised zone
// comment. ISO 8601, a time without seconds, other trailing text or an empty string give nullopt.
// The -0500 case crosses midnight: 23:59:59 on the 13th becomes 04:59:59 on the 14th in UTC.
TEST(IMAPClientTextes, DatesAreReadInTheTwoMailFormsOnly)
{
    const std::pair<QString, std::optional<QDateTime>> cas[] = {
        {u"Tue, 3 Jun 2025 08:15:00 +0200 (CEST)"_s, utc(2025, 6, 3, 6, 15, 0)},
        {u"Tue, 3 Jun 2025 08:15:00 +0200"_s, utc(2025, 6, 3, 6, 15, 0)},
        {u"3 Jun 2025 08:15:00 -0000"_s, utc(2025, 6, 3, 8, 15, 0)},
        {u"Fri, 13 Dec 2024 23:59:59 -0500"_s, utc(2024, 12, 14, 4, 59, 59)},
        {u"2025-06-03T08:15:00Z"_s, std::nullopt},
        {u"Tue, 3 Jun 2025 08:15 +0200"_s, std::nullopt},
        {u"Tue, 3 Jun 2025 08:15:00 +0200 trailing"_s, std::nullopt},
        {QString(), std::nullopt},
    };
    for (const auto& [valeur, attendu] : cas) {
        SCOPED_TRACE(valeur.toStdString());
        EXPECT_EQ(IMAPClient::dateDe(valeur), attendu);
    }
}

TEST(IMAPClientTextes, HeadersAreReadFromFlagsAndLiteralsNewestFirstUndatedLast)
{
    // Part 1 has no Date and a Subject folded over two lines, and part 2 has no Subject. Parts 2
    // and 4 carry the same date. Seq 5 has UID and FLAGS but no header literal, and the tagged OK
    // line ends the response.
    const QByteArray reponse =
        partie(1, "\\seen", "Subject: =?UTF-8?Q?a?=\r\n =?UTF-8?Q?b?=\r\nFrom: Ana <ana@example.test>\r\n\r\n")
        + partie(2, "", "From: =?UTF-8?B?w4l0w6k=?= <e@example.test>\r\nDate: Tue, 3 Jun 2025 08:15:00 +0200\r\n\r\n")
        + partie(3, "\\Answered \\Seen", "Subject: Old\r\nDate: 1 Jan 2024 10:00:00 +0000\r\n\r\n")
        + partie(4, "", "Subject: Twin\r\nDate: Tue, 3 Jun 2025 08:15:00 +0200\r\n\r\n")
        + "* 5 FETCH (UID 9 FLAGS ())\r\n" // no header literal: no row
        + "A3 OK FETCH completed\r\n";
    // The mailbox address passed here is copied into each row's adresse field.
    const QList<MessageMail> messages = IMAPClient::analyserEntetes(reponse, u"box@example.test"_s);
    // Four rows, because the FETCH line for seq 5 carries no header block.
    ASSERT_EQ(messages.size(), 4);
    // Newest first; the twins keep their order; the undated one last.
    EXPECT_EQ(messages[0].seq, 2);
    EXPECT_EQ(messages[1].seq, 4);
    EXPECT_EQ(messages[2].seq, 3);
    EXPECT_EQ(messages[3].seq, 1);

    EXPECT_EQ(messages[0].de, s(u"Été <e@example.test>"));
    // A block without a Subject header gets the "(sans objet)" placeholder.
    EXPECT_EQ(messages[0].sujet, u"(sans objet)"_s);
    EXPECT_EQ(messages[0].date, utc(2025, 6, 3, 6, 15, 0));
    // Part 2 has an empty flag list, so it counts as unread.
    EXPECT_FALSE(messages[0].lu);
    // partie gives each part a UID of seq plus 100, so seq 2 yields 102.
    EXPECT_EQ(messages[0].uid, 102);
    EXPECT_EQ(messages[0].id(), u"box@example.test#0.102"_s); // the session sets the UIDVALIDITY
    EXPECT_EQ(messages[2].sujet, u"Old"_s);
    EXPECT_TRUE(messages[2].lu);
    EXPECT_EQ(messages[3].sujet, u"ab"_s); // folded between two encoded words
    EXPECT_EQ(messages[3].de, u"Ana <ana@example.test>"_s);
    EXPECT_EQ(messages[3].date, std::nullopt);
    EXPECT_TRUE(messages[3].lu); // \seen in lower case
    for (const MessageMail& message : messages) {
        EXPECT_EQ(message.adresse, u"box@example.test"_s);
    }
}

// Only each literal's declared byte count delimits its block. Seq 8's block holds a line shaped
// like a FETCH response with a {0} literal, and it must stay inside that block. Seq 9 holds the
// byte 0xff, which is not valid UTF-8.
TEST(IMAPClientTextes, AHeaderBlockEndsAfterItsDeclaredBytesAndItsContentIsNeverTakenForAnotherHeader)
{
    // A raw UTF-8 Subject (two bytes per accented letter), then one that spells a FETCH line of its own.
    const QByteArray reponse = partie(7, "", "Subject: \xc3\x89t\xc3\xa9 \xc3\xa0 Paris\r\n\r\n")
                               + partie(8, "", "Subject: x\r\n* 99 FETCH (FLAGS () {0}\r\n\r\n")
                               + partie(9, "", QByteArray("Subject: \xff raw\r\n\r\n")) + "A3 OK done\r\n";
    const QList<MessageMail> messages = IMAPClient::analyserEntetes(reponse, u"a@b.test"_s);
    ASSERT_EQ(messages.size(), 3);
    EXPECT_EQ(messages[0].seq, 7);
    // The raw UTF-8 bytes of seq 7 are read as UTF-8, not as Latin-1.
    EXPECT_EQ(messages[0].sujet, s(u"Été à Paris"));
    EXPECT_EQ(messages[1].seq, 8);
    // The line shaped like a FETCH response after the Subject line adds neither subject text nor a
    // row for 99, which is why exactly three rows come back.
    EXPECT_EQ(messages[1].sujet, u"x"_s);
    EXPECT_EQ(messages[2].seq, 9);
    EXPECT_EQ(messages[2].sujet, s(u"\uFFFD raw")); // an invalid byte counts as the one byte it is
}

// Covers the optional sequence range and the row rules. A row needs both a UID item and a FLAGS
// item, and its items may come before or after the literal. A number seen twice keeps its first
// row.
TEST(IMAPClientTextes, OnlyRowsOfTheRangeWithAUidCountOncePerNumber)
{
    const QByteArray bloc = "Subject: S\r\n\r\n";
    // The BODY item plus literal size, reused to build lines whose items come in another order
    // than partie's.
    const QByteArray litteral =
        " BODY[HEADER.FIELDS (SUBJECT FROM DATE)] {" + QByteArray::number(bloc.size()) + "}\r\n";
    const QByteArray reponse = partie(4, "", bloc)                                               // before the range
                               + partie(5, "", bloc)                                             // kept
                               + "* 6 FETCH (UID 206 FLAGS (\\Seen)" + litteral + bloc + ")\r\n" // UID first: kept
                               + partie(5, "\\Seen", bloc)                                  // the same number again
                               + "* 7 FETCH (FLAGS ()" + litteral + bloc + ")\r\n"          // no UID: dropped
                               + "* 8 FETCH (UID 208" + litteral + bloc + ")\r\n"           // no flags: dropped
                               + "* 9 FETCH (FLAGS () XUID 209" + litteral + bloc + ")\r\n" // no UID item
                               + partie(12, "", bloc)                                       // after the range
                               + "* 10 FETCH (UID 210 FLAGS ())\r\n"                        // no literal on its line
                               + "* 11 FETCH (BODY[HEADER.FIELDS (SUBJECT FROM DATE)] {"
                               + QByteArray::number(bloc.size()) + "}\r\n" + bloc
                               + " UID 211 FLAGS (\\Seen))\r\n" // items after the literal
                               + "A5 OK done\r\n";
    // The bounds are inclusive: 5 and 11 are kept, while 4 and 12 are dropped even though they
    // carry full headers.
    const QList<MessageMail> messages = IMAPClient::analyserEntetes(reponse, u"a@b.test"_s, 5, 11);
    ASSERT_EQ(messages.size(), 3);
    EXPECT_EQ(messages[0].seq, 5);
    EXPECT_EQ(messages[0].uid, 105);
    EXPECT_FALSE(messages[0].lu) << "the first row of a number counts";
    EXPECT_EQ(messages[1].seq, 6);
    EXPECT_EQ(messages[1].uid, 206);
    EXPECT_TRUE(messages[1].lu);
    EXPECT_EQ(messages[2].seq, 11);
    EXPECT_EQ(messages[2].uid, 211);
    EXPECT_TRUE(messages[2].lu);
    EXPECT_EQ(messages[2].sujet, u"S"_s);
}

// With a UID, corpsDeReponse returns the literal of the row carrying that UID. That row with NIL
// gives an empty QString, and no such row gives nullopt. Rows of other messages never supply the
// body, even when they come first or carry a different UID.
TEST(IMAPClientTextes, TheBodyOfAUidIsTheLiteralOfItsOwnRow)
{
    const struct
    {
        const char* name;
        QString reponse;
        std::optional<QString> attendu;
    } cas[] = {
        {"its row", u"* 3 FETCH (UID 7 BODY[TEXT] {7}\r\nHello\r\n\r\n)\r\nA4 OK done\r\n"_s, u"Hello"_s},
        {"after another message's flags",
         u"* 1 FETCH (UID 5 FLAGS (\\Seen))\r\n* 3 FETCH (BODY[TEXT] {4}\r\nAh\r\n UID 7)\r\nA4 OK\r\n"_s,
         u"Ah"_s},
        {"no literal", u"* 3 FETCH (UID 7 BODY[TEXT] NIL)\r\nA4 OK done\r\n"_s, QString()},
        {"gone: no row", u"A4 OK No messages found\r\n"_s, std::nullopt},
        {"another UID only", u"* 3 FETCH (UID 70 BODY[TEXT] {4}\r\nNon\r\n)\r\nA4 OK\r\n"_s, std::nullopt},
        {"flags of another message", u"* 2 FETCH (FLAGS (\\Seen) UID 8)\r\nA4 OK\r\n"_s, std::nullopt},
    };
    for (const auto& c : cas) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(IMAPClient::corpsDeReponse(c.reponse, 7), c.attendu);
    }
    // Only UID items of FETCH lines count, so SEARCH lines and the XUID item add nothing. The
    // result is compared as a set, so order does not matter.
    EXPECT_EQ(IMAPClient::uidsDeReponse(u"* 1 FETCH (UID 5)\r\n* 2 FETCH (FLAGS () UID 9)\r\n* SEARCH 4\r\n"
                                        u"* 3 FETCH (XUID 6)\r\nA1 OK\r\n"_s),
              (QSet<qint64>{5, 9}));
}

// nettoyerCorps decodes quoted-printable escapes only when they form UTF-8 and joins soft breaks
// after CRLF or LF. It drops HTML tags together with style contents and decodes entities. It trims
// lines and keeps at most one empty line between paragraphs, then cuts to 8000 characters.
TEST(IMAPClientTextes, BodiesAreCleanedForReading)
{
    // The thumb and skin tone take four UTF-16 units. After 7999 'a' they end at unit 8003, past
    // the 8000 cap, yet they are kept whole and only "bbb" is cut.
    const QString pouce = s(u"\U0001F44D\U0001F3FD"); // one character of two code points
    const std::pair<QString, QString> cas[] = {
        {u"caf=C3=A9 ok"_s, s(u"café ok")},
        {u"caf=E9 reste"_s, u"caf=E9 reste"_s}, // Latin-1 escapes alone are not decoded
        {u"une ligne lon=\r\ngue=\nment"_s, u"une ligne longuement"_s},
        {u"<html><style>p { color: red; }</style><p>Bonjour</p>\r\n\r\n\r\n\r\n<div>a&nbsp;b &amp;lt; &quot;c&quot;</div></html>"_s,
         u"Bonjour\n\na b < \"c\""_s},
        {u"\r\n  a  \r\n\r\n\r\n\tb\t\r\n\r\n"_s, u"a\n\nb"_s},
        {QString(7999, u'a') + pouce + u"bbb"_s, QString(7999, u'a') + pouce},
        {QString(10000, u'z'), QString(8000, u'z')},
    };
    for (const auto& [brut, attendu] : cas) {
        SCOPED_TRACE(brut.left(60).toStdString());
        EXPECT_EQ(IMAPClient::nettoyerCorps(brut), attendu);
    }
}

// Cleaning runs on the whole input before the 8000-character cut. Soft breaks, CRLF, HTML
// detection and the trailing blank trim therefore all see the full text. In the second case, the
// <html> at the very end is what makes the leading <b> tags get stripped.
TEST(IMAPClientTextes, ALongBodyIsCleanedWholeBeforeItsFirstCharactersAreKept)
{
    const auto repete = [](const QString& motif, int fois) {
        return motif.repeated(fois);
    };
    // What ends a long body still decides how its beginning is cleaned; the blank end is trimmed away.
    const std::pair<QString, QString> cas[] = {
        {repete(u"abcd\r\n"_s, 5000), repete(u"abcd\n"_s, 5000).left(8000)},
        {u"<b>caf=C3=A9</b>\r\n"_s + repete(u"y\r\n"_s, 6000) + u"<html>"_s,
         (s(u"café\n") + repete(u"y\n"_s, 6000)).left(8000)},
        {u"lon=\r\ngue\r\n"_s + repete(u"y\r\n"_s, 6000), (u"longue\n"_s + repete(u"y\n"_s, 6000)).left(8000)},
        {QString(7999, u'a') + u"\r\nb"_s + repete(u"\r\n   "_s, 9000), QString(7999, u'a') + u"\n"_s},
        {QString(8000, u'a') + repete(u" \r\n\t"_s, 9000) + u"x"_s, QString(8000, u'a')},
    };
    for (const auto& [brut, attendu] : cas) {
        SCOPED_TRACE(brut.left(40).toStdString());
        EXPECT_EQ(IMAPClient::nettoyerCorps(brut), attendu);
    }
}

// Without a UID, corpsDeReponse takes the first literal of the response. NIL or a quoted string
// gives an empty string. An LF-only line end after the size is accepted, and the literal may end
// the response.
TEST(IMAPClientTextes, TheBodyIsTheLiteralOfTheResponseOrNothing)
{
    const std::pair<QString, QString> cas[] = {
        {u"* 1 FETCH (BODY[TEXT] {7}\r\nHello\r\n\r\n)\r\nA4 OK done\r\n"_s, u"Hello"_s},
        {u"* 1 FETCH (BODY[TEXT] NIL)\r\nA4 OK done\r\n"_s, QString()},
        {u"* 1 FETCH (BODY[TEXT] \"quoted\")\r\nA4 OK done\r\n"_s, QString()},
        {u"* 1 FETCH (BODY[TEXT] {5}\nHello"_s, u"Hello"_s},
    };
    for (const auto& [reponse, attendu] : cas) {
        SCOPED_TRACE(reponse.toStdString());
        EXPECT_EQ(IMAPClient::corpsDeReponse(reponse), attendu);
    }
}

// nomDeLigneLIST takes the name after the flag list and the delimiter. The delimiter may be quoted
// or NIL in either case, and the name may be quoted, with its spaces kept, or a bare atom. A line
// with no name, an unterminated quote or no flag list gives nullopt.
TEST(IMAPClientTextes, FolderNamesAreReadFromListLines)
{
    const std::pair<QString, std::optional<QString>> cas[] = {
        {uR"(* LIST (\HasNoChildren \Trash) "/" "Trash")"_s, u"Trash"_s},
        {uR"(* LIST (\HasNoChildren \Trash) NIL Trash)"_s, u"Trash"_s},
        {uR"(* LIST (\HasNoChildren \Trash) nil "Trash")"_s, u"Trash"_s},
        {uR"(* LIST (\HasNoChildren) "." "Deleted Messages")"_s, u"Deleted Messages"_s},
        {uR"(* LIST (\HasNoChildren) "." INBOX.Junk)"_s, u"INBOX.Junk"_s},
        {uR"(* LIST (\Noselect) "/")"_s, std::nullopt},
        {uR"(* LIST (\Noselect) ")"_s, std::nullopt},
        {uR"(* LIST "/" Trash)"_s, std::nullopt},
    };
    for (const auto& [ligne, attendu] : cas) {
        SCOPED_TRACE(ligne.toStdString());
        EXPECT_EQ(IMAPClient::nomDeLigneLIST(ligne), attendu);
    }
}
