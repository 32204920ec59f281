#pragma once

#include "platform/async/Clock.h"
#include "xcodeapps/StoreState.h"

#include <QString>
#include <qcoro/qcorotask.h>

#include <chrono>

// Apple's public App Store lookup service: whether an app with a given bundle identifier is on sale in the
// French storefront, and its listing when it is.
namespace appStoreLookup
{
/// The longest an answer is awaited. Qt has no time limit of its own, and a hung answer would keep the
/// apps store loading for ever.
constexpr std::chrono::seconds timeLimit{60};

/// One GET of the lookup service for `bundleID` (taken unchanged into the address), ended after timeLimit
/// on `clock`. `published` with the first listing of the answer; `notPublished` for an address that does not
/// parse (nothing is sent), a transfer that fails, an answer that is not the expected JSON or an empty list,
/// whatever the HTTP status. Never fails. On the calling thread, whose event loop must run; `clock` must
/// outlive the call.
QCoro::Task<StoreState> lookup(QString bundleID, Clock& clock);
} // namespace appStoreLookup
