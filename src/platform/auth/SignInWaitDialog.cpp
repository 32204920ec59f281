/*
 * Builds the waiting dialog: a plain-text message, an endless busy bar and one Cancel button,
 * stacked vertically. The object names give the label, the button and the dialog fixed names to
 * look them up by.
 */
#include "platform/auth/SignInWaitDialog.h"

#include <QDialogButtonBox>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>

SignInWaitDialog::SignInWaitDialog(const QString& title, const QString& message, const QString& cancel, QWidget* parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("signInWaitDialog"));
    setWindowTitle(title);
    // Blocks input only to its parent window and the parent's ancestors. With no parent, it is a
    // window of its own.
    setWindowModality(Qt::WindowModal);

    auto* text = new QLabel(message);
    text->setObjectName(QStringLiteral("signInWaitLabel"));
    // A message containing markup characters is shown as written.
    text->setTextFormat(Qt::PlainText);
    text->setWordWrap(true);

    auto* progress = new QProgressBar;
    progress->setRange(0, 0); // busy: no end is known
    progress->setTextVisible(false);

    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Cancel);
    QPushButton* cancelButton = buttons->button(QDialogButtonBox::Cancel);
    cancelButton->setObjectName(QStringLiteral("signInCancelButton"));
    cancelButton->setText(cancel);
    // reject() emits QDialog::rejected, which a waiting sign-in treats as Cancel.
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(text);
    layout->addWidget(progress);
    layout->addWidget(buttons);
    setMinimumWidth(380);
}
