#include "platform/ui/typography/PrintFonts.h"

#include <QFontDatabase>
#include <QStringList>

namespace printFonts
{
namespace
{
// Debian's fonts-open-sans and fonts-dejavu-core.
constexpr const char* printFontFiles[] = {
    "/usr/share/fonts/truetype/open-sans/OpenSans-Regular.ttf",
    "/usr/share/fonts/truetype/open-sans/OpenSans-Semibold.ttf",
    "/usr/share/fonts/truetype/open-sans/OpenSans-Bold.ttf",
    "/usr/share/fonts/truetype/dejavu/DejaVuSansMono.ttf",
};

// Ligatures and contextual forms give glyphs without a character of their own, which a PDF reader then
// cannot copy or search as the text written: documents are drawn with plain glyphs.
QFont printFont(const QString& family, QFont::StyleHint hint, qreal points)
{
    QFont font(family);
    font.setStyleHint(hint);
    font.setStyleStrategy(QFont::PreferNoShaping);
    font.setHintingPreference(QFont::PreferNoHinting);
    font.setPointSizeF(points);
    return font;
}
} // namespace

void charger()
{
    static const bool charge = [] {
        for (const char* file : printFontFiles) {
            QFontDatabase::addApplicationFont(QString::fromLatin1(file));
        }
        return true;
    }();
    Q_UNUSED(charge)
}

QFont texte(qreal points, QFont::Weight weight)
{
    QFont font = printFont(QStringLiteral("Open Sans"), QFont::SansSerif, points);
    font.setWeight(weight);
    return font;
}

QFont chasseFixe(qreal points)
{
    QFont font = printFont(QStringLiteral("DejaVu Sans Mono"), QFont::Monospace, points);
    font.setFixedPitch(true);
    return font;
}
} // namespace printFonts
