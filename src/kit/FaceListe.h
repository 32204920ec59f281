#pragma once

#include <QWidget>

class QLayout;
class QPushButton;
class QScrollArea;
class QVBoxLayout;

// The open face of a page of vault entries behind the lock: a toolbar with the page's "Nouvel accès" button
// over a scrolling column, drawn on the page's own backdrop. The page fills the column and connects the
// button.
class FaceListe : public QWidget
{
    Q_OBJECT

public:
    static constexpr int marge = 20;
    static constexpr int espacement = 14;

    FaceListe(const QString& nouvelAcces, const QString& nomDefilement, QWidget* parent = nullptr);

    QPushButton* nouveau() const
    {
        return m_nouveau;
    }
    QScrollArea* defilement() const
    {
        return m_defilement;
    }
    /// Where the page puts its content, from the top; a stretch below keeps it there.
    QVBoxLayout* colonne() const
    {
        return m_colonne;
    }

private:
    QPushButton* m_nouveau;
    QScrollArea* m_defilement;
    QVBoxLayout* m_colonne;
};

/// Hides `widget` at once and deletes it later (it may be the button being clicked); until then it waits in a
/// hidden holder beside it, in the same window.
void jeterWidget(QWidget& widget);
/// Whether `widget` was thrown away by jeterWidget (or is inside one that was) and waits for its deletion.
bool estJete(const QWidget& widget);
/// Takes every widget out of `layout`, each as jeterWidget does.
void viderDisposition(QLayout& layout);
/// As viderDisposition, for the `nombre` items from position `debut` of `layout`; the others stay in place.
void retirerDeDisposition(QLayout& layout, int debut, int nombre);
