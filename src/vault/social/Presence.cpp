#include "vault/social/Presence.h"

#include "model/AppSettings.h"
#include "model/Enregistrer.h"
#include "model/Language.h"
#include "model/vault/Credential.h"
#include "platform/async/AppClock.h"
#include "platform/async/Clock.h"
#include "platform/net/Http.h"
#include "platform/store/ModelContext.h"
#include "platform/text/Text.h"
#include "platform/text/web/HtmlEntities.h"
#include "vault/social/MesureSociale.h"

#include <QRegularExpression>

#include <chrono>
#include <limits>
#include <memory>
#include <optional>
#include <utility>

using namespace std::chrono_literals;

namespace
{
constexpr auto presencePause = 700ms;        // after each page read, so the networks see a person, not a crawler
constexpr auto presenceIdleLimit = 20s;      // silence before a page counts as unreachable
constexpr auto presenceTotalLimit = 60s;     // a page that trickles forever must not hold the run
constexpr qint64 presenceMaxBody = 16 << 20; // a profile page is far smaller; an endless body must not fill memory
constexpr qsizetype presenceMinBody = 4000;  // below this, a network served a wall or an error page, not a profile

// Desktop Safari's identity: the networks serve their public profile pages to browsers only.
constexpr char presenceUserAgent[] = "Mozilla/5.0 (Macintosh; Intel Mac OS X 10_15_7) AppleWebKit/605.1.15 (KHTML, "
                                     "like Gecko) Version/17.0 Safari/605.1.15";

QString presenceNetworkText()
{
    return LString{QStringLiteral("Réseau injoignable"),
                   QStringLiteral("Network unreachable"),
                   QStringLiteral("Red inaccesible"),
                   QStringLiteral("Netzwerk nicht erreichbar")}
        .in(AppSettings::shared().language());
}

QString presenceStatusText(int status)
{
    return QStringLiteral("HTTP ") + QString::number(status);
}

QString presenceSizeText(int status, qsizetype bytes)
{
    return presenceStatusText(status) + QStringLiteral(" \u00B7 ") + QString::number(bytes) + QStringLiteral(" o");
}

// Capture group 1 of the first match of `pattern` in `text`; empty when nothing matches.
QString presenceFirstCapture(const QRegularExpression& pattern, const QString& text)
{
    if (!pattern.isValid()) {
        return {};
    }
    const QRegularExpressionMatch match = pattern.match(text);
    return match.hasMatch() ? match.captured(1) : QString();
}

// The value of a hexadecimal digit, or -1.
int presenceHexValue(char16_t unit)
{
    if (unit >= u'0' && unit <= u'9') {
        return unit - u'0';
    }
    if (unit >= u'a' && unit <= u'f') {
        return unit - u'a' + 10;
    }
    if (unit >= u'A' && unit <= u'F') {
        return unit - u'A' + 10;
    }
    return -1;
}

// The code point written by the hexadecimal digits of a reference, or nothing when decoding must stop there:
// more than 32 bits, past U+10FFFF, or a surrogate.
std::optional<char32_t> presenceCodePoint(QStringView digits)
{
    quint64 value = 0;
    for (const QChar digit : digits) {
        value = value * 16 + quint64(presenceHexValue(digit.unicode()));
        if (value > std::numeric_limits<quint32>::max()) {
            return std::nullopt;
        }
    }
    if (value > 0x10FFFF || (value >= 0xD800 && value <= 0xDFFF)) {
        return std::nullopt;
    }
    return char32_t(value);
}

// Decodes "&#x…;" references as if, after each replacement, the first one were searched again from the start
// of the text ("&#x26;#x41;" gives "A"), but in one pass: a reference made by a replacement can only begin at
// the last "&" before it, so the text is rebuilt left to right while remembering where the reference that may
// still complete began. Each replacement shortens the text, so the work stays proportional to its length.
QString presenceDecodedHexReferences(const QString& text)
{
    if (!text.contains(QLatin1String("&#x"))) {
        return text;
    }
    enum class Step { none, ampersand, hash, x, digits };
    struct Pending
    {
        Step step = Step::none;
        qsizetype start = 0; // where its "&" is in `settled`
    };
    QString settled;          // the text rebuilt so far
    QList<Pending> pendingAt; // the reference in progress after each unit of `settled`
    QString again;            // replacement characters to read before the rest of `text`
    qsizetype next = 0;       // the next unit of `text` to read
    settled.reserve(text.size());
    pendingAt.reserve(text.size());
    while (!again.isEmpty() || next < text.size()) {
        char16_t unit = 0;
        if (!again.isEmpty()) {
            unit = again.front().unicode();
            again.remove(0, 1);
        } else {
            unit = text.at(next++).unicode();
        }
        const Pending before = pendingAt.isEmpty() ? Pending{} : pendingAt.last();
        Pending after;
        if (unit == u'&') {
            after = {Step::ampersand, settled.size()};
        } else if (before.step == Step::ampersand && unit == u'#') {
            after = {Step::hash, before.start};
        } else if (before.step == Step::hash && unit == u'x') {
            after = {Step::x, before.start};
        } else if ((before.step == Step::x || before.step == Step::digits) && presenceHexValue(unit) >= 0) {
            after = {Step::digits, before.start};
        } else if (before.step == Step::digits && unit == u';') {
            const QStringView digits = QStringView(settled).mid(before.start + 3);
            const std::optional<char32_t> codePoint = presenceCodePoint(digits);
            if (!codePoint) {
                // This reference and every later one stay as written.
                return settled + QChar(unit) + again + text.mid(next);
            }
            settled.truncate(before.start);
            pendingAt.resize(before.start);
            again.prepend(QString::fromUcs4(&*codePoint, 1));
            continue;
        }
        settled.append(QChar(unit));
        pendingAt.append(after);
    }
    return settled;
}
} // namespace

