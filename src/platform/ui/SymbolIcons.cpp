/*
 * Maps symbol names to code points of an icon font and draws them with QPainter, so a widget can
 * ask for a symbol by name and get a glyph centred in a box. Lookups through glyph() read one
 * static hash built on first use. paint() either draws the glyph in the font that fontFamily()
 * loads once or, when the name has no entry, a dashed square with a question mark, so an unmapped
 * name still shows on screen. icon() and boxFor() build on paint(): the first renders a
 * transparent square pixmap, the second sizes a box from a text size.
 */
#include "platform/ui/SymbolIcons.h"

#include <QFont>
#include <QFontDatabase>
#include <QHash>
#include <QPainter>
#include <QPixmap>

namespace symbols
{
namespace
{
// Debian's fonts-materialdesignicons-webfont; the family is also found through fontconfig when installed.
constexpr const char* fontFile =
    "/usr/share/fonts/truetype/materialdesignicons-webfont/materialdesignicons-webfont.ttf";

// Builds the name-to-code-point hash once, on the first call, as a function-local static; C++ runs
// that initialisation once even if two threads arrive together, and every later call returns the
// same object. Several names share one code point (gearshape and gearshape.fill, cloud and
// cloud.fill, key and key.fill, among others), so the table only runs from name to glyph and
// cannot be read backwards. Keys match exactly: case, dots and suffixes such as ".fill" all count,
// so "GearShape.fill" finds nothing.
const QHash<QString, char32_t>& table()
{
    // Each value sits next to the glyph's name in the font, given in the trailing comment; nothing
    // here checks that the font holds a glyph at that code point, so a changed value must be
    // checked against that name.
    static const QHash<QString, char32_t> map{
        {QStringLiteral("exclamationmark.octagon.fill"), 0xF029},        // alert-octagon
        {QStringLiteral("exclamationmark.triangle.fill"), 0xF026},       // alert
        {QStringLiteral("externaldrive.badge.xmark"), 0xF2CA},           // harddisk
        {QStringLiteral("externaldrive.badge.exclamationmark"), 0xF2CA}, // harddisk
        {QStringLiteral("externaldrive.badge.timemachine"), 0xF06F},     // backup-restore
        {QStringLiteral("checkmark.circle.fill"), 0xF5E0},               // check-circle
        {QStringLiteral("arrow.down.circle.fill"), 0xF047},              // arrow-down-bold-circle
        {QStringLiteral("arrow.right.circle.fill"), 0xF056},             // arrow-right-bold-circle
        {QStringLiteral("arrow.up.forward.square"), 0xF3CC},             // open-in-new
        {QStringLiteral("gauge.with.needle"), 0xF4C5},                   // speedometer
        {QStringLiteral("speedometer"), 0xF29A},                         // gauge
        {QStringLiteral("square.grid.2x2"), 0xF56E},                     // view-dashboard
        {QStringLiteral("square.grid.2x2.fill"), 0xF03B},                // apps
        {QStringLiteral("globe"), 0xF59F},                               // web
        {QStringLiteral("app.badge"), 0xF03B},                           // apps
        {QStringLiteral("hammer.fill"), 0xF5B7},                         // wrench
        {QStringLiteral("lock.shield"), 0xF483},                         // security
        {QStringLiteral("lock.shield.fill"), 0xF483},                    // security
        {QStringLiteral("chart.xyaxis.line"), 0xF12A},                   // chart-line
        {QStringLiteral("chart.bar.xaxis"), 0xF129},                     // chart-histogram
        {QStringLiteral("chart.bar.fill"), 0xF128},                      // chart-bar
        {QStringLiteral("gearshape"), 0xF493},                           // settings
        {QStringLiteral("gearshape.fill"), 0xF493},                      // settings
        {QStringLiteral("gearshape.2.fill"), 0xF494},                    // settings-box
        {QStringLiteral("questionmark.circle.fill"), 0xF2D7},            // help-circle
        {QStringLiteral("questionmark.bubble"), 0xF186},                 // comment-question-outline
        {QStringLiteral("info.circle"), 0xF2FD},                         // information-outline
        {QStringLiteral("plus.circle"), 0xF419},                         // plus-circle-outline
        {QStringLiteral("chevron.down"), 0xF140},                        // chevron-down
        {QStringLiteral("chevron.right"), 0xF142},                       // chevron-right
        {QStringLiteral("sidebar.left"), 0xF35C},                        // menu: the drawer toggle of Material apps
        {QStringLiteral("sun.max.fill"), 0xF5A8},                        // white-balance-sunny
        {QStringLiteral("moon.fill"), 0xF594},                           // weather-night
        {QStringLiteral("trash"), 0xF1C0},                               // delete
        {QStringLiteral("magnifyingglass"), 0xF349},                     // magnify
        {QStringLiteral("magnifyingglass.circle.fill"), 0xF349},         // magnify
        {QStringLiteral("envelope.fill"), 0xF1EE},                       // email
        {QStringLiteral("envelope.badge"), 0xF5F0},                      // email-variant
        {QStringLiteral("tray.full.fill"), 0xF2FB},                      // inbox
        {QStringLiteral("tray.fill"), 0xF03C},                           // archive
        {QStringLiteral("person.fill"), 0xF004},                         // account
        {QStringLiteral("person.2.fill"), 0xF00E},                       // account-multiple
        {QStringLiteral("lifepreserver.fill"), 0xF2CE},                  // headset
        {QStringLiteral("cart.fill"), 0xF110},                           // cart
        {QStringLiteral("bag"), 0xF49A},                                 // shopping
        {QStringLiteral("storefront"), 0xF4DC},                          // store
        {QStringLiteral("percent"), 0xF3F0},                             // percent
        {QStringLiteral("dollarsign.circle"), 0xF1B3},                   // currency-usd
        {QStringLiteral("megaphone"), 0xF0E6},                           // bullhorn
        {QStringLiteral("tag"), 0xF4F9},                                 // tag
        {QStringLiteral("key"), 0xF306},                                 // key
        {QStringLiteral("key.fill"), 0xF306},                            // key
        {QStringLiteral("eye"), 0xF208},                                 // eye
        {QStringLiteral("eye.slash"), 0xF209},                           // eye-off
        {QStringLiteral("doc.on.doc"), 0xF18F},                          // content-copy
        {QStringLiteral("key.horizontal.fill"), 0xF30B},                 // key-variant
        {QStringLiteral("person.badge.key.fill"), 0xF00B},               // account-key
        {QStringLiteral("cylinder.split.1x2.fill"), 0xF1B8},             // database
        {QStringLiteral("lock.fill"), 0xF33E},                           // lock
        {QStringLiteral("lock.square"), 0xF341},                         // lock-outline
        {QStringLiteral("arrow.counterclockwise.circle"), 0xF2DA},       // history
        {QStringLiteral("checkmark.seal.fill"), 0xF47A},                 // seal
        {QStringLiteral("checkmark.shield"), 0xF565},                    // verified
        {QStringLiteral("checkerboard.shield"), 0xF13A},                 // checkerboard
        {QStringLiteral("brain.head.profile"), 0xF335},                  // lightbulb
        {QStringLiteral("sparkles"), 0xF068},                            // auto-fix
        {QStringLiteral("circle.hexagongrid.fill"), 0xF2D8},             // hexagon
        {QStringLiteral("asterisk"), 0xF382},                            // multiplication
        {QStringLiteral("wind"), 0xF59D},                                // weather-windy
        {QStringLiteral("cpu.fill"), 0xF61A},                            // chip
        {QStringLiteral("paintpalette.fill"), 0xF3D8},                   // palette
        {QStringLiteral("photo.artframe"), 0xF2F4},                      // image-filter-frames
        {QStringLiteral("list.bullet.rectangle"), 0xF279},               // format-list-bulleted
        {QStringLiteral("bubble.left.fill"), 0xF361},                    // message
        {QStringLiteral("bubble.left.and.bubble.right.fill"), 0xF28C},   // forum
        {QStringLiteral("camera.fill"), 0xF100},                         // camera
        {QStringLiteral("xmark.seal.fill"), 0xF159},                     // close-circle
        {QStringLiteral("briefcase.fill"), 0xF0D6},                      // briefcase
        {QStringLiteral("play.rectangle.fill"), 0xF5C3},                 // youtube-play
        {QStringLiteral("music.note"), 0xF387},                          // music-note
        {QStringLiteral("cloud"), 0xF15F},                               // cloud
        {QStringLiteral("cloud.fill"), 0xF15F},                          // cloud
        {QStringLiteral("network"), 0xF317},                             // lan
        {QStringLiteral("pin.fill"), 0xF403},                            // pin
        {QStringLiteral("at"), 0xF065},                                  // at
        {QStringLiteral("server.rack"), 0xF48B},                         // server
        {QStringLiteral("building.2.fill"), 0xF1D7},                     // domain
        {QStringLiteral("g.circle.fill"), 0xF2AD},                       // google
        {QStringLiteral("flame"), 0xF238},                               // fire
        {QStringLiteral("doc.text.fill"), 0xF219},                       // file-document
        {QStringLiteral("graduationcap.fill"), 0xF474},                  // school
        {QStringLiteral("apple.logo"), 0xF035},                          // apple
        {QStringLiteral("person.text.rectangle.fill"), 0xF5D2},          // account-card-details
        {QStringLiteral("safari.fill"), 0xF18B},                         // compass
        {QStringLiteral("safari"), 0xF18B},                              // compass
        {QStringLiteral("wrench.and.screwdriver"), 0xF5B7},              // wrench
        {QStringLiteral("arrow.clockwise"), 0xF450},                     // refresh
        {QStringLiteral("square.and.pencil"), 0xF3EB},                   // pencil
        {QStringLiteral("number"), 0xF423},                              // pound
        {QStringLiteral("arrow.triangle.branch"), 0xF62C},               // source-branch
        {QStringLiteral("shield.lefthalf.filled"), 0xF498},              // shield
        {QStringLiteral("square.stack.3d.up.fill"), 0xF328},             // layers
        {QStringLiteral("doc.richtext"), 0xF21A},                        // file-document-box
        {QStringLiteral("arrow.down.doc"), 0xF1DA},                      // download
        {QStringLiteral("key.slash"), 0xF30A},                           // key-remove
        {QStringLiteral("plus"), 0xF415},                                // plus
        {QStringLiteral("arrow.triangle.2.circlepath"), 0xF4E6},         // sync
        {QStringLiteral("bubble.left"), 0xF365},                         // message-outline
        {QStringLiteral("arrow.up.forward.circle"), 0xF3CC},             // open-in-new
        {QStringLiteral("bubble.left.and.bubble.right"), 0xF28C},        // forum
        {QStringLiteral("circle.fill"), 0xF12F},                         // checkbox-blank-circle
        {QStringLiteral("lock.circle.fill"), 0xF33E},                    // lock
        {QStringLiteral("touchid"), 0xF237},                             // fingerprint
        {QStringLiteral("person.crop.circle"), 0xF009},                  // account-circle
        {QStringLiteral("doc.on.doc"), 0xF18F},                          // content-copy
        {QStringLiteral("folder.badge.gearshape"), 0xF253},              // folder-multiple
        {QStringLiteral("arrow.up.forward.app"), 0xF3CB},                // open-in-app
        {QStringLiteral("list.bullet"), 0xF279},                         // format-list-bulleted
        {QStringLiteral("minus.circle.fill"), 0xF376},                   // minus-circle
        {QStringLiteral("plus.circle.fill"), 0xF417},                    // plus-circle

        // The server console's screens.
        {QStringLiteral("antenna.radiowaves.left.and.right.slash"), 0xF5AA}, // wifi-off
        {QStringLiteral("person.crop.circle.fill"), 0xF009},                 // account-circle
        {QStringLiteral("person.crop.circle.badge.questionmark"), 0xF016},   // account-search
    };
    // Returned by reference to the static, so callers never copy the hash and the reference stays
    // valid for the rest of the program.
    return map;
}

// Draws the fallback in a size × size square whose corner is the painter's origin, so the caller
// translates first. The pen grows with the size but never drops below one pixel, and the square is
// inset by an eighth on each side: size 16 gives a 1 px line, a margin of 2 and a 12 × 12 square
// at (2, 2); size 32 gives a 2 px line, a margin of 4 and a 24 × 24 square. Pen and font are left
// set on the painter, which paint() undoes with its save() and restore().
void paintPlaceholder(QPainter& painter, int size, const QColor& color)
{
    QPen pen(color);
    pen.setStyle(Qt::DashLine);
    pen.setWidthF(qMax(1.0, size / 16.0));
    painter.setPen(pen);
    const qreal margin = size / 8.0;
    painter.drawRect(QRectF(margin, margin, size - 2 * margin, size - 2 * margin));
    QFont font;
    font.setPixelSize(size / 2);
    font.setBold(true);
    painter.setFont(font);
    painter.drawText(QRect(0, 0, size, size), Qt::AlignCenter, QStringLiteral("?"));
}
} // namespace

// Returns the code point mapped to `name`, or no value when the name has no entry; an empty name
// has none. Both calls to table() return the same static hash, so the iterator and constEnd()
// belong to one object.
std::optional<char32_t> glyph(const QString& name)
{
    const auto found = table().constFind(name);
    if (found == table().constEnd()) {
        return std::nullopt;
    }
    return *found;
}

// Lists every name in the table once, in the hash's own order, which Qt leaves unspecified;
// callers that show or compare the list must sort it themselves. Names that share a glyph are each
// listed.
QStringList mappedNames()
{
    return table().keys();
}

// Loads the icon font file at most once, on the first call, and keeps the family name it reports
// for every later call. When loading fails (addApplicationFont returns -1, for instance because
// the file is not at that path) or the file reports no family, the fixed name "Material Design
// Icons" is used instead. That name finds the font only when the system already has it installed;
// otherwise the glyphs come from whatever font Qt matches for that family.
QString fontFamily()
{
    static const QString family = [] {
        const int id = QFontDatabase::addApplicationFont(QString::fromLatin1(fontFile));
        const QStringList families = id >= 0 ? QFontDatabase::applicationFontFamilies(id) : QStringList();
        return families.isEmpty() ? QStringLiteral("Material Design Icons") : families.constFirst();
    }();
    return family;
}

void paint(QPainter& painter, const QRectF& box, const QString& name, const QColor& color)
{
    // The glyph is a square as large as the box's shorter side, truncated to whole pixels and at
    // least 1: a 30 × 20.7 box gives 20, and an empty box still gives 1.
    const int size = qMax(1, int(qMin(box.width(), box.height())));
    // save() and restore() bracket every change to hints, transform, pen and font, so the caller's
    // painter comes back unchanged whichever branch runs.
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::TextAntialiasing);
    const std::optional<char32_t> code = glyph(name);
    if (!code) {
        // Moves the origin to the corner of a size × size square centred in the box, because
        // paintPlaceholder draws from (0, 0): a 30 × 20 box at (0, 0) gives size 20 and centre
        // (15, 10), so the origin moves to (5, 0).
        painter.translate(box.center() - QPointF(size / 2.0, size / 2.0));
        paintPlaceholder(painter, size, color);
    } else {
        QFont font(fontFamily());
        // The font's pixel size equals the square's side, but the text is centred in the whole
        // box, so in a wide box the glyph sits in its middle.
        font.setPixelSize(size);
        painter.setFont(font);
        painter.setPen(color);
        const char32_t codePoint = *code;
        painter.drawText(box, Qt::AlignCenter, QString::fromUcs4(&codePoint, 1));
    }
    painter.restore();
}

// Gives the side of the box for a symbol set beside text of `textPixelSize` pixels, 1.3 times
// larger and rounded to the nearest pixel: 15 gives 19.5, which qRound makes 20; 13 gives 16.9, so
// 17.
int boxFor(int textPixelSize)
{
    return qRound(textPixelSize * 1.3);
}

// Renders the symbol once into a size × size pixmap on a transparent background and wraps it in an
// icon; any other size the icon is asked for comes from this one pixmap.
QIcon icon(const QString& name, const QColor& color, int size)
{
    QPixmap pixmap(size, size);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    paint(painter, QRectF(0, 0, size, size), name, color);
    // Ends painting before the pixmap is wrapped; the painter's destructor would run only after
    // the returned icon is built.
    painter.end();
    return QIcon(pixmap);
}
} // namespace symbols
