/*
 * Tests ArticleWriter's prompt texts, how it pulls a draft or a list of subjects out of an
 * engine's free-form answer, how it builds slugs, and how it picks an engine from the stored
 * setting on each call. AllEngines stands up both fake API services and both fake command-line
 * tools, all answering the same text, with both keys stored. A test can then call
 * ArticleWriter::write and ask afterwards which engine was actually reached. Language and backend
 * live in the shared AppSettings, so tests set the values they depend on before calling the
 * writer.
 */
#include "writing/ArticleWriter.h"

#include "fakes/KeychainGuard.h"
#include "fakes/QtPrinters.h"
#include "fakes/WaitForTask.h"
#include "model/AppSettings.h"
#include "model/Keychain.h"
#include "platform/secrets/MemoryKeychain.h"
#include "writing/CLIWriter.h"
#include "writing/WritingFakes.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>
#include <ostream>

using namespace Qt::StringLiterals;

// Lets gtest show a failing draft comparison field by field, with the prompt count, instead of raw
// bytes.
inline void PrintTo(const ArticleDraft& draft, std::ostream* out)
{
    *out << "{title \"" << draft.title.toStdString() << "\", slug \"" << draft.slug.toStdString() << "\", excerpt \""
         << draft.excerpt.toStdString() << "\", html \"" << draft.html.toStdString() << "\", "
         << draft.imagePrompts.size() << " prompts}";
}

namespace
{
// The answer carries no slug, so articleDraft's slug is the one slugify derives from the title.
const QString articleJson =
    uR"({"title": "Été 2025 : 10 astuces!", "excerpt": "Bref.", "html": "<p>Corps</p>", "image_prompts": ["a", "b"]})"_s;

// Expected result of parsing articleJson: the title "Été 2025 : 10 astuces!" folds to
// "ete-2025-10-astuces".
const ArticleDraft articleDraft{u"Été 2025 : 10 astuces!"_s,
                                u"ete-2025-10-astuces"_s,
                                u"Bref."_s,
                                u"<p>Corps</p>"_s,
                                {u"a"_s, u"b"_s}};

// Fake command-line tools that print `output` and say which of them ran.
class FakeCommandLineTools
{
    // Copying is disabled because the object changes process-wide environment variables and owns
    // the directory the scripts live in.
    Q_DISABLE_COPY_MOVE(FakeCommandLineTools)

public:
    // Puts the temporary bin first on PATH so these scripts shadow any installed claude or codex.
    // HOME and ZDOTDIR point at the empty root so a login shell finds no start-up files.
    explicit FakeCommandLineTools(const QByteArray& output)
        : m_path(qgetenv("PATH"))
    {
        EXPECT_TRUE(QDir(m_root.path()).mkpath(u"bin"_s));
        qputenv("PATH", QFile::encodeName(m_root.filePath(u"bin"_s)) + ':' + m_path);
        qputenv("HOME", QFile::encodeName(m_root.path()));
        qputenv("ZDOTDIR", QFile::encodeName(m_root.path()));
        QFile answer(m_root.filePath(u"answer"_s));
        EXPECT_TRUE(answer.open(QIODevice::WriteOnly));
        answer.write(output);
        answer.close();
        // Each script throws away its input, appends its own name to the "ran" file, then prints
        // the stored answer.
        for (const QString& tool : {u"claude"_s, u"codex"_s}) {
            QFile file(m_root.filePath(u"bin/"_s + tool));
            EXPECT_TRUE(file.open(QIODevice::WriteOnly));
            file.write("#!/bin/sh\ncat > /dev/null\necho " + tool.toLatin1() + " >> '"
                       + QFile::encodeName(m_root.filePath(u"ran"_s)) + "'\ncat '"
                       + QFile::encodeName(m_root.filePath(u"answer"_s)) + "'\n");
            file.close();
            // The scripts must be executable for the shell to run them by name.
            file.setPermissions(QFileDevice::ReadOwner | QFileDevice::ExeOwner);
        }
    }
    // Puts back the PATH captured at construction. The directory itself goes away afterwards, when
    // m_root is destroyed.
    ~FakeCommandLineTools()
    {
        qputenv("PATH", m_path);
    }

