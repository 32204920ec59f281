#include "platform/ui/controls/SymbolIcons.h"

#include <QCoreApplication>
#include <QFile>
#include <QFont>
#include <QFontDatabase>
#include <QGlyphRun>
#include <QHash>
#include <QImage>
#include <QPainter>
#include <QPixmap>
#include <QRawFont>
#include <QThread>

namespace symbols
{
namespace
{
// Debian's fonts-materialdesignicons-webfont; the family is also found through fontconfig when installed.
constexpr const char* fontFile =
    "/usr/share/fonts/truetype/materialdesignicons-webfont/materialdesignicons-webfont.ttf";

const QHash<QString, char32_t>& table()
{
    static const QHash<QString, char32_t> map{
        {QStringLiteral("exclamationmark.octagon.fill"), 0xF029},        // alert-octagon
        {QStringLiteral("exclamationmark.triangle.fill"), 0xF026},       // alert
        {QStringLiteral("exclamationmark.triangle"), 0xF02A},            // alert-outline
        {QStringLiteral("checklist"), 0xF5C7},                           // playlist-check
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
        {QStringLiteral("info.circle.fill"), 0xF2FC},                    // information
        {QStringLiteral("slider.horizontal.3"), 0xF62E},                 // tune
        {QStringLiteral("bell"), 0xF09A},                                // bell
        {QStringLiteral("bell.badge.fill"), 0xF09E},                     // bell-ring
        {QStringLiteral("antenna.radiowaves.left.and.right"), 0xF002},   // access-point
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
        {QStringLiteral("cart"), 0xF111},                                // cart-outline
        {QStringLiteral("cube.box"), 0xF1A7},                            // cube-outline
        {QStringLiteral("trophy.fill"), 0xF538},                         // trophy
        {QStringLiteral("hourglass"), 0xF51F},                           // timer-sand
        {QStringLiteral("lightbulb"), 0xF336},                           // lightbulb-outline
        {QStringLiteral("bag"), 0xF49A},                                 // shopping
        {QStringLiteral("storefront"), 0xF4DC},                          // store
        {QStringLiteral("storefront.fill"), 0xF4DC},                     // store
        {QStringLiteral("star.fill"), 0xF4CE},                           // star
        {QStringLiteral("clock.arrow.circlepath"), 0xF2DA},              // history
        {QStringLiteral("percent"), 0xF3F0},                             // percent
        {QStringLiteral("dollarsign.circle"), 0xF1B3},                   // currency-usd
        {QStringLiteral("megaphone"), 0xF0E6},                           // bullhorn
        {QStringLiteral("tag"), 0xF4F9},                                 // tag
        {QStringLiteral("tag.fill"), 0xF4F9},                            // tag
        {QStringLiteral("eurosign.circle"), 0xF1AD},                     // currency-eur
        {QStringLiteral("checkmark.seal"), 0xF47A},                      // seal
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
        {QStringLiteral("paintpalette"), 0xF3D8},                        // palette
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
        {QStringLiteral("pencil"), 0xF3EB},                              // pencil
        {QStringLiteral("number"), 0xF423},                              // pound
        {QStringLiteral("arrow.triangle.branch"), 0xF62C},               // source-branch
        {QStringLiteral("shield.lefthalf.filled"), 0xF498},              // shield
        {QStringLiteral("square.stack.3d.up.fill"), 0xF328},             // layers
        {QStringLiteral("doc.richtext"), 0xF21A},                        // file-document-box
        {QStringLiteral("arrow.down.doc"), 0xF1DA},                      // download
        {QStringLiteral("square.and.arrow.up"), 0xF207},                 // export
        {QStringLiteral("square.and.arrow.down"), 0xF2FA},               // import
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
        {QStringLiteral("folder.badge.gearshape"), 0xF253},              // folder-multiple
        {QStringLiteral("arrow.up.forward.app"), 0xF3CB},                // open-in-app
        {QStringLiteral("list.bullet"), 0xF279},                         // format-list-bulleted
        {QStringLiteral("minus.circle.fill"), 0xF376},                   // minus-circle
        {QStringLiteral("plus.circle.fill"), 0xF417},                    // plus-circle

        // The settings page's console and Xcode sections.
        {QStringLiteral("folder"), 0xF24B},                 // folder
        {QStringLiteral("bolt.horizontal.circle"), 0xF241}, // flash

        // The server console's screens.
        {QStringLiteral("antenna.radiowaves.left.and.right.slash"), 0xF5AA}, // wifi-off
        {QStringLiteral("person.crop.circle.fill"), 0xF009},                 // account-circle
        {QStringLiteral("person.crop.circle.badge.questionmark"), 0xF016},   // account-search
        {QStringLiteral("person.crop.circle.badge.checkmark"), 0xF008},      // account-check
        {QStringLiteral("tray"), 0xF2FB},                                    // inbox

        // The provider catalogue's pictograms and the provider page's.
        {QStringLiteral("airplane"), 0xF01D},                                // airplane
        {QStringLiteral("ant.fill"), 0xF0E4},                                // bug
        {QStringLiteral("arrow.left.arrow.right.circle.fill"), 0xF4E1},      // swap-horizontal
        {QStringLiteral("arrow.up.right.circle.fill"), 0xF05C},              // arrow-top-right
        {QStringLiteral("bag.fill"), 0xF49A},                                // shopping
        {QStringLiteral("bolt.circle.fill"), 0xF241},                        // flash
        {QStringLiteral("bolt.fill"), 0xF241},                               // flash
        {QStringLiteral("chart.line.uptrend.xyaxis"), 0xF535},               // trending-up
        {QStringLiteral("chevron.left.forwardslash.chevron.right"), 0xF174}, // code-tags
        {QStringLiteral("cloud.bolt.fill"), 0xF593},                         // weather-lightning
        {QStringLiteral("creditcard.fill"), 0xF19B},                         // credit-card
        {QStringLiteral("drop.fill"), 0xF58C},                               // water
        {QStringLiteral("envelope.open.fill"), 0xF1EF},                      // email-open
        {QStringLiteral("externaldrive.fill"), 0xF2CA},                      // harddisk
        {QStringLiteral("face.smiling.fill"), 0xF1F5},                       // emoticon-happy
        {QStringLiteral("flame.fill"), 0xF238},                              // fire
        {QStringLiteral("globe.europe.africa.fill"), 0xF1E7},                // earth
        {QStringLiteral("icloud.fill"), 0xF15F},                             // cloud
        {QStringLiteral("leaf.fill"), 0xF32A},                               // leaf
        {QStringLiteral("moon.stars.fill"), 0xF594},                         // weather-night
        {QStringLiteral("number.square.fill"), 0xF424},                      // pound-box
        {QStringLiteral("paintbrush.fill"), 0xF0E3},                         // brush
        {QStringLiteral("paperplane.fill"), 0xF48A},                         // send
        {QStringLiteral("paperplane.circle.fill"), 0xF48A},                  // send
        {QStringLiteral("phone.fill"), 0xF3F2},                              // phone
        {QStringLiteral("photo.fill"), 0xF2E9},                              // image
        {QStringLiteral("photo"), 0xF2E9},                                   // image
        {QStringLiteral("play.fill"), 0xF40A},                               // play
        {QStringLiteral("shippingbox.fill"), 0xF3D3},                        // package
        {QStringLiteral("shippingbox"), 0xF3D6},                             // package-variant
        {QStringLiteral("sparkle"), 0xF4CE},                                 // star
        {QStringLiteral("square.on.square.fill"), 0xF191},                   // content-duplicate
        {QStringLiteral("square.stack.fill"), 0xF328},                       // layers
        {QStringLiteral("triangle.fill"), 0xF536},                           // triangle
        {QStringLiteral("video.fill"), 0xF567},                              // video
        {QStringLiteral("waveform"), 0xF430},                                // pulse
        {QStringLiteral("note.text"), 0xF39E},                               // note-text
        {QStringLiteral("chevron.up"), 0xF143},                              // chevron-up
        {QStringLiteral("square.and.arrow.down.on.square"), 0xF2FA},         // import
        {QStringLiteral("externaldrive.fill.badge.timemachine"), 0xF06F},    // backup-restore
        // The Analytics property page: its tiles, breakdown cards and realtime panel.
        {QStringLiteral("link"), 0xF339},                          // link-variant
        {QStringLiteral("arrow.down.right.circle"), 0xF048},       // arrow-down-bold-circle-outline
        {QStringLiteral("doc.text"), 0xF219},                      // file-document
        {QStringLiteral("bolt"), 0xF241},                          // flash
        {QStringLiteral("globe.europe.africa"), 0xF1E7},           // earth
        {QStringLiteral("building.2"), 0xF1D7},                    // domain
        {QStringLiteral("laptopcomputer.and.iphone"), 0xF121},     // cellphone-link
        {QStringLiteral("cpu"), 0xF61A},                           // chip
        {QStringLiteral("character.bubble"), 0xF5CA},              // translate
        {QStringLiteral("person.2.badge.gearshape"), 0xF630},      // account-settings
        {QStringLiteral("dot.radiowaves.left.and.right"), 0xF002}, // access-point
        {QStringLiteral("person.2"), 0xF00E},                      // account-multiple
        {QStringLiteral("cursorarrow.click.2"), 0xF1B7},           // cursor-pointer
        {QStringLiteral("person.badge.plus"), 0xF014},             // account-plus
        {QStringLiteral("hand.tap"), 0xF2C7},                      // hand-pointing-right
        {QStringLiteral("clock"), 0xF150},                         // clock
        {QStringLiteral("arrow.uturn.left"), 0xF54D},              // undo-variant
        {QStringLiteral("chevron.forward.circle"), 0xF05A},        // arrow-right-drop-circle-outline
        {QStringLiteral("arrow.turn.down.right"), 0xF60D},         // subdirectory-arrow-right
        {QStringLiteral("xmark.octagon.fill"), 0xF15C},            // close-octagon
        // The mailbox screen's.
        {QStringLiteral("envelope.open"), 0xF5EF},                // email-open-outline
        {QStringLiteral("hand.thumbsdown"), 0xF512},              // thumb-down-outline
        {QStringLiteral("arrow.down.circle"), 0xF048},            // arrow-down-bold-circle-outline
        {QStringLiteral("arrowshape.turn.up.left.fill"), 0xF45A}, // reply
        {QStringLiteral("iphone"), 0xF120},                       // cellphone-iphone
        {QStringLiteral("ipad"), 0xF4F8},                         // tablet-ipad
        {QStringLiteral("ipad.landscape"), 0xF4F6},               // tablet
        {QStringLiteral("desktopcomputer"), 0xF1C4},              // desktop-mac
        {QStringLiteral("circle"), 0xF43D},                       // radiobox-blank
        {QStringLiteral("clock.badge.checkmark"), 0xF150},        // clock
    };
    return map;
}

// Symbols the font has only upright: their glyph drawn a quarter turn clockwise.
const QHash<QString, char32_t>& quarterTurned()
{
    static const QHash<QString, char32_t> map{
        {QStringLiteral("iphone.landscape"), 0xF120}, // cellphone-iphone
    };
    return map;
}

// The lettered boxes and circles ("l.square.fill", "n.circle", one per letter a to z): the font has no
// glyph of its own for them, so they are its box or circle glyph with the letter drawn over it, cut out of a
// filled shape and drawn in the colour inside an outlined one.
struct LetteredSymbol
{
    QChar letter;
    char32_t shape;
    bool filled;
};

std::optional<LetteredSymbol> letteredSymbol(const QString& name)
{
    // A letter, then ".square" or ".circle", then ".fill" or nothing.
    if (name.size() < 8 || name.at(0) < QLatin1Char('a') || name.at(0) > QLatin1Char('z')
        || name.at(1) != QLatin1Char('.')) {
        return std::nullopt;
    }
    QStringView shape = QStringView(name).mid(2);
    const bool filled = shape.endsWith(QLatin1String(".fill"));
    if (filled) {
        shape.chop(5);
    }
    const bool square = shape == QLatin1String("square");
    if (!square && shape != QLatin1String("circle")) {
        return std::nullopt;
    }
    // checkbox-blank, checkbox-blank-outline, checkbox-blank-circle, checkbox-blank-circle-outline
    const char32_t code = square ? (filled ? 0xF12E : 0xF131) : (filled ? 0xF12F : 0xF130);
    return LetteredSymbol{name.at(0).toUpper(), code, filled};
}

QStringList letteredNames()
{
    QStringList names;
    for (char letter = 'a'; letter <= 'z'; ++letter) {
        for (const char* form : {".square", ".square.fill", ".circle", ".circle.fill"}) {
            names.append(QLatin1Char(letter) + QLatin1String(form));
        }
    }
    return names;
}

// The font file's bytes, read once.
const QByteArray& fontData()
{
    static const QByteArray data = [] {
        QFile file(QString::fromLatin1(fontFile));
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }();
    return data;
}

// The GUI thread draws the glyphs through raw fonts made from the file, one per pixel size, all sharing the
// first one's FreeType face. A QFont of each size would ask fontconfig for its rendering settings, a good
// part of a millisecond each, several of them before the first frame. The raw fonts are antialiased in grey
// and hinted lightly (vertically only), which keeps the symbols' shapes at every size. Other threads (the
// PDF pages) draw through QFont. The fonts stay to the end of the process: a font engine released after the
// application has gone would reach for FreeType's per-thread data.
const QRawFont* rawFont(int size)
{
    const QCoreApplication* application = QCoreApplication::instance();
    if (!application || QThread::currentThread() != application->thread()) {
        return nullptr;
    }
    static auto* const fonts = new QHash<int, QRawFont>;
    auto found = fonts->find(size);
    if (found == fonts->end()) {
        QRawFont font;
        if (fonts->isEmpty()) {
            font.loadFromData(fontData(), size, QFont::PreferVerticalHinting);
        } else {
            font = fonts->cbegin().value();
            font.setPixelSize(size);
        }
        if (!font.isValid()) {
            return nullptr;
        }
        found = fonts->insert(size, font);
    }
    return &found.value();
}

void paintGlyph(QPainter& painter, const QRectF& box, char32_t code, int size, const QColor& color)
{
    const QString text = QString::fromUcs4(&code, 1);
    painter.setPen(color);
    const QRawFont* raw = rawFont(size);
    const QList<quint32> glyphs = raw ? raw->glyphIndexesForString(text) : QList<quint32>();
    if (glyphs.size() != 1 || glyphs.constFirst() == 0) {
        QFont font(fontFamily());
        font.setPixelSize(size);
        painter.setFont(font);
        painter.drawText(box, Qt::AlignCenter, text);
        return;
    }
    // Where the font's own text drawing puts it: its advance centred across the box, its ascent and descent
    // centred down it, and cut to the box when larger.
    const qreal width = raw->advancesForGlyphIndexes(glyphs).constFirst().x();
    const qreal height = raw->ascent() + raw->descent();
    const QRectF bounds(box.x() + (box.width() - width) / 2, box.y() + (box.height() - height) / 2, width, height);
    QGlyphRun run;
    run.setRawFont(*raw);
    run.setGlyphIndexes(glyphs);
    run.setPositions({QPointF(0, 0)});
    const bool clipped = !box.contains(bounds);
    if (clipped) {
        painter.save();
        painter.setClipRect(box, Qt::IntersectClip);
    }
    painter.drawGlyphRun(QPointF(bounds.x(), bounds.y() + raw->ascent()), run);
    if (clipped) {
        painter.restore();
    }
}

void paintLettered(QPainter& painter, const QRectF& box, const LetteredSymbol& symbol, int size, const QColor& color)
{
    // Drawn apart first, so that the cut-out letter shows what lies under the symbol.
    const qreal ratio = painter.device() ? painter.device()->devicePixelRatioF() : 1.0;
    QImage image(QSize(size, size) * ratio, QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(ratio);
    image.fill(Qt::transparent);
    {
        QPainter drawing(&image);
        drawing.setRenderHint(QPainter::Antialiasing);
        drawing.setRenderHint(QPainter::TextAntialiasing);
        const QRectF square(0, 0, size, size);
        paintGlyph(drawing, square, symbol.shape, size, color);
        QFont font;
        font.setPixelSize(qMax(1, qRound(size * 0.5)));
        font.setBold(true);
        drawing.setFont(font);
        if (symbol.filled) {
            drawing.setCompositionMode(QPainter::CompositionMode_DestinationOut);
            drawing.setPen(Qt::black);
        } else {
            drawing.setPen(color);
        }
        drawing.drawText(square, Qt::AlignCenter, QString(symbol.letter));
    }
    painter.drawImage(QRectF(box.center() - QPointF(size / 2.0, size / 2.0), QSizeF(size, size)), image);
}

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

std::optional<char32_t> glyph(const QString& name)
{
    const auto found = table().constFind(name);
    if (found != table().constEnd()) {
        return *found;
    }
    const auto turned = quarterTurned().constFind(name);
    if (turned != quarterTurned().constEnd()) {
        return *turned;
    }
    if (const std::optional<LetteredSymbol> lettered = letteredSymbol(name)) {
        return lettered->shape;
    }
    return std::nullopt;
}

QStringList mappedNames()
{
    return table().keys() + quarterTurned().keys() + letteredNames();
}

QString fontFamily()
{
    static const QString family = [] {
        const int id = QFontDatabase::addApplicationFontFromData(fontData());
        const QStringList families = id >= 0 ? QFontDatabase::applicationFontFamilies(id) : QStringList();
        return families.isEmpty() ? QStringLiteral("Material Design Icons") : families.constFirst();
    }();
    return family;
}

void paint(QPainter& painter, const QRectF& box, const QString& name, const QColor& color)
{
    const int size = qMax(1, int(qMin(box.width(), box.height())));
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::TextAntialiasing);
    const std::optional<char32_t> code = glyph(name);
    if (!code) {
        painter.translate(box.center() - QPointF(size / 2.0, size / 2.0));
        paintPlaceholder(painter, size, color);
    } else if (quarterTurned().contains(name)) {
        painter.translate(box.center());
        painter.rotate(90);
        painter.translate(-box.center());
        paintGlyph(painter, box, *code, size, color);
    } else if (!table().contains(name)) {
        paintLettered(painter, box, *letteredSymbol(name), size, color); // mapped, so lettered
    } else {
        paintGlyph(painter, box, *code, size, color);
    }
    painter.restore();
}

int boxFor(int textPixelSize)
{
    return qRound(textPixelSize * 1.3);
}

QIcon icon(const QString& name, const QColor& color, int size)
{
    QPixmap pixmap(size, size);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    paint(painter, QRectF(0, 0, size, size), name, color);
    painter.end();
    return QIcon(pixmap);
}
} // namespace symbols
