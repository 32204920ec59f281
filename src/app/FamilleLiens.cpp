/*
 * Gives each link family its title, symbol name and fixed tint; with only one family, each
 * function returns that single value after a switch that names it.
 */
#include "app/FamilleLiens.h"

namespace familleLiens
{
QString titre(FamilleLiens famille)
{
    switch (famille) {
    case FamilleLiens::google:
        break;
    }
    return QStringLiteral("Google");
}

QString symbole(FamilleLiens famille)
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