    /// The tools that ran, one per line.
    QByteArray ran() const
    {
        // When no tool ran, the file was never created and the result is empty.
        QFile file(m_root.filePath(u"ran"_s));
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }

private:
    QTemporaryDir m_root;
    QByteArray m_path;
};

// Both API services and both tools, answering `answer`, with both keys stored.
struct AllEngines
{
    // keychain is declared before guard, so it already exists when guard gets its address. Both
    // are built before the body stores the two keys.
    explicit AllEngines(const QString& answer)
        : guard(&keychain)
        , tools(answer.toUtf8())
    {
        EXPECT_TRUE(Keychain::save(u"anthropic.apikey"_s, "ka"));
        EXPECT_TRUE(Keychain::save(u"openai.apikey"_s, "ko"));
        // Each fake service wraps `answer` in its own wire format: an Anthropic message with one
        // text block ending with end_turn, or an OpenAI output message with one output_text.
        // Whichever engine is chosen, the writer sees the same text.
        anthropic.server.on("POST", u"/v1/messages"_s, anthropicMessage({textBlock(answer)}, u"end_turn"_s));
        openAI.server.on(
            "POST",
            u"/v1/responses"_s,
            FakeResponse::ok(compactJson(QJsonObject{
                {u"output"_s,
                 QJsonArray{QJsonObject{
                     {u"type"_s, u"message"_s},
                     {u"content"_s, QJsonArray{QJsonObject{{u"type"_s, u"output_text"_s}, {u"text"_s, answer}}}}}}}})));
    }

    /// Which engine was reached: "anthropic", "openai", "claude" or "codex" (several joined by "+").
    QString reached() const
    {
        // Order is fixed: anthropic, then openai, then the tools in the order they ran. Nothing
        // reached gives an empty string.
        QStringList names;
        if (anthropic.server.requestCount() > 0) {
            names << u"anthropic"_s;
        }
        if (openAI.server.requestCount() > 0) {
            names << u"openai"_s;
        }
        // The "ran" file ends with a line feed, so splitting leaves an empty last piece, which is
        // skipped.
        for (const QByteArray& tool : tools.ran().split('\n')) {
            if (!tool.isEmpty()) {
                names << QString::fromLatin1(tool);
            }
        }
        return names.join(u'+');
    }

    // Declaration order is construction order: the keychain first, the tools last.
    MemoryKeychain keychain;
    KeychainGuard guard;
    FakeEngineService anthropic{Endpoint::anthropicApi};
    FakeEngineService openAI{Endpoint::openAiApi};
    FakeCommandLineTools tools;
};
} // namespace

