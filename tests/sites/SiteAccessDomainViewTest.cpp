/*
 * Tests the per-domain access page. The pure helpers choose a domain's sites and each site's
 * access entries and format their rows; SiteAccessDomainView shows them behind the vault lock.
 * AccessFixture wires the view to the fixture's context and to a VaultSession driven by a fake
 * authenticator and a virtual clock. It also gives the view a copy callback that goes through
 * copierPresse to the application clipboard, and a callback that records each requested sheet as a
 * Feuille. Tests unlock through verrou(), copy, advance the clock, and then inspect the clipboard,
 * the labels, the authenticator's prompts and the recorded sheets.
 */
#include "sites/domains/SiteAccessDomainView.h"

#include "SitesFixture.h"
#include "fakes/FakeOwnerAuthenticator.h"
#include "fakes/KeychainGuard.h"
#include "kit/Verrou.h"
#include "model/AppSettings.h"
#include "model/vault/AccessRole.h"
#include "model/vault/Credential.h"
#include "navigation/Feuille.h"
#include "platform/async/VirtualClock.h"
#include "platform/pasteboard/Pasteboard.h"
#include "platform/secrets/MemoryKeychain.h"
#include "platform/store/ModelContext.h"
#include "platform/ui/controls/TagBadge.h"
#include "vault/Vault.h"
#include "vault/VaultSession.h"

#include <QGuiApplication>
#include <QLabel>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;
using namespace std::chrono_literals;

namespace
{
struct AccessFixture
{
    AccessFixture()
    {
        // Clears the clipboard, so text left by an earlier test cannot pass for a copy.
        AppSettings::shared().setLanguageChoice(u"fr"_s);
        pasteboard.clearContents();
    }

    // Builds a site-access entry; a null site together with a scope makes a domain-wide or
    // all-sites entry. The role is stored raw, so values outside the known roles can be tried.
    Credential& entry(Site* site, const QString& label, qint64 role, const QString& scope = QString())
    {
        auto made = std::make_unique<Credential>(CredentialKind::siteAccess, label, site);
        made->accessRoleRaw = role;
        made->domainScope = scope;
        return *fixture.context().insert(std::move(made));
    }
    // Each call builds a separate view over the same context and session, so a view made after new
    // inserts sees them.
    std::unique_ptr<SiteAccessDomainView> view(const QString& domain)
    {
        return std::make_unique<SiteAccessDomainView>(
            domain,
            SiteAccessDomainView::Environment{fixture.context(),
                                              session,
                                              [this](const QString& text) { copierPresse(text, pasteboard, clock); },
                                              [this](const Feuille& feuille) {
                                                  feuilles.append(feuille);
                                              }});
    }

    MemoryKeychain keychain;
    KeychainGuard guard{&keychain};
    SitesFixture fixture;
    FakeOwnerAuthenticator authenticator;
    VirtualClock clock;
    // Declared after the authenticator and the clock because it keeps their addresses, and members
    // are built in declaration order.
    VaultSession session{{&authenticator,
                          &clock,
                          [] { return qint64(5); },
                          [] {
                              return Language::fr;
                          }}};
    Pasteboard pasteboard{*QGuiApplication::clipboard()};
    QList<Feuille> feuilles;
};

QStringList accessLabels(const QList<Credential*>& entries)
{
    QStringList labels;
    for (const Credential* entry : entries) {
        labels.append(entry->label);
    }
    return labels;
}
} // namespace

