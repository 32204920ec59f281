#pragma once

#include <QList>
#include <QString>
#include <QUrl>

#include <optional>

// One name/value pair of a URL query; a name written without "=" has no value.
struct QueryItem
{
    QString name;
    std::optional<QString> value;

    bool operator==(const QueryItem&) const = default;
};

// A URL or relative reference read with the strict grammar of RFC 3986, the way the design's platform reads
// addresses: the text is kept as written and every part is answered as written (percent-encoded, letter case
// kept). QUrl repairs and lower-cases what it is given, so it only appears at the edge, for requests.
class Url
{
public:
    /// Reads `text` as a URL (scheme ":" ...) or, without a scheme, as a relative reference. Nothing for the
    /// empty text, a character outside RFC 3986 (a space, a non-ASCII letter, "<", "\", a second "#"...), a
    /// "%" not followed by two hexadecimal digits, a malformed authority (two "@", a bad IP literal, a port
    /// that is not digits or is above 2147483647), or a relative path whose first segment holds ":".
    /// A bare "example.com" is a relative reference: no scheme, no host, path "example.com".
    static std::optional<Url> parse(const QString& text);

    /// The whole text, exactly as parsed or built.
    const QString& absoluteString() const;

    /// The scheme as written ("HTTPS" stays upper-case); nothing for a relative reference.
    std::optional<QString> scheme() const;

    /// The user name of the authority as written, when the authority has a user part.
    std::optional<QString> user() const;

    /// The password of the authority as written, when the user part holds ":".
    std::optional<QString> password() const;

    /// The host as written: letter case and percent-escapes kept, no port. An IP literal comes without its
    /// brackets ("::1"). Nothing without an authority ("example.com", "mailto:a@b"), and nothing for an empty
    /// host unless the authority has a user part or a port ("http:///path" has no host).
    std::optional<QString> host() const;

    /// The port number; nothing when absent or written empty ("http://h:/").
    std::optional<int> port() const;

    /// The path as written (percent-encoded), possibly empty.
    const QString& path() const;

    /// The query as written, without its "?"; empty but present for "http://h/?".
    std::optional<QString> query() const;

    /// The fragment as written, without its "#".
    std::optional<QString> fragment() const;

    /// The query split at "&", each piece split at its first "=", names and values percent-decoded ("+"
    /// stays "+"; a piece that does not decode is kept as written). Empty without a query or for "?".
    QList<QueryItem> queryItems() const;

    /// The URL with `component` added to its path after exactly one "/" (none is added when the path already
    /// ends with one). The component is percent-encoded as a path ("/" kept, "%" encoded); query and fragment
    /// stay.
    Url appendingPath(const QString& component) const;

    /// The URL with its query replaced by `items`, each name and value encoded with
    /// percentEncoding::Keep::queryItem and joined with "&". An empty list removes the query.
    Url withQueryItems(const QList<QueryItem>& items) const;

    /// The same address as a QUrl for a request (strict mode). QUrl lower-cases the host, which DNS and HTTP
    /// ignore. A port above 65535 gives an invalid QUrl, so such a request fails as an invalid address.
    QUrl toQUrl() const;

    bool operator==(const Url&) const = default;

private:
    Url() = default;
    void rebuildText();

    QString m_text;
    std::optional<QString> m_scheme;
    bool m_hasAuthority = false;
    std::optional<QString> m_userInfo;
    QString m_host; // as written, brackets of an IP literal included
    std::optional<QString> m_port;
    QString m_path;
    std::optional<QString> m_query;
    std::optional<QString> m_fragment;
};