// The exact French prompt is checked once. After that only the language word and the prompt count
// are checked for the other choices.
TEST(ArticleWriter, TheSystemPromptAsksForTheArticleInTheInterfaceLanguage)
{
    AppSettings::shared().setLanguageChoice(u"fr"_s);
    EXPECT_EQ(
        ArticleWriter::systemPrompt(u"Morvesk"_s, 3),
        u"Tu es le rédacteur du blog « Morvesk ». Rédige un article complet en français, prêt à publier sur "
        u"WordPress.\n"
        "\n"
        "Recherche d'abord sur le web les informations récentes et fiables sur le sujet, puis appuie l'article sur ce "
        "que tu as réellement trouvé. Termine le corps par une courte section <h2>Sources</h2> listant les pages "
        "consultées (liens <a>).\n"
        "\n"
        "Réponds pour finir avec UNIQUEMENT un objet JSON, sans aucun texte autour :\n"
        "{\n"
        "  \"title\": \"titre précis et accrocheur, sans racolage\",\n"
        "  \"slug\": \"titre-en-kebab-case-ascii\",\n"
        "  \"excerpt\": \"résumé en une ou deux phrases\",\n"
        "  \"html\": \"corps de l'article en HTML simple (<p>, <h2>, <h3>, <ul>, <li>, <strong>, <a>) — pas de <h1>, "
        "pas de balise <img>, entre 900 et 1400 mots\",\n"
        "  \"image_prompts\": [exactement 3 descriptions d'illustration EN ANGLAIS pour un générateur d'images (style "
        "photographie éditoriale, sujet concret, pas de personnes identifiables), chacune terminée par \", no "
        "text\"]\n"
        "}"_s);

    // Language names are given in French because the prompt itself stays French whatever the
    // choice.
    const std::pair<QString, QString> words[] = {{u"en"_s, u"anglais"_s},
                                                 {u"es"_s, u"espagnol"_s},
                                                 {u"de"_s, u"allemand"_s}};
    for (const auto& [choice, word] : words) {
        SCOPED_TRACE(choice.toStdString());
        AppSettings::shared().setLanguageChoice(choice);
        const QStringList lines = ArticleWriter::systemPrompt(u"B"_s, 2).split(u'\n');
        // The prompt has twelve lines: intro, blank, research, blank, JSON instruction, "{", five
        // fields and "}". Index 10 is the image_prompts line, whose count follows the second
        // argument (2 here).
        ASSERT_EQ(lines.size(), 12);
        EXPECT_EQ(lines.at(0),
                  u"Tu es le rédacteur du blog « B ». Rédige un article complet en "_s + word
                      + u", prêt à publier sur WordPress."_s);
        EXPECT_TRUE(lines.at(10).startsWith(u"  \"image_prompts\": [exactement 2 descriptions"_s));
    }
}

// Only spaces and tabs count as blank. A lone line feed still adds the label, and guidance is
// appended verbatim, without trimming ("  court  " keeps its spaces).
TEST(ArticleWriter, GuidanceIsAddedUnlessItIsOnlySpacesAndTabs)
{
    const std::pair<QString, QString> cases[] = {
        {QString(), u"Sujet de l'article : S"_s},
        {u"   "_s, u"Sujet de l'article : S"_s},
        {u" \t"_s, u"Sujet de l'article : S"_s},
        {u"\n"_s, u"Sujet de l'article : S\nConsignes supplémentaires : \n"_s},
        {u"  court  "_s, u"Sujet de l'article : S\nConsignes supplémentaires :   court  "_s},
    };
    for (const auto& [guidance, expected] : cases) {
        SCOPED_TRACE(guidance.toStdString());
        EXPECT_EQ(ArticleWriter::userPrompt(u"S"_s, guidance), expected);
    }
}

