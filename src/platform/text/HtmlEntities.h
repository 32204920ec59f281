#pragma once

#include <QString>

namespace text
{
/// The HTML entities WordPress and Flarum put in titles and names, decoded: a fixed list applied in order,
/// "&amp;" first (then WordPress's own "&#038;"), each replacing every occurrence, literally and
/// case-sensitively. So "&amp;lt;" ends as "<", while "&amp;amp;" ends as "&amp;". Other entities and tags
/// stay as written; "&nbsp;" becomes a plain space. A text without "&" comes back unchanged.
QString htmlDecoded(const QString& text);
} // namespace text
