/*
 * Builds the detail page of one site. It finds the site in the context by persistent id and fills
 * the SiteDetailView environment from the page arguments, the shared analytics, auth and version
 * stores, and the card factories. Each empty card slot is replaced by a framed placeholder card,
 * and the view's sheet requests go through the arguments' presenter when one is set. Any other
 * destination, or an id with no site, yields null, so the fallback is left to the caller.
 */
#include "app/navigation/pages/SiteDetailPage.h"

#include "analytics/AnalyticsStore.h"
#include "analytics/GoogleAuth.h"
#include "model/AppSettings.h"
#include "model/sites/Site.h"
#include "monitor/versions/DernieresVersions.h"
#include "navigation/UnavailablePage.h"
#include "platform/async/Detach.h"
#include "platform/store/ModelContext.h"
#include "platform/ui/controls/CardBackground.h"
#include "platform/ui/theme/Theme.h"
#include "sites/detail/SiteDetailView.h"

#include <QLabel>

namespace
{
// The card of a subsystem not built in yet: its frame and one line saying so.
QWidget* siteDetailCardIndisponible(const QString& objectName, QWidget* parent)
{
    // Plain text keeps the sentence from being read as markup.
    auto* text = new QLabel(indisponibleTexte(AppSettings::shared().language()));
    text->setTextFormat(Qt::PlainText);
    auto* card = new CardBackground(text, parent);
    card->setObjectName(objectName);
    card->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    return card;
}
} // namespace

QWidget* siteDetailPage(const Destination& destination,
                        const PageArguments& arguments,
                        const SiteDetailCardSlots& cards,
                        QWidget* parent)
{
    // Null here means another kind of destination.
    const auto* wanted = destination.as<Destination::SiteDetailView>();
    if (!wanted) {
        return nullptr;
    }
    Site* site = nullptr;
    // Scans every fetched site and keeps the first one whose persistent id matches.
    for (Site* candidate : arguments.context.fetch<Site>()) {
        if (candidate->persistentId() == wanted->site) {
            site = candidate;
            break;
        }
    }
    if (!site) {
        return nullptr;
    }
    // The presenter is copied so the lambdas below capture it by value and stay usable after
    // arguments is gone.
    const std::function<void(const Feuille&)> presenter = arguments.presenterFeuille;
    SiteDetailView::Environment environment{
        arguments.context,
        arguments.monitor,
        AnalyticsStore::shared(),
        GoogleAuth::shared(),
        dernieresVersionsPubliees(),
        [] { async::detach(DernieresVersions::shared().recuperer()); },
        cards.accesCard
            ? cards.accesCard
            : [](Site&,
                 QWidget* cardParent) { return siteDetailCardIndisponible(QStringLiteral("accesCard"), cardParent); },
        cards.boutiqueCard
            ? cards.boutiqueCard
            : [](Site&,
                 QWidget*
                     cardParent) { return siteDetailCardIndisponible(QStringLiteral("boutiqueCard"), cardParent); },
        [presenter](Site& shown) {
            // With no presenter set, the request does nothing.
            if (presenter) {
                presenter(Feuille(Feuille::ComposeView{&shown}));
            }
        },
        [presenter](Site& shown) {
            // Asks for the credential editor with kind siteAccess and the shown site.
            if (presenter) {
                presenter(
                    Feuille(Feuille::CredentialEditView{nullptr, CredentialKind::siteAccess, std::nullopt, &shown}));
            }
        },
    };
    return new SiteDetailView(*site, std::move(environment), parent);
}
