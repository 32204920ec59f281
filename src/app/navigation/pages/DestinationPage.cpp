/*
 * Resolves a destination to a widget by trying three sources in order: the factory registered for
 * its page, then the settings-view factory for the settings page, then an UnavailablePage named in
 * the current interface language.
 */
#include "app/navigation/pages/DestinationPage.h"

#include "model/AppSettings.h"
#include "navigation/UnavailablePage.h"

QWidget* destinationPage(const Destination& destination,
                         const AppServices& services,
                         const PageArguments& arguments,
                         QWidget* parent)
{
    const auto found = services.pages.find(destination.page());
    // A missing entry, an empty factory or a null result falls through to the next step.
    if (found != services.pages.end() && found->second) {
        if (QWidget* page = found->second(destination, arguments, parent)) {
            return page;
        }
    }
    // The settings screen is registered once, for its window; the section shows the same page.
    if (destination.page() == Destination::Page::settingsView && services.settingsView) {
        if (QWidget* page = services.settingsView(arguments, parent)) {
            return page;
        }
    }
    const Language language = AppSettings::shared().language();
    return new UnavailablePage(pageTitle(destination.page()).in(language),
                               destinationDetail(destination, language),
                               parent);
}
