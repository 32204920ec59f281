/*
 * A combo box whose options may carry a coloured symbol, recorded in m_symboles at the same index
 * as its item. themed::follow calls peindreIcones again whenever the appearance changes, so each
 * symbol is redrawn in its colour as resolved for the new appearance. Icons are rendered at twice
 * the displayed icon size.
 */
#include "vault/editor/ChoixSymboles.h"

#include "platform/ui/controls/SymbolIcons.h"
#include "platform/ui/theme/Themed.h"

#include <QSignalBlocker>

namespace
{
constexpr int choixSymbolesIcone = 16;
}

ChoixSymboles::ChoixSymboles(QWidget* parent)
    : QComboBox(parent)
{
    setIconSize(QSize(choixSymbolesIcone, choixSymbolesIcone));
    setSizeAdjustPolicy(QComboBox::AdjustToContents);
    themed::follow(*this, [this] { peindreIcones(); });
}

void ChoixSymboles::ajouter(const QString& texte)
{
    // An empty entry keeps m_symboles aligned with the items, so index i names the same option in
    // both, and peindreIcones skips it.
    m_symboles.append(Symbole{});
    addItem(texte);
}

void ChoixSymboles::ajouter(const QString& texte, const QString& symbole, const ThemeColor& couleur)
{
    m_symboles.append({symbole, couleur});
    addItem(symbols::icon(symbole, couleur.resolved(themed::appearanceAround(*this)), choixSymbolesIcone * 2), texte);
}

void ChoixSymboles::vider()
{
    // Blocked so that emptying the list emits no index change for the editor to react to.
    const QSignalBlocker bloque(this);
    m_symboles.clear();
    clear();
}

void ChoixSymboles::choisir(int index)
{
    if (currentIndex() != index) {
        const QSignalBlocker bloque(this);
        setCurrentIndex(index);
    }
}

void ChoixSymboles::peindreIcones()
{
    const Appearance apparence = themed::appearanceAround(*this);
    for (int i = 0; i < m_symboles.size() && i < count(); ++i) {
        if (!m_symboles[i].nom.isEmpty()) {
            setItemIcon(
                i,
                symbols::icon(m_symboles[i].nom, m_symboles[i].couleur.resolved(apparence), choixSymbolesIcone * 2));
        }
    }
}
