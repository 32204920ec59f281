/*
 * Checks the mail parts of the sidebar. These are the mailbox rubric, which groups addresses by
 * domain with unread badges, and the e-mail block grouped by domain. Also checked are the badge
 * text for a count, the row actions and symbols, and the redraw that follows a mailbox store
 * signal. Each test builds a Courrier, which owns a KeychainGuard over a MemoryKeychain, a
 * scripted IMAP server, a badge on the "no-bus" connection, a mailbox store, and the sites and
 * credentials behind a SidebarSource. The section functions read that source, and sidebartext
 * turns their nodes into lines to compare. Unread counts reach the store only through recevoir,
 * which has the scripted server fill it.
 */
#include "app/sidebar/sections/SidebarMailSections.h"

#include "SidebarNodeText.h"
#include "app/sidebar/SidebarSourceWatch.h"
#include "fakes/AppPrinters.h"
#include "fakes/KeychainGuard.h"
#include "fakes/QtPrinters.h"
#include "fakes/mail/BoiteImapScriptee.h"
#include "mailbox/MailboxStore.h"
#include "model/sites/Site.h"
#include "model/vault/Credential.h"
#include "platform/secrets/MemoryKeychain.h"
#include "platform/ui/controls/AppBadge.h"

#include <QDBusConnection>

#include <deque>
#include <gtest/gtest.h>
#include <vector>

using namespace Qt::StringLiterals;
using sidebarsections::emailsParDomaine;
using sidebarsections::mailboxRubrique;

namespace
{
// One e-mail entry: its user name, and the site or scope that gives a domain to an entry without one.
struct FicheCompte
{
    FicheCompte(QString username, QString siteUrl = {}, QString scope = {})
        : username(std::move(username))
        , siteUrl(std::move(siteUrl))
        , scope(std::move(scope))
    { }

    QString username;
    QString siteUrl;
    QString scope;
};

// E-mail entries and a mailbox store whose badge talks to no bus, filled from a scripted IMAP server.
class Courrier
{
public:
    // m_badge is initialised before m_boites, which is handed it, because members are built in
    // declaration order and m_badge is declared first.
    explicit Courrier(const std::vector<FicheCompte>& fiches)
        : m_badge(QDBusConnection(u"no-bus"_s))
        , m_boites(m_badge)
    {
        for (const FicheCompte& fiche : fiches) {
            // An entry gets a Site only when a URL is given; otherwise it is created with a null
            // site, and its domain can come only from its user name or scope.
            Site* site = nullptr;
            if (!fiche.siteUrl.isEmpty()) {
                // std::deque keeps references stable on emplace_back, so the pointer stored in the
                // credential stays valid as more sites are added.
                site = &m_sites.emplace_back();
                site->urlString = fiche.siteUrl;
            }
            Credential& entree = m_fiches.emplace_back(CredentialKind::email, fiche.username, site);
            entree.username = fiche.username;
            entree.domainScope = fiche.scope;
            // The source holds pointers into m_fiches, which is also a deque, so earlier pointers
            // survive later emplace_back calls.
            m_source.fichesEmail.append(&entree);
        }
        m_source.boites = &m_boites;
    }

    /// `nonLus` unread messages (and one read one) cached for the address.
    void recevoir(const QString& adresse, qint64 nonLus)
    {
        // The list always starts with one read message, then nonLus unread ones. For example,
        // nonLus = 3 gives {true, false, false, false}, and nonLus = 0 gives only {true}.
        QList<bool> lus{true};
        lus.append(QList<bool>(nonLus, false));
        // A throwaway credential without a site, used only to name the address whose messages the
        // server puts in m_boites.
        Credential boite(CredentialKind::email, adresse, nullptr);
        boite.username = adresse;
        m_serveur.remplir(m_boites, boite, lus);
    }

    SidebarSource& source()
    {
        return m_source;
    }
    MailboxStore& boites()
    {
        return m_boites;
    }
    Credential* fiche(int index)
    {
        return m_source.fichesEmail.at(index);
    }

private:
    // Members are built top to bottom and destroyed in reverse. The keychain and its guard come
    // first, m_badge precedes m_boites, and m_sites outlives m_fiches, whose credentials point
    // into it.
    MemoryKeychain m_trousseau;
    KeychainGuard m_garde{&m_trousseau};
    BoiteImapScriptee m_serveur;
    AppBadge m_badge;
    MailboxStore m_boites;
    std::deque<Site> m_sites;
    std::deque<Credential> m_fiches;
    SidebarSource m_source;
};
} // namespace

