#pragma once

#include "app/navigation/SplitRootState.h"
#include "platform/ui/controls/BoutonBarre.h"

/// The columns a click on the drawer button gives: every column when only the detail shows, only the detail
/// otherwise.
SplitRootState::Colonnes colonnesApresTiroir(SplitRootState::Colonnes colonnes);

// The drawer button of the window's toolbar: it hides the sidebar column, and shows it again. Its look is the
// same either way.
class BoutonTiroir : public BoutonBarre
{
    Q_OBJECT

public:
    explicit BoutonTiroir(SplitRootState& state, QWidget* parent = nullptr);
};
