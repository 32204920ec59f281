/*
 * Builds the pieces of a settings section: a named column widget with its vertical layout,
 * horizontal label-and-control rows added to that layout, line edits, and plain-text areas whose
 * height follows their text. zone() and zoneValeur() share one preparation step that fixes the
 * height from the line count and recomputes it whenever the document's size changes. zoneValeur()
 * also substitutes an editor subclass that keeps line breaks out, whether they come from the
 * keyboard or from pasted or dropped text.
 */
#include "settings/RubriqueLignes.h"

#include "platform/text/Text.h"

#include <QAbstractTextDocumentLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMimeData>
#include <QPlainTextEdit>
#include <QTextDocument>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

namespace
{
// The area of zoneValeur(): one value, never a line break in it.
class RubriqueZoneValeur : public QPlainTextEdit
{
protected:
    void keyPressEvent(QKeyEvent* event) override
    {
        // Any Return, with or without a modifier: Shift+Return would otherwise put in a line separator.
        if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
            // The key is consumed and the focus dropped, so Return or Enter ends the editing and
            // never reaches the base class.
            event->accept();
            clearFocus();
            return;
        }
        QPlainTextEdit::keyPressEvent(event);
    }

    void insertFromMimeData(const QMimeData* source) override
    {
        // Only text is taken, with its line breaks removed; a source without text inserts nothing.
        if (source->hasText()) {
            insertPlainText(text::removingLineBreaks(source->text()));
        }
    }
};

QPlainTextEdit* rubriqueLignesPreparer(QPlainTextEdit* zone, const QString& nom, int lignesMax)
{
    // Shared by zone() and zoneValeur(). It names the editor, makes Tab move the focus instead of
    // typing a tab, gives the same input hints as champ(), and returns the pointer it was given.
    zone->setObjectName(nom);
    zone->setTabChangesFocus(true);
    zone->setInputMethodHints(Qt::ImhNoAutoUppercase | Qt::ImhNoPredictiveText | Qt::ImhUrlCharactersOnly);
    zone->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff); // past the last line the text scrolls
    zone->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    const auto ajuster = [zone, lignesMax] {
        // QPlainTextEdit's document layout reports its height in lines, so the value is a line
        // count, clamped to 1..lignesMax. Example: 5 lines with lignesMax 3, line spacing 16,
        // document margin 4 and contents margins 1 and 1 give 3*16 + ceil(8) + 2 = 58 pixels. An
        // empty text still gets one line.
        const qreal lignesTexte = zone->document()->documentLayout()->documentSize().height();
        const int vues = std::clamp(int(lignesTexte), 1, lignesMax);
        const QMargins dedans = zone->contentsMargins();
        const int marges = int(std::ceil(2 * zone->document()->documentMargin())) + dedans.top() + dedans.bottom();
        zone->setFixedHeight(vues * zone->fontMetrics().lineSpacing() + marges);
    };
    // The height is set once now and then on every size change, so text that is typed, deleted or
    // wrapped later grows or shrinks the area; the connection ends with the zone.
    ajuster();
    QObject::connect(zone->document()->documentLayout(),
                     &QAbstractTextDocumentLayout::documentSizeChanged,
                     zone,
                     [ajuster](const QSizeF&) { ajuster(); });
    return zone;
}
} // namespace

namespace rubriqueLignes
{
Colonne colonne(const QString& nom)
{
    // The column widget has no parent, so the caller takes ownership; the layout belongs to the
    // widget.
    auto* vue = new QWidget;
    vue->setObjectName(nom);
    auto* lignes = new QVBoxLayout(vue);
    lignes->setContentsMargins(0, 0, 0, 0);
    lignes->setSpacing(10);
    return {vue, lignes};
}

void ligne(QVBoxLayout& lignes, QLabel* label, QWidget* controle, bool etire)
{
    auto* rangee = new QHBoxLayout;
    rangee->setSpacing(12);
    rangee->addWidget(label, 0, Qt::AlignVCenter);
    // With etire the control takes all the spare width. Otherwise a stretch before the control
    // pushes it to the right edge at its own size.
    if (etire) {
        rangee->addWidget(controle, 1, Qt::AlignVCenter);
    } else {
        rangee->addStretch(1);
        rangee->addWidget(controle, 0, Qt::AlignVCenter);
    }
    lignes.addLayout(rangee);
}

QLineEdit* champ(const QString& nom)
{
    auto* champ = new QLineEdit;
    champ->setObjectName(nom);
    champ->setInputMethodHints(Qt::ImhNoAutoUppercase | Qt::ImhNoPredictiveText | Qt::ImhUrlCharactersOnly);
    return champ;
}

QPlainTextEdit* zone(const QString& nom, int lignesMax)
{
    return rubriqueLignesPreparer(new QPlainTextEdit, nom, lignesMax);
}

QPlainTextEdit* zoneValeur(const QString& nom, int lignesMax)
{
    return rubriqueLignesPreparer(new RubriqueZoneValeur, nom, lignesMax);
}
} // namespace rubriqueLignes
