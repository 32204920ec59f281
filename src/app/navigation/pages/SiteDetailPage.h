#pragma once

#include "app/AppServices.h"
#include "app/navigation/Destination.h"

class QWidget;

/// The vault and shop cards of a site's page, as AppServices holds them.
struct SiteDetailCardSlots
{
    std::function<QWidget*(Site&, QWidget*)> accesCard;
    std::function<QWidget*(Site&, QWidget*)> boutiqueCard;
};

/// The page of a SiteDetailView destination: the site of that persistent id, with the given cards (one saying
/// that the feature is not available yet where a slot is empty), the sheets of the page's arguments and the
/// app's shared stores. Null when no living site has that id.
QWidget* siteDetailPage(const Destination& destination,
                        const PageArguments& arguments,
                        const SiteDetailCardSlots& cards,
                        QWidget* parent);