// minimal is what a bare title "T" with an empty html gives: its slug "t" comes from the title.
TEST(ArticleWriter, TheDraftComesFromTheFirstUsableJsonCandidate)
{
    const ArticleDraft minimal{u"T"_s, u"t"_s, QString(), QString(), {}};
    const struct
    {
        const char* name;
        QString answer;
        std::optional<ArticleDraft> expected;
    } cases[] = {
        {"fenced", u"Voici l'article.\n```json\n"_s + articleJson + u"\n```\nBonne lecture."_s, articleDraft},
        {"unfenced", u"Voici : "_s + articleJson + u" Fin."_s, articleDraft},
        {"brace in the prose", u"Un {détail} puis "_s + articleJson, std::nullopt},
        {"no object", u"Je ne peux pas."_s, std::nullopt},
        {"top level not an object", u"```json\n[1]\n```"_s, std::nullopt},
        {"title without html", u"```json\n{\"title\": \"Sans corps\"}\n```"_s, std::nullopt},
        {"fenced block unusable, then the braces",
         u"```json\nvoir plus bas\n``` {\"title\": \"T\", \"html\": \"\"}"_s,
         minimal},
        {"html given as a number", u"{\"title\": \"T\", \"html\": 3}"_s, std::nullopt},
        {"slug given",
         u"{\"title\": \"T\", \"html\": \"\", \"slug\": \"Hello World!\"}"_s,
         ArticleDraft{u"T"_s, u"hello-world"_s, QString(), QString(), {}}},
        {"slug not a text", u"{\"title\": \"T\", \"html\": \"\", \"slug\": 7}"_s, minimal},
        {"prompts holding a number", u"{\"title\": \"T\", \"html\": \"\", \"image_prompts\": [\"a\", 1]}"_s, minimal},
        {"prompts not an array", u"{\"title\": \"T\", \"html\": \"\", \"image_prompts\": \"a\"}"_s, minimal},
        {"excerpt as a number", u"{\"title\": \"T\", \"html\": \"\", \"excerpt\": 3}"_s, minimal},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(ArticleWriter::parseDraft(c.answer), c.expected);
    }
}

// Candidates come in order: the fenced block's content, then the text from the first "{" to the
// last "}". A candidate equal to one already found is not repeated.
TEST(ArticleWriter, CandidatesAreTheFencedBlockThenTheOutermostBraces)
{
    const std::pair<QString, QStringList> cases[] = {
        {u"a ```json{x}``` b }"_s, {u"{x}"_s, u"{x}``` b }"_s}},
        {u"```json {x}"_s, {u"{x}"_s}}, // no closing fence
        {u"```JSON\n{x}\n```"_s, {u"{x}"_s}},
        {u"} {"_s, {}},
        {QString(), {}},
    };
    for (const auto& [answer, expected] : cases) {
        SCOPED_TRACE(answer.toStdString());
        EXPECT_EQ(ArticleWriter::jsonCandidates(answer), expected);
    }
}

// Letters are lowercased with their accents removed and "ß" becomes "ss". Letters with no plain
// form, such as "œ" and "ø", become separators like punctuation. Runs of separators collapse to
// one dash, edges are trimmed, and an empty result becomes "article". The cut to 80 characters
// comes after trimming: 79 a's plus " b" gives 79 a's, "-", "b", and the cut leaves the dash.
TEST(ArticleWriter, SlugsFoldAccentsAndCaseAndJoinWordsWithOneDash)
{
    const std::pair<QString, QString> cases[] = {
        {u"Été 2025 : 10 astuces!"_s, u"ete-2025-10-astuces"_s},
        {u"Hello World!"_s, u"hello-world"_s},
        {u"???"_s, u"article"_s},
        {QString(), u"article"_s},
        {QString(200, u'a'), QString(80, u'a')},
        {u"  Ça, c'est l'œuvre de Søren"_s, u"ca-c-est-l-uvre-de-s-ren"_s},
        {u"ÉCOLE Über Straße"_s, u"ecole-uber-strasse"_s},
        {QString(79, u'a') + u" b"_s, QString(79, u'a') + u"-"_s},
    };
    for (const auto& [title, slug] : cases) {
        SCOPED_TRACE(title.toStdString());
        EXPECT_EQ(ArticleWriter::slugify(title), slug);
    }
}