TEST(SidebarMailSections, RubricGroupsAddressesByDomainOnlyWhenSomeUserNameHoldsAnAt)
{
    struct Case
    {
        const char* name;
        std::vector<FicheCompte> fiches;
        QStringList expected;
    };
    const Case cases[] = {
        {"no entry: the plain row", {}, {u"Mailbox"_s}},
        {"entries without an at: still the plain row",
         {{u"contact"_s, u"https://blog.example.fr"_s, {}}, {u"admin"_s, {}, u"exemple.org"_s}},
         {u"Mailbox"_s}},
        {"domains in text order; a sub-domain and capitals fall under the apex",
         {{u"b@zeta.fr"_s}, {u"a@mail.Alpha.fr"_s}, {u"c@ALPHA.FR"_s}, {u"pas-une-adresse"_s}},
         {u"Mailbox {mailboxOuvert}"_s,
          u"  alpha.fr {own}"_s,
          u"    a@mail.Alpha.fr"_s,
          u"    c@ALPHA.FR"_s,
          u"  zeta.fr {own}"_s,
          u"    b@zeta.fr"_s}},
        {"an address ending with an at and without site or scope is listed nowhere",
         {{u"perdu@"_s}, {u"x@zeta.fr"_s}},
         {u"Mailbox {mailboxOuvert}"_s, u"  zeta.fr {own}"_s, u"    x@zeta.fr"_s}},
        {"an address ending with an at takes its site's domain",
         {{u"moi@"_s, u"https://www.site.fr/"_s, {}}, {u"x@zeta.fr"_s}},
         {u"Mailbox {mailboxOuvert}"_s, u"  site.fr {own}"_s, u"    moi@"_s, u"  zeta.fr {own}"_s, u"    x@zeta.fr"_s}},
    };
    // A fresh Courrier per case, so no entry or cache carries over; SCOPED_TRACE names the failing
    // case.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Courrier courrier(c.fiches);
        EXPECT_EQ(sidebartext::arbre(mailboxRubrique(courrier.source())), c.expected);
    }
}

// Worked badges: alpha.fr is 2 + 20 = 22. zeta.fr shows nothing, since d has 0 unread and c has no
// cache. The rubric total is 2 + 20 + 0 + 7 = 29, because it also counts the cached address with
// no entry.
TEST(SidebarMailSections, BadgesCountUnreadMessagesOfTheAddressTheDomainAndEveryAddress)
{
    Courrier courrier({{u"a@alpha.fr"_s}, {u"b@alpha.fr"_s}, {u"c@zeta.fr"_s}, {u"d@zeta.fr"_s}});
    courrier.recevoir(u"a@alpha.fr"_s, 2);
    courrier.recevoir(u"b@alpha.fr"_s, 20);
    courrier.recevoir(u"d@zeta.fr"_s, 0);
    courrier.recevoir(u"ailleurs@autre.fr"_s, 7); // cached but no entry: only the total counts it

    EXPECT_EQ(sidebartext::arbre(mailboxRubrique(courrier.source())),
              (QStringList{u"Mailbox [29] {mailboxOuvert}"_s,
                           u"  alpha.fr [22] {own}"_s,
                           u"    a@alpha.fr [2]"_s,
                           u"    b@alpha.fr [20]"_s,
                           u"  zeta.fr {own}"_s,
                           u"    c@zeta.fr"_s,
                           u"    d@zeta.fr"_s}));
}

// Counts of zero or less give a default SidebarTrailing, which shows no badge. From one up the
// badge shows the number in plain decimal, with no separator: 1250 stays "1250".
TEST(SidebarMailSections, BadgeIsHiddenBelowOneAndShowsThePlainNumber)
{
    const std::pair<qint64, SidebarTrailing> cases[] = {
        {-3, {}},
        {0, {}},
        {1, {SidebarTrailing::Style::badge, u"1"_s, std::nullopt}},
        {7, {SidebarTrailing::Style::badge, u"7"_s, std::nullopt}},
        {1250, {SidebarTrailing::Style::badge, u"1250"_s, std::nullopt}},
        {123456789, {SidebarTrailing::Style::badge, u"123456789"_s, std::nullopt}},
    };
    for (const auto& [nombre, expected] : cases) {
        SCOPED_TRACE(nombre);
        EXPECT_EQ(sidebarsections::pastilleNonLus(nombre), expected);
    }
}

// Run once per language. Only address rows carry an action: a trash action whose title is
// translated and which points at that address's own credential. The rubric and domain rows have
// none.
TEST(SidebarMailSections, RowsSelectTheirPagesAndAnAddressOffersItsRemoval)
{
    const std::pair<Language, QString> cases[] = {
        {Language::fr, u"Supprimer l'adresse"_s},
        {Language::en, u"Delete the address"_s},
        {Language::es, u"Eliminar la dirección"_s},
        {Language::de, u"Adresse löschen"_s},
    };
    for (const auto& [language, titre] : cases) {
        SCOPED_TRACE(titre.toStdString());
        Courrier courrier({{u"a@alpha.fr"_s}, {u"b@alpha.fr"_s}});
        courrier.source().language = language;
        const QList<SidebarNode> nodes = mailboxRubrique(courrier.source());
        EXPECT_EQ(sidebartext::tags(nodes),
                  (QStringList{SidebarItem::mailbox().debugText(),
                               SidebarItem::mailboxDomaine(u"alpha.fr"_s).debugText(),
                               SidebarItem::mailboxAdresse(u"a@alpha.fr"_s).debugText(),
                               SidebarItem::mailboxAdresse(u"b@alpha.fr"_s).debugText()}));
        // ASSERT stops the case before nodes[0] or children.at(0) could index an empty list.
        ASSERT_EQ(nodes.size(), 1);
        EXPECT_TRUE(nodes[0].row.actions.isEmpty());
        const SidebarNode& domaine = nodes[0].children.at(0);
        EXPECT_TRUE(domaine.row.actions.isEmpty());
        ASSERT_EQ(domaine.children.size(), 2);
        for (int i = 0; i < 2; ++i) {
            EXPECT_EQ(domaine.children[i].row.actions,
                      (QList<SidebarRowAction>{{titre, u"trash"_s, true, courrier.fiche(i)}}));
        }
        EXPECT_EQ(nodes[0].row.symbol, u"tray.full.fill"_s);
        EXPECT_EQ(domaine.row.symbol, u"tray.fill"_s);
        EXPECT_EQ(domaine.children[0].row.symbol, u"envelope.fill"_s);
        EXPECT_EQ(sidebartext::teinte(domaine.children[0].row.tint), u"horizon"_s);
    }
}

