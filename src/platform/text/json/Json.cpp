/*
 * Parses UTF-8 JSON in two passes and converts values with strict type checks. StrictChecker walks
 * the bytes first by recursive descent over value, object, array, string and number, stopping at
 * the first error with its message and byte offset; only text it accepts reaches QJsonDocument,
 * which builds the value. The to...() helpers test the JSON type before converting and return
 * nothing on a mismatch, and parseObject and parseArray add a top-level type check to parse.
 */
#include "platform/text/json/Json.h"

#include "platform/text/dates/Dates.h"

#include <QJsonDocument>

namespace json
{
namespace
{
// The outermost value sits at depth 0, so 512 nested arrays pass and a 513th fails when value() is
// called for it at depth 512.
constexpr int maximumDepth = 512;

// Checks the text against RFC 8259 before Qt's parser reads it: Qt accepts "1.", raw control characters in
// strings and lone surrogate escapes, which the design's decoder refuses.
class StrictChecker
{
public:
    // Keeps a reference to text, so the byte array must outlive the checker; parse() uses it
    // within one expression. start lets the check begin after a byte-order mark.
    StrictChecker(const QByteArray& text, qsizetype start)
        : m_text(text)
        , m_position(start)
    { }

    // The error message, or an empty text when the whole text is one valid JSON value.
    QString check()
    {
        skipWhiteSpace();
        if (atEnd()) {
            return QStringLiteral("JSON: no value");
        }
        if (!value(0)) {
            return m_error;
        }
        skipWhiteSpace();
        if (!atEnd()) {
            return failure(QStringLiteral("unexpected text after the value"));
        }
        return {};
    }

private:
    bool atEnd() const
    {
        return m_position >= m_text.size();
    }

    // Returns 0 at the end; no grammar rule expects byte 0, so callers' comparisons fail there
    // without their own end test.
    unsigned char peek() const
    {
        return atEnd() ? 0 : static_cast<unsigned char>(m_text.at(m_position));
    }

    bool failed(const QString& what)
    {
        m_error = failure(what);
        return false;
    }

    // The offset is the current m_position, where the problem was found, counted from the start of
    // the whole text including any byte-order mark.
    QString failure(const QString& what) const
    {
        return QStringLiteral("JSON: %1 at byte %2").arg(what).arg(m_position);
    }

    void skipWhiteSpace()
    {
        while (!atEnd()) {
            const unsigned char c = peek();
            // Only the four white-space bytes RFC 8259 allows; a form feed stops here and then
            // fails as an invalid number or as unexpected text.
            if (c != ' ' && c != '\t' && c != '\n' && c != '\r') {
                return;
            }
            ++m_position;
        }
    }

    // Matches byte by byte from the current position: "tru" at the end fails where 'e' was
    // expected, while "trueish" passes here and leaves "ish" for the caller to reject.
    bool literal(const char* word)
    {
        for (const char* c = word; *c; ++c) {
            if (peek() != static_cast<unsigned char>(*c)) {
                return failed(QStringLiteral("invalid literal"));
            }
            ++m_position;
        }
        return true;
    }

    bool value(int depth)
    {
        if (depth >= maximumDepth) {
            return failed(QStringLiteral("nesting deeper than %1").arg(maximumDepth));
        }
        // The first byte picks the rule; any other byte, the end of text included, goes to
        // number(), which reports "invalid number" unless it sees '-' or a digit.
        switch (peek()) {
        case '{':
            return object(depth);
        case '[':
            return array(depth);
        case '"':
            return string();
        case 't':
            return literal("true");
        case 'f':
            return literal("false");
        case 'n':
            return literal("null");
        default:
            return number();
        }
    }

