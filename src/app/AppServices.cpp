#include "app/AppServices.h"

#include "model/AppSettings.h"

AppServices appServices()
{
    AppServices services;
    // Each subsystem plugs in here, one line per service, under its fixed place.
    services.startupSteps[StartupStep::importerReglages] = [](store::ModelContext&) {
        AppSettings::importerReglages();
    };
    return services;
}
