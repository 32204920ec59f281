/*
 * Implements the Site model: its stored table, the queries that reach its check samples and
 * credentials, and the values the screens derive from its fields. The status, the issue line, the
 * icon and its colour come from the last-check and content fields through fixed thresholds and
 * keyword rules. Two values are cached on the site against the exact source they came from: the
 * apex domain against urlString, and the decoded versions against versionsJSON. readFromStore
 * fills both as the site is loaded. Domain reduction also goes through a per-thread memo placed in
 * front of the public suffix lookup.
 */
#include "model/sites/Site.h"

#include "model/AppSettings.h"
#include "model/sites/CheckSample.h"
#include "model/sites/ContentKind.h"
#include "model/sites/SiteGroup.h"
#include "model/vault/Credential.h"
#include "platform/net/PublicSuffix.h"
#include "platform/store/ModelContext.h"
#include "platform/text/Text.h"
#include "platform/text/json/Json.h"
#include "platform/ui/theme/Theme.h"

#include <QHash>
#include <QHostAddress>
#include <QJsonDocument>
#include <QJsonObject>

#include <algorithm>
#include <initializer_list>

const store::Entity& Site::entity()
{
    // Built once, on the first call. Only the members listed here are stored, so the version and
    // apex caches declared after lastCheckedAt live in memory only.
    static const store::Entity entity =
        store::Entity::of<Site>("Site",
                                {
                                    store::field("name", &Site::name),
                                    store::field("urlString", &Site::urlString),
                                    store::field("adminURLString", &Site::adminURLString),
                                    store::field("technology", &Site::technology),
                                    store::field("notes", &Site::notes),
                                    store::field("order", &Site::order),
                                    store::field("isMonitored", &Site::isMonitored),
                                    store::field("expectedCode", &Site::expectedCode),
                                    store::field("gaProperty", &Site::gaProperty),
                                    store::field("gaPropertyName", &Site::gaPropertyName),
                                    store::field("wpUsername", &Site::wpUsername),
                                    store::toOne("group", &Site::group, store::DeleteRule::cascade),
                                    store::field("contentKindRaw", &Site::contentKindRaw),
                                    store::field("cPosts", &Site::cPosts),
                                    store::field("cComments", &Site::cComments),
                                    store::field("cMedia", &Site::cMedia),
                                    store::field("cPages", &Site::cPages),
                                    store::field("dPosts", &Site::dPosts),
                                    store::field("dComments", &Site::dComments),
                                    store::field("dMedia", &Site::dMedia),
                                    store::field("latestPostTitle", &Site::latestPostTitle),
                                    store::field("latestPostDate", &Site::latestPostDate),
                                    store::field("latestCommentDate", &Site::latestCommentDate),
                                    store::field("forumLastActivity", &Site::forumLastActivity),
                                    store::field("recentJSON", &Site::recentJSON),
                                    store::field("contentCheckedAt", &Site::contentCheckedAt),
                                    store::field("contentError", &Site::contentError),
                                    store::field("wooDetected", &Site::wooDetected),
                                    store::field("versionsJSON", &Site::versionsJSON),
                                    store::field("lastStatusRaw", &Site::lastStatusRaw),
                                    store::field("lastCode", &Site::lastCode),
                                    store::field("lastResponseMs", &Site::lastResponseMs),
                                    store::field("lastCertDays", &Site::lastCertDays),
                                    store::field("lastHeaders", &Site::lastHeaders),
                                    store::field("lastRedirects", &Site::lastRedirects),
                                    store::field("lastError", &Site::lastError),
                                    store::field("lastCheckedAt", &Site::lastCheckedAt),
                                });
    return entity;
}

// Every stored field not given here keeps its declared default: the site is monitored, has no
// content counts (-1), and has no last check or versions.
Site::Site(const QString& name,
           const QString& urlString,
           const QString& adminURLString,
           const QString& technology,
           const QString& notes,
           qint64 order,
           qint64 expectedCode,
           SiteGroup* group)
    : name(name)
    , urlString(urlString)
    , adminURLString(adminURLString)
    , technology(technology)
    , notes(notes)
    , order(order)
    , expectedCode(expectedCode)
    , group(group)
{ }

