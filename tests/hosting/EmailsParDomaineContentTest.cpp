/*
 * These tests cover the pure builders behind the e-mail page. emailsParDomaineContent turns a list
 * of entries, an optional exact-domain filter, an optional address being deleted, and a language
 * into a title, sections of entries with headers, an empty-state sentence and a progress line.
 * ligneEmail builds one row's texts, colour and symbol from an entry and its reveal state. The
 * fixture inserts entries into an in-memory store and fetches them with requeteEmails().
 * emailsPlan flattens the sections into one string, so a whole ordering is checked in a single
 * comparison.
 */
#include "hosting/emails/EmailsParDomaineContent.h"

#include "fakes/MemoryStore.h"
#include "model/sites/Site.h"
#include "model/vault/Credential.h"
#include "platform/store/ModelContext.h"
#include "platform/store/Store.h"
#include "platform/ui/theme/Theme.h"

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace
{
// The five entries of the page's reference case, inserted out of order: two addresses of one domain, one
// entry of a linked site, one of a scope written in capitals, one without any domain.
struct EmailsFixture
{
    // context refers into store, so store must be declared first.
    std::unique_ptr<store::Store> store = fakes::openMemoryStore();
    store::ModelContext& context = store->mainContext();

    EmailsFixture()
    {
        Site* site = context.insert(std::make_unique<Site>(u"Site"_s,
                                                           u"https://www.site.org"_s,
                                                           QString(),
                                                           QString(),
                                                           QString(),
                                                           0,
                                                           200,
                                                           nullptr));
        fiche(u"z@B.example.com "_s);
        // An explicit scope gives its own section, headed with its capitals as written, "Corp.FR",
        // first in the plan.
        fiche(u"y"_s)->domainScope = u"Corp.FR"_s;
        fiche(u"a@example.com"_s);
        fiche(u"w"_s);
        fiche(u"x"_s)->site = site;
        // Not an e-mail entry: never shown.
        context.insert(std::make_unique<Credential>(CredentialKind::siteAccess, u"b@example.com"_s, nullptr))
            ->username = u"b@example.com"_s;
    }

    Credential* fiche(const QString& username)
    {
        // The label is set equal to the username, so rows built from these entries would have no
        // second line.
        Credential* entree = context.insert(std::make_unique<Credential>(CredentialKind::email, username, nullptr));
        entree->username = username;
        return entree;
    }

    QList<Credential*> fiches()
    {
        const QList<Credential*> trouvees = context.fetch(requeteEmails());
        return trouvees;
    }
};

// "header: username, username | header: …", what a person reads down the page.
QString emailsPlan(const EmailsParDomaineContent& content)
{
    QStringList sections;
    for (const SectionEmails& section : content.sections) {
        QStringList noms;
        for (const Credential* fiche : section.fiches) {
            noms.append(fiche->username);
        }
        sections.append(section.entete + u": "_s + noms.join(u", "_s));
    }
    return sections.join(u" | "_s);
}
} // namespace

TEST(EmailsParDomaineContent, WithoutADomainEachDomainIsASectionAndTheEntriesWithoutOneComeLast)
{
    EmailsFixture f;
    const EmailsParDomaineContent content =
        emailsParDomaineContent(f.fiches(), std::nullopt, std::nullopt, Language::fr);
    EXPECT_EQ(content.titre, u"E-mails"_s);
    EXPECT_EQ(emailsPlan(content),
              u"Corp.FR: y | example.com: a@example.com, z@B.example.com  | site.org: x | Sans domaine: w"_s);
    ASSERT_EQ(content.sections.size(), 4);
    // The no-domain section keeps an empty domaine although its header reads "Sans domaine".
    EXPECT_EQ(content.sections.last().domaine, QString());
    EXPECT_TRUE(content.vide.isEmpty());
    EXPECT_TRUE(content.progression.isEmpty());
}

