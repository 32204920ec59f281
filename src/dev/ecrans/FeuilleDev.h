#pragma once

#include <QDialog>

class QLineEdit;
class QPushButton;
class QVBoxLayout;

// The look of the Development section's sheets: a modal dialog on the night backdrop, in the appearance the
// user chose (or the desktop's, followed as it changes).
class FeuilleDev : public QDialog
{
    Q_OBJECT

public:
    explicit FeuilleDev(QWidget* parent = nullptr);

protected:
    /// The sheet's column (padded 20, spacing 14) opened by its bold title, which also names the window.
    QVBoxLayout* colonneTitree(const QString& titre);
    /// The site's name and address fields, named "nomField" and "urlField", with their prompts.
    void ajouterChampsSite(QVBoxLayout& colonne, QLineEdit& nom, QLineEdit& url);
    /// The closing row, "Annuler" then `enregistrer` as the default button; returns "Annuler".
    QPushButton* ajouterBoutons(QVBoxLayout& colonne, QPushButton& enregistrer);

    void paintEvent(QPaintEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    void appliquerApparence();
};