QList<std::shared_ptr<CheckSample>> Site::samples() const
{
    // The history is not held on the site but queried through its context each time. A site
    // without a context has nothing to ask and gets an empty list.
    if (!modelContext()) {
        return {};
    }
    return modelContext()->fetch(store::Query<CheckSample>().where(&CheckSample::site, this));
}

QList<Credential*> Site::credentials() const
{
    if (!modelContext()) {
        return {};
    }
    return modelContext()->fetch(store::Query<Credential>().where(&Credential::site, this));
}

SiteStatus Site::status() const
{
    // An unmonitored site reports unknown whatever its last check stored, so pausing monitoring
    // hides an old down status.
    if (!isMonitored) {
        return SiteStatus::unknown;
    }
    return siteStatus::fromRaw(lastStatusRaw).value_or(SiteStatus::unknown);
}

QString Site::issueText() const
{
    return issueText(AppSettings::shared().language());
}

// Returns the first case that applies, in this order: the stored error text as is, rate limiting,
// an HTTP code on a down site, a certificate expiring within 21 days, a response slower than 4 s,
// and otherwise the status label. Example: with lastError empty, lastCode 200 and lastCertDays 10,
// the English text is "Certificate expiring soon (10 d)" even when the site is up.
QString Site::issueText(Language language) const
{
    if (!lastError.isEmpty()) {
        return lastError;
    }
    // 429 is tested before the status, so a rate-limited site reads as limited even when its
    // status is down.
    if (lastCode == 429) {
        return pick(language,
                    QStringLiteral("Limité par l'hébergeur (429)"),
                    QStringLiteral("Rate-limited by host (429)"),
                    QStringLiteral("Limitado por el alojamiento (429)"),
                    QStringLiteral("Vom Hoster limitiert (429)"));
    }
    const SiteStatus current = status();
    // A down site with lastCode 0 had no HTTP answer. It falls through to the certificate and
    // speed tests and, if neither applies, to its status label.
    if (current == SiteStatus::down && lastCode != 0) {
        return QStringLiteral("HTTP ") + QString::number(lastCode);
    }
    // -1 (no expiry date) fails the lower bound, while 0, a certificate expiring today, is
    // included.
    if (lastCertDays >= 0 && lastCertDays <= 21) {
        const QString text = pick(language,
                                  QStringLiteral("Certificat expire bientôt"),
                                  QStringLiteral("Certificate expiring soon"),
                                  QStringLiteral("El certificado caduca pronto"),
                                  QStringLiteral("Zertifikat läuft bald ab"));
        const QString day =
            pick(language, QStringLiteral("j"), QStringLiteral("d"), QStringLiteral("d"), QStringLiteral("T"));
        return QStringLiteral("%1 (%2 %3)").arg(text, QString::number(lastCertDays), day);
    }
    // The bound is strict: exactly 4000 ms is not reported as slow.
    if (lastResponseMs > 4000) {
        const QString text = pick(language,
                                  QStringLiteral("Réponse lente"),
                                  QStringLiteral("Slow response"),
                                  QStringLiteral("Respuesta lenta"),
                                  QStringLiteral("Langsame Antwort"));
        return QStringLiteral("%1 (%2 ms)").arg(text, QString::number(lastResponseMs));
    }
    return siteStatus::label(current).in(language);
}

bool Site::hasContentTracking() const
{
    // automatic (0), none (3) and any raw value outside the enum all answer false.
    return contentKindRaw == qint64(ContentKind::wordpress) || contentKindRaw == qint64(ContentKind::flarum);
}

QList<std::shared_ptr<CheckSample>> Site::recentSamples() const
{
    QList<std::shared_ptr<CheckSample>> sorted = samples();
    // Unlike recentSamples(count), this fetches every sample and sorts them in memory, so its cost
    // grows with the whole history.
    std::stable_sort(sorted.begin(), sorted.end(), [](const auto& a, const auto& b) { return a->date > b->date; });
    return sorted;
}

QList<std::shared_ptr<CheckSample>> Site::recentSamples(qsizetype count) const
{
    if (!modelContext()) {
        return {};
    }
    // The sort and the limit are part of the query, so only `count` rows come back. They follow
    // the (site, date) index declared in CheckSample::entity.
    return modelContext()->fetch(store::Query<CheckSample>()
                                     .where(&CheckSample::site, this)
                                     .sortBy(&CheckSample::date, store::Order::descending)
                                     .limit(count));
}

