/*
 * Gives the user's text for a WordPress failure: our own errors localized now, the network layer's
 * errors by their message.
 */
#include "wordpress/WordPressResult.h"

#include "platform/Overloaded.h"

QString localizedDescription(const WordPressFailure& failure)
{
    return std::visit(Overloaded{
                          [](const WordPressError& e) { return e.localizedDescription(); },
                          [](const Error& e) { return e.message; },
                      },
                      failure);
}