TEST(ArticleWriter, TheStoredEngineIsReadAtEveryCall)
{
    const struct
    {
        QString stored;
        QString reached;
        // needsKey false means the engine is a command-line tool and has no key to miss.
        bool needsKey; // configurationProblem names the missing key of this engine
        QString engineName;
    } cases[] = {
        {u"claudeAPI"_s, u"anthropic"_s, true, u"Anthropic"_s},
        {u"ClaudeAPI"_s, u"anthropic"_s, true, u"Anthropic"_s},
        {QString(), u"anthropic"_s, true, u"Anthropic"_s},
        {u"gpt"_s, u"anthropic"_s, true, u"Anthropic"_s},
        {u"openAI"_s, u"openai"_s, true, u"OpenAI"_s},
        {u"claudeCLI"_s, u"claude"_s, false, QString()},
        {u"codexCLI"_s, u"codex"_s, false, QString()},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.stored.toStdString());
        // A fresh AllEngines per case starts every request count and the "ran" file at zero.
        AllEngines engines(articleJson);
        AppSettings::shared().setWriterBackend(c.stored);
        const WriterResult<ArticleDraft> draft =
            fakes::waitForTask(ArticleWriter::write(u"S"_s, QString(), 2, u"Blog"_s));
        ASSERT_TRUE(draft.ok()) << draft.errorDescription().toStdString();
        EXPECT_EQ(*draft, articleDraft);
        EXPECT_EQ(engines.reached(), c.reached);

        // With both keys present, no engine reports a problem. After the keys are deleted, each
        // API engine names itself in the notice of the current language.
        EXPECT_EQ(ArticleWriter::configurationProblem(), std::nullopt);
        (void)Keychain::delete_(u"anthropic.apikey"_s);
        (void)Keychain::delete_(u"openai.apikey"_s);
        const std::pair<QString, QString> notices[] = {
            {u"fr"_s, u"Clé API %1 manquante — à renseigner dans les Réglages."_s},
            {u"en"_s, u"%1 API key missing — set it in Settings."_s},
            {u"es"_s, u"Falta la clave API de %1; configúrela en Ajustes."_s},
            {u"de"_s, u"%1-API-Schlüssel fehlt — in den Einstellungen eintragen."_s},
        };
        for (const auto& [language, notice] : notices) {
            AppSettings::shared().setLanguageChoice(language);
            const std::optional<QString> problem = ArticleWriter::configurationProblem();
            if (c.needsKey) {
                EXPECT_EQ(problem, notice.arg(c.engineName));
            } else {
                EXPECT_EQ(problem, std::nullopt);
            }
        }
        // Puts back French so later cases get the French texts.
        AppSettings::shared().setLanguageChoice(u"fr"_s);
    }
}

// The only brace candidate is "{fin}", which is not JSON, so no draft comes out. Each engine then
// reports its own unparsable error. The command-line error keeps only the last 300 characters of
// the answer.
TEST(ArticleWriter, AnAnswerWithoutAnArticleIsTheEnginesUnparsableError)
{
    const QString answer = u"Désolé, "_s + QString(400, u'x') + u" {fin}"_s;
    const struct
    {
        QString stored;
        WriterError expected;
    } cases[] = {
        {u"claudeAPI"_s, AnthropicError::unparsable()},
        {u"openAI"_s, OpenAIError::unparsable()},
        {u"codexCLI"_s, CLIWriterError::unparsable(answer.right(300))},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.stored.toStdString());
        AllEngines engines(answer);
        AppSettings::shared().setWriterBackend(c.stored);
        const WriterResult<ArticleDraft> draft =
            fakes::waitForTask(ArticleWriter::write(u"S"_s, QString(), 1, u"Blog"_s));
        ASSERT_FALSE(draft.ok());
        EXPECT_EQ(draft.error(), c.expected);
    }
}

