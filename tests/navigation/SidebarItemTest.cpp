/*
 * Tests SidebarItem, a value type with one case per sidebar page, some carrying text, numbers or
 * enum payloads. It checks that each case is distinct even when the text matches, and that
 * equality treats composed and decomposed accents alike while keeping letter case and spaces.
 * Equal items must hash alike under qHash, seeded qHash and std::hash, and behave in QSet and
 * std::unordered_set. Payloads keep the text as given, the default item is the dashboard, items
 * round-trip through QVariant, and the FamilleLiens table is checked.
 */
#include "navigation/SidebarItem.h"

#include "fakes/AppPrinters.h"
#include "fakes/QtPrinters.h"

#include <QSet>
#include <QVariant>

#include <gtest/gtest.h>
#include <unordered_set>
#include <vector>

using namespace Qt::StringLiterals;

namespace
{
// One value of every case, in declaration order, every text payload the same text.
std::vector<SidebarItem> oneOfEachCase(const QString& text)
{
    // The order must match the declaration order of the cases, because the test below expects
    // `kind()` to equal each item's index.
    return {
        SidebarItem::section(AppSection::dashboard),
        SidebarItem::contacts(),
        SidebarItem::contactsSite(text),
        SidebarItem::helpdesk(),
        SidebarItem::helpdeskBoite(text),
        SidebarItem::helpdeskTicket(text, 0),
        SidebarItem::boutiques(),
        SidebarItem::boutiqueDomaine(text),
        SidebarItem::affiliation(),
        SidebarItem::aide(),
        SidebarItem::vaultKind(CredentialKind::siteAccess),
        SidebarItem::googleType(GoogleKeyType::oauth),
        SidebarItem::aiProvider(AIProvider::gemini),
        SidebarItem::dbType(DBEntryType::base),
        SidebarItem::socialDomaine(text),
        SidebarItem::socialReseau(text, 0),
        SidebarItem::siteAccessDomain(text),
        SidebarItem::developpement(),
        SidebarItem::devDomaine(text),
        SidebarItem::fournisseur(text),
        SidebarItem::gestionEmails(),
        SidebarItem::gestionEmailsDomaine(text),
        SidebarItem::maquettes(),
        SidebarItem::maquetteFiche(text),
        SidebarItem::mailbox(),
        SidebarItem::mailboxDomaine(text),
        SidebarItem::mailboxAdresse(text),
        SidebarItem::liens(FamilleLiens::google),
        SidebarItem::domain(text),
        SidebarItem::gaProperty(text),
        SidebarItem::gaHost(text, QString()),
    };
}
} // namespace

TEST(SidebarItem, EveryCaseIsItsOwnPageEvenWithTheSameText)
{
    const std::vector<SidebarItem> items = oneOfEachCase(QStringLiteral("exemple.fr"));
    // `caseCount` must equal this list's length, so a new case without an entry here fails.
    ASSERT_EQ(items.size(), size_t(SidebarItem::caseCount));
    QSet<SidebarItem> set;
    std::unordered_set<SidebarItem> standardSet;
    for (size_t i = 0; i < items.size(); ++i) {
        SCOPED_TRACE(items[i].debugText().toStdString());
        EXPECT_EQ(int(items[i].kind()), int(i));
        for (size_t j = 0; j < items.size(); ++j) {
            // Every pair is checked, so two cases holding the same text must still differ by kind.
            EXPECT_EQ(items[i] == items[j], i == j) << items[j].debugText().toStdString();
        }
        set.insert(items[i]);
        standardSet.insert(items[i]);
    }
    // Both hashed sets must keep every item, so neither hash nor equality merges different kinds.
    EXPECT_EQ(set.size(), qsizetype(items.size()));
    EXPECT_EQ(standardSet.size(), items.size());
}