    bool object(int depth)
    {
        ++m_position; // {
        skipWhiteSpace();
        if (peek() == '}') {
            ++m_position;
            return true;
        }
        for (;;) {
            skipWhiteSpace();
            // Also catches a trailing comma: after "{"a":1," the loop returns and finds '}' where
            // a name must start.
            if (peek() != '"') {
                return failed(QStringLiteral("expected a member name"));
            }
            if (!string()) {
                return false;
            }
            skipWhiteSpace();
            if (peek() != ':') {
                return failed(QStringLiteral("expected \":\""));
            }
            ++m_position;
            skipWhiteSpace();
            if (!value(depth + 1)) {
                return false;
            }
            skipWhiteSpace();
            if (peek() == ',') {
                ++m_position;
                continue;
            }
            if (peek() == '}') {
                ++m_position;
                return true;
            }
            return failed(QStringLiteral("expected \",\" or \"}\""));
        }
    }

    bool array(int depth)
    {
        ++m_position; // [
        skipWhiteSpace();
        if (peek() == ']') {
            ++m_position;
            return true;
        }
        for (;;) {
            skipWhiteSpace();
            // A trailing comma reaches value() with ']' next, which number() rejects.
            if (!value(depth + 1)) {
                return false;
            }
            skipWhiteSpace();
            if (peek() == ',') {
                ++m_position;
                continue;
            }
            if (peek() == ']') {
                ++m_position;
                return true;
            }
            return failed(QStringLiteral("expected \",\" or \"]\""));
        }
    }

    bool digits()
    {
        if (peek() < '0' || peek() > '9') {
            return failed(QStringLiteral("invalid number"));
        }
        while (peek() >= '0' && peek() <= '9') {
            ++m_position;
        }
        return true;
    }

    bool number()
    {
        if (peek() == '-') {
            ++m_position;
        }
        // A leading zero stands alone: in "01" only the 0 is read, and the 1 left over fails in
        // the caller as unexpected text.
        if (peek() == '0') {
            ++m_position;
        } else if (!digits()) {
            return false;
        }
        // A point or an exponent marker needs at least one digit after it, which rejects "1." and
        // "1e".
        if (peek() == '.') {
            ++m_position;
            if (!digits()) {
                return false;
            }
        }
        if (peek() == 'e' || peek() == 'E') {
            ++m_position;
            if (peek() == '+' || peek() == '-') {
                ++m_position;
            }
            if (!digits()) {
                return false;
            }
        }
        return true;
    }

    // Reads exactly four hex digits of either case into 0 to 0xFFFF, or returns -1 at the first
    // other byte, leaving the position on that byte.
    int hexQuad()
    {
        int value = 0;
        for (int i = 0; i < 4; ++i) {
            const unsigned char c = peek();
            int digit = -1;
            if (c >= '0' && c <= '9') {
                digit = c - '0';
            } else if (c >= 'a' && c <= 'f') {
                digit = c - 'a' + 10;
            } else if (c >= 'A' && c <= 'F') {
                digit = c - 'A' + 10;
            }
            if (digit < 0) {
                return -1;
            }
            value = value * 16 + digit;
            ++m_position;
        }
        return value;
    }

    bool escape()
    {
        ++m_position; // backslash
        const unsigned char c = peek();
        if (c == '"' || c == '\\' || c == '/' || c == 'b' || c == 'f' || c == 'n' || c == 'r' || c == 't') {
            ++m_position;
            return true;
        }
        if (c != 'u') {
            return failed(QStringLiteral("invalid escape"));
        }
        ++m_position;
        const int unit = hexQuad();
        if (unit < 0) {
            return failed(QStringLiteral("invalid \\u escape"));
        }
        if (unit >= 0xDC00 && unit <= 0xDFFF) {
            return failed(QStringLiteral("lone low surrogate escape"));
        }
        if (unit >= 0xD800 && unit <= 0xDBFF) {
            // Checks the backslash and the 'u' before moving, so a high surrogate followed by "\n"
            // fails here rather than as an invalid escape.
            if (peek() != '\\' || m_position + 1 >= m_text.size() || m_text.at(m_position + 1) != 'u') {
                return failed(QStringLiteral("lone high surrogate escape"));
            }
            m_position += 2;
            const int low = hexQuad();
            if (low < 0xDC00 || low > 0xDFFF) {
                return failed(QStringLiteral("lone high surrogate escape"));
            }
        }
        return true;
    }

