#pragma once

#include <QDialog>

// Says that the sign-in page is open in the browser while the app waits for it; Cancel gives up. Shown
// window-modal on its parent, so the rest of the app stays usable.
class SignInWaitDialog : public QDialog
{
    Q_OBJECT

public:
    SignInWaitDialog(const QString& title, const QString& message, const QString& cancel, QWidget* parent = nullptr);
};
