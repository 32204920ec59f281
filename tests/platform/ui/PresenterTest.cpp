/*
 * Checks the answers Presenter hands out in tests, and its save and open pickers. Answers, paths
 * and choices queued with the setNext calls are returned in the order they were queued. Every
 * message, action list and picker title is recorded for inspection. reset() is called first so
 * earlier records don't count. The save picker is then driven through Qt's own file dialog to see
 * how the saved name's extension follows the selected filter, and documentSave's open filters are
 * checked directly.
 */
#include "platform/ui/Presenter.h"

#include "fakes/FileDialogDriver.h"
#include "platform/ui/DocumentSave.h"

#include <QApplication>
#include <QComboBox>
#include <QFileDialog>
#include <QLineEdit>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

TEST(Presenter, QueuedAnswersAreTakenInOrderAndEveryMessageIsRecorded)
{
    Presenter::reset();
    Presenter::setNextAnswer(QMessageBox::Yes);
    Presenter::setNextAnswer(QMessageBox::Cancel);

    EXPECT_EQ(Presenter::message(nullptr,
                                 QMessageBox::Question,
                                 QStringLiteral("Varnetholm"),
                                 QStringLiteral("Remplacer ?"),
                                 QMessageBox::Yes | QMessageBox::No),
              QMessageBox::Yes);
    // The second call takes Cancel, the next answer in the queue.
    EXPECT_EQ(Presenter::message(nullptr, QMessageBox::Warning, QStringLiteral("T"), QStringLiteral("<b>x</b>")),
              QMessageBox::Cancel);

    const QList<Presenter::Message> shown = Presenter::messages();
    ASSERT_EQ(shown.size(), 2);
    EXPECT_EQ(shown[0].icon, QMessageBox::Question);
    EXPECT_EQ(shown[0].text, QStringLiteral("Remplacer ?"));
    // The text is recorded as given, markup included.
    EXPECT_EQ(shown[1].text, QStringLiteral("<b>x</b>"));
}

TEST(Presenter, QueuedPathsAnswerThePickersIncludingACancel)
{
    Presenter::reset();
    Presenter::setNextPath(QStringLiteral("/tmp/sauvegardes"));
    // A queued nullopt stands for a cancelled picker.
    Presenter::setNextPath(std::nullopt);

    EXPECT_EQ(Presenter::chooseFolder(nullptr, QStringLiteral("Dossier"), QString()),
              std::optional<QString>(QStringLiteral("/tmp/sauvegardes")));
    // The folder and file pickers share one path queue, so the second entry answers chooseFile.
    EXPECT_EQ(Presenter::chooseFile(nullptr, QStringLiteral("Fichier"), QString()), std::nullopt);
    // Titles are recorded in call order across both kinds of picker.
    EXPECT_EQ(Presenter::pickerTitles(), (QStringList{QStringLiteral("Dossier"), QStringLiteral("Fichier")}));
}

TEST(Presenter, QueuedChoicesAnswerTheActionBoxesAndTheirButtonsAreRecorded)
{
    Presenter::reset();
    // Index 1 picks the second action; nullopt stands for a dismissed box.
    Presenter::setNextChoice(1);
    Presenter::setNextChoice(std::nullopt);
    const QStringList actions{QStringLiteral("Retirer"), QStringLiteral("Supprimer")};
    EXPECT_EQ(Presenter::choose(nullptr, QMessageBox::Warning, QStringLiteral("T"), QStringLiteral("M"), actions), 1);
    EXPECT_EQ(Presenter::choose(nullptr, QMessageBox::Warning, QStringLiteral("T2"), QStringLiteral("M2"), actions),
              std::nullopt);
    const QList<Presenter::Message> shown = Presenter::messages();
    ASSERT_EQ(shown.size(), 2);
    EXPECT_EQ(shown[0].title, QStringLiteral("T"));
    EXPECT_EQ(shown[0].actions, actions);
    EXPECT_EQ(shown[1].text, QStringLiteral("M2"));
}

