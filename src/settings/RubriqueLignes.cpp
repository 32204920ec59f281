#include "settings/RubriqueLignes.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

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
} // namespace rubriqueLignes
