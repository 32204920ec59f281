#include "writing/compose/ComposeEngine.h"

#include "model/sites/Site.h"
#include "platform/net/Http.h"
#include "platform/text/Utf8.h"
#include "platform/text/json/Json.h"
#include "platform/workspace/WebOpener.h"
#include "wordpress/WordPress.h"
#include "writing/ArticleWriter.h"
#include "writing/Illustration.h"
#include "writing/compose/ArticleHtml.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <algorithm>
#include <utility>
#include <vector>

namespace
{
// What an operation needs of the site, copied before its first wait: the record may be edited or deleted
// while the article is written or sent, and the copy is never stored.
std::shared_ptr<Site> composeDetachedSite(const Site& site)
{
    auto copy = std::make_shared<Site>();
    copy->name = site.name;
    copy->urlString = site.urlString;
    copy->wpUsername = site.wpUsername;
    return copy;
}

// One picture of the article, or nothing when the illustration failed (a missing picture is no error).
QCoro::Task<std::optional<QByteArray>> composeIllustrate(QString title, QString html, QString focus)
{
    const IllustrationResult<Illustration::ImageRetenue> result =
        co_await Illustration::illustrer(std::move(title), std::move(html), std::move(focus));
    if (!result.ok()) {
        co_return std::nullopt;
    }
    co_return result->png;
}

// A double-quoted HTML attribute value.
QString composeAttributeEscaped(const QString& text)
{
    QString escaped = text;
    escaped.replace(u'&', QStringLiteral("&amp;"));
    escaped.replace(u'"', QStringLiteral("&quot;"));
    escaped.replace(u'<', QStringLiteral("&lt;"));
    escaped.replace(u'>', QStringLiteral("&gt;"));
    return escaped;
}

QString composeFigure(const WPMedia& media, const QString& alt)
{
    return QStringLiteral("\n<figure class=\"wp-block-image size-large\"><img src=\"")
           + composeAttributeEscaped(media.sourceURL) + QStringLiteral("\" alt=\"") + composeAttributeEscaped(alt)
           + QStringLiteral("\"/></figure>\n");
}

struct ComposePostAnswer
{
    std::optional<qint64> id;
    std::optional<QString> link;
};

// The new post's id and, when it is the address kept, its link: from the JSON answer, else from the text
// (a PHP notice printed before the JSON). Only a number is an id.
ComposePostAnswer composeReadAnswer(const QByteArray& body, bool publishNow)
{
    ComposePostAnswer answer;
    const Result<QJsonValue> parsed = json::parse(body);
    if (const std::optional<QJsonObject> object = parsed.ok() ? json::toObject(*parsed) : std::nullopt) {
        answer.id = json::toInteger(object->value(u"id"));
        answer.link = json::toString(object->value(u"link"));
    }
    const QString text = utf8::decodeStrictly(body).value_or(QString());
    if (!answer.id) {
        answer.id = WordPress::extractInt(QStringLiteral("id"), text);
    }
    if (publishNow && !answer.link) {
        answer.link = WordPress::extractString(QStringLiteral("link"), text);
    }
    return answer;
}
} // namespace

std::shared_ptr<ComposeEngine> ComposeEngine::create()
{
    return std::shared_ptr<ComposeEngine>(new ComposeEngine());
}

const QStringList& ComposeEngine::focusHints()
{
    static const QStringList hints{
        QStringLiteral("the opening idea of the article"),
        QStringLiteral("the practical situation described in the middle of the article"),
        QStringLiteral("the consequence or the decision the article ends on"),
    };
    return hints;
}

