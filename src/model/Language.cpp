#include "model/Language.h"

namespace language
{
QString rawValue(Language language)
{
    switch (language) {
    case Language::en:
        return QStringLiteral("en");
    case Language::es:
        return QStringLiteral("es");
    case Language::de:
        return QStringLiteral("de");
    case Language::fr:
        break;
    }
    return QStringLiteral("fr");
}

std::optional<Language> fromRaw(const QString& raw)
{
    for (Language candidate : allCases) {
        if (raw == rawValue(candidate)) {
            return candidate;
        }
    }
    return std::nullopt;
}
} // namespace language

const QString& LString::in(Language language) const
{
    switch (language) {
    case Language::en:
        return en;
    case Language::es:
        return es;
    case Language::de:
        return de;
    case Language::fr:
        break;
    }
    return fr;
}
