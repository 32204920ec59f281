#pragma once

#include "model/Language.h"
#include "wordpress/WPCategory.h"
#include "wordpress/WordPressError.h"
#include "writing/ArticleDraft.h"
#include "writing/SujetPropose.h"
#include "writing/compose/ComposeEngine.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

// What the compose sheet shows, as plain data computed from its inputs and its engine's state: the widgets
// only copy it.

/// The sheet's own inputs, from its opening to its closing; nothing of them is stored.
struct ComposeForm
{
    QString subject;
    QString guidance;
    int imageCount = 2; // 1 to 3
    QList<WPCategory> categories;
    std::optional<qint64> categoryID;
    bool publishNow = false;
    QList<SujetPropose> propositions;
    bool cherche = false; // a subject search is running
    QString erreurProposition;

    /// The subject becomes the suggestion's title, the guidance its angle when it has one; the list empties.
    void choisir(const SujetPropose& sujet);
    /// The blog's categories as loaded (empty on failure); the first is chosen unless a choice exists.
    void categoriesChargees(QList<WPCategory> loaded);
    /// A search starts: busy, and its earlier message goes.
    void rechercheCommencee();
    /// A search ended with these suggestions: an empty answer keeps those on show and says so.
    void propositionsRecues(const QList<SujetPropose>& sujets, Language language);
    /// A search failed with this message.
    void rechercheEchouee(const QString& message);
};

/// What the sheet needs of the engine's state.
struct ComposeEngineState
{
    ComposeEngine::Stage stage = ComposeEngine::Stage::idle;
    std::optional<ArticleDraft> draft;
    qsizetype imageCount = 0;
    QString errorText;
    QString statusDetail;
    bool hasResult = false;

    static ComposeEngineState of(const ComposeEngine& engine);
};

/// What the sheet reads around it, again when it opens, when the engine changes and when the settings do.
struct ComposeSurroundings
{
    std::optional<QString> configurationProblem;
    bool hasCredentials = false;
    Language language = Language::fr;
    QString writerBackend; // as stored
    /// Why the site cannot receive the application password (its address is plain http to another computer,
    /// or names no host): known before anything is written, drawn or paid for.
    std::optional<WordPressError> destinationProblem;
};

struct ComposeScreen
{
    enum class Section { inputs, progress, preview, done };

    Section section = Section::inputs;
    QString title;
    QString cancelText;
    bool cancelEnabled = true;

    // inputs
    QString subjectLabel;
    QString guidanceLabel;
    QString suggestText;
    QString suggestSymbol;
    bool suggestEnabled = false;
    QString propositionError; // empty: no row
    QString propositionsHeader;
    bool propositionsVisible = false;
    QString imageCountText;
    QString categoryLabel;
    bool categoryPickerVisible = false;
    QString publishNowLabel;
    QStringList inputWarnings; // the configuration problem, the missing account, the refused destination
    QString inputError;        // the engine's error: empty, no row
    QString generateText;
    bool generateEnabled = false;

    // progress
    QString progressText;

    // preview
    bool previewVisible = false; // a draft is there
    QString draftTitle;
    QString draftExcerpt; // empty: no line
    QString caption;
    bool thumbnailsVisible = false;
    QString previewError;
    QStringList previewWarnings; // the missing account, the refused destination
    bool publishVisible = false;
    QString publishText;
    bool publishEnabled = false;
    bool publishingVisible = false;
    QString publishingText;

    // done
    QString doneText;
    bool openVisible = false;
    QString openText;
    QString okText;
};

namespace composeContent
{
ComposeScreen screen(const ComposeForm& form, const ComposeEngineState& engine, const ComposeSurroundings& around);

/// The words of an article: its tags replaced by spaces, split at white space, empty pieces dropped.
qsizetype wordCount(const QString& html);

/// "Compte WordPress manquant — …" in `language`.
QString missingAccount(Language language);
/// Whether a subject may be written: not empty once spaces and tabs are trimmed (a line break counts).
bool subjectUsable(const QString& subject);
} // namespace composeContent