TEST(EmailsParDomaineContent, OtherOpeningsFilterByTheExactDomainAndSayWhenNothingIsLeft)
{
    // The French empty-state sentence, checked only for the French cases and for an empty input
    // list.
    const QString vide =
        u"Aucune adresse enregistrée. Le + ajoute une fiche e-mail (elle apparaît aussi dans le coffre)."_s;
    const struct
    {
        const char* why;
        std::optional<QString> domaine;
        Language language;
        QString titre;
        QString plan; // empty: no section, the empty state
    } cas[] = {
        {"one domain",
         u"example.com"_s,
         Language::fr,
         u"E-mails — example.com"_s,
         u"example.com: a@example.com, z@B.example.com "_s},
        {"letter case counts", u"EXAMPLE.COM"_s, Language::fr, u"E-mails — EXAMPLE.COM"_s, QString()},
        {"a domain nobody has", u"nobody.org"_s, Language::fr, u"E-mails — nobody.org"_s, QString()},
        {"the empty domain", QString(), Language::fr, u"E-mails — "_s, u"Sans domaine: w"_s},
        {"Spanish",
         u"example.com"_s,
         Language::es,
         u"Correos — example.com"_s,
         u"example.com: a@example.com, z@B.example.com "_s},
        {"German, no domain", QString(), Language::de, u"E-Mails — "_s, u"Ohne Domain: w"_s},
    };
    EmailsFixture f;
    for (const auto& c : cas) {
        SCOPED_TRACE(c.why);
        const EmailsParDomaineContent content =
            emailsParDomaineContent(f.fiches(), c.domaine, std::nullopt, c.language);
        EXPECT_EQ(content.titre, c.titre);
        EXPECT_EQ(emailsPlan(content), c.plan);
        // The empty-state sentence is set exactly when no section is left.
        EXPECT_EQ(content.vide.isEmpty(), !c.plan.isEmpty());
        if (c.language == Language::fr && c.plan.isEmpty()) {
            EXPECT_EQ(content.vide, vide);
        }
    }
    EXPECT_EQ(emailsParDomaineContent({}, std::nullopt, std::nullopt, Language::fr).vide, vide); // no entry at all
}

TEST(EmailsParDomaineContent, TheProgressLineNamesTheAddressBeingDeleted)
{
    const struct
    {
        Language language;
        QString ligne;
    } cas[] = {
        {Language::fr, u"Suppression de a%1@x.fr chez l'hébergeur…"_s},
        {Language::en, u"Deleting a%1@x.fr at the host…"_s},
        {Language::es, u"Eliminando a%1@x.fr en el alojamiento…"_s},
        {Language::de, u"a%1@x.fr wird beim Hoster gelöscht …"_s},
    };
    for (const auto& c : cas) {
        // The language's raw value labels each case in failure output.
        SCOPED_TRACE(language::rawValue(c.language).toStdString());
        EXPECT_EQ(emailsParDomaineContent({}, std::nullopt, u"a%1@x.fr"_s, c.language).progression, c.ligne);
    }
}

TEST(EmailsParDomaineContent, ARowShowsItsLabelOnlyWhenItAddsSomethingAndItsPasswordAsRevealed)
{
    const struct
    {
        const char* why;
        QString username;
        QString label;
        bool revelee;
        QString secret;
        QString principale;
        QString secondaire;
        QString motDePasse;
        ThemeColor couleur;
        QString symbole;
    } cas[] = {
        {"no address: the label alone",
         QString(),
         u"Boîte"_s,
         false,
         QString(),
         u"Boîte"_s,
         QString(),
         u"••••••••"_s,
         Theme::secondaryText(),
         u"eye"_s},
        {"label equal to the address",
         u"a@x.fr"_s,
         u"a@x.fr"_s,
         false,
         QString(),
         u"a@x.fr"_s,
         QString(),
         u"••••••••"_s,
         Theme::secondaryText(),
         u"eye"_s},
        {"empty label",
         u"a@x.fr"_s,
         QString(),
         false,
         QString(),
         u"a@x.fr"_s,
         QString(),
         u"••••••••"_s,
         Theme::secondaryText(),
         u"eye"_s},
        {"two lines, revealed",
         u"a@x.fr"_s,
         u"Contact"_s,
         true,
         u"s3cr3t"_s,
         u"a@x.fr"_s,
         u"Contact"_s,
         u"s3cr3t"_s,
         Theme::text(),
         u"eye.slash"_s},
        {"revealed without a password",
         u"a@x.fr"_s,
         u"Contact"_s,
         true,
         QString(),
         u"a@x.fr"_s,
         u"Contact"_s,
         u"—"_s,
         Theme::amber(),
         u"eye.slash"_s},
    };
    for (const auto& c : cas) {
        SCOPED_TRACE(c.why);
        Credential entree(CredentialKind::email, c.label, nullptr);
        entree.username = c.username;
        const LigneEmailContent ligne = ligneEmail(entree, c.revelee, c.secret);
        EXPECT_EQ(ligne.principale, c.principale);
        EXPECT_EQ(ligne.secondaire, c.secondaire);
        EXPECT_EQ(ligne.motDePasse, c.motDePasse);
        // ThemeColor is compared through its dark and light values, one per appearance.
        EXPECT_EQ(ligne.couleurMotDePasse.dark(), c.couleur.dark());
        EXPECT_EQ(ligne.couleurMotDePasse.light(), c.couleur.light());
        EXPECT_EQ(ligne.symboleRevele, c.symbole);
        // Monospace only for a revealed non-empty secret; the dash and the bullets stay
        // proportional.
        EXPECT_EQ(ligne.monospace, c.revelee && !c.secret.isEmpty());
    }
}
