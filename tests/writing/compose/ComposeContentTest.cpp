/*
 * Checks composeContent::screen, which turns a ComposeForm, a ComposeEngineState and a
 * ComposeSurroundings into a ComposeScreen of texts, flags and warnings for the compose sheet. Two
 * helpers build the engine state and surroundings with defaults, and each test changes only the
 * fields it is about. It also drives ComposeForm's suggestion and category methods in the order
 * the sheet calls them: a search starts, results arrive, the user picks one.
 */
#include "writing/compose/ComposeContent.h"

#include "fakes/QtPrinters.h"

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;
using Stage = ComposeEngine::Stage;
using Section = ComposeScreen::Section;

namespace
{
// Positional fields: the configuration problem, whether a WordPress account is stored, French
// texts, the claudeAPI backend and no destination problem. Tests set writerBackend, language and
// destinationProblem by name afterwards.
ComposeSurroundings composeTestAround(std::optional<QString> problem = std::nullopt, bool credentials = true)
{
    return ComposeSurroundings{std::move(problem), credentials, Language::fr, u"claudeAPI"_s, std::nullopt};
}

// By default the state has a draft but no result; idle rows pass draft=false so there is nothing
// to preview.
ComposeEngineState composeTestEngine(Stage stage, bool draft = true, bool result = false)
{
    ComposeEngineState state;
    state.stage = stage;
    if (draft) {
        // This HTML holds three words split by tags and a newline, which gives the "3 mots" the
        // caption test expects.
        state.draft = ArticleDraft{u"Titre"_s, u"titre"_s, u"Extrait"_s, u"<p>un deux</p>\n<p>trois</p>"_s, {}};
    }
    // Fixed at 2 so the caption and the image-count text both show 2.
    state.imageCount = 2;
    state.hasResult = result;
    return state;
}
} // namespace