QString Site::host() const
{
    const std::optional<Url> url = Url::parse(urlString);
    if (url) {
        if (const std::optional<QString> written = url->host()) {
            return *written;
        }
    }
    // A bare domain is a relative path without host: the typed text is the best key there is.
    return urlString;
}

// Both calls are made only to fill their caches; the values they return are dropped.
void Site::readFromStore()
{
    (void)apexDomain();
    (void)versions();
}

QString Site::apexDomain() const
{
    // The cache is keyed on the exact urlString it came from, so editing the URL recomputes the
    // domain on the next call. Before the first call apexCacheSource is absent, which forces a
    // computation even for an empty urlString. The method is const but writes the mutable cache
    // members.
    if (!apexCacheSource || *apexCacheSource != urlString) {
        apexCache = apexOf(host());
        apexCacheSource = urlString;
    }
    return apexCache;
}

namespace
{
QString apexOfHost(const QString& host)
{
    QString lower = text::lowercased(host);
    // Brackets are stripped only when both are present and something lies between them, so "[]" is
    // left as it is.
    if (lower.size() > 2 && lower.startsWith(QLatin1Char('[')) && lower.endsWith(QLatin1Char(']'))) {
        lower = lower.mid(1, lower.size() - 2); // an IPv6 address as an address writes it
    }
    // An address has no domain above it: 127.0.0.1 stays whole, not "0.1". Only a text of digits, dots and
    // hexadecimal letters, or one with a colon, can be one.
    const bool mayBeAddress = lower.contains(QLatin1Char(':')) || std::all_of(lower.begin(), lower.end(), [](QChar c) {
                                  return c.isDigit() || c == u'.' || c == u'x' || (c >= u'a' && c <= u'f');
                              });
    // The address parse is tried only on candidates. A text that parses comes back lower-cased and
    // without brackets: "[::1]" gives "::1".
    if (QHostAddress address; mayBeAddress && address.setAddress(lower)) {
        return lower;
    }
    // Empty labels ("a..b", a final dot) are dropped; most hosts have none.
    QString name = lower;
    if (lower.startsWith(QLatin1Char('.')) || lower.endsWith(QLatin1Char('.')) || lower.contains(QLatin1String(".."))) {
        name = lower.split(QLatin1Char('.'), Qt::SkipEmptyParts).join(QLatin1Char('.'));
    }
    // The test is made on the cleaned name, but the answer is lower, so "localhost." comes back
    // with its final dot.
    if (!name.contains(QLatin1Char('.'))) {
        return lower; // localhost, a machine name
    }
    // A host that is a public suffix itself ("co.uk") is its own domain.
    return publicsuffix::registrableDomain(name).value_or(name);
}
} // namespace

QString Site::apexOf(const QString& host)
{
    // A portfolio names few domains many times over (every mailbox of a domain, every page of a site): each
    // thread keeps the hosts it has reduced, up to a bound.
    constexpr qsizetype kept = 4096;
    // thread_local gives each thread its own table, so no lock is needed. Keys are the host
    // exactly as passed, so "Example.com" and "example.com" take two entries with the same answer.
    thread_local QHash<QString, QString> known;
    if (const auto found = known.constFind(host); found != known.constEnd()) {
        return *found;
    }
    // When the table reaches 4096 entries it is emptied whole before the next insert; no single
    // entry is evicted.
    if (known.size() >= kept) {
        known.clear();
    }
    const QString apex = apexOfHost(host);
    known.insert(host, apex);
    return apex;
}

std::optional<Url> Site::adminURL() const
{
    if (adminURLString.isEmpty()) {
        return std::nullopt;
    }
    return Url::parse(adminURLString);
}

