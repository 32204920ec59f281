#include "vault/editor/ChampExtensible.h"

#include <QAbstractTextDocumentLayout>
#include <QEvent>
#include <QTextBlock>
#include <QTextDocument>

#include <algorithm>

ChampExtensible::ChampExtensible(int lignesMin, int lignesMax, QWidget* parent)
    : QPlainTextEdit(parent)
    , m_lignesMin(lignesMin)
    , m_lignesMax(std::max(lignesMin, lignesMax))
{
    setTabChangesFocus(true);
    setInputMethodHints(Qt::ImhNoPredictiveText | Qt::ImhNoAutoUppercase);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    // The document's own signal: a text set while the field's signals are blocked still resizes it.
    connect(document(), &QTextDocument::contentsChanged, this, &ChampExtensible::ajusterHauteur);
    ajusterHauteur();
}

int ChampExtensible::hauteurPour(int lignes) const
{
    const int marges = contentsMargins().top() + contentsMargins().bottom();
    const int interieur = int(2 * document()->documentMargin());
    return lignes * fontMetrics().lineSpacing() + interieur + marges + 2;
}

void ChampExtensible::resizeEvent(QResizeEvent* event)
{
    QPlainTextEdit::resizeEvent(event);
    ajusterHauteur(); // a narrower field wraps into more lines
}

void ChampExtensible::changeEvent(QEvent* event)
{
    QPlainTextEdit::changeEvent(event);
    if (event->type() == QEvent::FontChange) {
        ajusterHauteur();
    }
}

void ChampExtensible::ajusterHauteur()
{
    // Lines as laid out, wrapped ones included; the plain-text layout counts them per block.
    int lignes = 0;
    QAbstractTextDocumentLayout* mise = document()->documentLayout();
    for (QTextBlock bloc = document()->begin(); bloc.isValid(); bloc = bloc.next()) {
        mise->blockBoundingRect(bloc); // lays the block out when it was not yet
        lignes += std::max(1, bloc.layout() ? bloc.layout()->lineCount() : 1);
    }
    const int hauteur = hauteurPour(std::clamp(lignes, m_lignesMin, m_lignesMax));
    if (hauteur != height() || minimumHeight() != hauteur) {
        setFixedHeight(hauteur);
    }
}
