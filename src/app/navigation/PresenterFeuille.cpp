/*
 * Opens a sheet as a window-modal dialog from the factory registered for its kind, or a
 * not-available dialog when no factory exists or it returns null; the dialog deletes itself when
 * closed.
 */
#include "app/navigation/PresenterFeuille.h"

#include "app/navigation/pages/FeuilleIndisponible.h"
#include "model/AppSettings.h"

#include <QDialog>

QDialog*
presenterFeuille(const Feuille& feuille, const AppServices& services, store::ModelContext& context, QWidget* parent)
{
    const auto factory = services.feuilles.find(feuille.kind());
    QDialog* dialog =
        factory != services.feuilles.end() && factory->second ? factory->second(feuille, context, parent) : nullptr;
    if (!dialog) {
        dialog = new FeuilleIndisponible(titreFeuille(feuille, AppSettings::shared().language()), parent);
    }
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->open();
    return dialog;
}
