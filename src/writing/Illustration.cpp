/*
 * Builds the three requests of one illustration and chains them: consigne asks a chat model for an
 * image prompt and an alternative text, dessiner turns the prompt into picture bytes, juger asks a
 * vision model to grade them, and illustrer loops over the three up to illustrationAttempts times.
 * Every request goes through deepinfra, which reads the key anew, posts compact JSON and gives
 * back the answer object. texteDuModele and premierObjetJSON then dig one JSON object out of a
 * chat answer's free text. The only state carried from one attempt to the next is the judge's last
 * remark and the best verdict so far.
 */
#include "writing/Illustration.h"

#include "platform/async/AppClock.h"
#include "platform/net/Endpoints.h"
#include "platform/net/Http.h"
#include "platform/text/Characters.h"
#include "platform/text/Text.h"
#include "platform/text/json/Json.h"
#include "writing/EngineHttp.h"
#include "writing/illustration/DrawThings.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QRegularExpression>
#include <QStringList>

#include <algorithm>
#include <chrono>

namespace
{
// Both chat models share this path; the model is named in each request's body.
constexpr auto illustrationChatPath = "v1/openai/chat/completions";
constexpr auto illustrationImagePath = "v1/inference/black-forest-labs/FLUX-2-klein-4b";
// 1152 by 768 is a 3:2 frame, the size asked of the service and of the local server alike.
constexpr int illustrationWidth = 1152;
constexpr int illustrationHeight = 768;
// The reduced article is cut at this length before it goes into the prompt request.
constexpr qsizetype illustrationArticleCharacters = 3500;
// A decoded picture of this many bytes or fewer counts as no picture, and dessiner falls back to
// the local server.
constexpr qsizetype illustrationSmallestPicture = 4096;
constexpr int illustrationAttempts = 3;
// A verdict passes at this relevance or above, and only when it also lists no problem.
constexpr qint64 illustrationPassingGrade = 7;

// NSRegularExpression's classes: \s and \d take every Unicode space and digit.
QRegularExpression illustrationPattern(const QString& pattern)
{
    return QRegularExpression(pattern, QRegularExpression::UseUnicodePropertiesOption);
}

// Redirects are refused so that the bearer key is never sent on to another address; the idle limit
// ends an exchange after 60 s of silence, the total limit after 600 s in all.
HttpRequest illustrationRequest(const QUrl& url, const QString& key, const QJsonObject& body)
{
    HttpRequest request;
    request.method = "POST";
    request.url = url;
    request.headers = {{"Authorization", "Bearer " + key.toUtf8()}, {"Content-Type", "application/json"}};
    request.body = QJsonDocument(body).toJson(QJsonDocument::Compact);
    request.redirects = RedirectPolicy::none;
    request.idleTimeout = std::chrono::seconds(60);
    request.totalTimeout = std::chrono::seconds(600);
    request.clock = &async::appClock();
    return request;
}

// The texts are kept whole, one per line, so that each reads as the models get it.
// clang-format off
QString illustrationPromptInstruction()
{
    const QStringList lines{
        QStringLiteral("You write prompts for a text-to-image model illustrating an article."),
        QStringLiteral("Read the article and describe ONE concrete, photographable scene that a reader of this article would recognise as its subject."),
        QStringLiteral("Rules:"),
        QStringLiteral("- English only; one paragraph, 40 to 60 words;"),
        QStringLiteral("- a real scene with real objects and people at work. Never an abstract concept, never a diagram, never a chart, never a desk with a pen on a document;"),
        QStringLiteral("- illustrate the article's MAIN subject, not a secondary detail it happens to mention;"),
        QStringLiteral("- specify light and moment (night, dusk, low visibility, overcast) — it carries the mood;"),
        QStringLiteral("- end with: photographic, cinematic, no text;"),
        QStringLiteral("- the model CANNOT write legible text: never ask for words, labels, signs or numbers."),
        QStringLiteral(R"(Answer strictly as JSON: {"prompt": "...", "alt": "one sentence in English describing the image for a screen reader"})"),
        QString(),
        QStringLiteral("TITLE: "),
    };
    // The last line is "TITLE: " with no line break after it, so consigne appends the title right
    // there: for the title "Night ferries" the message goes on "TITLE: Night ferries" and a line
    // break.
    return lines.join(u'\n');
}

QString illustrationJudgeInstruction()
{
    // The first line opens with "»", closing the quote that juger opens before the title, so the
    // judge reads «title». Answer strictly as JSON…
    const QStringList lines{
        QStringLiteral(R"(». Answer strictly as JSON: {"described": "one sentence on what you actually SEE", "relevance": 0-10 integer, "problems": ["wrong subject" | "garbled text" | "distorted hands" | "impossible geometry" | "watermark" | "too abstract"]}.)"),
        QStringLiteral("Be strict. Judge the MAIN SUBJECT OF THE FRAME, not the background: an aircraft glimpsed through a window does NOT make an office scene relevant — that scores 3. A generic photo that does not evoke THIS subject scores below 6. Also judge whether the people shown fit the subject: wrong age, wrong role or wrong mood is a mismatch, however well the photo is made."),
    };
    return lines.join(u'\n');
}
// clang-format on

// The article as the prompt writer reads it: tags and runs of white space made one space, then cut.
QString illustrationReducedArticle(const QString& html)
{
    // Tags become a space rather than nothing so that the words on each side stay apart:
    // "<p>a</p><p>b</p>" gives " a  b ", which the next pattern turns into " a b ".
    static const QRegularExpression tags = illustrationPattern(QStringLiteral("<[^>]+>"));
    static const QRegularExpression spaces = illustrationPattern(QStringLiteral(R"(\s+)"));
    QString text = html;
    text.replace(tags, QStringLiteral(" "));
    text.replace(spaces, QStringLiteral(" "));
    return characters::prefix(text, illustrationArticleCharacters);
}

// The service's picture when it is one: the first of "images", Base64 read strictly, larger than a stub.
std::optional<QByteArray> illustrationServicePicture(const QJsonObject& answer)
{
    // Only the first entry is read; an absent, non-list or empty "images" gives nothing.
    const std::optional<QStringList> images = json::toStringList(answer.value(u"images"));
    if (!images || images->isEmpty()) {
        return std::nullopt;
    }
    QString encoded = images->first();
    // A data URL such as "data:image/png;base64,AAAA" is cut after its first comma, leaving the
    // Base64 text; plain Base64 passes unchanged.
    if (encoded.startsWith(QLatin1String("data:")) && encoded.contains(u',')) {
        encoded = encoded.mid(encoded.indexOf(u',') + 1);
    }
    QByteArray::FromBase64Result decoded =
        QByteArray::fromBase64Encoding(encoded.toUtf8(), QByteArray::AbortOnBase64DecodingErrors);
    // A single decoding error, or a result of illustrationSmallestPicture bytes or fewer, yields
    // nothing.
    if (!decoded || decoded.decoded.size() <= illustrationSmallestPicture) {
        return std::nullopt;
    }
    return std::move(decoded.decoded);
}
} // namespace