QMap<QString, QString> Site::versions()
{
    // With no bytes, nothing is decoded and the cache is left as it was.
    if (!versionsJSON) {
        return {};
    }
    // The cache is used only while its source equals the current bytes, so any later assignment to
    // versionsJSON is noticed on the next call.
    if (versionsCache && versionsCacheSource && *versionsCacheSource == *versionsJSON) {
        return *versionsCache;
    }
    QMap<QString, QString> decoded;
    // Bytes that are not a JSON object leave the map empty. Any value that is not text also
    // empties it, including the keys already inserted.
    if (const auto object = json::parseObject(*versionsJSON)) {
        for (auto it = object->begin(); it != object->end(); ++it) {
            const std::optional<QString> version = json::toString(it.value());
            if (!version) {
                decoded.clear(); // one value that is not a text: the whole map is unreadable
                break;
            }
            decoded.insert(it.key(), *version);
        }
    }
    // A failure is cached too, so the same bad bytes are not decoded again.
    versionsCache = decoded;
    versionsCacheSource = versionsJSON;
    return decoded;
}

void Site::setVersions(const QMap<QString, QString>& versions)
{
    QJsonObject object;
    for (auto it = versions.begin(); it != versions.end(); ++it) {
        object.insert(it.key(), it.value());
    }
    // QMap iterates in key order, so the same map always gives the same bytes. Setting the source
    // to them lets the next versions() call return the map without decoding.
    versionsJSON = QJsonDocument(object).toJson(QJsonDocument::Compact);
    versionsCache = versions;
    versionsCacheSource = versionsJSON;
}

QList<RecentItem> Site::recentDiscussions() const
{
    if (!recentJSON) {
        return {};
    }
    // A decoding failure gives the same empty list as absent bytes, so the two cannot be told
    // apart here.
    return RecentItem::decode(*recentJSON).value_or(QList<RecentItem>());
}

QString Site::icone() const
{
    // The content kind wins over the name: a WordPress site named "Forum" still gets
    // doc.text.fill.
    if (contentKindRaw == qint64(ContentKind::wordpress)) {
        return QStringLiteral("doc.text.fill");
    }
    if (contentKindRaw == qint64(ContentKind::flarum)) {
        return QStringLiteral("bubble.left.and.bubble.right.fill");
    }
    const struct
    {
        std::initializer_list<const char16_t*> keywords;
        const char16_t* symbol;
    } rules[] = {
        {{u"boutique", u"shop"}, u"cart.fill"},
        {{u"forum"}, u"bubble.left.and.bubble.right.fill"},
        {{u"help", u"support", u"dépann", u"depann"}, u"lifepreserver.fill"},
        {{u"learning", u"formation"}, u"graduationcap.fill"},
        {{u"apple"}, u"apple.logo"},
        {{u"apps"}, u"square.grid.2x2.fill"},
        {{u"cv"}, u"person.text.rectangle.fill"},
        {{u"job"}, u"briefcase.fill"},
        {{u"contrôle", u"controle", u"tour"}, u"gauge.with.needle"},
        {{u"blog"}, u"doc.text.fill"},
        {{u"examin"}, u"checklist"},
        {{u"web"}, u"safari.fill"},
    };
    const QString lower = text::lowercased(name);
    // Rules are tried in order, and the first keyword found anywhere in the lower-cased name wins.
    // So "Web shop" gives cart.fill, not safari.fill. Matching is by substring, so "tour" also
    // matches "Detour".
    for (const auto& rule : rules) {
        for (const char16_t* keyword : rule.keywords) {
            if (lower.contains(QStringView(keyword))) {
                return QString::fromUtf16(rule.symbol);
            }
        }
    }
    return QStringLiteral("globe");
}

ThemeColor Site::iconeCouleur() const
{
    // The colour is derived from icone() rather than from the name, so the two always agree.
    // Symbols with no case here, such as globe, doc.text.fill, safari.fill and checklist, get sky.
    const QString symbol = icone();
    if (symbol == QLatin1String("cart.fill") || symbol == QLatin1String("briefcase.fill")) {
        return Theme::horizon();
    }
    if (symbol == QLatin1String("bubble.left.and.bubble.right.fill")) {
        return ThemeColor::fixed(QStringLiteral("e37bd4"));
    }
    if (symbol == QLatin1String("graduationcap.fill") || symbol == QLatin1String("gauge.with.needle")) {
        return Theme::amber();
    }
    if (symbol == QLatin1String("lifepreserver.fill")) {
        return Theme::ok();
    }
    if (symbol == QLatin1String("apple.logo")) {
        return Theme::text();
    }
    return Theme::sky();
}
