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

const QHash<QString, char32_t>& table()
{
    static const QHash<QString, char32_t> map{
        {QStringLiteral("exclamationmark.octagon.fill"), 0xF029},        // alert-octagon
        {QStringLiteral("exclamationmark.triangle.fill"), 0xF026},       // alert
        {QStringLiteral("gauge.with.needle"), 0xF4C5},                   // speedometer
        {QStringLiteral("externaldrive.badge.xmark"), 0xF2CA},           // harddisk
        {QStringLiteral("square.grid.2x2"), 0xF56E},                     // view-dashboard
        {QStringLiteral("globe"), 0xF59F},                               // web
        {QStringLiteral("app.badge"), 0xF03B},                           // apps
        {QStringLiteral("lock.shield"), 0xF33E},                         // lock
        {QStringLiteral("chart.xyaxis.line"), 0xF12A},                   // chart-line
        {QStringLiteral("gearshape"), 0xF493},                           // settings
        {QStringLiteral("checkmark.circle.fill"), 0xF5E0},               // check-circle
        {QStringLiteral("arrow.down.circle.fill"), 0xF047},              // arrow-down-bold-circle
        {QStringLiteral("externaldrive.badge.exclamationmark"), 0xF2CA}, // harddisk
        {QStringLiteral("sparkles"), 0xF068},                            // auto-fix
        {QStringLiteral("key.fill"), 0xF306},                            // key
        {QStringLiteral("externaldrive.badge.timemachine"), 0xF06F},     // backup-restore
        {QStringLiteral("hammer.fill"), 0xF5B7},                         // wrench
        {QStringLiteral("chart.bar.xaxis"), 0xF128},                     // chart-bar
        {QStringLiteral("lock.shield.fill"), 0xF498},                    // shield
        {QStringLiteral("questionmark.circle.fill"), 0xF2D7},            // help-circle
        {QStringLiteral("questionmark.bubble"), 0xF186},                 // comment-question-outline
        {QStringLiteral("chevron.down"), 0xF140},                        // chevron-down
        {QStringLiteral("g.circle.fill"), 0xF2AD},                       // google
        {QStringLiteral("magnifyingglass"), 0xF349},                     // magnify
        {QStringLiteral("tag"), 0xF4F9},                                 // tag
        {QStringLiteral("cloud"), 0xF163},                               // cloud-outline
        {QStringLiteral("key"), 0xF30B},                                 // key-variant
        {QStringLiteral("envelope.badge"), 0xF1F1},                      // email-secure
        {QStringLiteral("checkmark.shield"), 0xF499},                    // shield-outline
        {QStringLiteral("storefront"), 0xF4DC},                          // store
        {QStringLiteral("bag"), 0xF49A},                                 // shopping
        {QStringLiteral("megaphone"), 0xF0E6},                           // bullhorn
        {QStringLiteral("dollarsign.circle"), 0xF1B3},                   // currency-usd
        {QStringLiteral("speedometer"), 0xF29A},                         // gauge
        {QStringLiteral("list.bullet.rectangle"), 0xF279},               // format-list-bulleted
        {QStringLiteral("flame"), 0xF238},                               // fire
        {QStringLiteral("arrow.up.forward.square"), 0xF3CC},             // open-in-new
        {QStringLiteral("arrow.right.circle.fill"), 0xF056},             // arrow-right-bold-circle
        {QStringLiteral("info.circle"), 0xF2FD},                         // information-outline
    };
    return map;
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
    if (found == table().constEnd()) {
        return std::nullopt;
    }
    return *found;
}

QStringList mappedNames()
{
    return table().keys();
}

QString fontFamily()
{
    static const QString family = [] {
        const int id = QFontDatabase::addApplicationFont(QString::fromLatin1(fontFile));
        const QStringList families = id >= 0 ? QFontDatabase::applicationFontFamilies(id) : QStringList();
        return families.isEmpty() ? QStringLiteral("Material Design Icons") : families.constFirst();
    }();
    return family;
}

QIcon icon(const QString& name, const QColor& color, int size)
{
    QPixmap pixmap(size, size);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    const std::optional<char32_t> code = glyph(name);
    if (!code) {
        paintPlaceholder(painter, size, color);
    } else {
        QFont font(fontFamily());
        font.setPixelSize(size);
        painter.setFont(font);
        painter.setPen(color);
        const char32_t codePoint = *code;
        painter.drawText(QRect(0, 0, size, size), Qt::AlignCenter, QString::fromUcs4(&codePoint, 1));
    }
    painter.end();
    return QIcon(pixmap);
}
} // namespace symbols
