/*
 * Checks the desktop-entry writer and the default-application editor. desktopEntryText builds the
 * whole entry text. It quotes the program path in Exec so that no character in it splits or
 * expands the command. It refuses a relative program and any line break in a field.
 * withDefaultApplication sets one MIME key in the [Default Applications] group of an existing text
 * and keeps every other line as it was.
 */
#include "platform/workspace/DesktopEntry.h"

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

TEST(DesktopEntry, TheProgramIsQuotedSoThatNoCharacterSplitsOrExpandsIt)
{
    workspace::DesktopEntry entry;
    entry.name = u"Varnetholm"_s;
    entry.program = u"/opt/My Apps/a\"b$c`d%e\\f/varnetholm"_s;
    entry.takesUrl = true;
    entry.mimeTypes = {u"x-scheme-handler/com.example.app"_s};
    entry.noDisplay = true;
    const Result<QByteArray> text = workspace::desktopEntryText(entry);
    ASSERT_TRUE(text.ok()) << text.errorMessage().toStdString();
    EXPECT_EQ(*text,
              "[Desktop Entry]\nType=Application\nVersion=1.5\nName=Varnetholm\n"
              "Exec=\"/opt/My Apps/a\\\\\"b\\\\$c\\\\`d%%e\\\\\\\\f/varnetholm\" %u\n"
              "MimeType=x-scheme-handler/com.example.app;\nNoDisplay=true\nTerminal=false\n");

    const struct
    {
        const char* name;
        QString program;
        QString entryName;
    } refused[] = {
        {"relative program", u"bin/varnetholm"_s, u"Varnetholm"_s},
        {"line break in the program", u"/bin/x\nExec=/bin/evil"_s, u"Varnetholm"_s},
        {"line break in the name", u"/bin/varnetholm"_s, u"V\nExec=/bin/evil"_s},
    };
    // Both fields are set on every row, so each row is refused for its own field alone.
    for (const auto& row : refused) {
        entry.program = row.program;
        entry.name = row.entryName;
        EXPECT_FALSE(workspace::desktopEntryText(entry).ok()) << row.name;
    }
}

// Each row gives the text before and the text expected after setting the key. With no file, a new
// group is written. When only other groups exist, a blank line and a new group are appended. A key
// written with spaces around "=" is still found and replaced in place, with comments kept. A new
// key goes after the last line of its group, before the blank line. A key that only starts with
// the same text is left as it is and does not count as a match.
TEST(DesktopEntry, TheDefaultApplicationLineIsSetAndEveryOtherLineKept)
{
    const QString mime = u"x-scheme-handler/com.example.app"_s;
    const QString app = u"app.desktop"_s;
    const struct
    {
        const char* name;
        QByteArray before;
        QByteArray after;
    } cases[] = {
        {"no file", "", "[Default Applications]\nx-scheme-handler/com.example.app=app.desktop;\n"},
        {"other groups only",
         "[Added Associations]\ntext/plain=kate.desktop;",
         "[Added Associations]\ntext/plain=kate.desktop;\n\n[Default Applications]\n"
         "x-scheme-handler/com.example.app=app.desktop;\n"},
        {"key replaced",
         "# mine\n[Default Applications]\ntext/html=firefox.desktop\nx-scheme-handler/com.example.app = old.desktop;\n"
         "[Added Associations]\nimage/png=gimp.desktop;\n",
         "# mine\n[Default Applications]\ntext/html=firefox.desktop\nx-scheme-handler/com.example.app=app.desktop;\n"
         "[Added Associations]\nimage/png=gimp.desktop;\n"},
        {"key added at the end of its group",
         "[Default Applications]\ntext/html=firefox.desktop\n\n[Added Associations]\nimage/png=gimp.desktop;\n",
         "[Default Applications]\ntext/html=firefox.desktop\nx-scheme-handler/com.example.app=app.desktop;\n\n"
         "[Added Associations]\nimage/png=gimp.desktop;\n"},
        {"a longer key is another key",
         "[Default Applications]\nx-scheme-handler/com.example.app2=other.desktop\n",
         "[Default Applications]\nx-scheme-handler/com.example.app2=other.desktop\n"
         "x-scheme-handler/com.example.app=app.desktop;\n"},
    };
    for (const auto& row : cases) {
        EXPECT_EQ(workspace::withDefaultApplication(row.before, mime, app), row.after) << row.name;
    }
}
