/*
 * Maps each engine to its stored raw value and to its screen label, and back. claudeAPI is the
 * final return of each switch and the fallback for unknown stored text, so a missing or mistyped
 * setting selects it.
 */
#include "writing/WriterBackend.h"

namespace writerBackend
{
QString rawValue(WriterBackend backend)
{
    switch (backend) {
    case WriterBackend::openAI:
        return QStringLiteral("openAI");
    case WriterBackend::claudeCLI:
        return QStringLiteral("claudeCLI");
    case WriterBackend::codexCLI:
        return QStringLiteral("codexCLI");
    case WriterBackend::claudeAPI:
        break;
    }
    return QStringLiteral("claudeAPI");
}

std::optional<WriterBackend> fromRaw(const QString& raw)
{
    // A linear scan over allCases comparing exact text: "OpenAI" or " openAI" matches nothing.
    for (const WriterBackend backend : allCases) {
        if (rawValue(backend) == raw) {
            return backend;
        }
    }
    return std::nullopt;
}

WriterBackend fromSetting(const QString& stored)
{
    return fromRaw(stored).value_or(WriterBackend::claudeAPI);
}

QString label(WriterBackend backend)
{
    switch (backend) {
    case WriterBackend::openAI:
        return QStringLiteral("API ChatGPT");
    case WriterBackend::claudeCLI:
        return QStringLiteral("CLI claude");
    case WriterBackend::codexCLI:
        return QStringLiteral("CLI codex");
    case WriterBackend::claudeAPI:
        break;
    }
    return QStringLiteral("API Claude");
}
} // namespace writerBackend
