#pragma once

#include <QString>

#include <array>
#include <optional>

// The writing engine chosen in the settings, stored as its raw value in AppSettings::writerBackend.
enum class WriterBackend {
    claudeAPI, // Anthropic Messages API with web search
    openAI,    // OpenAI Responses API with web search
    claudeCLI, // the claude command-line tool
    codexCLI,  // the codex command-line tool
};

namespace writerBackend
{
inline constexpr std::array<WriterBackend, 4> allCases{WriterBackend::claudeAPI,
                                                       WriterBackend::openAI,
                                                       WriterBackend::claudeCLI,
                                                       WriterBackend::codexCLI};

/// "claudeAPI", "openAI", "claudeCLI", "codexCLI".
QString rawValue(WriterBackend backend);

/// Exactly one of the four raw values, case-sensitive; nothing for any other text.
std::optional<WriterBackend> fromRaw(const QString& raw);

/// The engine of a stored value: claudeAPI for any text that is not a raw value.
WriterBackend fromSetting(const QString& stored);

/// The engine's name on the screens, the same in every language: "API Claude", "API ChatGPT",
/// "CLI claude", "CLI codex".
QString label(WriterBackend backend);
} // namespace writerBackend
