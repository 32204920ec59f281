/*
 * Turns the compose sheet's form, a snapshot of its engine and what surrounds it into one
 * ComposeScreen of texts and flags that the widgets copy. The ComposeForm methods record a subject
 * search and a category load as they happen, and ComposeEngineState::of copies what the sheet
 * needs of the engine. screen then derives every label in the chosen language, picks the section
 * from the engine's stage, and enables buttons from the configuration problem, the credentials and
 * the destination problem. The publish warnings are computed once and shared by the input and
 * preview sections.
 */
#include "writing/compose/ComposeContent.h"

#include "platform/text/Text.h"
#include "wordpress/WordPressError.h"
#include "writing/WriterBackend.h"

#include <QRegularExpression>

void ComposeForm::choisir(const SujetPropose& sujet)
{
    subject = sujet.titre;
    // An empty angle leaves the typed guidance in place, and clearing the propositions hides the
    // suggestion list.
    if (!sujet.angle.isEmpty()) {
        guidance = sujet.angle;
    }
    propositions.clear();
}

void ComposeForm::categoriesChargees(QList<WPCategory> loaded)
{
    categories = std::move(loaded);
    // A choice made earlier is kept even if the new list lacks it, and a failed load (an empty
    // list) leaves categoryID unchanged and the picker hidden.
    if (!categoryID && !categories.isEmpty()) {
        categoryID = categories.first().id;
    }
}

void ComposeForm::rechercheCommencee()
{
    cherche = true;
    erreurProposition.clear();
}

void ComposeForm::propositionsRecues(const QList<SujetPropose>& sujets, Language language)
{
    // An empty answer leaves the earlier propositions untouched, so results from a previous search
    // stay visible under the message. A non-empty answer does not clear erreurProposition itself;
    // it relies on rechercheCommencee having done so.
    if (sujets.isEmpty()) {
        erreurProposition =
            pick(language,
                 QStringLiteral("Aucun sujet neuf trouvé — le blog couvre déjà ce qui se cherche."),
                 QStringLiteral("No fresh subject found — the blog already covers what is being searched."),
                 QStringLiteral("Ningún tema nuevo: el blog ya cubre lo que se busca."),
                 QStringLiteral("Kein neues Thema gefunden — das Blog deckt bereits ab, wonach gesucht wird."));
    } else {
        propositions = sujets;
    }
    // cherche is reset on both paths so the suggest button comes back whatever the answer.
    cherche = false;
}

void ComposeForm::rechercheEchouee(const QString& message)
{
    erreurProposition = message;
    cherche = false;
}

namespace
{
// What keeps the post from being sent, each in its own warning row.
QStringList composeContentPublishWarnings(const ComposeSurroundings& around)
{
    // The missing account comes first, then the destination problem. An empty list is exactly what
    // enables publishing in the preview.
    QStringList warnings;
    if (!around.hasCredentials) {
        warnings.append(composeContent::missingAccount(around.language));
    }
    if (around.destinationProblem) {
        warnings.append(around.destinationProblem->localizedDescription(around.language));
    }
    return warnings;
}
} // namespace

ComposeEngineState ComposeEngineState::of(const ComposeEngine& engine)
{
    // Values are copied so screen can run without the engine. hasResult records only that a result
    // URL exists, not the URL itself.
    return ComposeEngineState{engine.stage(),
                              engine.draft(),
                              engine.images().size(),
                              engine.errorText(),
                              engine.statusDetail(),
                              engine.resultURL().has_value()};
}

