#pragma once

#include <QFont>
#include <QString>

// The fonts of the documents the app prints (the vault's PDF listing), read from fixed files of Debian's
// font packages rather than whatever the desktop offers, so the same data always gives the same pages. A
// missing file falls back to the system's sans-serif or monospaced font.
namespace printFonts
{
/// Registers the font files once; GUI thread. Call before any font below is used on another thread.
void charger();

/// The text font (Open Sans) at `points`, `weight` among normal, semibold and bold.
QFont texte(qreal points, QFont::Weight weight = QFont::Normal);

/// The monospaced font (DejaVu Sans Mono) at `points`.
QFont chasseFixe(qreal points);
} // namespace printFonts
