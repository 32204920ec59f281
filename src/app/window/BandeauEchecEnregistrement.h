#pragma once

#include <QWidget>

class EtatBase;
class QLabel;
class QPushButton;

namespace store
{
class ModelContext;
}

// The save-failure banner laid over the top of the main window's content: shown while a refused save is
// recorded, with a retry and the technical details; it leaves only when a save with changes succeeds.
class BandeauEchecEnregistrement : public QWidget
{
    Q_OBJECT

public:
    BandeauEchecEnregistrement(store::ModelContext& context, EtatBase& etat, QWidget* parent = nullptr);

    bool detailsOuverts() const
    {
        return m_details;
    }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void refresh();
    void reessayer();

    store::ModelContext& m_context;
    EtatBase& m_etat;
    bool m_details = false; // kept while the banner hides and shows again
    QLabel* m_symbol;
    QLabel* m_title;
    QLabel* m_message;
    QPushButton* m_retryButton;
    QPushButton* m_detailsButton;
    QLabel* m_technical;
};