TEST(SidebarItem, EqualityComparesTextsCanonicallyAndCaseSensitively)
{
    // Both spellings render as the same word; the first is one precomposed letter, the second a
    // plain e followed by a combining accent.
    const QString composed = QStringLiteral("caf\u00e9.fr");
    const QString decomposed = QStringLiteral("cafe\u0301.fr");
    const struct
    {
        const char* why;
        SidebarItem a;
        SidebarItem b;
        bool equal;
    } cases[] = {
        {"same domain", SidebarItem::domain(u"a.fr"_s), SidebarItem::domain(u"a.fr"_s), true},
        {"composed and decomposed domain", SidebarItem::domain(composed), SidebarItem::domain(decomposed), true},
        {"composed and decomposed address",
         SidebarItem::mailboxAdresse(u"r\u00e9mi@a.fr"_s),
         SidebarItem::mailboxAdresse(u"re\u0301mi@a.fr"_s),
         true},
        {"composed and decomposed host",
         SidebarItem::gaHost(u"p"_s, composed),
         SidebarItem::gaHost(u"p"_s, decomposed),
         true},
        {"domain letter case", SidebarItem::domain(u"Exemple.fr"_s), SidebarItem::domain(u"exemple.fr"_s), false},
        {"provider letter case", SidebarItem::fournisseur(u"OVH"_s), SidebarItem::fournisseur(u"ovh"_s), false},
        {"accent counts", SidebarItem::devDomaine(composed), SidebarItem::devDomaine(u"cafe.fr"_s), false},
        {"no trimming", SidebarItem::mailboxDomaine(u"a.fr"_s), SidebarItem::mailboxDomaine(u" a.fr"_s), false},
        {"same ticket", SidebarItem::helpdeskTicket(u"i"_s, 42), SidebarItem::helpdeskTicket(u"i"_s, 42), true},
        {"ticket instance", SidebarItem::helpdeskTicket(u"i"_s, 42), SidebarItem::helpdeskTicket(u"j"_s, 42), false},
        {"ticket number", SidebarItem::helpdeskTicket(u"i"_s, 42), SidebarItem::helpdeskTicket(u"i"_s, 43), false},
        {"property without host", SidebarItem::gaProperty(u"p"_s), SidebarItem::gaHost(u"p"_s, QString()), false},
        {"host", SidebarItem::gaHost(u"p"_s, u"a.fr"_s), SidebarItem::gaHost(u"p"_s, u"b.fr"_s), false},
        {"host property", SidebarItem::gaHost(u"p"_s, u"a.fr"_s), SidebarItem::gaHost(u"q"_s, u"a.fr"_s), false},
        {"network", SidebarItem::socialReseau(u"a.fr"_s, 7), SidebarItem::socialReseau(u"a.fr"_s, 8), false},
        {"network out of range kept",
         SidebarItem::socialReseau(u"a.fr"_s, 11),
         SidebarItem::socialReseau(u"a.fr"_s, 11),
         true},
        {"section", SidebarItem::section(AppSection::sites), SidebarItem::section(AppSection::apps), false},
        {"same section", SidebarItem::section(AppSection::settings), SidebarItem::section(AppSection::settings), true},
        {"kind", SidebarItem::vaultKind(CredentialKind::email), SidebarItem::vaultKind(CredentialKind::other), false},
        {"key type",
         SidebarItem::googleType(GoogleKeyType::recaptcha),
         SidebarItem::googleType(GoogleKeyType::other),
         false},
        {"AI provider",
         SidebarItem::aiProvider(AIProvider::mistral),
         SidebarItem::aiProvider(AIProvider::openai),
         false},
        {"database type", SidebarItem::dbType(DBEntryType::base), SidebarItem::dbType(DBEntryType::identifiant), false},
        {"links", SidebarItem::liens(FamilleLiens::google), SidebarItem::liens(FamilleLiens::google), true},
        {"empty and absent text", SidebarItem::fournisseur(QString()), SidebarItem::fournisseur(u""_s), true},
    };
    // Each row is checked in both directions. Equal rows must give equal hashes under every hash
    // used, including qHash with seed 1234, and set lookup must agree with `==`. Rows show that a
    // null host differs from a bare property, out-of-range network 11 is compared as stored, and a
    // null and an empty text count as equal.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.why);
        EXPECT_EQ(c.a == c.b, c.equal);
        EXPECT_EQ(c.b == c.a, c.equal);
        if (c.equal) {
            EXPECT_EQ(qHash(c.a), qHash(c.b));
            EXPECT_EQ(qHash(c.a, 1234), qHash(c.b, 1234));
            EXPECT_EQ(std::hash<SidebarItem>()(c.a), std::hash<SidebarItem>()(c.b));
        }
        QSet<SidebarItem> set{c.a};
        EXPECT_EQ(set.contains(c.b), c.equal);
        std::unordered_set<SidebarItem> standardSet{c.a};
        EXPECT_EQ(standardSet.count(c.b) == 1, c.equal);
    }
}

