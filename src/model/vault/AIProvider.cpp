/*
 * Gives each AI provider its text, symbol name and key page, and turns a stored raw value back
 * into a provider through caseOfRaw over allCases. Each function switches on the case and lets
 * `other`, along with any value outside the cases, fall through to a shared last return.
 */
#include "model/vault/AIProvider.h"

#include "model/RawValue.h"

namespace aiProvider
{
std::optional<AIProvider> fromRaw(qint64 raw)
{
    return caseOfRaw(allCases, raw);
}

LString label(AIProvider provider)
{
    // The provider names are the same in every language, so one text fills all four slots of the
    // LString.
    const auto same = [](const QString& text) {
        return LString{text, text, text, text};
    };
    switch (provider) {
    case AIProvider::gemini:
        return same(QStringLiteral("Gemini"));
    case AIProvider::openai:
        return same(QStringLiteral("OpenAI"));
    case AIProvider::anthropic:
        return same(QStringLiteral("Anthropic (Claude)"));
    case AIProvider::mistral:
        return same(QStringLiteral("Mistral"));
    case AIProvider::deepseek:
        return same(QStringLiteral("DeepSeek"));
    case AIProvider::other:
        break;
    }
    // Only `other` is translated, in French, English, Spanish and German, the same order as the
    // other label tables.
    return {QStringLiteral("Autre IA"),
            QStringLiteral("Other AI"),
            QStringLiteral("Otra IA"),
            QStringLiteral("Andere KI")};
}

QString symbol(AIProvider provider)
{
    switch (provider) {
    case AIProvider::gemini:
        return QStringLiteral("sparkles");
    case AIProvider::openai:
        return QStringLiteral("circle.hexagongrid.fill");
    case AIProvider::anthropic:
        return QStringLiteral("asterisk");
    case AIProvider::mistral:
        return QStringLiteral("wind");
    case AIProvider::deepseek:
        return QStringLiteral("magnifyingglass.circle.fill");
    case AIProvider::other:
        break;
    }
    return QStringLiteral("cpu.fill");
}

// Each page is a constant text run through Url::parse, so a text the parser refused would give
// nothing, just as `other` does.
std::optional<Url> consoleURL(AIProvider provider)
{
    switch (provider) {
    case AIProvider::gemini:
        return Url::parse(QStringLiteral("https://aistudio.google.com/apikey"));
    case AIProvider::openai:
        return Url::parse(QStringLiteral("https://platform.openai.com/api-keys"));
    case AIProvider::anthropic:
        return Url::parse(QStringLiteral("https://console.anthropic.com/settings/keys"));
    case AIProvider::mistral:
        return Url::parse(QStringLiteral("https://console.mistral.ai/api-keys"));
    case AIProvider::deepseek:
        return Url::parse(QStringLiteral("https://platform.deepseek.com/api_keys"));
    case AIProvider::other:
        break;
    }
    return std::nullopt;
}
} // namespace aiProvider
