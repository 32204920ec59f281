#pragma once

#include "app/AppServices.h"
#include "app/navigation/Destination.h"

class QWidget;

/// The widget of a destination: the page its subsystem registered in `services`, else a page that names it
/// and says it is not available yet. Never null.
QWidget* destinationPage(const Destination& destination,
                         const AppServices& services,
                         const PageArguments& arguments,
                         QWidget* parent);