// The table expects a subject of only spaces and tabs to keep generate off. Suggesting needs no
// subject but is off while a search runs. A configuration problem turns both buttons off and is
// the only input warning. Generate stays on during a search.
TEST(ComposeContent, GenerateAndSuggestFollowTheSubjectTheSearchAndTheConfiguration)
{
    const struct
    {
        const char* name;
        QString subject;
        // True while a subject search is running; it also swaps the suggest button's text and
        // symbol.
        bool cherche;
        std::optional<QString> problem;
        bool generate;
        bool suggest;
    } cases[] = {
        {"spaces and tabs", u" \t"_s, false, std::nullopt, false, true},
        {"a line break alone", u"\n"_s, false, std::nullopt, true, true},
        {"a subject", u"Le port"_s, false, std::nullopt, true, true},
        {"a subject, engine not configured", u"Le port"_s, false, u"Clé API manquante"_s, false, false},
        {"a search running", u"Le port"_s, true, std::nullopt, true, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ComposeForm form;
        form.subject = c.subject;
        form.cherche = c.cherche;
        const ComposeScreen s =
            composeContent::screen(form, composeTestEngine(Stage::idle, false), composeTestAround(c.problem));
        // With no draft and the idle stage, the screen always stays on the inputs section.
        EXPECT_EQ(s.section, Section::inputs);
        EXPECT_EQ(s.generateEnabled, c.generate);
        EXPECT_EQ(s.suggestEnabled, c.suggest);
        EXPECT_EQ(s.suggestText, c.cherche ? u"Recherche de sujets…"_s : u"Proposer un sujet"_s);
        EXPECT_EQ(s.suggestSymbol, c.cherche ? u"hourglass"_s : u"lightbulb"_s);
        EXPECT_EQ(s.inputWarnings, c.problem ? QStringList{*c.problem} : QStringList());
    }
}

// Drives the form in the order the sheet uses it: start a search, receive suggestions, pick one.
// It then loads category lists into a fresh form.
TEST(ComposeContent, SuggestionsAndCategoriesKeepWhatTheUserChose)
{
    ComposeForm form;
    form.guidance = u"mes consignes"_s;
    const SujetPropose sansAngle{u"Sujet A"_s, u"Pourquoi"_s, QString()};
    const SujetPropose avecAngle{u"Sujet B"_s, QString(), u"Un angle"_s};

    // The search flag raised here is lowered when the suggestions arrive.
    form.rechercheCommencee();
    form.propositionsRecues({sansAngle, avecAngle}, Language::fr);
    EXPECT_FALSE(form.cherche);
    // A suggestion without an angle sets the subject, leaves the user's guidance alone and clears
    // the list.
    form.choisir(sansAngle);
    EXPECT_EQ(form.subject, u"Sujet A"_s);
    EXPECT_EQ(form.guidance, u"mes consignes"_s);
    EXPECT_TRUE(form.propositions.isEmpty());
    form.propositionsRecues({sansAngle, avecAngle}, Language::fr);
    // A suggestion with an angle replaces the guidance with that angle.
    form.choisir(avecAngle);
    EXPECT_EQ(form.guidance, u"Un angle"_s);

    // Nothing new: what is on show stays, and says so until the next search starts.
    form.propositionsRecues({sansAngle}, Language::fr);
    form.rechercheCommencee();
    // An empty answer keeps the previous suggestions on show and sets an error; the next search
    // start clears that error.
    form.propositionsRecues({}, Language::fr);
    EXPECT_EQ(form.propositions, QList<SujetPropose>{sansAngle});
    EXPECT_EQ(form.erreurProposition, u"Aucun sujet neuf trouvé — le blog couvre déjà ce qui se cherche."_s);
    const ComposeScreen s = composeContent::screen(form, composeTestEngine(Stage::idle, false), composeTestAround());
    EXPECT_TRUE(s.propositionsVisible);
    EXPECT_EQ(s.propositionError, form.erreurProposition);
    form.rechercheCommencee();
    EXPECT_EQ(form.erreurProposition, QString());

    ComposeForm categories;
    // An empty category list leaves no category chosen and hides the picker.
    categories.categoriesChargees({});
    EXPECT_FALSE(categories.categoryID);
    EXPECT_FALSE(composeContent::screen(categories, composeTestEngine(Stage::idle, false), composeTestAround())
                     .categoryPickerVisible);
    categories.categoriesChargees({{7, u"Guides"_s}, {3, u"Actus"_s}});
    // The first load takes the first listed id, 7, not the smallest one, 3.
    EXPECT_EQ(categories.categoryID, 7);
    categories.categoryID = 3;
    categories.categoriesChargees({{7, u"Guides"_s}, {3, u"Actus"_s}});
    // A reload keeps a choice that is still in the list instead of going back to the first entry.
    EXPECT_EQ(categories.categoryID, 3);
    EXPECT_TRUE(composeContent::screen(categories, composeTestEngine(Stage::idle, false), composeTestAround())
                    .categoryPickerVisible);
}

TEST(ComposeContent, TheGenerateButtonNamesTheStoredEngine)
{
    const std::pair<QString, QString> cases[] = {
        {u"claudeAPI"_s, u"Générer l'article — API Claude"_s},
        {u"openAI"_s, u"Générer l'article — API ChatGPT"_s},
        {u"claudeCLI"_s, u"Générer l'article — CLI claude"_s},
        {u"codexCLI"_s, u"Générer l'article — CLI codex"_s},
        {u"gemini"_s, u"Générer l'article — API Claude"_s},
    };
    for (const auto& [stored, label] : cases) {
        ComposeSurroundings around = composeTestAround();
        around.writerBackend = stored;
        EXPECT_EQ(composeContent::screen({}, composeTestEngine(Stage::idle, false), around).generateText, label);
    }
}

// wordCount counts tags as separators, so "a<br>b" is two words. A run of tabs, newlines or spaces
// counts as one break, and an empty string gives 0.
TEST(ComposeContent, TheCaptionCountsWordsWithTagsAsSeparators)
{
    const ComposeScreen s = composeContent::screen({}, composeTestEngine(Stage::ready), composeTestAround());
    EXPECT_EQ(s.caption, u"3 mots · 2 image(s)"_s);
    EXPECT_EQ(composeContent::wordCount(u"<p>a<br>b</p>"_s), 2);
    EXPECT_EQ(composeContent::wordCount(u"<p>un\tdeux\n\ntrois </p>"_s), 3);
    EXPECT_EQ(composeContent::wordCount(QString()), 0);
}

// Maps each stage, with or without a draft and a result, to the section shown and the visible or
// enabled controls. Preview needs a draft. Publish shows only when ready with a draft, the
// publishing indicator only while publishing with a draft, and the open button only when done with
// a result.
TEST(ComposeContent, EachStageShowsItsSectionAndCancelIsRefusedOnlyWhilePublishing)
{
    const struct
    {
        Stage stage;
        bool draft;
        bool result;
        Section section;
        bool cancel;
        bool preview;
        bool publish;
        bool publishing;
        bool open;
        QString progress;
    } cases[] = {
        {Stage::idle, false, false, Section::inputs, true, false, false, false, false, {}},
        {Stage::writing,
         false,
         false,
         Section::progress,
         true,
         false,
         false,
         false,
         false,
         u"Recherche et rédaction en cours…"_s},
        {Stage::illustrating,
         true,
         false,
         Section::progress,
         true,
         true,
         false,
         false,
         false,
         u"Création des images "_s},
        {Stage::ready, true, false, Section::preview, true, true, true, false, false, {}},
        {Stage::ready, false, false, Section::preview, true, false, false, false, false, {}},
        {Stage::publishing, true, false, Section::preview, false, true, false, true, false, {}},
        {Stage::publishing, false, false, Section::preview, false, false, false, false, false, {}},
        {Stage::done, true, true, Section::done, true, true, false, false, true, {}},
        {Stage::done, true, false, Section::done, true, true, false, false, false, {}},
    };
    for (const auto& c : cases) {
        // Stage alone repeats across rows, so the draft flag is traced too.
        SCOPED_TRACE(int(c.stage));
        SCOPED_TRACE(c.draft);
        const ComposeScreen s =
            composeContent::screen({}, composeTestEngine(c.stage, c.draft, c.result), composeTestAround());
        EXPECT_EQ(s.section, c.section);
        EXPECT_EQ(s.cancelEnabled, c.cancel);
        EXPECT_EQ(s.previewVisible, c.preview);
        EXPECT_EQ(s.publishVisible, c.publish);
        EXPECT_EQ(s.publishingVisible, c.publishing);
        EXPECT_EQ(s.openVisible, c.open);
        // The progress text is only meaningful on the progress section; the illustrating row
        // expects a trailing space.
        if (c.section == Section::progress) {
            EXPECT_EQ(s.progressText, c.progress);
        }
        EXPECT_EQ(s.okText, u"OK"_s);
    }
}

// A missing account does not stop writing, but in preview the publish button stays visible and
// disabled, with the same warning as on the inputs.
TEST(ComposeContent, WithoutAnAccountPublishingIsOffAndTheWarningShowsInBothPlaces)
{
    ComposeForm form;
    form.subject = u"Sujet"_s;
    const ComposeScreen inputs =
        composeContent::screen(form, composeTestEngine(Stage::idle, false), composeTestAround(std::nullopt, false));
    EXPECT_TRUE(inputs.generateEnabled);
    EXPECT_EQ(inputs.inputWarnings,
              QStringList{u"Compte WordPress manquant — à renseigner dans la fiche du site (Modifier)."_s});
    const ComposeScreen preview =
        composeContent::screen(form, composeTestEngine(Stage::ready), composeTestAround(std::nullopt, false));
    EXPECT_TRUE(preview.publishVisible);
    EXPECT_FALSE(preview.publishEnabled);
    EXPECT_EQ(preview.previewWarnings, inputs.inputWarnings);
}

// A destination problem shows up as soon as the sheet opens, before any draft exists. Warnings
// list the missing account first, then the destination problem, and publishing is enabled only
// when there are none.
TEST(ComposeContent, ADestinationThatWouldGetThePasswordInClearIsToldAtOnceAndKeepsPublishingOff)
{
    const QString missing = u"Compte WordPress manquant — à renseigner dans la fiche du site (Modifier)."_s;
    const QString insecure = u"Connexion WordPress refusée : le mot de passe d'application ne part qu'en HTTPS "
                             u"— l'adresse du site doit commencer par https://."_s;
    const struct
    {
        const char* name;
        bool credentials;
        std::optional<WordPressError> destination;
        QStringList warnings;
    } cases[] = {
        {"https with an account", true, std::nullopt, {}},
        {"plain http to another computer", true, WordPressError::insecureOrigin(), {insecure}},
        {"an address without host", true, WordPressError::badSite(), {u"Adresse du site invalide"_s}},
        {"no account and plain http", false, WordPressError::insecureOrigin(), {missing, insecure}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ComposeSurroundings around = composeTestAround(std::nullopt, c.credentials);
        around.destinationProblem = c.destination;
        ComposeForm form;
        form.subject = u"Sujet"_s;
        const ComposeScreen inputs = composeContent::screen(form, composeTestEngine(Stage::idle, false), around);
        EXPECT_EQ(inputs.inputWarnings, c.warnings) << "shown before anything is written";
        EXPECT_TRUE(inputs.generateEnabled);
        const ComposeScreen preview = composeContent::screen(form, composeTestEngine(Stage::ready), around);
        EXPECT_EQ(preview.previewWarnings, c.warnings);
        EXPECT_TRUE(preview.publishVisible);
        EXPECT_EQ(preview.publishEnabled, c.warnings.isEmpty());
    }
}

// Uses the publishing stage with statusDetail "2 / 3" to check that the detail is appended to the
// localized publishing text. No account is stored, so the preview warnings hold the
// missing-account text in each language.
TEST(ComposeContent, TextsFollowTheInterfaceLanguage)
{
    const struct
    {
        Language language;
        QString title;
        QString imageCount;
        QString publishing;
        QString missing;
    } cases[] = {
        {Language::fr,
         u"Rédiger un article"_s,
         u"Nombre d'images : 2"_s,
         u"Publication sur le blog… 2 / 3"_s,
         u"Compte WordPress manquant — à renseigner dans la fiche du site (Modifier)."_s},
        {Language::en,
         u"Write an article"_s,
         u"Number of images : 2"_s,
         u"Publishing to the blog… 2 / 3"_s,
         u"WordPress account missing — set it in the site form (Edit)."_s},
        {Language::es,
         u"Redactar un artículo"_s,
         u"Número de imágenes : 2"_s,
         u"Publicando en el blog… 2 / 3"_s,
         u"Falta la cuenta de WordPress; configúrela en la ficha del sitio (Editar)."_s},
        {Language::de,
         u"Artikel verfassen"_s,
         u"Anzahl Bilder : 2"_s,
         u"Veröffentlichung im Blog… 2 / 3"_s,
         u"WordPress-Konto fehlt — in der Website-Karte (Bearbeiten) eintragen."_s},
    };
    for (const auto& c : cases) {
        ComposeSurroundings around = composeTestAround(std::nullopt, false);
        around.language = c.language;
        ComposeEngineState engine = composeTestEngine(Stage::publishing);
        engine.statusDetail = u"2 / 3"_s;
        const ComposeScreen s = composeContent::screen({}, engine, around);
        EXPECT_EQ(s.title, c.title);
        EXPECT_EQ(s.imageCountText, c.imageCount);
        EXPECT_EQ(s.publishingText, c.publishing);
        EXPECT_EQ(s.previewWarnings, QStringList{c.missing});
    }
}