Presence::Presence(QObject* parent)
    : QObject(parent)
{ }

Presence& Presence::shared()
{
    static Presence* instance = new Presence; // lives for the whole process
    return *instance;
}

void Presence::setClock(Clock* clock)
{
    m_clock = clock;
}

Clock& Presence::clock() const
{
    return m_clock ? *m_clock : async::appClock();
}

void Presence::setEnCours(bool enCours)
{
    if (m_enCours == enCours) {
        return;
    }
    m_enCours = enCours;
    Q_EMIT enCoursChanged(enCours);
}

QCoro::Task<> Presence::sonder(QList<Credential*> entries, store::ModelContext& context)
{
    // Tested and set with no wait between, so two runs never overlap.
    if (m_enCours) {
        co_return;
    }
    setEnCours(true);
    for (Credential* entry : std::as_const(entries)) {
        const std::optional<Url> url = Url::parse(text::trimmingWhiteSpace(entry->hostText));
        if (!url || !url->scheme()) {
            continue;
        }
        QCoro::Task<Lecture> reading = lire(*url);
        const Lecture lecture = co_await reading;
        context.insert(std::make_unique<MesureSociale>(entry->uid, lecture.abonnes, lecture.etat, lecture.detail));
        QCoro::Task<> pausing = clock().sleepFor(presencePause);
        co_await pausing;
    }
    // A refused save is reported by the save itself; the measures stay pending for the next one.
    (void)VRN_ENREGISTRER(context);
    setEnCours(false);
}

