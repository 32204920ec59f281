#pragma once

#include "model/sites/Site.h"

#include <QDateTime>
#include <QMap>
#include <QString>

#include <functional>
#include <memory>
#include <optional>

namespace store
{
class ModelContext;
class Store;
} // namespace store

class CheckSample;

// A memory store and the sites and samples a test of the site screens reads.
struct SitesFixture
{
    SitesFixture();
    ~SitesFixture();

    store::ModelContext& context() const;

    /// A site inserted into the context (not saved), at `url`.
    Site& site(const QString& url = QStringLiteral("https://x.org"), const QString& name = QStringLiteral("X"));
    /// `count` samples of `site`, one a minute from `first`, the i-th with response time `1 + i` and the
    /// status `status`; inserted and saved.
    void samples(Site& site, int count, const QDateTime& first, qint64 status = 1);

    std::unique_ptr<store::Store> store;
};

/// A table of latest versions as the screens read them.
std::function<std::optional<QString>(const QString&)> latest(const QMap<QString, QString>& table);