TEST(SidebarItem, PayloadTextsAreKeptAsGiven)
{
    // Spaces, capitals and the decomposed accent are all kept; canonical folding happens only when
    // comparing.
    const QString decomposed = QStringLiteral(" Cafe\u0301.FR ");
    const SidebarItem item = SidebarItem::domain(decomposed);
    // `as<T>()` returns a pointer to the payload when the item holds case T, and nullptr for any
    // other case.
    ASSERT_NE(item.as<SidebarItem::Domain>(), nullptr);
    EXPECT_EQ(item.as<SidebarItem::Domain>()->domain, decomposed);
    EXPECT_EQ(item.as<SidebarItem::DevDomaine>(), nullptr);

    const SidebarItem ticket = SidebarItem::helpdeskTicket(QString(), 0);
    ASSERT_NE(ticket.as<SidebarItem::HelpdeskTicket>(), nullptr);
    EXPECT_EQ(ticket.as<SidebarItem::HelpdeskTicket>()->instance, QString());
    EXPECT_EQ(ticket.as<SidebarItem::HelpdeskTicket>()->numero, 0);
    // `debugText` quotes text payloads and prints a null text as two quotes.
    EXPECT_EQ(ticket.debugText(), u"helpdeskTicket(\"\", 0)"_s);
}

TEST(SidebarItem, TravelsInAVariantAndDefaultsToTheDashboard)
{
    // A default-built item equals the dashboard section.
    EXPECT_EQ(SidebarItem(), SidebarItem::section(AppSection::dashboard));
    const SidebarItem item = SidebarItem::gaHost(u"p"_s, u"h"_s);
    const QVariant variant = QVariant::fromValue(item);
    EXPECT_EQ(variant.value<SidebarItem>(), item);
    // Comparing two QVariants holding items compares the items, so equal payloads give equal
    // variants and a different case does not.
    EXPECT_EQ(variant, QVariant::fromValue(SidebarItem::gaHost(u"p"_s, u"h"_s)));
    EXPECT_NE(variant, QVariant::fromValue(SidebarItem::gaProperty(u"p"_s)));
}

TEST(FamilleLiens, RawValueTitleSymbolAndColour)
{
    // FamilleLiens has exactly one case, so index 0 is google.
    ASSERT_EQ(familleLiens::allCases.size(), 1u);
    const FamilleLiens google = familleLiens::allCases[0];
    EXPECT_EQ(google, FamilleLiens::google);
    EXPECT_EQ(familleLiens::rawValue(google), u"google"_s);
    EXPECT_EQ(familleLiens::fromRaw(u"google"_s), google);
    for (const char* other : {"Google", "google ", "", "facebook"}) {
        SCOPED_TRACE(other);
        EXPECT_EQ(familleLiens::fromRaw(QString::fromUtf8(other)), std::nullopt);
    }
    // The title reads the same in every language, and below, the colour resolves to the same value
    // in dark and light appearance.
    for (const Language language : language::allCases) {
        EXPECT_EQ(familleLiens::titre(google).in(language), u"Google"_s);
    }
    EXPECT_EQ(familleLiens::symbol(google), u"g.circle.fill"_s);
    EXPECT_EQ(familleLiens::couleur(google).resolved(Appearance::dark), QColor(0x42, 0x85, 0xF4));
    EXPECT_EQ(familleLiens::couleur(google).resolved(Appearance::light), QColor(0x42, 0x85, 0xF4));
}
