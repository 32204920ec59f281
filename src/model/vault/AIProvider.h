#pragma once

#include "model/Language.h"
#include "platform/text/web/Url.h"

#include <QString>

#include <array>
#include <optional>

// The provider of an AI key (Credential::aiProviderRaw).
enum class AIProvider : qint64 {
    gemini = 0,
    openai = 1,
    anthropic = 2,
    mistral = 3,
    deepseek = 4,
    other = 5,
};

namespace aiProvider
{
inline constexpr std::array<AIProvider, 6> allCases{AIProvider::gemini,
                                                    AIProvider::openai,
                                                    AIProvider::anthropic,
                                                    AIProvider::mistral,
                                                    AIProvider::deepseek,
                                                    AIProvider::other};

/// The case of a raw value 0 to 5; nothing for any other value.
std::optional<AIProvider> fromRaw(qint64 raw);
LString label(AIProvider provider);
QString symbol(AIProvider provider);
/// The provider's API-key page; nothing for `other`.
std::optional<Url> consoleURL(AIProvider provider);
} // namespace aiProvider
