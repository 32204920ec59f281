/*
 * Shows a long list in a scroll area, making widgets only for lines near the visible area. mesurer
 * turns each line's height, measured once per shape on a throwaway widget, into a running table of
 * tops; placer reads that table and the scroll value, makes and positions the lines in range and
 * drops the rest. New content or a width change measures again before placing; scrolling only
 * places.
 */
#include "vault/liste/ListeCoffre.h"

#include <QEvent>
#include <QScrollBar>

#include <algorithm>

ListeCoffre::ListeCoffre(Fabrique fabrique, QWidget* parent)
    : QAbstractScrollArea(parent)
    , m_fabrique(std::move(fabrique))
{
    setObjectName(QStringLiteral("listeCoffre"));
    setFrameShape(QFrame::NoFrame);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setAutoFillBackground(false);
    viewport()->setAutoFillBackground(false);
    verticalScrollBar()->setSingleStep(24);
    // Starting the table at {0} gives a total of 0 and a valid search range before any content is
    // set.
    m_debuts = {0};
}

void ListeCoffre::setElements(QList<ElementListe> elements)
{
    // The lines of the former content go; one of them may be running the click that asked for this.
    for (QWidget* widget : std::as_const(m_montrees)) {
        jeter(widget);
    }
    m_montrees.clear();
    m_elements = std::move(elements);
    // Measuring comes first, since placing reads the new tops; the range it sets clamps the old
    // scroll value.
    mesurer();
    placer();
}

QList<QWidget*> ListeCoffre::lignesMontrees() const
{
    return m_montrees.values();
}

void ListeCoffre::defilerVers(int index)
{
    if (index >= 0 && index < m_elements.size()) {
        verticalScrollBar()->setValue(m_debuts.at(index));
    }
}

void ListeCoffre::resizeEvent(QResizeEvent* event)
{
    QAbstractScrollArea::resizeEvent(event);
    if (largeurLigne() != m_largeurMesuree) {
        // Wrapped texts change height with the width: measure again, and make the lines anew.
        for (QWidget* widget : std::as_const(m_montrees)) {
            jeter(widget);
        }
        m_montrees.clear();
        mesurer();
    } else {
        verticalScrollBar()->setPageStep(viewport()->height());
        verticalScrollBar()->setRange(0, std::max(0, hauteurTotale() - viewport()->height()));
    }
    placer();
}

void ListeCoffre::scrollContentsBy(int, int)
{
    placer();
}

bool ListeCoffre::viewportEvent(QEvent* event)
{
    // The viewport paints nothing: the page's backdrop shows through.
    if (event->type() == QEvent::Paint) {
        return true;
    }
    return QAbstractScrollArea::viewportEvent(event);
}

// Headers share one key whatever their title; each empty text gets its own; a row with 3 detail
// lines is "l3".
QString ListeCoffre::forme(const ElementListe& element) const
{
    switch (element.genre) {
    case ElementListe::Genre::ligne:
        return QStringLiteral("l%1").arg(element.details);
    case ElementListe::Genre::sociale:
        return element.mesure ? QStringLiteral("s1") : QStringLiteral("s0");
    case ElementListe::Genre::entete:
        return QStringLiteral("e");
    case ElementListe::Genre::vide:
        break;
    }
    return QStringLiteral("v") + element.texte;
}

int ListeCoffre::largeurLigne() const
{
    return std::max(1, viewport()->width() - 2 * marge);
}

int ListeCoffre::hauteur(const ElementListe& element)
{
    const QString cle = forme(element);
    const auto connue = m_hauteurs.constFind(cle);
    if (connue != m_hauteurs.constEnd()) {
        return *connue;
    }
    // Not cached: a throwaway widget is measured at the current width, never below its minimum
    // hint, then deleted; a null widget leaves only the 8 pixels of spacing.
    QWidget* modele = m_fabrique(element);
    int h = 0;
    if (modele) {
        h = modele->hasHeightForWidth() ? modele->heightForWidth(largeurLigne()) : modele->sizeHint().height();
        h = std::max(h, modele->minimumSizeHint().height());
        delete modele;
    }
    h += 2 * interligne;
    m_hauteurs.insert(cle, h);
    return h;
}

void ListeCoffre::mesurer()
{
    m_largeurMesuree = largeurLigne();
    m_hauteurs.clear();
    // One more slot than lines: heights 40 and 60 give {0, 40, 100}, the last being the total.
    m_debuts.resize(m_elements.size() + 1);
    int y = 0;
    for (qsizetype i = 0; i < m_elements.size(); ++i) {
        m_debuts[i] = y;
        y += hauteur(m_elements.at(i));
    }
    m_debuts[m_elements.size()] = y;
    QScrollBar* barre = verticalScrollBar();
    barre->setPageStep(viewport()->height());
    barre->setRange(0, std::max(0, y - viewport()->height()));
}

void ListeCoffre::placer()
{
    const int haut = verticalScrollBar()->value();
    const int debut = std::max(0, haut - reserve);
    const int fin = haut + viewport()->height() + reserve;
    // The first line that ends below the start of the made area.
    const auto premier = std::upper_bound(m_debuts.begin(), m_debuts.end() - 1, debut);
    for (int i = std::max(0, int(premier - m_debuts.begin()) - 1); i < m_elements.size() && m_debuts.at(i) < fin; ++i) {
        QWidget* widget = m_montrees.value(i);
        if (!widget) {
            widget = m_fabrique(m_elements.at(i));
            if (!widget) {
                continue;
            }
            widget->setParent(viewport());
            m_montrees.insert(i, widget);
        }
        const int h = m_debuts.at(i + 1) - m_debuts.at(i);
        // Every made line is placed again on each pass, since the scroll value moves them all.
        widget->setGeometry(marge, m_debuts.at(i) - haut + interligne, largeurLigne(), h - 2 * interligne);
        widget->show();
    }
    for (auto it = m_montrees.begin(); it != m_montrees.end();) {
        // Lines wholly outside the made area lose their widget, by the same bounds that chose
        // which to make.
        if (m_debuts.at(it.key() + 1) <= debut || m_debuts.at(it.key()) >= fin) {
            jeter(it.value());
            it = m_montrees.erase(it);
        } else {
            ++it;
        }
    }
}

void ListeCoffre::jeter(QWidget* widget)
{
    widget->hide();
    widget->deleteLater();
}
