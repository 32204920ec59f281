#pragma once

#include "fakes/net/FakeHttpServer.h"

#include <QString>

// Loopback stand-ins for the WordPress.org and GitHub services the latest versions come from. While it lives,
// the endpoint table sends those services here. Out of the box it answers WordPress 6.5.2, Flarum v1.8.5,
// Moodle v4.3.2 (a tags list), FreeScout 1.8.150 and WooCommerce 8.9.1.
class PublicVersionsFake
{
public:
    PublicVersionsFake();
    ~PublicVersionsFake();
    PublicVersionsFake(const PublicVersionsFake&) = delete;
    PublicVersionsFake& operator=(const PublicVersionsFake&) = delete;

    static constexpr const char* wordPressPath = "/core/version-check/1.7/";
    static constexpr const char* flarumPath = "/repos/flarum/framework/releases/latest";
    static constexpr const char* moodlePath = "/repos/moodle/moodle/tags?per_page=1";
    static constexpr const char* freeScoutPath = "/repos/freescout-helpdesk/freescout/releases/latest";
    static constexpr const char* wooCommercePath = "/plugins/info/1.0/woocommerce.json";

    /// Answers `path` (one of the above) with `response`.
    void answer(const char* path, const FakeResponse& response);
    /// The version-check answer offering `version` first.
    static FakeResponse wordPress(const QString& version);
    /// A release record whose tag is `tag`.
    static FakeResponse release(const QString& tag);
    /// A plug-in record of `version`.
    static FakeResponse plugin(const QString& version);

    FakeHttpServer server;
};
