#pragma once

#include <QString>

// Texts from records (a site's or a group's name) shown as the label of a menu entry or a button, where Qt
// takes "&" for the mark of a shortcut letter: "R&D" would read "RD".
namespace mnemonic
{
/// `text` with every "&" doubled, so that it is drawn as it is and marks no shortcut.
QString escaped(QString text);
} // namespace mnemonic