namespace Illustration
{
QString apiKeyAccount()
{
    return QStringLiteral("deepinfra.apikey");
}

std::optional<QString> apiKey()
{
    return engineHttp::loadKey(apiKeyAccount());
}

bool setApiKey(const QString& key)
{
    return engineHttp::saveKey(apiKeyAccount(), key);
}

QCoro::Task<IllustrationResult<QJsonObject>> deepinfra(QString path, QJsonObject body)
{
    // The key is read anew at each call rather than kept, so a key stored by setApiKey is used by
    // the very next request.
    const std::optional<QString> key = co_await engineHttp::readKey(apiKeyAccount());
    if (!key) {
        co_return IllustrationError::missingKey();
    }
    const QUrl url = endpoints::url(Endpoint::deepInfra, path);
    if (!url.isValid()) {
        co_return IllustrationError::badResponse(QStringLiteral("adresse invalide"));
    }
    const HttpExchange exchange = co_await http::exchange(illustrationRequest(url, *key, body));
    // Transport failures keep their own message, except a reply that is not HTTP at all, which
    // becomes a badResponse.
    if (!exchange.response) {
        if (exchange.failure.kind == HttpFailure::Kind::notHttp) {
            co_return IllustrationError::badResponse(QStringLiteral("réponse illisible"));
        }
        co_return Error{exchange.failure.message};
    }
    const HttpResponse& response = *exchange.response;
    // Any status other than 200 is refused, quoting at most 160 characters of the body when it is
    // valid UTF-8 and nothing otherwise.
    if (response.status != 200) {
        co_return IllustrationError::badResponse(
            QStringLiteral("HTTP ") + QString::number(response.status) + QStringLiteral(" — ")
            + characters::prefix(engineHttp::strictUtf8(response.body).value_or(QString()), 160));
    }
    const Result<QJsonValue> parsed = json::parse(response.body);
    if (!parsed) {
        co_return Error{parsed.errorMessage()};
    }
    // Valid JSON that is an array or a scalar still fails here, since every caller reads an
    // object.
    const std::optional<QJsonObject> object = json::toObject(*parsed);
    if (!object) {
        co_return IllustrationError::badResponse(QStringLiteral("JSON attendu"));
    }
    co_return *object;
}

QString texteDuModele(const QJsonObject& answer)
{
    const std::optional<QJsonArray> choices = json::toArray(answer.value(u"choices"));
    // Every entry of "choices" must be an object, not only the first; any other shape gives an
    // empty string, which premierObjetJSON then turns into nothing.
    if (!choices || choices->isEmpty()
        || !std::all_of(choices->begin(), choices->end(), [](const QJsonValue& v) { return v.isObject(); })) {
        return QString();
    }
    const std::optional<QJsonObject> message = json::toObject(choices->first().toObject().value(u"message"));
    const std::optional<QString> content = message ? json::toString(message->value(u"content")) : std::nullopt;
    if (!content) {
        return QString();
    }
    // The lazy [\s\S]*? spans line breaks but stops at the first closing tag, so two think blocks
    // are removed one by one without taking the answer between them.
    static const QRegularExpression reasoning = illustrationPattern(QStringLiteral(R"(<think>[\s\S]*?</think>)"));
    QString text = *content;
    text.remove(reasoning);
    return text::trimmingWhiteSpaceAndLineBreaks(text);
}

std::optional<QJsonObject> premierObjetJSON(const QString& text)
{
    // Taking the first "{" and the last "}" skips prose or fences around one object, as in Here:
    // {"prompt": "x"} done; when the text holds two separate objects the slice spans both and does
    // not parse.
    const qsizetype first = text.indexOf(u'{');
    const qsizetype last = text.lastIndexOf(u'}');
    if (first < 0 || last <= first) {
        return std::nullopt;
    }
    const Result<QJsonObject> object = json::parseObject(text.sliced(first, last - first + 1).toUtf8());
    if (!object) {
        return std::nullopt;
    }
    return *object;
}

QCoro::Task<IllustrationResult<ConsigneImage>> consigne(QString titre, QString corps, QString reproche, QString focus)
{
    QString message = illustrationPromptInstruction() + titre + u'\n';
    if (!focus.isEmpty()) {
        message += QStringLiteral("FOCUS: ") + focus;
    }
    message += QStringLiteral("\n\nARTICLE: ") + illustrationReducedArticle(corps);
    // The remark is empty on the first attempt; afterwards it is quoted in full so that the new
    // prompt can answer it.
    if (!reproche.isEmpty()) {
        message += QStringLiteral("\n\nA previous attempt was rejected by a reviewer who said: «") + reproche
                   + QStringLiteral("». Write a DIFFERENT prompt that fixes exactly that.");
    }
    // The chat template is asked not to think; any think block that still comes is stripped by
    // texteDuModele.
    const QJsonObject body{
        {QStringLiteral("model"), QStringLiteral("mistralai/Mistral-Small-3.2-24B-Instruct-2506")},
        {QStringLiteral("messages"),
         QJsonArray{
             QJsonObject{{QStringLiteral("role"), QStringLiteral("user")}, {QStringLiteral("content"), message}}}},
        {QStringLiteral("temperature"), 0.2},
        {QStringLiteral("max_tokens"), 500},
        {QStringLiteral("chat_template_kwargs"), QJsonObject{{QStringLiteral("enable_thinking"), false}}},
    };
    const IllustrationResult<QJsonObject> answer = co_await deepinfra(QLatin1String(illustrationChatPath), body);
    if (!answer) {
        co_return answer.failure();
    }
    const std::optional<QJsonObject> object = premierObjetJSON(texteDuModele(*answer));
    const std::optional<QString> prompt = object ? json::toString(object->value(u"prompt")) : std::nullopt;
    // An empty prompt counts as none, whereas a missing "alt" only gives an empty alternative
    // text.
    if (!prompt || prompt->isEmpty()) {
        co_return IllustrationError::badResponse(QStringLiteral("consigne d'image illisible"));
    }
    co_return ConsigneImage{*prompt, json::toString(object->value(u"alt")).value_or(QString())};
}

QCoro::Task<IllustrationResult<QByteArray>> dessiner(QString prompt, int largeur, int hauteur)
{
    const QJsonObject body{
        {QStringLiteral("prompt"), prompt},
        {QStringLiteral("width"), largeur},
        {QStringLiteral("height"), hauteur},
        {QStringLiteral("num_images"), 1},
    };
    const IllustrationResult<QJsonObject> answer = co_await deepinfra(QLatin1String(illustrationImagePath), body);
    // A failed request and a picture that could not be read are treated alike: both fall through
    // to the local server.
    if (answer) {
        if (std::optional<QByteArray> picture = illustrationServicePicture(*answer)) {
            co_return std::move(*picture);
        }
    }
    // Whatever went wrong with the service, the local server draws instead; only its error is told.
    co_return co_await DrawThings::generate(prompt, largeur, hauteur);
}

QCoro::Task<IllustrationResult<VerdictImage>> juger(QByteArray png, QString sujet)
{
    // The picture is sent inline, as Base64 inside a PNG data URL in the request body.
    const QJsonObject picture{
        {QStringLiteral("type"), QStringLiteral("image_url")},
        {QStringLiteral("image_url"),
         QJsonObject{
             {QStringLiteral("url"), QStringLiteral("data:image/png;base64,") + QString::fromLatin1(png.toBase64())}}},
    };
    const QJsonObject text{
        {QStringLiteral("type"), QStringLiteral("text")},
        {QStringLiteral("text"),
         QStringLiteral("This image illustrates an article titled: «") + sujet + illustrationJudgeInstruction()},
    };
    const QJsonObject body{
        {QStringLiteral("model"), QStringLiteral("Qwen/Qwen3-VL-30B-A3B-Instruct")},
        {QStringLiteral("messages"),
         QJsonArray{QJsonObject{{QStringLiteral("role"), QStringLiteral("user")},
                                {QStringLiteral("content"), QJsonArray{picture, text}}}}},
        {QStringLiteral("temperature"), 0.1},
        {QStringLiteral("max_tokens"), 400},
    };
    const IllustrationResult<QJsonObject> answer = co_await deepinfra(QLatin1String(illustrationChatPath), body);
    if (!answer) {
        co_return answer.failure();
    }
    const std::optional<QJsonObject> object = premierObjetJSON(texteDuModele(*answer));
    if (!object) {
        co_return IllustrationError::badResponse(QStringLiteral("verdict illisible"));
    }
    // Fields the model leaves out get defaults: a missing or non-integer relevance counts as 0, so
    // such a verdict never passes, and a missing problem list counts as none.
    co_return VerdictImage{
        json::toInteger(object->value(u"relevance")).value_or(0),
        json::toString(object->value(u"described")).value_or(QString()),
        json::toStringList(object->value(u"problems")).value_or(QStringList()),
    };
}

QCoro::Task<IllustrationResult<ImageRetenue>> illustrer(QString titre, QString corps, QString focus, Journal journal)
{
    // reproche stays empty for the first attempt, then holds the last judge's remark; meilleur
    // holds the best verdict so far.
    QString reproche;
    std::optional<VerdictImage> meilleur;
    for (int essai = 1; essai <= illustrationAttempts; ++essai) {
        const IllustrationResult<ConsigneImage> prompt = co_await consigne(titre, corps, reproche, focus);
        // A failure of consigne, dessiner or juger returns at once, and the remaining attempts are
        // not tried.
        if (!prompt) {
            co_return prompt.failure();
        }
        IllustrationResult<QByteArray> picture =
            co_await dessiner(prompt->prompt, illustrationWidth, illustrationHeight);
        if (!picture) {
            co_return picture.failure();
        }
        const IllustrationResult<VerdictImage> verdict = co_await juger(*picture, titre);
        if (!verdict) {
            co_return verdict.failure();
        }
        if (journal) {
            journal(QString::number(essai) + QStringLiteral(" — ") + QString::number(verdict->note)
                    + QStringLiteral("/10 · ") + verdict->vu);
        }
        // Strictly greater keeps the earliest verdict on a tie: grades 5, 6, 6 keep the second
        // attempt's.
        if (!meilleur || verdict->note > meilleur->note) {
            meilleur = *verdict;
        }
        // Both conditions are needed: a 9 that lists "watermark" is retried.
        if (verdict->note >= illustrationPassingGrade && verdict->defauts.isEmpty()) {
            co_return ImageRetenue{std::move(picture).value(), prompt->alt, *verdict};
        }
        // The next remark is what the judge saw plus its problems, or "not specific enough" when
        // the grade alone failed: a 5 listing "distorted hands" gives "<seen> — distorted hands".
        reproche = verdict->vu + QStringLiteral(" — ")
                   + (verdict->defauts.isEmpty() ? QStringLiteral("not specific enough")
                                                 : verdict->defauts.join(QStringLiteral(", ")));
    }
    // Reached only after every attempt got its verdict, so meilleur was set at least once.
    co_return IllustrationError::rejected(meilleur->note, meilleur->vu);
}
} // namespace Illustration
