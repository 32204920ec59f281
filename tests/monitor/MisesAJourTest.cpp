/*
 * Tests how MisesAJour::enAttente builds the pending updates by setting each site's recorded
 * versions against the latest ones in DernieresVersions. It also tests how a MiseAJourEnAttente
 * derives its update page and its identity. The fixture fetches the latest versions once, in its
 * constructor, from a PublicVersionsFake. It owns every site it makes, so the raw pointers the
 * tests pass around stay valid.
 */
#include "monitor/versions/MisesAJour.h"

#include "fakes/net/PublicVersionsFake.h"
#include "model/sites/Site.h"
#include "monitor/versions/DernieresVersions.h"
#include "platform/async/VirtualClock.h"

#include <gtest/gtest.h>
#include <memory>
#include <vector>

using namespace Qt::StringLiterals;

namespace
{
// Latest versions fetched once from the fake: WordPress 6.5.2, WooCommerce 8.9.1, Flarum 1.8.5, Moodle 4.3.2,
// FreeScout 1.8.150.
class MisesAJourTest : public testing::Test
{
protected:
    MisesAJourTest()
    {
        QCoro::waitFor(dernieres.recuperer());
    }

    // The vector holds unique_ptrs, so growing it moves the pointers and never the Sites: a Site*
    // returned earlier stays valid for the whole test.
    Site* site(const QString& name, const QString& url, const QMap<QString, QString>& versions)
    {
        auto made = std::make_unique<Site>(name, url, QString(), QString(), QString(), 0, 200, nullptr);
        made->setVersions(versions);
        sites.push_back(std::move(made));
        return sites.back().get();
    }

    // Gives one line per entry in the form "name software installed>latest", such as "alpha
    // WordPress 6.4.2>6.5.2", so a mismatch shows plainly in the failure text.
    QStringList described(const QList<MiseAJourEnAttente>& pending)
    {
        QStringList lines;
        for (const MiseAJourEnAttente& entry : pending) {
            lines.append(entry.site->name + u' ' + entry.logiciel + u' ' + entry.installee + u'>' + entry.derniere);
        }
        return lines;
    }

    PublicVersionsFake fake;
    VirtualClock clock;
    DernieresVersions dernieres{{&clock, {}}};
    std::vector<std::unique_ptr<Site>> sites;
};
} // namespace

TEST_F(MisesAJourTest, ListsTrimmedVersionsOlderThanTheLatestSortedBySiteThenSoftware)
{
    // Left out of the result: PHP and "server" have no latest version in the fake, and the blank
    // FreeScout value lists nothing. Flarum 1.8.5 equals the latest, and Moodle 4.4 is newer than
    // 4.3.2.
    QList<Site*> given{
        site(u"alpha"_s, u"https://alpha.example.org/"_s, {{u"WordPress"_s, u" 6.4.2\t"_s}}),
        site(u"Beta"_s,
             u"https://beta.example.org/"_s,
             {{u"WordPress"_s, u"6.5"_s}, {u"WooCommerce"_s, u"8.1"_s}, {u"PHP"_s, u"5.6"_s}}),
        site(u"Forum"_s, u"https://forum.example.org/"_s, {{u"Flarum"_s, u"1.8.5"_s}, {u"Moodle"_s, u"4.4"_s}}),
        site(u"Helpdesk"_s, u"https://help.example.org/"_s, {{u"FreeScout"_s, u"  "_s}, {u"server"_s, u"nginx"_s}}),
        site(u"Éclair"_s, u"https://eclair.example.org/"_s, {{u"Moodle"_s, u"4.2"_s}}),
        site(u"Beta"_s, u"https://beta2.example.org/"_s, {{u"WordPress"_s, u"6.5.0"_s}}),
    };

    // Beta before alpha (capitals first) and Éclair last (after "z"); for Beta, WooCommerce before WordPress
    // though WordPress is examined first; 6.5 is not older than 6.5.2 (equal over its two parts), 6.5.0 is.
    EXPECT_EQ(described(MisesAJour::enAttente(given, dernieres)),
              (QStringList{u"Beta WooCommerce 8.1>8.9.1"_s,
                           u"Beta WordPress 6.5.0>6.5.2"_s,
                           u"alpha WordPress 6.4.2>6.5.2"_s,
                           u"Éclair Moodle 4.2>4.3.2"_s}));
    // An empty site list gives an empty result.
    EXPECT_TRUE(MisesAJour::enAttente({}, dernieres).isEmpty());
}

