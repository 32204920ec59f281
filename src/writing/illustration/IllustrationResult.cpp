/*
 * Words any illustration failure. The two service errors go through their own
 * localizedDescription, which reads the interface language at that moment. A network or parser
 * Error gives its message unchanged.
 */
#include "writing/illustration/IllustrationResult.h"

#include "platform/Overloaded.h"

QString localizedDescription(const IllustrationFailure& failure)
{
    return std::visit(Overloaded{
                          [](const IllustrationError& e) { return e.localizedDescription(); },
                          [](const DrawThingsError& e) { return e.localizedDescription(); },
                          [](const Error& e) { return e.message; },
                      },
                      failure);
}
