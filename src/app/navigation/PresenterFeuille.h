#pragma once

#include "app/AppServices.h"
#include "navigation/Feuille.h"

class QDialog;
class QWidget;

namespace store
{
class ModelContext;
}

/// Opens `feuille` as a window-modal dialog over `parent`: the dialog its subsystem registered in `services`,
/// else one saying that it is not available yet. The dialog deletes itself when closed; returned for tests.
QDialog*
presenterFeuille(const Feuille& feuille, const AppServices& services, store::ModelContext& context, QWidget* parent);
