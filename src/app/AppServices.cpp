#include "app/AppServices.h"

#include "app/OnboardingView.h"
#include "app/SiteMonitor.h"
#include "hosting/GestionSeed.h"
#include "model/AppSettings.h"

AppServices appServices()
{
    AppServices services;
    // Each subsystem plugs in here, one line per service, under its fixed place.
    services.startupSteps[StartupStep::amorcerFournisseurs] = [](store::ModelContext& context) {
        GestionSeed::amorcerSiBesoin(context);
    };
    services.startupSteps[StartupStep::importerReglages] = [](store::ModelContext&) {
        AppSettings::importerReglages();
    };
    services.makeMonitor = [] {
        return std::make_unique<SiteMonitor>();
    };
    services.makeOnboarding = [](store::ModelContext& context, QWidget* parent) -> QDialog* {
        return new OnboardingView(context, parent);
    };
    return services;
}
