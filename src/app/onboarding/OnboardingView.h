#pragma once

#include "model/Language.h"

#include <QDialog>

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;

namespace store
{
class ModelContext;
}

// The first-run sheet: the user's first website (a name and an address) and, optionally, the web host that
// serves it, picked from the built-in catalogue. Start creates the first group, the site and the provider,
// saves and closes; skip closes without creating anything. Texts follow the interface language read when the
// sheet is built.
class OnboardingView : public QDialog
{
    Q_OBJECT

public:
    /// `context` must outlive the sheet.
    explicit OnboardingView(store::ModelContext& context, QWidget* parent = nullptr);

    QLineEdit* nomField() const
    {
        return m_nom;
    }
    QLineEdit* urlField() const
    {
        return m_url;
    }
    QComboBox* hebergeurPicker() const
    {
        return m_hebergeur;
    }
    QPushButton* startButton() const
    {
        return m_start;
    }
    QPushButton* skipButton() const
    {
        return m_skip;
    }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void refreshEnabled();
    void demarrer();
    void applyColours();

    store::ModelContext& m_context;
    Language m_language;
    QLabel* m_symbol;
    QLabel* m_product;
    QLabel* m_tagline;
    QWidget* m_divider;
    QLabel* m_heading;
    QLineEdit* m_nom;
    QLineEdit* m_url;
    QLabel* m_hebergeurLabel;
    QComboBox* m_hebergeur;
    QLabel* m_hint;
    QPushButton* m_skip;
    QPushButton* m_start;
};