QCoro::Task<Presence::Lecture> Presence::lire(Url url)
{
    // An address comes from the vault, which a restored backup or an import may have filled: only the web is
    // read, never a local file, a resource or another service.
    const QString scheme = text::lowercased(url.scheme().value_or(QString()));
    if (scheme != QLatin1String("http") && scheme != QLatin1String("https")) {
        co_return Lecture{EtatCompte::indetermine, -1, presenceNetworkText()};
    }
    HttpRequest request;
    request.url = url.toQUrl();
    request.headers = {{"User-Agent", presenceUserAgent}};
    request.client = HttpClient::qt; // compressed pages arrive decoded, as a browser reads them
    request.redirects = RedirectPolicy::any;
    request.idleTimeout = presenceIdleLimit;
    request.totalTimeout = presenceTotalLimit;
    request.maxBodyBytes = presenceMaxBody;
    request.oversize = OversizeBody::fail;
    request.clock = &clock();
    QCoro::Task<HttpExchange> exchanging = http::exchange(std::move(request));
    const HttpExchange echange = co_await exchanging;
    co_return classer(echange);
}

Presence::Lecture Presence::classer(const HttpExchange& echange)
{
    if (!echange.response) {
        return {EtatCompte::indetermine, -1, presenceNetworkText()};
    }
    // The status decides nothing: a 404 that carries a profile's title is a profile.
    const HttpResponse& response = *echange.response;
    const qsizetype size = response.body.size();
    if (size < presenceMinBody) {
        return {EtatCompte::indetermine, -1, presenceSizeText(response.status, size)};
    }
    // Whatever the page declares; bad bytes become U+FFFD.
    const QString page = QString::fromUtf8(response.body);
    if (page.contains(QLatin1String("<title>Redirecting"))) {
        return {EtatCompte::indetermine, -1, presenceSizeText(response.status, size)};
    }
    static const QRegularExpression titlePattern(QStringLiteral("<meta property=\"og:title\" content=\"([^\"]*)\""),
                                                 QRegularExpression::CaseInsensitiveOption
                                                     | QRegularExpression::UseUnicodePropertiesOption);
    static const QRegularExpression descriptionPattern(
        QStringLiteral("<meta property=\"og:description\" content=\"([^\"]*)\""),
        QRegularExpression::CaseInsensitiveOption | QRegularExpression::UseUnicodePropertiesOption);
    const QString title = presenceFirstCapture(titlePattern, page);
    if (title.isEmpty()) {
        return {EtatCompte::introuvable, -1, presenceStatusText(response.status)};
    }
    const QString description = presenceFirstCapture(descriptionPattern, page);
    return {EtatCompte::enLigne, nombreAbonnes(description), decoder(title)};
}

qint64 Presence::nombreAbonnes(const QString& texte)
{
    // \d and \s as Unicode defines them: a no-break space is white space but does not join digit groups.
    static const QRegularExpression pattern(QStringLiteral("([\\d  .,]+)\\s*(?:J.aime|followers|abonn|likes|Follower)"),
                                            QRegularExpression::CaseInsensitiveOption
                                                | QRegularExpression::UseUnicodePropertiesOption);
    const QString group = presenceFirstCapture(pattern, decoder(texte));
    qint64 value = 0;
    bool anyDigit = false;
    for (const char32_t c : group.toUcs4()) {
        if (!QChar::isDigit(c)) {
            continue; // separators and spaces fall away
        }
        if (c < U'0' || c > U'9') {
            return -1; // a digit of another script
        }
        const qint64 digit = qint64(c - U'0');
        if (value > (std::numeric_limits<qint64>::max() - digit) / 10) {
            return -1;
        }
        value = value * 10 + digit;
        anyDigit = true;
    }
    return anyDigit ? value : -1;
}

QString Presence::decoder(const QString& texte)
{
    // The ampersand first: a doubly encoded "&amp;lt;" ends as "<".
    static constexpr htmlEntities::Entity s_presenceEntities[] = {
        {u"&amp;", u"&"},
        {u"&#039;", u"'"},
        {u"&quot;", u"\""},
        {u"&lt;", u"<"},
        {u"&gt;", u">"},
        {u"&#x2019;", u"\u2019"},
        {u"&#xb7;", u"\u00B7"},
    };
    return presenceDecodedHexReferences(htmlEntities::decodedWith(texte, s_presenceEntities));
}
