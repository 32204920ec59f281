/*
 * Toggles the window between the detail column alone and all columns when the toolbar's drawer
 * button is clicked.
 */
#include "app/navigation/BoutonTiroir.h"

#include "platform/ui/theme/Theme.h"

// Any value other than detailSeul becomes detailSeul; detailSeul becomes toutes.
SplitRootState::Colonnes colonnesApresTiroir(SplitRootState::Colonnes colonnes)
{
    return colonnes == SplitRootState::Colonnes::detailSeul ? SplitRootState::Colonnes::toutes
                                                            : SplitRootState::Colonnes::detailSeul;
}

BoutonTiroir::BoutonTiroir(SplitRootState& state, QWidget* parent)
    : BoutonBarre(QStringLiteral("sidebar.left"), Theme::secondaryText(), parent)
{
    setObjectName(QStringLiteral("boutonTiroir"));
    // The state is captured by reference, so it must outlive the button.
    connect(this, &QAbstractButton::clicked, this, [&state] {
        state.setColonnes(colonnesApresTiroir(state.colonnes()));
    });
}