QCoro::Task<> ComposeEngine::generate(const Site& site, QString subject, QString guidance, int imageCount)
{
    const std::shared_ptr<ComposeEngine> self = shared_from_this(); // outlives the sheet
    const QString siteName = site.name;
    setErrorText(QString());
    setStage(Stage::writing);

    const WriterResult<ArticleDraft> written =
        co_await ArticleWriter::write(std::move(subject), std::move(guidance), imageCount, siteName);
    if (!written.ok()) {
        setErrorText(written.errorDescription());
        setStatusDetail(QString());
        setStage(m_draft ? Stage::ready : Stage::idle);
        co_return;
    }
    const ArticleDraft draft = *written;
    setDraft(draft);
    setStage(Stage::illustrating);
    setImages({});

    // Every picture is started before any is awaited: they are drawn at the same time.
    std::vector<QCoro::Task<std::optional<QByteArray>>> pictures;
    for (int i = 0; i < imageCount; ++i) {
        pictures.push_back(composeIllustrate(draft.title, draft.html, focusHints().at(i % focusHints().size())));
    }
    QList<QByteArray> drawn;
    for (auto& picture : pictures) {
        if (std::optional<QByteArray> png = co_await picture) {
            drawn.append(std::move(*png));
        }
    }
    setImages(std::move(drawn));
    setStatusDetail(QString());
    setStage(Stage::ready);
}

QCoro::Task<> ComposeEngine::publish(const Site& site, std::optional<qint64> categoryID, bool publishNow)
{
    const std::shared_ptr<ComposeEngine> self = shared_from_this(); // outlives the sheet
    if (!m_draft) {
        co_return;
    }
    const std::optional<WPCredentials> credentials = WordPress::credentials(site);
    if (!credentials) {
        setErrorText(WordPressError::missingCredentials().localizedDescription());
        co_return;
    }
    const std::shared_ptr<Site> target = composeDetachedSite(site);
    // The application password goes only where it cannot be read on the way (https or this computer): known
    // before anything is sent.
    const WordPressResult<Url> origin = WordPress::authenticatedOrigin(*target);
    if (!origin.ok()) {
        setErrorText(origin.errorDescription());
        co_return;
    }
    const ArticleDraft draft = *m_draft;
    const QList<QByteArray> images = m_images;
    setErrorText(QString());
    setStage(Stage::publishing);

    const auto fail = [this](const QString& text) {
        setErrorText(text);
        setStatusDetail(QString());
        setStage(Stage::ready);
    };

    QList<WPMedia> media;
    for (qsizetype k = 1; k <= images.size(); ++k) {
        setStatusDetail(QString::number(k) + QStringLiteral(" / ") + QString::number(images.size()));
        const WordPressResult<WPMedia> uploaded =
            co_await WordPress::uploadMedia(*target,
                                            *credentials,
                                            images.at(k - 1),
                                            draft.slug + u'-' + QString::number(k) + QStringLiteral(".png"),
                                            draft.title);
        if (!uploaded.ok()) {
            fail(uploaded.errorDescription());
            co_return;
        }
        media.append(*uploaded);
    }
    setStatusDetail(QString());

    // The body comes from an AI service and goes out as HTML under the owner's account: nothing in it may run.
    const QString html = articleHtml::sanitized(draft.html);
    const QString content = media.size() >= 2 ? insertInline(media.mid(1), html, draft.title) : html;
    QJsonObject body{
        {QStringLiteral("title"), draft.title},
        {QStringLiteral("slug"), draft.slug},
        {QStringLiteral("excerpt"), draft.excerpt},
        {QStringLiteral("content"), content},
        {QStringLiteral("status"), publishNow ? QStringLiteral("publish") : QStringLiteral("draft")},
    };
    if (categoryID) {
        body.insert(QStringLiteral("categories"), QJsonArray{*categoryID});
    }
    if (!media.isEmpty()) {
        body.insert(QStringLiteral("featured_media"), media.first().id);
    }

    const std::optional<Url> endpoint = Url::parse(origin->absoluteString() + QStringLiteral("/wp-json/wp/v2/posts"));
    if (!endpoint) {
        fail(WordPressError::badSite().localizedDescription());
        co_return;
    }
    // No redirect is followed: a POST redirected from http to https would come back as a GET of the post
    // list, an old post's answer taken for the new one.
    HttpRequest request = WordPress::sessionRequest("POST", endpoint->toQUrl());
    request.headers = {
        {"Authorization", "Basic " + credentials->basicAuth().toLatin1()},
        {"Content-Type", "application/json"},
    };
    request.body = QJsonDocument(body).toJson(QJsonDocument::Compact);

    const HttpExchange exchange = co_await http::exchange(std::move(request));
    if (!exchange.response) {
        fail(exchange.failure.kind == HttpFailure::Kind::notHttp
                 ? WordPressError::http(0, QString()).localizedDescription()
                 : exchange.failure.message);
        co_return;
    }
    const HttpResponse& response = *exchange.response;
    if (response.status != 200 && response.status != 201) {
        fail(WordPressError::http(response.status, utf8::decodeStrictly(response.body).value_or(QString()))
                 .localizedDescription());
        co_return;
    }
    const ComposePostAnswer answer = composeReadAnswer(response.body, publishNow);
    if (!answer.id) {
        // A page served with 200 by a cache, a login wall or a plug-in is no created post.
        fail(WordPressError::badResponse().localizedDescription());
        co_return;
    }
    if (!publishNow) {
        setResultURL(Url::parse(origin->absoluteString() + QStringLiteral("/wp-admin/post.php?post=")
                                + QString::number(*answer.id) + QStringLiteral("&action=edit")));
    } else {
        // Only an address the browser can open: a link without scheme is taken over https.
        const std::optional<QString> link = answer.link ? workspace::linkTarget(*answer.link) : std::nullopt;
        setResultURL(link ? Url::parse(*link) : std::nullopt);
    }
    setStage(Stage::done);
}

