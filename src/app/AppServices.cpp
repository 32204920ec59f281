#include "app/AppServices.h"

#include "app/SidebarPane.h"
#include "app/SiteMonitor.h"
#include "model/AppSettings.h"

AppServices appServices()
{
    AppServices services;
    // Each subsystem plugs in here, one line per service, under its fixed place.
    services.startupSteps[StartupStep::importerReglages] = [](store::ModelContext&) {
        AppSettings::importerReglages();
    };
    services.makeMonitor = [] {
        return std::make_unique<SiteMonitor>();
    };
    services.barreLaterale = [](SplitRootState& state, QWidget* parent) -> QWidget* {
        return new SidebarPane(state, AppSettings::shared(), parent);
    };
    return services;
}
