#pragma once

#include "vault/liste/ListeCoffreContent.h"

#include <QAbstractScrollArea>
#include <QHash>
#include <QList>
#include <QMap>

#include <functional>

// The scrolling vault list. A vault holds entries by the thousand: only the lines in sight get widgets, made
// as they scroll into view and dropped when they leave it; the others are only measured, by the height of
// the first line of the same shape. Its background stays clear, so the page's backdrop shows through.
class ListeCoffre : public QAbstractScrollArea
{
    Q_OBJECT

public:
    static constexpr int marge = 16;     // on either side of the lines
    static constexpr int interligne = 4; // above and below each line
    static constexpr int reserve = 200;  // pixels made beyond the visible area, for smooth scrolling

    /// Makes the widget of a line; the list owns it.
    using Fabrique = std::function<QWidget*(const ElementListe&)>;

    explicit ListeCoffre(Fabrique fabrique, QWidget* parent = nullptr);

    /// Replaces every line, keeping the scroll position where it can.
    void setElements(QList<ElementListe> elements);
    const QList<ElementListe>& elements() const
    {
        return m_elements;
    }

    /// The widgets of the lines now made, top to bottom.
    QList<QWidget*> lignesMontrees() const;
    /// The whole height of the lines.
    int hauteurTotale() const
    {
        return m_debuts.isEmpty() ? 0 : m_debuts.last();
    }
    /// Scrolls so that line `index` is at the top.
    void defilerVers(int index);

protected:
    void resizeEvent(QResizeEvent* event) override;
    void scrollContentsBy(int dx, int dy) override;
    bool viewportEvent(QEvent* event) override;

private:
    /// The shape of a line: lines of one shape have one height.
    QString forme(const ElementListe& element) const;
    int hauteur(const ElementListe& element);
    int largeurLigne() const;
    void mesurer();
    void placer();
    void jeter(QWidget* widget);

    Fabrique m_fabrique;
    QList<ElementListe> m_elements;
    QList<int> m_debuts;            // the top of each line, then the total height
    QHash<QString, int> m_hauteurs; // shape → height, at the current width
    QMap<int, QWidget*> m_montrees; // line index → its widget
    int m_largeurMesuree = -1;
};
