#pragma once

#include <QString>
#include <QStringView>

#include <span>

// HTML character entities decoded from a fixed table. Each reader of outside pages keeps its own table (the
// entities it meets and the order that suits it); the replacement rule is the same for all.
namespace htmlEntities
{
/// One entity as written in a page ("&amp;") and the text it stands for ("&").
struct Entity
{
    QStringView written;
    QStringView character;
};

/// `text` with each entity of `table` replaced by its character, in the table's order: an exact,
/// case-sensitive replacement of every occurrence over the whole text, one entity after the other, each in a
/// single pass. A character that one entity produces is not looked at again by that entity but is by the
/// later ones: with "&amp;" before "&lt;", "&amp;lt;" ends as "<" and "&amp;amp;" as "&amp;".
QString decodedWith(const QString& text, std::span<const Entity> table);
} // namespace htmlEntities

namespace text
{
/// The HTML entities WordPress and Flarum put in titles and names, decoded: a fixed list applied in order,
/// "&amp;" first (then WordPress's own "&#038;"), each replacing every occurrence, literally and
/// case-sensitively. So "&amp;lt;" ends as "<", while "&amp;amp;" ends as "&amp;". Other entities and tags
/// stay as written; "&nbsp;" becomes a plain space. A text without "&" comes back unchanged.
QString htmlDecoded(const QString& text);
} // namespace text
