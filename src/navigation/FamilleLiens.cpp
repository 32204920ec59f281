/*
 * Describes the single links family: its raw text, its title, its symbol name and its fixed tint.
 * Each switch names the one case and then falls through to the single answer. Adding a family
 * means giving every function its own case.
 */
#include "navigation/FamilleLiens.h"

namespace familleLiens
{
QString rawValue(FamilleLiens famille)
{
    switch (famille) {
    case FamilleLiens::google:
        break;
    }
    return QStringLiteral("google");
}

std::optional<FamilleLiens> fromRaw(const QString& raw)
{
    for (const FamilleLiens famille : allCases) {
        if (rawValue(famille) == raw) {
            return famille;
        }
    }
    return std::nullopt;
}

LString titre(FamilleLiens famille)
{
    switch (famille) {
    case FamilleLiens::google:
        break;
    }
    const QString google = QStringLiteral("Google");
    // One text per language slot, all identical.
    return {google, google, google, google};
}

QString symbol(FamilleLiens famille)
{
    switch (famille) {
    case FamilleLiens::google:
        break;
    }
    return QStringLiteral("g.circle.fill");
}

ThemeColor couleur(FamilleLiens famille)
{
    switch (famille) {
    case FamilleLiens::google:
        break;
    }
    return ThemeColor::fixed(QStringLiteral("4285F4"));
}
} // namespace familleLiens
