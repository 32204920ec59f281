/*
 * Reads RFC 3986 references into parts and writes them back. parse cuts the text from the right
 * (fragment at the first "#", then query at the first "?"), then takes scheme, authority and path,
 * checking each piece against an ASCII character class and storing it as written. The accessors
 * only slice or convert the stored parts. appendingPath and withQueryItems copy the URL, replace
 * one part with percent-encoded text and call rebuildText, which joins the parts again into
 * m_text.
 */
#include "platform/text/web/Url.h"

#include "platform/text/web/PercentEncoding.h"

#include <limits>

namespace
{
bool isAlpha(char16_t c)
{
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
}

bool isDigit(char16_t c)
{
    return c >= '0' && c <= '9';
}

bool isHexDigit(char16_t c)
{
    return isDigit(c) || (c >= 'A' && c <= 'F') || (c >= 'a' && c <= 'f');
}

bool isUnreserved(char16_t c)
{
    return isAlpha(c) || isDigit(c) || c == '-' || c == '.' || c == '_' || c == '~';
}

bool isSubDelimiter(char16_t c)
{
    return c == '!' || c == '$' || c == '&' || c == '\'' || c == '(' || c == ')' || c == '*' || c == '+' || c == ','
           || c == ';' || c == '=';
}

bool isRegNameChar(char16_t c)
{
    return isUnreserved(c) || isSubDelimiter(c);
}

bool isUserInfoChar(char16_t c)
{
    return isRegNameChar(c) || c == ':';
}

bool isPathChar(char16_t c)
{
    return isRegNameChar(c) || c == ':' || c == '@' || c == '/';
}

bool isQueryChar(char16_t c)
{
    return isPathChar(c) || c == '?';
}

// Every character is allowed by `allowed` or starts a "%" escape with two hexadecimal digits.
bool isValidPart(QStringView part, bool (*allowed)(char16_t))
{
    // A "%" is checked here before `allowed` sees it, so every class accepts escapes, while "%G1"
    // or a "%4" at the end fails.
    for (qsizetype i = 0; i < part.size(); ++i) {
        const char16_t c = part[i].unicode();
        if (c == '%') {
            if (i + 2 >= part.size() || !isHexDigit(part[i + 1].unicode()) || !isHexDigit(part[i + 2].unicode())) {
                return false;
            }
            i += 2;
        } else if (!allowed(c)) {
            return false;
        }
    }
    return true;
}

bool isScheme(QStringView text)
{
    // Because "." is allowed, "example.com:8080" reads as the scheme "example.com" with the path
    // "8080".
    if (text.isEmpty() || !isAlpha(text[0].unicode())) {
        return false;
    }
    for (const QChar c : text) {
        const char16_t u = c.unicode();
        if (!isAlpha(u) && !isDigit(u) && u != '+' && u != '-' && u != '.') {
            return false;
        }
    }
    return true;
}

// dec-octet of RFC 3986: 0 to 255 without a leading zero.
bool isDecOctet(QStringView text)
{
    // Worked: "255" passes, "256" reaches 256 > 255, "01" fails on its leading zero and "1234" on
    // its length.
    if (text.isEmpty() || text.size() > 3 || (text.size() > 1 && text[0] == QLatin1Char('0'))) {
        return false;
    }
    int value = 0;
    for (const QChar c : text) {
        if (!isDigit(c.unicode())) {
            return false;
        }
        value = value * 10 + (c.unicode() - '0');
    }
    return value <= 255;
}

bool isIPv4(QStringView text)
{
    // Splitting keeps empty parts, so "1.2.3." has four parts but fails on the empty last one, and
    // "1.2.3" has only three.
    const QList<QStringView> parts = text.split(QLatin1Char('.'));
    if (parts.size() != 4) {
        return false;
    }
    for (const QStringView part : parts) {
        if (!isDecOctet(part)) {
            return false;
        }
    }
    return true;
}

bool isH16(QStringView text)
{
    if (text.isEmpty() || text.size() > 4) {
        return false;
    }
    for (const QChar c : text) {
        if (!isHexDigit(c.unicode())) {
            return false;
        }
    }
    return true;
}

// Counts the 16-bit groups of a colon-separated run; -1 when a group is malformed. A dotted IPv4 address
// counts as two groups, and only as the very last group of the address (`endsAddress`).
int groupCount(QStringView run, bool endsAddress)
{
    // An empty run stands on either side of "::" at an end, as in "::1" or "1::", and holds no
    // group.
    if (run.isEmpty()) {
        return 0;
    }
    // Empty groups are kept by the split, so a stray ":" at either end of the run gives an empty
    // group, which isH16 refuses.
    const QList<QStringView> groups = run.split(QLatin1Char(':'));
    int count = 0;
    for (qsizetype i = 0; i < groups.size(); ++i) {
        const bool last = endsAddress && i == groups.size() - 1;
        if (isH16(groups[i])) {
            count += 1;
        } else if (last && isIPv4(groups[i])) {
            count += 2;
        } else {
            return -1;
        }
    }
    return count;
}

bool isIPv6(QStringView text)
{
    // Only the first "::" is the elision; a second one in `after` is refused below.
    const qsizetype elision = text.indexOf(u"::");
    if (elision < 0) {
        return groupCount(text, true) == 8;
    }
    const QStringView before = text.left(elision);
    const QStringView after = text.mid(elision + 2);
    if (after.contains(u"::")) {
        return false;
    }
    const int left = groupCount(before, false); // an IPv4 tail comes only after "::"
    const int right = groupCount(after, true);
    // "::" stands for at least one group.
    return left >= 0 && right >= 0 && left + right <= 7;
}

// An IPv6 address, optionally with an RFC 6874 zone ("%25" and the zone name), or an IPvFuture literal.
bool isIPLiteral(QStringView text)
{
    if (!text.isEmpty() && (text[0] == QLatin1Char('v') || text[0] == QLatin1Char('V'))) {
        const qsizetype dot = text.indexOf(QLatin1Char('.'));
        // At least one hexadecimal digit must sit between "v" and ".": "v.1" has the dot at 1 and
        // fails, "v1.x" has it at 2.
        if (dot < 2) {
            return false;
        }
        for (const QChar c : text.mid(1, dot - 1)) {
            if (!isHexDigit(c.unicode())) {
                return false;
            }
        }
        const QStringView rest = text.mid(dot + 1);
        return !rest.isEmpty() && isValidPart(rest, [](char16_t c) { return isUserInfoChar(c) && c != '%'; });
    }
    // The zone starts after an escaped "%", so "fe80::1%25eth0" splits into the address "fe80::1"
    // and the zone "eth0".
    const qsizetype zone = text.indexOf(u"%25");
    if (zone >= 0) {
        const QStringView name = text.mid(zone + 3);
        return isIPv6(text.left(zone)) && !name.isEmpty() && isValidPart(name, isUnreserved);
    }
    return isIPv6(text);
}

bool isPort(QStringView text)
{
    // An empty port passes, and leading zeros are allowed; the running value stops above int's
    // maximum, so port()'s toInt() cannot overflow.
    qint64 value = 0;
    for (const QChar c : text) {
        if (!isDigit(c.unicode())) {
            return false;
        }
        value = value * 10 + (c.unicode() - '0');
        if (value > std::numeric_limits<int>::max()) {
            return false;
        }
    }
    return true;
}
} // namespace

