#include "settings/RubriqueLignes.h"

#include <QAbstractTextDocumentLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTextDocument>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

namespace rubriqueLignes
{
Colonne colonne(const QString& nom)
{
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
    auto* zone = new QPlainTextEdit;
    zone->setObjectName(nom);
    zone->setTabChangesFocus(true);
    zone->setInputMethodHints(Qt::ImhNoAutoUppercase | Qt::ImhNoPredictiveText | Qt::ImhUrlCharactersOnly);
    zone->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff); // past the last line the text scrolls
    zone->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    const auto ajuster = [zone, lignesMax] {
        const qreal lignesTexte = zone->document()->documentLayout()->documentSize().height();
        const int vues = std::clamp(int(lignesTexte), 1, lignesMax);
        const QMargins dedans = zone->contentsMargins();
        const int marges = int(std::ceil(2 * zone->document()->documentMargin())) + dedans.top() + dedans.bottom();
        zone->setFixedHeight(vues * zone->fontMetrics().lineSpacing() + marges);
    };
    ajuster();
    QObject::connect(zone->document()->documentLayout(),
                     &QAbstractTextDocumentLayout::documentSizeChanged,
                     zone,
                     [ajuster](const QSizeF&) { ajuster(); });
    return zone;
}
} // namespace rubriqueLignes