TEST(SiteAccessDomain, SitesEntriesScopesAndRoleOrder)
{
    AccessFixture f;
    Site& blog = f.fixture.site(u"https://blog.example.com"_s, u"Blog"_s);
    Site& upper = f.fixture.site(u"https://Zed.example.com"_s, u"Zed"_s);
    Site& apex = f.fixture.site(u"https://example.com"_s, u"Apex"_s);
    f.fixture.site(u"https://other.org"_s, u"Other"_s);
    f.entry(&blog, u"b-own"_s, 0);
    // The scope "*" covers every site. Role 9 matches no known role and is drawn as other below.
    f.entry(nullptr, u"everywhere"_s, 9, u"*"_s);
    f.entry(nullptr, u"domain"_s, 1, u"example.com"_s);
    f.entry(&apex, u"a-own"_s, 0);
    f.entry(nullptr, u"elsewhere"_s, 0, u"other.org"_s);
    // An email entry on the blog; the kindRaw filter just below drops it, leaving only site-access
    // entries.
    auto* mail = f.fixture.context().insert(std::make_unique<Credential>(CredentialKind::email, u"mail"_s, &blog));
    (void)mail;
    QList<Credential*> accesses = f.fixture.context().fetch<Credential>();
    accesses.removeIf([](const Credential* entry) { return entry->kindRaw != 0; });

    // The apex and its subdomains both match; other.org does not.
    EXPECT_EQ(sitesDuDomaine(f.fixture.context().fetch<Site>(), u"example.com"_s),
              (QList<Site*>{&upper, &blog, &apex})) // "Zed" before every lower-case host
        << "hosts in plain order";
    // Each site gets its own entries first, then the domain-wide one, then the all-sites one.
    // Entries owned by other sites and the other.org entry never appear.
    EXPECT_EQ(accessLabels(accesDe(blog, accesses)), (QStringList{u"b-own"_s, u"domain"_s, u"everywhere"_s}));
    EXPECT_EQ(accessLabels(accesDe(apex, accesses)), (QStringList{u"a-own"_s, u"domain"_s, u"everywhere"_s}));
    EXPECT_EQ(accessLabels(accesDe(upper, accesses)), (QStringList{u"domain"_s, u"everywhere"_s}));

    const struct
    {
        const char* label;
        QString scope;
    } rows[] = {
        {"b-own", QString()},
        {"everywhere", u"Tous les sites"_s},
        {"domain", u"Tout le domaine"_s},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.label);
        Credential* entry = *std::find_if(accesses.begin(), accesses.end(), [&](const Credential* each) {
            return each->label == QLatin1String(row.label);
        });
        // A site-bound entry has no scope text; the two site-less scopes get their French wording.
        const LigneAccesContent ligne = ligneAcces(*entry, Language::fr);
        EXPECT_EQ(ligne.scope, row.scope);
        if (entry->accessRoleRaw == 9) {
            EXPECT_EQ(ligne.role, accessRole::label(AccessRole::other).fr) << "drawn as other";
            EXPECT_EQ(ligne.roleTint, accessRole::tint(AccessRole::other));
        }
    }
}

TEST(SiteAccessDomain, TypeWordAndDetailsLine)
{
    AccessFixture f;
    Site& site = f.fixture.site();
    const struct
    {
        qint64 kind;
        QString technology;
        QString expected;
    } types[] = {
        {1, u"Drupal"_s, u"WordPress"_s},
        {2, QString(), u"Flarum"_s},
        {0, u"Ghost"_s, u"Ghost"_s},
        {0, QString(), u"—"_s},
        {3, QString(), u"—"_s},
    };
    // A known content kind names its platform whatever the technology field says. Kind 0 falls
    // back to the technology text, and an empty text or an unlisted kind gives a dash.
    for (const auto& c : types) {
        site.contentKindRaw = c.kind;
        site.technology = c.technology;
        EXPECT_EQ(typeSite(site), c.expected) << c.kind;
    }

    Credential& entry = f.entry(&site, u"x"_s, 0);
    const QString admin = accessRole::label(AccessRole::admin).fr;
    const QDateTime joined(QDate(2024, 3, 5), QTime(12, 0), Qt::UTC);
    const struct
    {
        const char* why;
        QString email, groups, id;
        std::optional<QDateTime> joinedAt;
        QString expected;
    } details[] = {
        {"nothing", {}, {}, {}, {}, QString()},
        {"all",
         u"a@b.c"_s,
         u"Staff"_s,
         u"42"_s,
         joined,
         u"a@b.c · Staff · ID 42 · Inscrit le "_s + vrnDateSeule(joined, Language::fr)},
        {"groups equal to the role label are left out", {}, admin, u"7"_s, {}, u"ID 7"_s},
    };
    // Present parts are joined with a middle dot in the order email, groups, ID, join date; absent
    // parts leave no separator behind, and with none at all the line is empty.
    for (const auto& c : details) {
        SCOPED_TRACE(c.why);
        entry.accountEmail = c.email;
        entry.accountGroups = c.groups;
        entry.accountID = c.id;
        entry.joinedAt = c.joinedAt;
        EXPECT_EQ(detailsCompte(entry, Language::fr), c.expected);
    }
    // In English the French admin label no longer matches the role label, so it is kept and makes
    // up the whole line.
    entry.accountGroups = admin;
    entry.accountID.clear();
    EXPECT_EQ(detailsCompte(entry, Language::en), admin) << "another language: the groups show";
}

