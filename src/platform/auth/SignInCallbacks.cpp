/*
 * Matches callback URLs from the app's start arguments against open waits. wait adds a numbered
 * entry for a lower-cased scheme. handOver gives each callback URL to the oldest entry for its
 * scheme, removes that entry and emits received. stopWaiting drops an entry by its number, so each
 * wait takes at most one URL.
 */
#include "platform/auth/SignInCallbacks.h"

#include "platform/text/Text.h"
#include "platform/text/web/Url.h"

#include <algorithm>

SignInCallbacks& SignInCallbacks::shared()
{
    // Allocated once and never deleted, so the reference stays valid until the process ends.
    static SignInCallbacks* callbacks = new SignInCallbacks(); // lives as long as the app
    return *callbacks;
}

std::optional<QString> SignInCallbacks::callbackScheme(const QString& argument)
{
    const std::optional<Url> url = Url::parse(argument);
    if (!url || !url->scheme()) {
        return std::nullopt;
    }
    const QString scheme = text::lowercased(*url->scheme());
    if (!scheme.contains(u'.')) {
        return std::nullopt; // http:, file:, mailto: and the like are not callbacks
    }
    return scheme;
}

SignInCallbacks::HandOver SignInCallbacks::handOver(const QStringList& arguments)
{
    HandOver result;
    // An empty argument list counts as a plain start and raises the window. By contrast, a single
    // callback URL that no one waits for gives ignored 1 and raiseWindow false.
    bool plainArgument = arguments.isEmpty();
    for (const QString& argument : arguments) {
        const std::optional<QString> scheme = callbackScheme(argument);
        if (!scheme) {
            plainArgument = true;
            continue;
        }
        const auto waiter =
            std::find_if(m_waiters.cbegin(), m_waiters.cend(), [&](const Waiter& w) { return w.scheme == *scheme; });
        if (waiter == m_waiters.cend()) {
            ++result.ignored; // a late or stray callback: no sign-in asked for it
            continue;
        }
        const quint64 id = waiter->id;
        // The entry is erased before the signal, so a handler sees the list already updated. A
        // second URL of the same scheme goes to the next waiter or is ignored.
        m_waiters.erase(waiter);
        ++result.delivered;
        Q_EMIT received(id, argument);
    }
    result.raiseWindow = plainArgument || result.delivered > 0;
    return result;
}

quint64 SignInCallbacks::wait(const QString& scheme)
{
    // Ids start at 1 and only grow, so a stale id passed to stopWaiting matches nothing newer.
    const quint64 id = m_nextId++;
    m_waiters.append(Waiter{id, text::lowercased(scheme)});
    return id;
}

void SignInCallbacks::stopWaiting(quint64 wait)
{
    m_waiters.removeIf([wait](const Waiter& w) { return w.id == wait; });
}

bool SignInCallbacks::isWaiting(const QString& scheme) const
{
    const QString lower = text::lowercased(scheme);
    return std::any_of(m_waiters.cbegin(), m_waiters.cend(), [&](const Waiter& w) { return w.scheme == lower; });
}