    // One UTF-8 sequence starting at a byte >= 0x80: no overlong forms, no surrogates, nothing above U+10FFFF.
    bool utf8Sequence()
    {
        // low and high bound the first continuation byte for each lead: E0 needs A0-BF (no
        // overlong form), ED needs 80-9F (no surrogates), F0 needs 90-BF (no overlong form), F4
        // needs 80-8F (nothing past U+10FFFF). Leads C0, C1, F5-FF and stray continuation bytes
        // fail at once.
        const unsigned char lead = peek();
        int extra = 0;
        unsigned char low = 0x80;
        unsigned char high = 0xBF;
        if (lead >= 0xC2 && lead <= 0xDF) {
            extra = 1;
        } else if (lead >= 0xE0 && lead <= 0xEF) {
            extra = 2;
            low = lead == 0xE0 ? 0xA0 : 0x80;
            high = lead == 0xED ? 0x9F : 0xBF;
        } else if (lead >= 0xF0 && lead <= 0xF4) {
            extra = 3;
            low = lead == 0xF0 ? 0x90 : 0x80;
            high = lead == 0xF4 ? 0x8F : 0xBF;
        } else {
            return failed(QStringLiteral("invalid UTF-8"));
        }
        ++m_position;
        for (int i = 0; i < extra; ++i) {
            const unsigned char c = peek();
            if (atEnd() || c < low || c > high) {
                return failed(QStringLiteral("invalid UTF-8"));
            }
            // Only the first continuation byte has a narrowed range; the rest take the full 80-BF.
            low = 0x80;
            high = 0xBF;
            ++m_position;
        }
        return true;
    }

    bool string()
    {
        ++m_position; // opening quote
        for (;;) {
            // Tested before peek(), whose 0 at the end would otherwise be reported as a control
            // character.
            if (atEnd()) {
                return failed(QStringLiteral("unterminated string"));
            }
            const unsigned char c = peek();
            if (c == '"') {
                ++m_position;
                return true;
            }
            // Raw bytes 00-1F must be escaped; 0x7F passes as plain ASCII.
            if (c < 0x20) {
                return failed(QStringLiteral("control character in a string"));
            }
            if (c == '\\') {
                if (!escape()) {
                    return false;
                }
            } else if (c >= 0x80) {
                if (!utf8Sequence()) {
                    return false;
                }
            } else {
                ++m_position;
            }
        }
    }

