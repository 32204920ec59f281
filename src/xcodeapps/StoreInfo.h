#pragma once

#include <QString>

// One App Store listing, as the public lookup service describes it.
struct StoreInfo
{
    QString name;
    QString version;
    QString price;   // the store's formatted price ("Gratuit", "4,99 €")
    QString url;     // the listing page
    QString artwork; // the 100-pixel artwork
    double rating = 0;
    qint64 ratingCount = 0;

    bool operator==(const StoreInfo&) const = default;
};
