#include "platform/text/HtmlEntities.h"

namespace htmlEntities
{
QString decodedWith(const QString& text, std::span<const Entity> table)
{
    QString decoded = text;
    for (const Entity& entity : table) {
        decoded.replace(entity.written.data(),
                        entity.written.size(),
                        entity.character.data(),
                        entity.character.size(),
                        Qt::CaseSensitive);
    }
    return decoded;
}
} // namespace htmlEntities