    const QByteArray& m_text;
    qsizetype m_position;
    QString m_error;
};
} // namespace

Result<QJsonValue> parse(const QByteArray& utf8)
{
    // Skips a leading UTF-8 byte-order mark; start is passed on so error offsets still count its
    // three bytes.
    const qsizetype start = utf8.startsWith("\xEF\xBB\xBF") ? 3 : 0;
    const QString problem = StrictChecker(utf8, start).check();
    if (!problem.isEmpty()) {
        return Error{problem};
    }
    const QByteArray body = utf8.mid(start);
    // QJsonDocument holds only an object or an array: a scalar is read as the single element of an array.
    const QByteArray trimmed = body.trimmed();
    // The checker allows only JSON white space around the value, so after trimming the first byte
    // tells a container from a scalar.
    const bool container = trimmed.startsWith('{') || trimmed.startsWith('[');
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(container ? body : QByteArray('[' + body + ']'), &error);
    if (error.error != QJsonParseError::NoError) {
        // Left to Qt after the syntax check: a number beyond the double range.
        const qsizetype offset = start + error.offset - (container ? 0 : 1);
        return Error{QStringLiteral("JSON: %1 at byte %2").arg(error.errorString()).arg(offset)};
    }
    if (document.isObject()) {
        return QJsonValue(document.object());
    }
    // For a scalar, element 0 of the wrapping array; a real top-level array falls through.
    if (!container) {
        return document.array().at(0);
    }
    return QJsonValue(document.array());
}

Result<QJsonObject> parseObject(const QByteArray& utf8)
{
    Result<QJsonValue> value = parse(utf8);
    if (!value) {
        return value.error();
    }
    if (!value->isObject()) {
        return Error{QStringLiteral("JSON: expected an object, found %1").arg(typeName(*value))};
    }
    return value->toObject();
}

Result<QJsonArray> parseArray(const QByteArray& utf8)
{
    Result<QJsonValue> value = parse(utf8);
    if (!value) {
        return value.error();
    }
    if (!value->isArray()) {
        return Error{QStringLiteral("JSON: expected an array, found %1").arg(typeName(*value))};
    }
    return value->toArray();
}

std::optional<QString> toString(const QJsonValue& value)
{
    if (!value.isString()) {
        return std::nullopt;
    }
    return value.toString();
}

std::optional<qint64> toInteger(const QJsonValue& value)
{
    if (!value.isDouble()) {
        return std::nullopt;
    }
    // toInteger() answers its default unless the number is whole and fits: two defaults tell failure apart
    // from a value equal to one of them.
    const qint64 first = value.toInteger(0);
    // Example: 1.5 gives 0 and then 1, which differ, so nothing; 0 gives 0 both times and is
    // returned.
    if (first != value.toInteger(1)) {
        return std::nullopt;
    }
    return first;
}

std::optional<double> toDouble(const QJsonValue& value)
{
    if (!value.isDouble()) {
        return std::nullopt;
    }
    return value.toDouble();
}

std::optional<bool> toBool(const QJsonValue& value)
{
    if (!value.isBool()) {
        return std::nullopt;
    }
    return value.toBool();
}

std::optional<QJsonObject> toObject(const QJsonValue& value)
{
    if (!value.isObject()) {
        return std::nullopt;
    }
    return value.toObject();
}

std::optional<QJsonArray> toArray(const QJsonValue& value)
{
    if (!value.isArray()) {
        return std::nullopt;
    }
    return value.toArray();
}

std::optional<QStringList> toStringList(const QJsonValue& value)
{
    if (!value.isArray()) {
        return std::nullopt;
    }
    const QJsonArray array = value.toArray();
    QStringList strings;
    strings.reserve(array.size());
    for (const QJsonValue& element : array) {
        // One element of another type discards the whole list; an empty array gives an empty list.
        if (!element.isString()) {
            return std::nullopt;
        }
        strings.append(element.toString());
    }
    return strings;
}

std::optional<QDateTime> toReferenceDate(const QJsonValue& value)
{
    const std::optional<double> seconds = toDouble(value);
    if (!seconds) {
        return std::nullopt;
    }
    // A number too large, such as 1e300 seconds, gives an invalid date and so nothing.
    const QDateTime date = dates::fromSecondsSinceReferenceDate(*seconds);
    if (!date.isValid()) {
        return std::nullopt;
    }
    return date;
}

QJsonValue fromReferenceDate(const QDateTime& date)
{
    if (!date.isValid()) {
        return QJsonValue(QJsonValue::Null);
    }
    // Milliseconds become the fraction: 2001-01-01T00:00:01.5Z gives 1.5.
    return QJsonValue(dates::secondsSinceReferenceDate(date));
}

QString typeName(const QJsonValue& value)
{
    switch (value.type()) {
    case QJsonValue::Null:
        return QStringLiteral("null");
    case QJsonValue::Bool:
        return QStringLiteral("a Boolean");
    case QJsonValue::Double:
        return QStringLiteral("a number");
    case QJsonValue::String:
        return QStringLiteral("a string");
    case QJsonValue::Array:
        return QStringLiteral("an array");
    case QJsonValue::Object:
        return QStringLiteral("an object");
    // Undefined, as QJsonValue gives for a missing member, falls through to "nothing".
    case QJsonValue::Undefined:
        break;
    }
    return QStringLiteral("nothing");
}
} // namespace json