TEST_F(MisesAJourTest, UnknownLatestVersionsListNothingForThatSoftware)
{
    VirtualClock otherClock;
    DernieresVersions empty{{&otherClock, {}}};
    Site* old = site(u"Old"_s, u"https://old.example.org/"_s, {{u"WordPress"_s, u"4.0"_s}});
    // This instance was never fetched, so it knows no latest version and even WordPress 4.0 lists
    // nothing; the fixture's fetched instance does list it.
    EXPECT_TRUE(MisesAJour::enAttente({old}, empty).isEmpty());
    EXPECT_EQ(MisesAJour::enAttente({old}, dernieres).size(), 1);
}

TEST_F(MisesAJourTest, UpdatePagesAndIdentities)
{
    struct Case
    {
        const char* software;
        QString url;
        QString admin;
        std::optional<QString> page;
    };
    // Each page is joined to the site URL with or without its trailing slash, and a path such as
    // /blog/ is kept. FreeScout takes the admin URL when it is set, else the site URL. A site URL
    // that does not parse gives no page, even when the admin URL parses. PHP has no page.
    const Case cases[] = {
        {"WordPress", u"https://a.example.org"_s, {}, u"https://a.example.org/wp-admin/update-core.php"_s},
        {"WordPress", u"https://a.example.org/blog/"_s, {}, u"https://a.example.org/blog/wp-admin/update-core.php"_s},
        {"WooCommerce", u"https://a.example.org/"_s, {}, u"https://a.example.org/wp-admin/plugins.php"_s},
        {"Flarum", u"https://a.example.org/"_s, {}, u"https://a.example.org/admin"_s},
        {"Moodle", u"https://a.example.org/"_s, {}, u"https://a.example.org/admin/index.php"_s},
        {"FreeScout", u"https://a.example.org/"_s, u"https://a.example.org/login"_s, u"https://a.example.org/login"_s},
        {"FreeScout", u"https://a.example.org/"_s, {}, u"https://a.example.org/"_s},
        {"FreeScout", u"https://a example.org/"_s, u"https://a.example.org/login"_s, std::nullopt},
        {"WordPress", u"https://a example.org/"_s, {}, std::nullopt},
        {"PHP", u"https://a.example.org/"_s, {}, std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.software) + " " + c.url.toStdString());
        Site* s = site(u"S"_s, c.url, {});
        s->adminURLString = c.admin;
        const MiseAJourEnAttente entry{s, QString::fromLatin1(c.software), u"1"_s, u"2"_s};
        const std::optional<Url> page = entry.url();
        // The check compares optional strings, so a missing page and a present one both print
        // readably in a failure.
        EXPECT_EQ(page ? std::optional<QString>(page->absoluteString()) : std::nullopt, c.page);
    }

    Site* first = site(u"One"_s, u"https://Same.example.org/one"_s, {});
    Site* second = site(u"Two"_s, u"https://Same.example.org/two"_s, {});
    // The identity is the host, with its case kept, then "|" and the software, so two sites on the
    // same host share it whatever their names or paths.
    EXPECT_EQ((MiseAJourEnAttente{first, u"WordPress"_s, u"1"_s, u"2"_s}.id()), u"Same.example.org|WordPress"_s);
    EXPECT_EQ((MiseAJourEnAttente{second, u"WordPress"_s, u"1"_s, u"2"_s}.id()), u"Same.example.org|WordPress"_s);
}