// Of 150 published titles, only the first 120 are listed, each after "· ".
TEST(ArticleWriter, SubjectsAreAskedWithTheFirst120Titles)
{
    QStringList titles;
    for (int i = 1; i <= 150; ++i) {
        titles << u"Titre %1"_s.arg(i);
    }
    QStringList listed;
    for (int i = 1; i <= 120; ++i) {
        listed << u"· Titre %1"_s.arg(i);
    }
    const QString tail = u"\n\nRéponds avec UNIQUEMENT un objet JSON, sans texte autour :\n"
                         "{\"sujets\": [{\"titre\": \"…\", \"pourquoi\": \"la question que se posent vraiment les "
                         "lecteurs, et pourquoi le blog n'y répond pas encore\", \"angle\": \"ce que l'article doit "
                         "couvrir, deux à quatre lignes\"}]}\n\nExactement 4 sujets."_s;
    const QString search =
        u"Cherche sur le web ce que le public de ce blog RECHERCHE en ce moment — questions posées sur les forums, "
        "sujets qui reviennent, points d'actualité durables. Écarte ce qui sera périmé dans un mois.\n\n"
        "Ces titres sont DÉJÀ publiés ; ne propose rien qui les recouvre :\n"_s;
    const struct
    {
        const char* name;
        QString contexte;
        QStringList titres;
        QString expected;
    } cases[] = {
        {"a description and 150 titles",
         u"la pêche"_s,
         titles,
         u"Tu prépares la ligne éditoriale du blog « Blog ».\n\nLe blog traite de : la pêche\n\n"_s + search
             + listed.join(u'\n') + tail},
        {"neither",
         QString(),
         {},
         u"Tu prépares la ligne éditoriale du blog « Blog ».\n\n\n"_s + search + u"· "_s + tail},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The first subject has no pourquoi and a numeric angle: both become empty texts, and the
        // subject is still kept.
        AllEngines engines(u"{\"sujets\": [{\"titre\": \"Un\", \"angle\": 3}, {\"titre\": \"Deux\", \"pourquoi\": "
                           "\"P\", \"angle\": \"A\"}]}"_s);
        AppSettings::shared().setWriterBackend(u"claudeAPI"_s);
        const WriterResult<QList<SujetPropose>> sujets =
            fakes::waitForTask(ArticleWriter::proposerSujets(u"Blog"_s, c.contexte, c.titres, 4));
        ASSERT_TRUE(sujets.ok()) << sujets.errorDescription().toStdString();
        EXPECT_EQ(*sujets, (QList<SujetPropose>{{u"Un"_s, QString(), QString()}, {u"Deux"_s, u"P"_s, u"A"_s}}));
        // The instructions travel as the system text, and the user message is always the fixed
        // "Propose les sujets.".
        ASSERT_EQ(engines.anthropic.server.requestCount(), 1);
        const QJsonObject body = engines.anthropic.body(0);
        EXPECT_EQ(body.value(u"system").toString(), c.expected);
        EXPECT_EQ(body.value(u"messages").toArray().first().toObject().value(u"content"),
                  QJsonValue(u"Propose les sujets."_s));
    }
}

// The first candidate that yields at least one subject wins: the fenced array yields none, so the
// braces are used. Subjects with an empty, missing or non-text titre are skipped. One element that
// is not an object makes the whole list empty. A missing "sujets" key also yields nothing.
TEST(ArticleWriter, SubjectsComeFromTheFirstCandidateGivingOne)
{
    const struct
    {
        const char* name;
        QString answer;
        QStringList titres;
    } cases[] = {
        {"fenced block unusable, then the braces",
         u"```json\n[\"A\"]\n``` puis {\"sujets\": [{\"titre\": \"B\"}]}"_s,
         {u"B"_s}},
        {"no usable title", u"{\"sujets\": [{\"titre\": \"\"}, {\"pourquoi\": \"p\"}]}"_s, {}},
        {"an element that is not an object", u"{\"sujets\": [{\"titre\": \"A\"}, 3]}"_s, {}},
        {"titre of another type", u"{\"sujets\": [{\"titre\": 3}, {\"titre\": \"C\"}]}"_s, {u"C"_s}},
        {"no sujets", u"{\"subjects\": [{\"titre\": \"A\"}]}"_s, {}},
        {"prose only", u"Aucune idée."_s, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        QStringList titres;
        for (const SujetPropose& sujet : ArticleWriter::sujets(c.answer)) {
            titres << sujet.titre;
        }
        EXPECT_EQ(titres, c.titres);
    }
}
