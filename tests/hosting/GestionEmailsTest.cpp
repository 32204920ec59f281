/*
 * Checks three functions of GestionEmails. apex cuts a host name down to its registrable domain in
 * lower case. domaine picks a credential's domain from its address, then its linked site, then its
 * scope. domaines gathers the distinct domains of a list of credentials in code-point order, with
 * the empty one last.
 */
#include "hosting/GestionEmails.h"

#include "fakes/QtPrinters.h"
#include "model/sites/Site.h"
#include "model/vault/Credential.h"

#include <gtest/gtest.h>
#include <memory>
#include <vector>

namespace
{
// Only the URL matters to these tests; the other arguments are passed as they stand.
Site siteAt(const QString& url)
{
    return Site(QStringLiteral("s"), url, QString(), QString(), QString(), 0, 200, nullptr);
}

struct Entry
{
    QString username;
    bool linked = false; // linked to the site at https://WWW.Blog.Example.fr/
    QString scope;
};

// An email credential that points at the site only when linked is set, with the given username and
// scope.
std::unique_ptr<Credential> entryOf(const Entry& e, Site* site)
{
    auto credential =
        std::make_unique<Credential>(CredentialKind::email, QStringLiteral("boîte"), e.linked ? site : nullptr);
    credential->username = e.username;
    credential->domainScope = e.scope;
    return credential;
}
} // namespace

TEST(GestionEmails, ApexIsTheRegistrableDomainInLowerCase)
{
    // Worked cases: empty stays empty; one label is just lower-cased; dots alone, and leading or
    // trailing dots, are kept. "Mail.Example.COM" becomes "example.com", and empty labels are
    // skipped, so "a..b..c." becomes "b.c". A multi-label suffix keeps three labels
    // ("example.co.uk"), and an IP address is returned whole.
    const std::pair<QString, QString> cases[] = {
        {QString(), QString()},
        {QStringLiteral("Localhost"), QStringLiteral("localhost")},
        {QStringLiteral("..."), QStringLiteral("...")},
        {QStringLiteral(".Example."), QStringLiteral(".example.")},
        {QStringLiteral("Mail.Example.COM"), QStringLiteral("example.com")},
        {QStringLiteral("a..b..c."), QStringLiteral("b.c")},
        {QStringLiteral("shop.example.co.uk"), QStringLiteral("example.co.uk")},
        {QStringLiteral("127.0.0.1"), QStringLiteral("127.0.0.1")},
    };
    for (const auto& [host, expected] : cases) {
        SCOPED_TRACE(host.toStdString());
        EXPECT_EQ(GestionEmails::apex(host), expected);
    }
}

TEST(GestionEmails, DomainOfAnEntryTakesTheAddressThenTheSiteThenTheScope)
{
    // When the site is used, its host reduces to "example.fr".
    Site site = siteAt(QStringLiteral("https://WWW.Blog.Example.fr/"));
    const struct
    {
        const char* name;
        Entry entry;
        QString expected;
    } cases[] = {
        {"capitals and trailing space", {QStringLiteral("Moi@Example.COM "), false, {}}, QStringLiteral("example.com")},
        {"sub-domain", {QStringLiteral("moi@mail.example.org"), true, {}}, QStringLiteral("example.org")},
        {"two at signs", {QStringLiteral("a@b.net@c.example.de"), false, {}}, QStringLiteral("example.de")},
        {"spaces after the at sign", {QStringLiteral("moi@\t example.org"), false, {}}, QStringLiteral("example.org")},
        {"ends in at: site", {QStringLiteral("moi@"), true, QStringLiteral("x.org")}, QStringLiteral("example.fr")},
        {"ends in at: scope",
         {QStringLiteral("moi@ "), false, QStringLiteral(" Scope.ORG ")},
         QStringLiteral("Scope.ORG")},
        {"no at: site", {QStringLiteral("moi"), true, {}}, QStringLiteral("example.fr")},
        {"scope every site", {QStringLiteral("moi"), false, QStringLiteral("*")}, QString()},
        {"empty scope", {QStringLiteral("moi"), false, QStringLiteral(" \t")}, QString()},
        {"scope kept whole",
         {QString(), false, QStringLiteral("mail.example.org")},
         QStringLiteral("mail.example.org")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto entry = entryOf(c.entry, &site);
        EXPECT_EQ(GestionEmails::domaine(*entry), c.expected);
    }
}

TEST(GestionEmails, DomainsAreSortedByCodePointWithTheEmptyGroupLast)
{
    Site site = siteAt(QStringLiteral("https://blog.example.fr"));
    const struct
    {
        const char* name;
        std::vector<Entry> entries;
        QStringList expected;
    } cases[] = {
        {"nothing", {}, {}},
        {"all without domain",
         {{QStringLiteral("a"), false, {}}, {QStringLiteral("b"), false, QStringLiteral("*")}},
         {QString()}},
        {"distinct, sorted, capitals first, empty last",
         {{QStringLiteral("x"), false, {}},
          {QStringLiteral("b@zeta.org"), false, {}},
          {QStringLiteral("c@Example.org"), false, {}},
          {QStringLiteral("d"), false, QStringLiteral("EXAMPLE.ORG")},
          {QStringLiteral("e@mail.example.org"), false, {}},
          {QStringLiteral("f"), true, {}}},
         {QStringLiteral("EXAMPLE.ORG"),
          QStringLiteral("example.fr"),
          QStringLiteral("example.org"),
          QStringLiteral("zeta.org"),
          QString()}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // owned keeps each credential alive while entries holds only raw pointers to them.
        std::vector<std::unique_ptr<Credential>> owned;
        QList<Credential*> entries;
        for (const Entry& e : c.entries) {
            owned.push_back(entryOf(e, &site));
            entries.append(owned.back().get());
        }
        EXPECT_EQ(GestionEmails::domaines(entries), c.expected);
    }
}
