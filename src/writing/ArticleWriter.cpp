/*
 * Turns a writing request into French prompts, sends them to the engine the settings name when the
 * call is made, and digs the JSON out of the free-text answer. write() and proposerSujets() both
 * go through articleWriterAsk and then jsonCandidates, which yields at most two texts. Each
 * candidate is parsed to an object and tried in turn, and the first that gives a draft, or a
 * non-empty subject list, wins. Engine failures come back unchanged; only an answer with no usable
 * article is turned into the engine's own unparsable error.
 */
#include "writing/ArticleWriter.h"

#include "model/AppSettings.h"
#include "platform/text/Characters.h"
#include "platform/text/LocalizedText.h"
#include "platform/text/Text.h"
#include "platform/text/json/Json.h"
#include "writing/Anthropic.h"
#include "writing/CLIWriter.h"
#include "writing/OpenAI.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QLocale>

namespace
{
// The chosen engine's answer to the two prompts.
QCoro::Task<WriterResult<QString>> articleWriterAsk(WriterBackend backend, QString system, QString user)
{
    // claudeAPI breaks out so that the Anthropic call after the switch also covers any value not
    // listed.
    switch (backend) {
    case WriterBackend::openAI:
        co_return co_await OpenAI::repondre(std::move(system), std::move(user));
    case WriterBackend::claudeCLI:
        co_return co_await CLIWriter::repondre(CLIWriter::Tool::claude, std::move(system), std::move(user));
    case WriterBackend::codexCLI:
        co_return co_await CLIWriter::repondre(CLIWriter::Tool::codex, std::move(system), std::move(user));
    case WriterBackend::claudeAPI:
        break;
    }
    co_return co_await Anthropic::repondre(std::move(system), std::move(user));
}

// The engine's own error for an answer that holds no article.
WriterError articleWriterUnparsable(WriterBackend backend, const QString& answer)
{
    // Only the command-line engines keep part of the answer in their error, its last 300
    // characters; the other two engines' unparsable errors carry nothing of it.
    switch (backend) {
    case WriterBackend::openAI:
        return OpenAIError::unparsable();
    case WriterBackend::claudeCLI:
    case WriterBackend::codexCLI:
        return CLIWriterError::unparsable(characters::suffix(answer, 300));
    case WriterBackend::claudeAPI:
        break;
    }
    return AnthropicError::unparsable();
}

QString articleWriterLanguageWord(Language language)
{
    // The word is French because the whole prompt is French; only this word follows the interface
    // language, e.g. English gives "anglais".
    return pick(language,
                QStringLiteral("français"),
                QStringLiteral("anglais"),
                QStringLiteral("espagnol"),
                QStringLiteral("allemand"));
}

// The top-level object of a candidate; nothing when it does not parse or is not an object.
std::optional<QJsonObject> articleWriterObject(const QString& candidate)
{
    // The candidate is parsed from its UTF-8 bytes. A failure here only makes the caller move on
    // to its next candidate.
    const Result<QJsonObject> object = json::parseObject(candidate.toUtf8());
    if (!object.ok()) {
        return std::nullopt;
    }
    return *object;
}

// Only "title" and "html" are required, as strings. Any other key that json::toString or
// toStringList gives nothing for falls back: the slug comes from the title, and the excerpt and
// the image prompts are empty. E.g. {"title":"Café crème","html":"<p>…</p>"} gives the slug
// "cafe-creme".
std::optional<ArticleDraft> articleWriterDraft(const QJsonObject& object)
{
    const std::optional<QString> title = json::toString(object.value(u"title"));
    const std::optional<QString> html = json::toString(object.value(u"html"));
    if (!title || !html) {
        return std::nullopt;
    }
    ArticleDraft draft;
    draft.title = *title;
    // A slug the model gave also passes through slugify, so "Mon Slug!" becomes "mon-slug".
    draft.slug = ArticleWriter::slugify(json::toString(object.value(u"slug")).value_or(*title));
    draft.excerpt = json::toString(object.value(u"excerpt")).value_or(QString());
    draft.html = *html;
    // The prompts are kept in the number the model gave, whatever imageCount asked for.
    draft.imagePrompts = json::toStringList(object.value(u"image_prompts")).value_or(QStringList());
    return draft;
}

// Items without a non-empty "titre" string are skipped, while "pourquoi" and "angle" default to
// empty. An empty result makes sujets() try the next candidate.
QList<SujetPropose> articleWriterSujets(const QJsonObject& object)
{
    const std::optional<QJsonArray> items = json::toArray(object.value(u"sujets"));
    if (!items) {
        return {};
    }
    QList<SujetPropose> sujets;
    for (const QJsonValue& item : *items) {
        const std::optional<QJsonObject> sujet = json::toObject(item);
        if (!sujet) {
            return {}; // "sujets" must be an array of objects
        }
        const std::optional<QString> titre = json::toString(sujet->value(u"titre"));
        if (!titre || titre->isEmpty()) {
            continue;
        }
        sujets.append(SujetPropose{*titre,
                                   json::toString(sujet->value(u"pourquoi")).value_or(QString()),
                                   json::toString(sujet->value(u"angle")).value_or(QString())});
    }
    return sujets;
}
} // namespace

