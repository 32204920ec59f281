#pragma once

#include "writing/ArticleDraft.h"
#include "writing/SujetPropose.h"
#include "writing/WriterBackend.h"
#include "writing/WriterResult.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <qcoro/qcorotask.h>

#include <optional>

// The one way the app asks a language model about a site's blog: a whole article, or subjects for new ones.
// It owns the prompts (French; only the article's language follows the interface), the choice of the engine
// from the settings at every call, the reading of the JSON the model answers, and the slug rule.
namespace ArticleWriter
{
/// The engine stored in the settings now (claudeAPI for an unknown value).
WriterBackend backend();

/// Why the chosen engine cannot run (its API key is missing), in the interface language; nothing when it can.
/// The command-line engines always can: a missing tool shows up when it runs.
std::optional<QString> configurationProblem();

QString systemPrompt(const QString& siteName, int imageCount);
QString userPrompt(const QString& subject, const QString& guidance);

/// Has the chosen engine write an article; fails with the engine's errors, or its unparsable error when the
/// answer holds no usable article.
QCoro::Task<WriterResult<ArticleDraft>> write(QString subject, QString guidance, int imageCount, QString siteName);

/// Asks the chosen engine for `combien` new subjects for the blog, given its description and the titles
/// already published (the first 120 are sent). An answer without a usable subject gives an empty list.
QCoro::Task<WriterResult<QList<SujetPropose>>>
proposerSujets(QString siteName, QString contexte, QStringList titresExistants, int combien);

/// The article in a model's answer: the first JSON candidate holding a "title" and an "html" text.
std::optional<ArticleDraft> parseDraft(const QString& answer);

/// The texts of an answer that may be its JSON, in the order they are tried: the block fenced by "```json"
/// and "```", then the text from the first "{" through the last "}". No brace balancing.
QStringList jsonCandidates(const QString& answer);

/// A URL slug: case and accents folded, ASCII letters and digits kept, every other run of characters one
/// "-", no trailing "-", at most 80 characters; "article" when nothing is left.
QString slugify(const QString& text);

/// The subjects of the first JSON candidate whose "sujets" gives at least one with a non-empty "titre".
QList<SujetPropose> sujets(const QString& answer);
} // namespace ArticleWriter
