#include "platform/ui/Presenter.h"

#include <gtest/gtest.h>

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
    EXPECT_EQ(Presenter::message(nullptr, QMessageBox::Warning, QStringLiteral("T"), QStringLiteral("<b>x</b>")),
              QMessageBox::Cancel);

    const QList<Presenter::Message> shown = Presenter::messages();
    ASSERT_EQ(shown.size(), 2);
    EXPECT_EQ(shown[0].icon, QMessageBox::Question);
    EXPECT_EQ(shown[0].text, QStringLiteral("Remplacer ?"));
    EXPECT_EQ(shown[1].text, QStringLiteral("<b>x</b>"));
}

TEST(Presenter, QueuedPathsAnswerThePickersIncludingACancel)
{
    Presenter::reset();
    Presenter::setNextPath(QStringLiteral("/tmp/sauvegardes"));
    Presenter::setNextPath(std::nullopt);

    EXPECT_EQ(Presenter::chooseFolder(nullptr, QStringLiteral("Dossier"), QString()),
              std::optional<QString>(QStringLiteral("/tmp/sauvegardes")));
    EXPECT_EQ(Presenter::chooseFile(nullptr, QStringLiteral("Fichier"), QString()), std::nullopt);
    EXPECT_EQ(Presenter::pickerTitles(), (QStringList{QStringLiteral("Dossier"), QStringLiteral("Fichier")}));
}

TEST(Presenter, QueuedChoicesAnswerTheActionBoxesAndTheirButtonsAreRecorded)
{
    Presenter::reset();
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
