#pragma once

#include "platform/ui/theme/ThemeColor.h"

#include <QComboBox>
#include <QList>

// A picker of the credential editor whose options may carry a symbol in a colour of their own (a network's
// brand colour, say). The symbols are drawn again when the appearance turns.
class ChoixSymboles : public QComboBox
{
    Q_OBJECT

public:
    explicit ChoixSymboles(QWidget* parent = nullptr);

    /// Adds an option of text only.
    void ajouter(const QString& texte);
    /// Adds an option with its symbol in `couleur`.
    void ajouter(const QString& texte, const QString& symbole, const ThemeColor& couleur);
    /// Removes every option.
    void vider();
    /// Selects option `index` without telling (a redraw from the state); -1 selects none.
    void choisir(int index);

private:
    void peindreIcones();

    struct Symbole
    {
        QString nom; // "" for an option of text only
        ThemeColor couleur = ThemeColor::fixed(QString());
    };
    QList<Symbole> m_symboles;
};
