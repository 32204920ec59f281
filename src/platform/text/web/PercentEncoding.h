#pragma once

#include <QString>

#include <optional>

// Percent-encoding of URL parts (RFC 3986) over the UTF-8 bytes of a text, with the character sets the
// app's URLs need. QUrlQuery is not used for this: it leaves "+" and other delimiters as they are.
namespace percentEncoding
{
/// Which ASCII characters are kept as written. Every other byte of the text's UTF-8 form becomes "%" and two
/// upper-case hexadecimal digits.
enum class Keep {
    /// Letters, digits and "-", ".", "_", "~": form values and OAuth parameters.
    unreserved,
    /// Everything a query may hold: the unreserved characters, "!$&'()*+,;=", ":", "@", "/" and "?".
    query,
    /// A query item's name or value: the query set without "&" and "=". "+" stays as written, as URL
    /// components keep it, so a server that reads "+" as a space must get values without one.
    queryItem,
    /// A path: the unreserved characters, "!$&'()*+,;=", ":", "@" and "/".
    path,
};

/// The text with every byte outside `keep` percent-encoded. A lone surrogate, which has no UTF-8 form, is
/// written as an encoded "?" (Qt's replacement when converting to UTF-8).
QString encode(const QString& text, Keep keep);

/// The text with every "%" and two hexadecimal digits replaced by that byte, the bytes read as UTF-8.
/// Nothing when a "%" is not followed by two hexadecimal digits or the bytes are not valid UTF-8.
/// "+" is not turned into a space.
std::optional<QString> decode(const QString& text);
} // namespace percentEncoding