std::optional<Url> Url::parse(const QString& text)
{
    if (text.isEmpty()) {
        return std::nullopt;
    }
    Url url;
    QStringView rest(text);

    // The fragment is cut first because "?" may appear inside it; after both cuts the path holds
    // neither "?" nor "#".
    const qsizetype hash = rest.indexOf(QLatin1Char('#'));
    if (hash >= 0) {
        const QStringView fragment = rest.mid(hash + 1);
        // isQueryChar excludes "#", so a second "#" in the fragment fails the whole parse.
        if (!isValidPart(fragment, isQueryChar)) {
            return std::nullopt;
        }
        url.m_fragment = fragment.toString();
        rest = rest.left(hash);
    }
    const qsizetype question = rest.indexOf(QLatin1Char('?'));
    if (question >= 0) {
        const QStringView query = rest.mid(question + 1);
        if (!isValidPart(query, isQueryChar)) {
            return std::nullopt;
        }
        url.m_query = query.toString();
        rest = rest.left(question);
    }

    // A colon ends a scheme only when the text before it is a valid scheme; otherwise everything
    // stays for the path checks below.
    const qsizetype colon = rest.indexOf(QLatin1Char(':'));
    if (colon > 0 && isScheme(rest.left(colon))) {
        url.m_scheme = rest.left(colon).toString();
        rest = rest.mid(colon + 1);
    }

    if (rest.startsWith(u"//")) {
        url.m_hasAuthority = true;
        rest = rest.mid(2);
        // The authority ends at the first "/" after "//"; the path is the rest from that "/", or
        // empty.
        const qsizetype slash = rest.indexOf(QLatin1Char('/'));
        QStringView authority = slash >= 0 ? rest.left(slash) : rest;
        rest = slash >= 0 ? rest.mid(slash) : QStringView();

        // The first "@" ends the user part; a later "@" falls into the host, where isRegNameChar
        // refuses it.
        const qsizetype at = authority.indexOf(QLatin1Char('@'));
        if (at >= 0) {
            const QStringView userInfo = authority.left(at);
            if (!isValidPart(userInfo, isUserInfoChar)) {
                return std::nullopt;
            }
            url.m_userInfo = userInfo.toString();
            authority = authority.mid(at + 1);
        }
        QStringView afterHost;
        if (authority.startsWith(QLatin1Char('['))) {
            const qsizetype close = authority.indexOf(QLatin1Char(']'));
            if (close < 0 || !isIPLiteral(authority.mid(1, close - 1))) {
                return std::nullopt;
            }
            // The brackets stay in m_host so rebuildText writes them back; host() strips them.
            url.m_host = authority.left(close + 1).toString();
            afterHost = authority.mid(close + 1);
            // After "]" only a port may follow, so "[::1]x" is refused.
            if (!afterHost.isEmpty() && !afterHost.startsWith(QLatin1Char(':'))) {
                return std::nullopt;
            }
        } else {
            // For a registered name the first ":" starts the port: "h:80" gives the host "h" and
            // afterHost ":80".
            const qsizetype portColon = authority.indexOf(QLatin1Char(':'));
            const QStringView host = portColon >= 0 ? authority.left(portColon) : authority;
            if (!isValidPart(host, isRegNameChar)) {
                return std::nullopt;
            }
            url.m_host = host.toString();
            afterHost = portColon >= 0 ? authority.mid(portColon) : QStringView();
        }
        if (!afterHost.isEmpty()) {
            const QStringView port = afterHost.mid(1);
            if (!isPort(port)) {
                return std::nullopt;
            }
            url.m_port = port.toString();
        }
    } else if (!url.m_scheme) {
        // Without a scheme, a ":" in the first segment would have made that segment a scheme.
        const qsizetype slash = rest.indexOf(QLatin1Char('/'));
        // Example: "1a:b" is no scheme (digit first) and its first segment holds ":", so it is
        // refused; "a/b:c" passes because its ":" is in a later segment.
        if ((slash >= 0 ? rest.left(slash) : rest).contains(QLatin1Char(':'))) {
            return std::nullopt;
        }
    }
    // With an authority the remaining path is empty or starts with "/"; every form of path is
    // checked here.
    if (!isValidPart(rest, isPathChar)) {
        return std::nullopt;
    }
    url.m_path = rest.toString();
    url.m_text = text;
    return url;
}

