#pragma once

#include <QDialog>

// The look of the Development section's sheets: a modal dialog on the night backdrop, in the appearance the
// user chose (or the desktop's, followed as it changes).
class FeuilleDev : public QDialog
{
    Q_OBJECT

public:
    explicit FeuilleDev(QWidget* parent = nullptr);

protected:
    void paintEvent(QPaintEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    void appliquerApparence();
};
