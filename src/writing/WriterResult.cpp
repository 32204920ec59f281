/*
 * Turns any writing engine's failure into the text a screen shows: each engine's error words
 * itself through its own localizedDescription, while a TransportError's message is shown
 * unchanged.
 */
#include "writing/WriterResult.h"

#include "platform/Overloaded.h"

QString localizedDescription(const WriterError& error)
{
    return std::visit(Overloaded{
                          [](const AnthropicError& e) { return e.localizedDescription(); },
                          [](const OpenAIError& e) { return e.localizedDescription(); },
                          [](const CLIWriterError& e) { return e.localizedDescription(); },
                          [](const TransportError& e) { return e.message; },
                      },
                      error);
}