// The e-mail block is a plain row titled in the source's language while there are fewer than two
// domains. Entries without an at take the domain of their site ("blog.zeta.fr" gives "zeta.fr") or
// their trimmed scope (" alpha.fr "). A scope of "*" or an address ending with an at and having
// nothing else falls under the empty domain. That domain shows as "Sans domaine" or "Ohne Domain"
// and always comes last, after the sorted ones. Each domain row shows its entry count.
TEST(SidebarMailSections, EmailBlockIsAGroupOnlyWithTwoDomainsOrMore)
{
    struct Case
    {
        const char* name;
        Language language;
        std::vector<FicheCompte> fiches;
        QStringList expected;
    };
    const Case cases[] = {
        {"no entry", Language::fr, {}, {u"E-mails"_s}},
        {"one domain", Language::es, {{u"a@alpha.fr"_s}, {u"b@Alpha.fr"_s}}, {u"Correos"_s}},
        {"entries without an at grouped by site or scope",
         Language::fr,
         {{u"contact"_s, u"https://blog.zeta.fr"_s, {}}, {u"admin"_s, {}, u" alpha.fr "_s}, {u"x"_s, {}, u"*"_s}},
         {u"E-mails [3] {emailsOuvert}"_s, u"  alpha.fr [1]"_s, u"  zeta.fr [1]"_s, u"  Sans domaine [1]"_s}},
        {"the empty domain comes last, in each language",
         Language::de,
         {{u"perdu@"_s}, {u"b@zeta.fr"_s}, {u"a@alpha.fr"_s}, {u"c@zeta.fr"_s}},
         {u"E-Mails [4] {emailsOuvert}"_s, u"  alpha.fr [1]"_s, u"  zeta.fr [2]"_s, u"  Ohne Domain [1]"_s}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Courrier courrier(c.fiches);
        courrier.source().language = c.language;
        EXPECT_EQ(sidebartext::arbre(emailsParDomaine(courrier.source())), c.expected);
    }

    // The empty domain's row is tagged with a null QString as its domain.
    Courrier courrier({{u"perdu@"_s}, {u"a@alpha.fr"_s}});
    EXPECT_EQ(sidebartext::tags(emailsParDomaine(courrier.source())),
              (QStringList{SidebarItem::gestionEmails().debugText(),
                           SidebarItem::gestionEmailsDomaine(u"alpha.fr"_s).debugText(),
                           SidebarItem::gestionEmailsDomaine(QString()).debugText()}));
}

// suivreSources ties the redraw callback to the store's signals for as long as vue lives.
// Receiving mail redraws at least once, and forgetting the address redraws exactly once and clears
// the badge. After vue is destroyed, further mail triggers no redraw.
TEST(SidebarMailSections, BadgeRedrawsWhenTheMailboxStoreSignalsNewUnreadCounts)
{
    Courrier courrier(std::vector<FicheCompte>{{u"a@alpha.fr"_s}});
    QString badge = u"not drawn"_s;
    int redessins = 0;
    const auto redessiner = [&] {
        ++redessins;
        // Path taken: rubric, then its first domain, then its first address, then that row's
        // trailing text. Empty text means no badge.
        badge = mailboxRubrique(courrier.source()).at(0).children.at(0).children.at(0).row.trailing.text;
    };
    {
        QObject vue;
        sidebarsections::suivreSources(courrier.source(), &vue, redessiner);
        // The first draw is manual, before any mail is cached, so the badge starts empty.
        redessiner();
        EXPECT_EQ(badge, QString());

        courrier.recevoir(u"a@alpha.fr"_s, 3);
        EXPECT_GT(redessins, 1);
        EXPECT_EQ(badge, u"3"_s);

        const int avantOubli = redessins;
        courrier.boites().oublier(u"a@alpha.fr"_s);
        EXPECT_EQ(redessins, avantOubli + 1);
        EXPECT_EQ(badge, QString());
    }
    const int apresVue = redessins;
    courrier.recevoir(u"a@alpha.fr"_s, 5); // the view is gone: nothing is drawn
    EXPECT_EQ(redessins, apresVue);
}