namespace composeContent
{
QString missingAccount(Language language)
{
    return WordPressError::missingCredentials().localizedDescription(language);
}

bool subjectUsable(const QString& subject)
{
    // Generating is disabled for a subject that text::trimmingWhiteSpace reduces to nothing.
    return !text::trimmingWhiteSpace(subject).isEmpty();
}

qsizetype wordCount(const QString& html)
{
    // Static, so each pattern is compiled once. A lone "<" with no ">" stays as text and may count
    // as a word.
    static const QRegularExpression tags(QStringLiteral("<[^>]+>"));
    static const QRegularExpression spaces(QStringLiteral("\\s+"), QRegularExpression::UseUnicodePropertiesOption);
    QString plain = html;
    // Each tag becomes a space, so "<p>Hello <b>big</b>world</p>" becomes " Hello  big world " and
    // counts 3. Words joined only by a tag count separately.
    plain.replace(tags, QStringLiteral(" "));
    return plain.split(spaces, Qt::SkipEmptyParts).size();
}

ComposeScreen screen(const ComposeForm& form, const ComposeEngineState& engine, const ComposeSurroundings& around)
{
    const Language l = around.language;
    using Stage = ComposeEngine::Stage;
    ComposeScreen s;
    switch (engine.stage) {
    case Stage::idle:
        s.section = ComposeScreen::Section::inputs;
        break;
    // Writing and illustrating share the progress section, while publishing stays on the preview
    // so the draft remains shown during the upload.
    case Stage::writing:
    case Stage::illustrating:
        s.section = ComposeScreen::Section::progress;
        break;
    case Stage::ready:
    case Stage::publishing:
        s.section = ComposeScreen::Section::preview;
        break;
    case Stage::done:
        s.section = ComposeScreen::Section::done;
        break;
    }
    s.title = pick(l,
                   QStringLiteral("Rédiger un article"),
                   QStringLiteral("Write an article"),
                   QStringLiteral("Redactar un artículo"),
                   QStringLiteral("Artikel verfassen"));
    s.cancelText = motsCommuns::annuler(l);
    // Cancel is refused only while the post and its images are being sent.
    s.cancelEnabled = engine.stage != Stage::publishing;

    // Being configured gates suggesting and generating, but not publishing, which depends only on
    // the publish warnings.
    const bool configured = !around.configurationProblem.has_value();
    s.subjectLabel =
        pick(l, QStringLiteral("Sujet"), QStringLiteral("Subject"), QStringLiteral("Tema"), QStringLiteral("Thema"));
    s.guidanceLabel = pick(l,
                           QStringLiteral("Consignes (facultatif)"),
                           QStringLiteral("Guidelines (optional)"),
                           QStringLiteral("Indicaciones (opcional)"),
                           QStringLiteral("Vorgaben (optional)"));
    s.suggestText = form.cherche ? pick(l,
                                        QStringLiteral("Recherche de sujets…"),
                                        QStringLiteral("Looking for subjects…"),
                                        QStringLiteral("Buscando temas…"),
                                        QStringLiteral("Themensuche…"))
                                 : pick(l,
                                        QStringLiteral("Proposer un sujet"),
                                        QStringLiteral("Suggest a subject"),
                                        QStringLiteral("Proponer un tema"),
                                        QStringLiteral("Thema vorschlagen"));
    s.suggestSymbol = form.cherche ? QStringLiteral("hourglass") : QStringLiteral("lightbulb");
    s.suggestEnabled = !form.cherche && configured;
    s.propositionError = form.erreurProposition;
    s.propositionsHeader = pick(l,
                                QStringLiteral("Sujets proposés"),
                                QStringLiteral("Suggested subjects"),
                                QStringLiteral("Temas propuestos"),
                                QStringLiteral("Vorgeschlagene Themen"));
    s.propositionsVisible = !form.propositions.isEmpty();
    s.imageCountText = pick(l,
                            QStringLiteral("Nombre d'images"),
                            QStringLiteral("Number of images"),
                            QStringLiteral("Número de imágenes"),
                            QStringLiteral("Anzahl Bilder"))
                       + QStringLiteral(" : ") + QString::number(form.imageCount);
    s.categoryLabel = pick(l,
                           QStringLiteral("Catégorie"),
                           QStringLiteral("Category"),
                           QStringLiteral("Categoría"),
                           QStringLiteral("Kategorie"));
    s.categoryPickerVisible = !form.categories.isEmpty();
    s.publishNowLabel = pick(l,
                             QStringLiteral("Publier immédiatement (sinon brouillon)"),
                             QStringLiteral("Publish immediately (otherwise draft)"),
                             QStringLiteral("Publicar inmediatamente (si no, borrador)"),
                             QStringLiteral("Sofort veröffentlichen (sonst Entwurf)"));
    // The input warnings are ordered as configuration problem, then missing account, then refused
    // destination.
    if (around.configurationProblem) {
        s.inputWarnings.append(*around.configurationProblem);
    }
    const QStringList publishWarnings = composeContentPublishWarnings(around);
    s.inputWarnings.append(publishWarnings);
    s.inputError = engine.errorText;
    s.generateText = pick(l,
                          QStringLiteral("Générer l'article"),
                          QStringLiteral("Generate the article"),
                          QStringLiteral("Generar el artículo"),
                          QStringLiteral("Artikel generieren"))
                     + QStringLiteral(" — ") + writerBackend::label(writerBackend::fromSetting(around.writerBackend));
    // A missing account or refused destination does not block writing. It appears as a warning
    // here and blocks only the publish button.
    s.generateEnabled = subjectUsable(form.subject) && configured;

    // This is computed in every stage but shown only in the progress section. Only the
    // illustrating text gets statusDetail appended.
    s.progressText = engine.stage == Stage::writing ? pick(l,
                                                           QStringLiteral("Recherche et rédaction en cours…"),
                                                           QStringLiteral("Researching and writing…"),
                                                           QStringLiteral("Investigando y redactando…"),
                                                           QStringLiteral("Recherche und Texterstellung…"))
                                                    : pick(l,
                                                           QStringLiteral("Création des images"),
                                                           QStringLiteral("Creating images"),
                                                           QStringLiteral("Creando imágenes"),
                                                           QStringLiteral("Bilder werden erstellt"))
                                                          + u' ' + engine.statusDetail;

    s.previewVisible = engine.draft.has_value();
    // Without a draft, every preview field keeps its default, empty or false.
    if (engine.draft) {
        s.draftTitle = engine.draft->title;
        s.draftExcerpt = engine.draft->excerpt;
        // imageCount counts the pictures actually drawn, which can be fewer than requested because
        // failed illustrations are dropped. For example, 350 words and 2 pictures give "350 mots ·
        // 2 image(s)".
        s.caption = QString::number(wordCount(engine.draft->html)) + QStringLiteral(" mots · ")
                    + QString::number(engine.imageCount) + QStringLiteral(" image(s)");
        s.thumbnailsVisible = engine.imageCount > 0;
        s.previewError = engine.errorText;
        s.previewWarnings = publishWarnings;
        // The publish button shows only when ready. While publishing it gives way to
        // publishingVisible, so the two are never both true.
        s.publishVisible = engine.stage == Stage::ready;
        s.publishEnabled = publishWarnings.isEmpty();
        s.publishingVisible = engine.stage == Stage::publishing;
    }
    s.publishText = pick(l,
                         QStringLiteral("Publier sur le blog"),
                         QStringLiteral("Publish to the blog"),
                         QStringLiteral("Publicar en el blog"),
                         QStringLiteral("Im Blog veröffentlichen"));
    // During uploads, statusDetail holds the engine's "k / n" count, giving for example
    // "Publishing to the blog… 1 / 2". It is empty once the post itself is being sent.
    s.publishingText = pick(l,
                            QStringLiteral("Publication sur le blog…"),
                            QStringLiteral("Publishing to the blog…"),
                            QStringLiteral("Publicando en el blog…"),
                            QStringLiteral("Veröffentlichung im Blog…"))
                       + u' ' + engine.statusDetail;

    s.doneText = pick(l,
                      QStringLiteral("Article créé sur le blog"),
                      QStringLiteral("Article created on the blog"),
                      QStringLiteral("Artículo creado en el blog"),
                      QStringLiteral("Artikel im Blog erstellt"));
    // A post whose address could not be read still reaches done, just without the open button.
    s.openVisible = engine.hasResult;
    s.openText = pick(l,
                      QStringLiteral("Ouvrir l'article"),
                      QStringLiteral("Open the article"),
                      QStringLiteral("Abrir el artículo"),
                      QStringLiteral("Artikel öffnen"));
    s.okText = QStringLiteral("OK");
    return s;
}
} // namespace composeContent