QString ComposeEngine::insertInline(const QList<WPMedia>& images, const QString& html, const QString& alt)
{
    const QStringList parts = html.split(QStringLiteral("</p>"));
    const qsizetype n = parts.size();
    if (n < 3) {
        QString result = html;
        for (const WPMedia& media : images) {
            result += composeFigure(media, alt);
        }
        return result;
    }
    const qsizetype m = images.size();
    QList<qsizetype> positions;
    for (qsizetype k = 1; k <= m; ++k) {
        positions.append(std::max<qsizetype>(1, (k * (n - 1)) / (m + 1)));
    }
    QString result;
    for (qsizetype i = 0; i < n; ++i) {
        result += parts.at(i);
        if (i < n - 1) {
            result += QStringLiteral("</p>");
        }
        for (qsizetype k = 0; k < m; ++k) {
            if (positions.at(k) == i) {
                result += composeFigure(images.at(k), alt);
            }
        }
    }
    return result;
}

void ComposeEngine::setStage(Stage stage)
{
    if (m_stage == stage) {
        return;
    }
    m_stage = stage;
    Q_EMIT stageChanged();
    Q_EMIT changed();
}

void ComposeEngine::setDraft(std::optional<ArticleDraft> draft)
{
    m_draft = std::move(draft);
    Q_EMIT draftChanged();
    Q_EMIT changed();
}

void ComposeEngine::setImages(QList<QByteArray> images)
{
    if (m_images == images) {
        return;
    }
    m_images = std::move(images);
    Q_EMIT imagesChanged();
    Q_EMIT changed();
}

void ComposeEngine::setErrorText(const QString& text)
{
    if (m_errorText == text) {
        return;
    }
    m_errorText = text;
    Q_EMIT errorTextChanged();
    Q_EMIT changed();
}

void ComposeEngine::setStatusDetail(const QString& text)
{
    if (m_statusDetail == text) {
        return;
    }
    m_statusDetail = text;
    Q_EMIT statusDetailChanged();
    Q_EMIT changed();
}

void ComposeEngine::setResultURL(std::optional<Url> url)
{
    if (m_resultURL == url) {
        return;
    }
    m_resultURL = std::move(url);
    Q_EMIT resultURLChanged();
    Q_EMIT changed();
}