const QString& Url::absoluteString() const
{
    return m_text;
}

std::optional<QString> Url::scheme() const
{
    return m_scheme;
}

std::optional<QString> Url::user() const
{
    if (!m_userInfo) {
        return std::nullopt;
    }
    // Only the first ":" splits the user part, so "a:b:c" gives the user "a".
    const qsizetype colon = m_userInfo->indexOf(QLatin1Char(':'));
    return colon >= 0 ? m_userInfo->left(colon) : *m_userInfo;
}

std::optional<QString> Url::password() const
{
    if (!m_userInfo) {
        return std::nullopt;
    }
    // With "a:b:c" the password is "b:c"; a user part without ":" has none.
    const qsizetype colon = m_userInfo->indexOf(QLatin1Char(':'));
    if (colon < 0) {
        return std::nullopt;
    }
    return m_userInfo->mid(colon + 1);
}

std::optional<QString> Url::host() const
{
    if (!m_hasAuthority) {
        return std::nullopt;
    }
    if (m_host.isEmpty() && !m_userInfo && !m_port) {
        return std::nullopt;
    }
    if (m_host.startsWith(QLatin1Char('['))) {
        return m_host.mid(1, m_host.size() - 2);
    }
    return m_host;
}

std::optional<int> Url::port() const
{
    // parse stores only digits that passed isPort, so "0080" gives 80.
    if (!m_port || m_port->isEmpty()) {
        return std::nullopt;
    }
    return m_port->toInt();
}