namespace ArticleWriter
{
WriterBackend backend()
{
    return writerBackend::fromSetting(AppSettings::shared().writerBackend());
}

std::optional<QString> configurationProblem()
{
    // Only the presence of a key is checked, read synchronously on the calling thread; a wrong key
    // shows up only when a request fails.
    switch (backend()) {
    case WriterBackend::openAI:
        if (!OpenAI::apiKey()) {
            return OpenAIError::missingKey().localizedDescription();
        }
        return std::nullopt;
    case WriterBackend::claudeCLI:
    case WriterBackend::codexCLI:
        return std::nullopt;
    case WriterBackend::claudeAPI:
        break;
    }
    if (!Anthropic::apiKey()) {
        return AnthropicError::missingKey().localizedDescription();
    }
    return std::nullopt;
}

QString systemPrompt(const QString& siteName, int imageCount)
{
    // The site name goes in as is, between the French quotes. imageCount only shapes the text,
    // e.g. 3 gives "[exactement 3 descriptions…".
    const QStringList lines{
        QStringLiteral("Tu es le rédacteur du blog « ") + siteName + QStringLiteral(" ». Rédige un article complet en ")
            + articleWriterLanguageWord(AppSettings::shared().language())
            + QStringLiteral(", prêt à publier sur WordPress."),
        QString(),
        QStringLiteral("Recherche d'abord sur le web les informations récentes et fiables sur le sujet, puis appuie "
                       "l'article sur ce que tu as réellement trouvé. Termine le corps par une courte section "
                       "<h2>Sources</h2> listant les pages consultées (liens <a>)."),
        QString(),
        QStringLiteral("Réponds pour finir avec UNIQUEMENT un objet JSON, sans aucun texte autour :"),
        QStringLiteral("{"),
        QStringLiteral("  \"title\": \"titre précis et accrocheur, sans racolage\","),
        QStringLiteral("  \"slug\": \"titre-en-kebab-case-ascii\","),
        QStringLiteral("  \"excerpt\": \"résumé en une ou deux phrases\","),
        QStringLiteral("  \"html\": \"corps de l'article en HTML simple (<p>, <h2>, <h3>, <ul>, <li>, <strong>, <a>) "
                       "— pas de <h1>, pas de balise <img>, entre 900 et 1400 mots\","),
        QStringLiteral("  \"image_prompts\": [exactement ") + QString::number(imageCount)
            + QStringLiteral(" descriptions d'illustration EN ANGLAIS pour un générateur d'images (style photographie "
                             "éditoriale, sujet concret, pas de personnes identifiables), chacune terminée par \", no "
                             "text\"]"),
        QStringLiteral("}"),
    };
    // The empty strings become blank lines between the paragraphs once joined.
    return lines.join(QLatin1Char('\n'));
}

QString userPrompt(const QString& subject, const QString& guidance)
{
    QString prompt = QStringLiteral("Sujet de l'article : ") + subject;
    // Guidance made only of white space adds nothing. Any other guidance is appended untrimmed, so
    // "  court  " goes in with its spaces.
    if (!text::trimmingWhiteSpace(guidance).isEmpty()) {
        prompt += QStringLiteral("\nConsignes supplémentaires : ") + guidance;
    }
    return prompt;
}

QCoro::Task<WriterResult<ArticleDraft>> write(QString subject, QString guidance, int imageCount, QString siteName)
{
    // The engine is read once and kept, so the unparsable error matches the engine that actually
    // answered even if the setting changes while the request runs.
    const WriterBackend engine = backend();
    const WriterResult<QString> answer =
        co_await articleWriterAsk(engine, systemPrompt(siteName, imageCount), userPrompt(subject, guidance));
    if (!answer.ok()) {
        // An engine failure passes through unchanged; only a parsing failure is mapped.
        co_return answer.error();
    }
    std::optional<ArticleDraft> draft = parseDraft(*answer);
    if (!draft) {
        co_return articleWriterUnparsable(engine, *answer);
    }
    co_return std::move(*draft);
}

QCoro::Task<WriterResult<QList<SujetPropose>>>
proposerSujets(QString siteName, QString contexte, QStringList titresExistants, int combien)
{
    QStringList lines{QStringLiteral("Tu prépares la ligne éditoriale du blog « ") + siteName + QStringLiteral(" »."),
                      QString()};
    // With no context this line is left out, and the two empty strings around it give two blank
    // lines in a row.
    if (!contexte.isEmpty()) {
        lines << QStringLiteral("Le blog traite de : ") + contexte;
    }
    lines << QString();
    lines << QStringLiteral("Cherche sur le web ce que le public de ce blog RECHERCHE en ce moment — questions posées "
                            "sur les forums, sujets qui reviennent, points d'actualité durables. Écarte ce qui sera "
                            "périmé dans un mois.");
    lines << QString();
    lines << QStringLiteral("Ces titres sont DÉJÀ publiés ; ne propose rien qui les recouvre :");
    // Only the first 120 titles are sent, each after "· "; with no titles at all the line is a
    // lone "· ".
    lines << QStringLiteral("· ") + titresExistants.mid(0, 120).join(QStringLiteral("\n· "));
    lines << QString();
    lines << QStringLiteral("Réponds avec UNIQUEMENT un objet JSON, sans texte autour :");
    lines << QStringLiteral("{\"sujets\": [{\"titre\": \"…\", \"pourquoi\": \"la question que se posent vraiment les "
                            "lecteurs, et pourquoi le blog n'y répond pas encore\", \"angle\": \"ce que l'article "
                            "doit couvrir, deux à quatre lignes\"}]}");
    lines << QString();
    // The count is only asked for; the list returned holds as many usable subjects as the model
    // gave.
    lines << QStringLiteral("Exactement ") + QString::number(combien) + QStringLiteral(" sujets.");

    const WriterResult<QString> answer =
        co_await articleWriterAsk(backend(), lines.join(QLatin1Char('\n')), QStringLiteral("Propose les sujets."));
    if (!answer.ok()) {
        co_return answer.error();
    }
    // An answer without a usable subject is a success with an empty list, not an error as in
    // write().
    co_return sujets(*answer);
}

std::optional<ArticleDraft> parseDraft(const QString& answer)
{
    // A candidate that parses but lacks "title" or "html" does not stop the search; the next one
    // is tried.
    for (const QString& candidate : jsonCandidates(answer)) {
        if (const std::optional<QJsonObject> object = articleWriterObject(candidate)) {
            if (std::optional<ArticleDraft> draft = articleWriterDraft(*object)) {
                return draft;
            }
        }
    }
    return std::nullopt;
}

QStringList jsonCandidates(const QString& answer)
{
    QStringList candidates;
    const QLatin1String opening("```json");
    const QLatin1String closing("```");
    // Only the first "```json" is looked at, and with no "```" after it there is no fenced
    // candidate. E.g. "Voici :\n```json\n{\"a\":1}\n```" gives "\n{\"a\":1}\n" and then
    // "{\"a\":1}".
    const qsizetype open = answer.indexOf(opening);
    if (open >= 0) {
        const qsizetype start = open + opening.size();
        const qsizetype close = answer.indexOf(closing, start);
        if (close >= 0) {
            candidates.append(answer.mid(start, close - start));
        }
    }
    const qsizetype first = answer.indexOf(QLatin1Char('{'));
    const qsizetype last = answer.lastIndexOf(QLatin1Char('}'));
    // A lone brace, or a "}" before every "{", gives no span. A span across two separate objects
    // holds the text between them and does not parse as one.
    if (first >= 0 && last >= 0 && first < last) {
        candidates.append(answer.mid(first, last - first + 1));
    }
    return candidates;
}

QString slugify(const QString& text)
{
    // Folding uses French rules whatever the interface language, then the text is lowercased.
    const QString folded =
        text::lowercased(localizedText::foldingCaseAndDiacritics(text, QLocale(QLocale::French, QLocale::France)));
    QString slug;
    // Starting as if after a separator means leading punctuation adds no "-", and each run of
    // other characters adds only one. E.g. " L'été, 10 idées !" gives "l-ete-10-idees-", then
    // "l-ete-10-idees" once the trailing "-" is removed.
    bool afterSeparator = true;
    for (const char32_t c : folded.toUcs4()) {
        // Any character left outside ASCII after folding counts as a separator.
        const bool asciiAlphanumeric = (c >= U'a' && c <= U'z') || (c >= U'A' && c <= U'Z') || (c >= U'0' && c <= U'9');
        if (asciiAlphanumeric) {
            // The character is ASCII here, so one UTF-16 unit holds it.
            slug.append(QChar(static_cast<char16_t>(c)));
            afterSeparator = false;
        } else if (!afterSeparator) {
            slug.append(QLatin1Char('-'));
            afterSeparator = true;
        }
    }
    while (slug.endsWith(QLatin1Char('-'))) {
        slug.chop(1);
    }
    if (slug.isEmpty()) {
        return QStringLiteral("article");
    }
    return slug.left(80);
}

QList<SujetPropose> sujets(const QString& answer)
{
    // The candidates are tried in the same order as in parseDraft. One whose "sujets" has no
    // titled item is passed over.
    for (const QString& candidate : jsonCandidates(answer)) {
        if (const std::optional<QJsonObject> object = articleWriterObject(candidate)) {
            QList<SujetPropose> found = articleWriterSujets(*object);
            if (!found.isEmpty()) {
                return found;
            }
        }
    }
    return {};
}
} // namespace ArticleWriter