TEST(SiteAccessDomain, LockFollowsTheSessionAndCopiesGoThroughIt)
{
    AccessFixture f;
    Site& site = f.fixture.site(u"https://www.example.com"_s, u"Site"_s);
    Credential& withPassword = f.entry(&site, u"admin"_s, 0);
    withPassword.username = u"alice"_s;
    Credential& without = f.entry(&site, u"nopass"_s, 1);
    ASSERT_TRUE(f.fixture.context().save().ok());
    Vault::setPassword(u"s3cret"_s, withPassword);

    auto view = f.view(u"example.com"_s);
    view->show();
    EXPECT_FALSE(view->listeVisible());
    auto* unlock = view->findChild<QPushButton*>(u"unlockButton"_s);
    EXPECT_EQ(unlock->text(), u"Déverrouiller"_s);
    auto* refusal = view->findChild<QLabel*>(u"refusalLabel"_s);

    // The first unlock gets a refusal: the list stays hidden and the refusal label shows.
    f.authenticator.answers.push_back(OwnerAuthenticator::Answer::refused);
    QCoro::waitFor(view->verrou().deverrouiller());
    EXPECT_FALSE(view->listeVisible());
    EXPECT_FALSE(refusal->isHidden());
    EXPECT_EQ(refusal->text(), u"Authentification refusée."_s);

    QCoro::waitFor(view->verrou().deverrouiller());
    EXPECT_TRUE(view->listeVisible());
    EXPECT_FALSE(view->verrou().refusee());
    EXPECT_EQ(view->findChildren<QWidget*>(u"accessRow"_s).size(), 2);

    // Copying a user name asks nothing; the two prompts counted are the two unlock attempts.
    view->copierIdentifiant(withPassword);
    EXPECT_EQ(f.pasteboard.string(), u"alice"_s);
    EXPECT_EQ(view->findChild<QLabel*>(u"copyConfirmation"_s)->text(), u"Identifiant — copié"_s);
    EXPECT_EQ(f.authenticator.prompts.size(), 2) << "no prompt for a user name";

    QCoro::waitFor(view->copierMotDePasse(&withPassword));
    EXPECT_EQ(f.pasteboard.string(), u"s3cret"_s);
    EXPECT_EQ(view->findChild<QLabel*>(u"copyConfirmation"_s)->text(), u"Mot de passe — copié"_s);
    EXPECT_EQ(f.authenticator.prompts.size(), 2) << "the open session asks nobody";
    // The clock is virtual, so advancing it is what fires the clearing of the clipboard.
    f.clock.advance(35s);
    EXPECT_EQ(f.pasteboard.string(), QString()) << "cleared 35 s later";

    QCoro::waitFor(view->copierMotDePasse(&without));
    EXPECT_EQ(f.pasteboard.string(), QString()) << "no password: nothing copied";
    // copie() still names the kind that was asked for, even though nothing reached the clipboard.
    EXPECT_EQ(view->copie(), u"Mot de passe"_s);

    f.clock.advance(5min); // the auto-lock
    EXPECT_FALSE(view->listeVisible());
    QCoro::waitFor(view->verrou().deverrouiller());
    EXPECT_TRUE(view->listeVisible());
    EXPECT_EQ(view->findChild<QLabel*>(u"copyConfirmation"_s)->text(), u"Mot de passe — copié"_s)
        << "the last confirmation comes back";

    // With the session locked by hand and the prompt refused, the password copy fails and leaves
    // the clipboard empty.
    f.session.setUnlocked(false);
    f.authenticator.answers.push_back(OwnerAuthenticator::Answer::refused);
    QCoro::waitFor(view->copierMotDePasse(&withPassword));
    EXPECT_EQ(f.pasteboard.string(), QString());
    EXPECT_TRUE(view->verrou().refusee()) << "a refused copy shows the refusal on the lock screen";
}

TEST(SiteAccessDomain, EditorSheetsAndTheEmptyDomain)
{
    AccessFixture f;
    f.session.setUnlocked(true);
    auto view = f.view(u"nowhere.test"_s);
    EXPECT_TRUE(view->listeVisible()) << "already open: straight to the list";
    EXPECT_EQ(view->findChild<QLabel*>(u"emptyDomainLabel"_s)->text(),
              u"Coffre vide. Ajoutez un accès avec le bouton +."_s);
    // The new-access button asks for an editor sheet with no entry and the site-access kind.
    QTest::mouseClick(view->findChild<QPushButton*>(u"newAccessButton"_s), Qt::LeftButton);
    ASSERT_EQ(f.feuilles.size(), 1);
    EXPECT_EQ(f.feuilles[0],
              Feuille(Feuille::CredentialEditView{nullptr, CredentialKind::siteAccess, std::nullopt, nullptr}));

    Site& site = f.fixture.site(u"https://shop.example.com"_s, u"Shop"_s);
    Credential& entry = f.entry(&site, u"label only"_s, 0);
    ASSERT_TRUE(f.fixture.context().save().ok());
    auto page = f.view(u"example.com"_s);
    // With no user name set, the main label falls back to the entry's label.
    EXPECT_EQ(page->findChild<QLabel*>(u"mainLabel"_s)->text(), u"label only"_s);
    EXPECT_EQ(page->findChild<QWidget*>(u"copyUserButton"_s), nullptr) << "no user name, no copy button";
    // Edit requests the same editor sheet, now carrying the entry.
    QTest::mouseClick(page->findChild<QPushButton*>(u"editAccessButton"_s), Qt::LeftButton);
    ASSERT_EQ(f.feuilles.size(), 2);
    EXPECT_EQ(f.feuilles[1],
              Feuille(Feuille::CredentialEditView{&entry, CredentialKind::siteAccess, std::nullopt, nullptr}));
}
