#pragma once

#include <QString>

#include <optional>

// The public suffix list (libpsl, reading the system's list): which part of a host name anybody can register
// under, so that shop.example.co.uk and blog.other.co.uk are told apart.
namespace publicsuffix
{
/// The registrable domain of a lower-cased host name without empty labels ("a.b.example.co.uk" gives
/// "example.co.uk"); nothing when the host is itself a public suffix ("co.uk") or the list cannot be read.
/// Callable from any thread.
std::optional<QString> registrableDomain(const QString& host);
} // namespace publicsuffix
