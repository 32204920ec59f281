#pragma once

#include "writing/illustration/IllustrationResult.h"
#include "writing/illustration/VerdictImage.h"

#include <QByteArray>
#include <QJsonObject>
#include <QString>
#include <qcoro/qcorotask.h>

#include <functional>
#include <optional>

// The image service that illustrates the articles (DeepInfra): a chat model writes an image prompt from the
// article, an image model draws it (the local Draw Things server when the service fails), a vision model
// grades the picture; up to three attempts, each fed with the judge's remark on the previous one. Its API key
// lives only in the keychain and is read at every call.
namespace Illustration
{
/// The image prompt and the alternative text written for one attempt.
struct ConsigneImage
{
    QString prompt;
    QString alt;
};

/// The picture kept for an article, with its alternative text and the judge's verdict.
struct ImageRetenue
{
    QByteArray png;
    QString alt;
    VerdictImage verdict;
};

/// The journal of an illustration: one line per attempt.
using Journal = std::function<void(const QString& line)>;

/// The keychain account of the image service's API key: "deepinfra.apikey".
QString apiKeyAccount();

/// The stored key, trimmed of white space and line breaks; nothing when absent, not UTF-8 or blank.
std::optional<QString> apiKey();

/// Stores the key trimmed of white space and line breaks (UTF-8, replacing the item in place), or deletes
/// the item when nothing is left. Returns whether the keychain took it (it logs a refusal).
bool setApiKey(const QString& key);

/// POSTs `body` as compact JSON to the service's `path` with the key as bearer token, and gives the answer
/// when it is a 200 holding a JSON object. missingKey without a key; badResponse "adresse invalide", "réponse
/// illisible", "HTTP <status> — <160 characters>" or "JSON attendu"; transport and JSON parse errors as they
/// come. At most 60 s of silence and 600 s in all; no redirect is followed (the key would go along).
QCoro::Task<IllustrationResult<QJsonObject>> deepinfra(QString path, QJsonObject body);

/// The content of the first choice's message of a chat answer, without its "<think>…</think>" blocks and
/// trimmed of white space and line breaks; empty when the answer has another shape.
QString texteDuModele(const QJsonObject& answer);

/// The text from the first "{" to the last "}" when it parses as a JSON object; nothing otherwise.
std::optional<QJsonObject> premierObjetJSON(const QString& text);

/// The image prompt and alternative text for the article `titre` / `corps` (HTML), steered by the
/// reviewer's `reproche` on the previous attempt and the `focus` hint (both may be empty). badResponse
/// "consigne d'image illisible" when the model gives no usable prompt.
QCoro::Task<IllustrationResult<ConsigneImage>> consigne(QString titre, QString corps, QString reproche, QString focus);

/// The picture the service draws for `prompt` when it gives one of more than 4,096 bytes; in every other
/// case (no key included) the Draw Things server's picture, or its error.
QCoro::Task<IllustrationResult<QByteArray>> dessiner(QString prompt, int largeur, int hauteur);

/// The vision model's verdict on `png` as an illustration of `sujet`. badResponse "verdict illisible" when
/// its answer holds no JSON object.
QCoro::Task<IllustrationResult<VerdictImage>> juger(QByteArray png, QString sujet);

/// Up to three attempts of consigne, dessiner and juger; the first picture graded 7 or more with no problem
/// is kept. Each attempt is reported to `journal` as "<n> — <grade>/10 · <what the judge saw>". Any error
/// ends the illustration at once; three attempts without a kept picture end in `rejected` with the best
/// grade (the earliest on a tie) and its description.
QCoro::Task<IllustrationResult<ImageRetenue>>
illustrer(QString titre, QString corps, QString focus, Journal journal = Journal());
} // namespace Illustration