// Through Qt's own save dialog, driven as a person would: the name proposed, or typed, without an extension
// takes the selected filter's; a name with one keeps it; a filter chosen in the dialog brings its own, and
// that of every file none.
TEST(Presenter, ASavedNameWithoutExtensionTakesTheSelectedFilters)
{
    // Forces Qt's widget-based dialog, whose name field and type list the driver can find as child
    // widgets.
    QCoreApplication::setAttribute(Qt::AA_DontUseNativeDialogs);
    Presenter::reset();
    QTemporaryDir dossier;
    ASSERT_TRUE(dossier.isValid());
    const QStringList pdf = documentSave::filters(documentSave::ContentType::pdf);
    const QStringList json = documentSave::filters(documentSave::ContentType::json);
    // Rows 4 and 5 press Down once. In the PDF list this selects the every-file filter, which adds
    // no extension. In the two-entry list it selects JSON, whose extension is added.
    const struct
    {
        const char* quoi;
        QStringList filtres;
        int filtresPlusBas; // filters chosen further down the list in the dialog
        QString nom;
        QString ecrit;
    } cas[] = {
        {"the proposed PDF name", pdf, 0, u"Coffre-Varnetholm"_s, u"Coffre-Varnetholm.pdf"_s},
        {"a backup's own extension", json, 0, u"Coffre-Varnetholm.sauvegarde"_s, u"Coffre-Varnetholm.sauvegarde"_s},
        {"a JSON name", json, 0, u"export"_s, u"export.json"_s},
        {"every file chosen", pdf, 1, u"notes"_s, u"notes"_s},
        {"another type chosen", {u"PDF (*.pdf)"_s, u"JSON (*.json)"_s}, 1, u"liste"_s, u"liste.json"_s},
    };
    for (const auto& c : cas) {
        SCOPED_TRACE(c.quoi);
        QString propose;
        // The callback runs while the dialog is open. It records the name the dialog proposes,
        // moves down the type list, then answers with the path in the temporary folder.
        FileDialogDriver pilote([&](QFileDialog& dialogue) {
            propose = FileDialogDriver::nameField(dialogue).text();
            auto* types = dialogue.findChild<QComboBox*>(u"fileTypeCombo"_s);
            // Without the type list, the dialog is rejected so the test fails instead of waiting
            // for input.
            if (!types) {
                ADD_FAILURE() << "no list of types";
                dialogue.reject();
                return;
            }
            for (int fois = 0; fois < c.filtresPlusBas; ++fois) {
                QTest::keyClick(types, Qt::Key_Down);
            }
            // The name is typed exactly as given; any extension comes from the dialog's selected
            // filter.
            FileDialogDriver::answer(dialogue, dossier.filePath(c.nom));
        });
        const std::optional<QString> chemin = Presenter::chooseSaveFile(nullptr, u"Exporter"_s, c.nom, c.filtres);
        EXPECT_TRUE(pilote.driven());
        EXPECT_EQ(propose, c.nom);
        // For example, "export" under the JSON filter comes back as export.json inside the
        // temporary folder.
        EXPECT_EQ(chemin, std::optional<QString>(dossier.filePath(c.ecrit)));
    }

    // Cancelled: nothing.
    FileDialogDriver annulation([](QFileDialog& dialogue) { dialogue.reject(); });
    EXPECT_EQ(Presenter::chooseSaveFile(nullptr, u"Exporter"_s, u"x"_s, pdf), std::nullopt);
    EXPECT_TRUE(annulation.driven());
}

TEST(Presenter, AnOpenPickerOfSeveralTypesShowsThemAllFirst)
{
    using documentSave::ContentType;
    // Several types give a combined entry first, then one entry per type. A type that matches any
    // file turns the combined entry into "* (*)" and gets no entry of its own. A single type gives
    // only its own filter.
    const struct
    {
        QList<ContentType> types;
        QStringList filtres;
    } cas[] = {
        {{ContentType::json, ContentType::data}, {u"* (*)"_s, u"JSON (*.json)"_s}},
        {{ContentType::json, ContentType::pdf}, {u"JSON, PDF (*.json *.pdf)"_s, u"JSON (*.json)"_s, u"PDF (*.pdf)"_s}},
        {{ContentType::pdf}, {u"PDF (*.pdf)"_s}},
    };
    for (const auto& c : cas) {
        SCOPED_TRACE(c.filtres.join(u";;").toStdString());
        EXPECT_EQ(documentSave::openFilters(c.types), c.filtres);
    }
}