const QString& Url::path() const
{
    return m_path;
}

std::optional<QString> Url::query() const
{
    return m_query;
}

std::optional<QString> Url::fragment() const
{
    return m_fragment;
}

QList<QueryItem> Url::queryItems() const
{
    QList<QueryItem> items;
    if (!m_query || m_query->isEmpty()) {
        return items;
    }
    // Example: "%FF" is a valid escape but not UTF-8, so the decoder fails and "%FF" comes back as
    // written.
    const auto decoded = [](QStringView part) {
        const QString written = part.toString();
        return percentEncoding::decode(written).value_or(written);
    };
    // Empty pieces are kept: "a=1&&b" gives three items, the middle one with an empty name and no
    // value; only the first "=" splits, so "k=a=b" has the value "a=b".
    for (const QStringView piece : QStringView(*m_query).split(QLatin1Char('&'))) {
        const qsizetype equals = piece.indexOf(QLatin1Char('='));
        if (equals < 0) {
            items.append({decoded(piece), std::nullopt});
        } else {
            items.append({decoded(piece.left(equals)), decoded(piece.mid(equals + 1))});
        }
    }
    return items;
}

Url Url::appendingPath(const QString& component) const
{
    Url result = *this;
    const bool needsSlash = m_path.isEmpty() ? m_hasAuthority : !m_path.endsWith(QLatin1Char('/'));
    // Keep::path leaves "/" as written, so "a/b" adds two segments, while "%", "?" and "#" are
    // escaped.
    QString encoded = percentEncoding::encode(component, percentEncoding::Keep::path);
    // This case arises only for a relative reference with an empty path, since a non-empty path
    // without "/" needs a slash.
    if (!m_scheme && !m_hasAuthority && !needsSlash && !m_path.contains(QLatin1Char('/'))) {
        // The component becomes part of the first segment of a relative path, where ":" would read as the
        // end of a scheme.
        encoded.replace(QLatin1Char(':'), QStringLiteral("%3A"));
    }
    result.m_path = m_path + (needsSlash ? QStringLiteral("/") : QString()) + encoded;
    result.rebuildText();
    return result;
}

Url Url::withQueryItems(const QList<QueryItem>& items) const
{
    Url result = *this;
    // Resetting the optional drops the "?" as well; by contrast one item with an empty name and no
    // value gives the query "", which keeps a bare "?".
    if (items.isEmpty()) {
        result.m_query.reset();
    } else {
        QStringList pieces;
        pieces.reserve(items.size());
        for (const QueryItem& item : items) {
            // Example: the name "q" with the value "a b&c" gives "q=a%20b%26c".
            QString piece = percentEncoding::encode(item.name, percentEncoding::Keep::queryItem);
            if (item.value) {
                piece += QLatin1Char('=') + percentEncoding::encode(*item.value, percentEncoding::Keep::queryItem);
            }
            pieces.append(piece);
        }
        result.m_query = pieces.join(QLatin1Char('&'));
    }
    result.rebuildText();
    return result;
}

QUrl Url::toQUrl() const
{
    // The text is plain ASCII: parse() refuses anything else and the builders percent-encode.
    return QUrl::fromEncoded(m_text.toLatin1(), QUrl::StrictMode);
}

// Parts are joined in RFC order; a present but empty port, query or fragment is still written with
// its delimiter, so an empty part survives the rebuild.
void Url::rebuildText()
{
    QString text;
    if (m_scheme) {
        text += *m_scheme + QLatin1Char(':');
    }
    if (m_hasAuthority) {
        text += QStringLiteral("//");
        if (m_userInfo) {
            text += *m_userInfo + QLatin1Char('@');
        }
        text += m_host;
        if (m_port) {
            text += QLatin1Char(':') + *m_port;
        }
    }
    text += m_path;
    if (m_query) {
        text += QLatin1Char('?') + *m_query;
    }
    if (m_fragment) {
        text += QLatin1Char('#') + *m_fragment;
    }
    m_text = text;
}
