#pragma once

#include <QStringList>

class QWidget;

// What a person reads on a screen, and the words in it that belong to the Mac rather than to this desktop.
namespace fakes
{
/// The words of `text` that name the Mac platform: "macOS", "Mac" or "Macs" as a word, "Finder",
/// "Touch ID", "Dock". Names that only share letters with them ("Macintosh", "machine", "QTextBoundaryFinder")
/// are no such words. Empty when the text speaks of this desktop only.
QStringList macWords(const QString& text);

/// Every text `root` and its children show or explain, hidden ones included: window titles, label and
/// button texts, tooltips (an information bubble's explanation), field placeholders, the items of
/// pickers and the texts of the widgets' actions. Empty texts are left out.
QStringList shownTexts(const QWidget& root);

/// "text — word, word" for each text of `texts` holding words of macWords(), so a failure names them.
QStringList textsNamingTheMac(const QStringList& texts);
} // namespace fakes
