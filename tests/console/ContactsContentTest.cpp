/*
 * Tests contactsContent, which turns an AnnuaireContacts directory and a ContactsEtat into a
 * ContactsContent. ContactsEtat holds the search, site and source filters, the service switch, and
 * the loading and error state. ContactsContent holds the indices of visible entries in sort order,
 * counts, labels, the chosen source and flags for the spinner, empty block and reload button. It
 * also tests contactRow, which builds one row's display, and AnnuaireContacts::setAbonne. The
 * helpers build entries that differ in address, site, status, service flag and source, then list
 * the visible ones as "address on site".
 */
#include "console/contacts/ContactsContent.h"

#include <QStringList>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace
{
// Login and name are both derived from the address, so the row's first line and a search on the
// name lead back to the address.
Personne contactsPersonne(const QString& courriel,
                          const QString& site,
                          const QString& statut = u"subscriber"_s,
                          bool service = false,
                          const QString& source = u"wordpress"_s)
{
    Personne personne;
    personne.source = source;
    personne.site = site;
    personne.identifiant = u"login-"_s + courriel;
    personne.nom = u"Nom "_s + courriel;
    personne.courriel = courriel;
    personne.statut = statut;
    personne.inscrit = u"2024-05-01"_s;
    personne.service = service;
    return personne;
}

// The addresses and sites of the listed rows, as "address@site", in the list's order.
QStringList contactsListees(const AnnuaireContacts& annuaire, const ContactsContent& content)
{
    QStringList listees;
    // visibles holds indices into gens(), so each index is mapped back to its entry.
    for (const qsizetype index : content.visibles) {
        const Personne& personne = annuaire.gens().at(index);
        listees.append(personne.courriel + u" on "_s + personne.site);
    }
    return listees;
}

ContactsContent contactsEn(const AnnuaireContacts& annuaire, const ContactsEtat& etat)
{
    // Fixes the third argument to true and the labels to English for the tests that don't vary
    // them.
    return contactsContent(annuaire, etat, true, Language::en);
}
} // namespace

TEST(ContactsContent, RowsComeByLowerCasedAddressThenBySite)
{
    // Sorting is by address lower-cased, then by site. "Bob" lands between alice and carol, and
    // the two "same" entries come as s1 then s2 whatever their input order.
    const AnnuaireContacts annuaire({contactsPersonne(u"Bob@example.com"_s, u"s1"_s),
                                     contactsPersonne(u"same@example.com"_s, u"s2"_s),
                                     contactsPersonne(u"alice@example.com"_s, u"s3"_s),
                                     contactsPersonne(u"same@example.com"_s, u"s1"_s),
                                     contactsPersonne(u"carol@example.com"_s, u"s1"_s)});
    const ContactsContent content = contactsEn(annuaire, {});
    EXPECT_EQ(contactsListees(annuaire, content),
              QStringList({u"alice@example.com on s3"_s,
                           u"Bob@example.com on s1"_s,
                           u"carol@example.com on s1"_s,
                           u"same@example.com on s1"_s,
                           u"same@example.com on s2"_s}));
}

TEST(ContactsContent, ServiceAccountsAreHiddenAndCountedForTheFilteredSiteOnly)
{
    const AnnuaireContacts annuaire({contactsPersonne(u"a@x.fr"_s, u"s1"_s),
                                     contactsPersonne(u"support@host.fr"_s, u"s1"_s, u"subscriber"_s, true),
                                     contactsPersonne(u"vendor@plugin.fr"_s, u"s1"_s, u"subscriber"_s, true),
                                     contactsPersonne(u"verifier@mail.fr"_s, u"s1"_s, u"subscriber"_s, true),
                                     contactsPersonne(u"other@host.fr"_s, u"s2"_s, u"subscriber"_s, true),
                                     contactsPersonne(u"b@x.fr"_s, u"s2"_s)});
    struct Case
    {
        bool montrerService;
        QString recherche;
        qsizetype masques;
        QString libelle;
        QStringList listees;
    };
    const Case cases[] = {
        {false, QString(), 3, u"3 service accounts hidden"_s, {u"a@x.fr on s1"_s}},
        // A search that matches none of them changes neither the count nor the list's lack of them.
        {false, u"a@x"_s, 3, u"3 service accounts hidden"_s, {u"a@x.fr on s1"_s}},
        {true,
         QString(),
         0,
         u"Service accounts"_s,
         {u"a@x.fr on s1"_s, u"support@host.fr on s1"_s, u"vendor@plugin.fr on s1"_s, u"verifier@mail.fr on s1"_s}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.libelle.toStdString() + " / " + c.recherche.toStdString());
        ContactsEtat etat;
        etat.siteFiltre = u"s1"_s;
        etat.montrerService = c.montrerService;
        etat.recherche = c.recherche;
        const ContactsContent content = contactsEn(annuaire, etat);
        EXPECT_EQ(content.masques, c.masques);
        EXPECT_EQ(content.libelleService, c.libelle);
        EXPECT_EQ(contactsListees(annuaire, content), c.listees);
    }
    // Without a site filter every service entry of the directory counts.
    EXPECT_EQ(contactsEn(annuaire, {}).masques, 4);
}

TEST(ContactsContent, CountsAccountsAndDistinctAddresses)
{
    // Accounts are entries, and people are distinct addresses compared without case. So "Same" and
    // "same" on two sites give 2 accounts and 1 person, and the French row shows the same counts
    // with that language's words.
    const AnnuaireContacts annuaire(
        {contactsPersonne(u"Same@example.com"_s, u"s1"_s), contactsPersonne(u"same@example.com"_s, u"s2"_s)});
    const ContactsContent content = contactsEn(annuaire, {});
    EXPECT_EQ(content.visibles.size(), 2);
    EXPECT_EQ(content.personnesUniques, 1);
    EXPECT_EQ(content.comptes, u"2 accounts · 1 people"_s);
    EXPECT_EQ(contactsContent(annuaire, {}, true, Language::fr).comptes, u"2 comptes · 1 personnes"_s);
}

TEST(ContactsContent, SearchIsTrimmedLowerCasedAndLooksInNameAddressSiteAndStatus)
{
    Personne nomme = contactsPersonne(u"zed@example.com"_s, u"blog"_s);
    nomme.nom = u"Émile Zola"_s;
    const AnnuaireContacts annuaire({contactsPersonne(u"root@example.com"_s, u"shop"_s, u"administrator"_s),
                                     contactsPersonne(u"ann@example.com"_s, u"forum"_s, u"customer"_s),
                                     nomme});
    // The search is trimmed and matched without case against name, address, site and status, and a
    // blank search lists everyone. "émile" finding "Émile" shows the lower-casing covers accented
    // letters.
    const std::pair<QString, QStringList> cases[] = {
        {u"   \t "_s, {u"ann@example.com on forum"_s, u"root@example.com on shop"_s, u"zed@example.com on blog"_s}},
        {u"ADMIN"_s, {u"root@example.com on shop"_s}},
        {u"  FORUM "_s, {u"ann@example.com on forum"_s}},
        {u"ann@"_s, {u"ann@example.com on forum"_s}},
        {u"émile"_s, {u"zed@example.com on blog"_s}},
        {u"nobody"_s, {}},
    };
    for (const auto& [recherche, listees] : cases) {
        SCOPED_TRACE(recherche.toStdString());
        ContactsEtat etat;
        etat.recherche = recherche;
        EXPECT_EQ(contactsListees(annuaire, contactsEn(annuaire, etat)), listees);
    }
}

TEST(ContactsContent, SourcesAreDistinctSortedAndFilter)
{
    const AnnuaireContacts annuaire({contactsPersonne(u"a@x.fr"_s, u"s1"_s, u"member"_s, false, u"wordpress"_s),
                                     contactsPersonne(u"b@x.fr"_s, u"s1"_s, u"member"_s, false, u"helpdesk"_s),
                                     contactsPersonne(u"c@x.fr"_s, u"s1"_s, u"member"_s, false, u"Newsletter"_s),
                                     contactsPersonne(u"d@x.fr"_s, u"s1"_s, u"member"_s, false, u"helpdesk"_s)});
    ContactsEtat etat;
    ContactsContent content = contactsEn(annuaire, etat);
    // Sources are distinct and sorted by plain string order, so upper-case "Newsletter" comes
    // before the lower-case names.
    EXPECT_EQ(content.sources, QStringList({u"Newsletter"_s, u"helpdesk"_s, u"wordpress"_s}));
    EXPECT_EQ(content.toutesSources, u"All sources"_s);
    EXPECT_EQ(content.sourceChoisie, 0);

    etat.filtreSource = u"helpdesk"_s;
    content = contactsEn(annuaire, etat);
    // The menu index counts "All sources" as 0, so "helpdesk", second among the sources, is 2.
    EXPECT_EQ(content.sourceChoisie, 2);
    EXPECT_EQ(contactsListees(annuaire, content), QStringList({u"b@x.fr on s1"_s, u"d@x.fr on s1"_s}));
}

TEST(ContactsContent, ASourceTheReloadedDirectoryLacksGivesAnEmptyListNotTheEmptyBlock)
{
    // A source missing from the directory gives index -1 and an empty list. vide stays false
    // because the directory itself has entries.
    const AnnuaireContacts annuaire({contactsPersonne(u"a@x.fr"_s, u"s1"_s)});
    ContactsEtat etat;
    etat.filtreSource = u"gone"_s;
    const ContactsContent content = contactsEn(annuaire, etat);
    EXPECT_TRUE(content.visibles.isEmpty());
    EXPECT_FALSE(content.vide);
    EXPECT_EQ(content.sourceChoisie, -1);
    EXPECT_EQ(content.comptes, u"0 accounts · 0 people"_s);
}

TEST(ContactsContent, SpinnerEmptyBlockAndReloadFollowTheLoad)
{
    const AnnuaireContacts vide;
    const AnnuaireContacts plein({contactsPersonne(u"a@x.fr"_s, u"s1"_s)});
    struct Case
    {
        const char* nom;
        const AnnuaireContacts* annuaire;
        bool chargement;
        std::optional<QString> erreur;
        bool spinner;
        bool blocVide;
        bool recharger;
    };
    // From the rows: the spinner shows only while a first load runs on an empty directory. The
    // empty block shows only when nothing is loaded, nothing is running and there is no error.
    // Reload is enabled whenever no load is running, and the error passes through unchanged.
    const Case cases[] = {
        {"first load running", &vide, true, std::nullopt, true, false, false},
        {"nothing loaded, nothing running", &vide, false, std::nullopt, false, true, true},
        {"the load failed", &vide, false, u"HTTP 500"_s, false, false, true},
        {"a reload running", &plein, true, std::nullopt, false, false, false},
        {"loaded", &plein, false, std::nullopt, false, false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.nom);
        ContactsEtat etat;
        etat.chargement = c.chargement;
        etat.erreur = c.erreur;
        const ContactsContent content = contactsEn(*c.annuaire, etat);
        EXPECT_EQ(content.spinner, c.spinner);
        EXPECT_EQ(content.vide, c.blocVide);
        EXPECT_EQ(content.rechargerActif, c.recharger);
        EXPECT_EQ(content.erreur, c.erreur);
    }
    EXPECT_EQ(contactsEn(vide, {}).texteVide,
              u"No contact yet. Nobody has registered on a site, and the newsletter is empty."_s);
}

TEST(ContactsContent, TitleNamesTheFilteredSite)
{
    // A filtered site is appended after a dash as given. Only the word before it changes with the
    // language.
    const std::tuple<std::optional<QString>, Language, QString> cases[] = {
        {std::nullopt, Language::fr, u"Contacts"_s},
        {u"s1"_s, Language::en, u"Contacts — s1"_s},
        {u"s1"_s, Language::fr, u"Contacts — s1"_s},
        {u"boutique.fr"_s, Language::es, u"Contactos — boutique.fr"_s},
        {std::nullopt, Language::de, u"Kontakte"_s},
    };
    for (const auto& [site, language, titre] : cases) {
        SCOPED_TRACE(titre.toStdString());
        ContactsEtat etat;
        etat.siteFiltre = site;
        EXPECT_EQ(contactsContent({}, etat, true, language).titre, titre);
    }
}

TEST(ContactRow, ShowsTheLoginWhenTheNameIsEmptyAndDisablesTheBoxOfAnAddressInFlight)
{
    // With the name cleared, the first line falls back to the login. The service word, copy help
    // and status colour follow the language and status given.
    Personne sansNom = contactsPersonne(u"Jo@Example.com"_s, u"s1"_s, u"administrator"_s, true);
    sansNom.nom.clear();
    const ContactRow libre = contactRow(sansNom, {}, Language::de);
    EXPECT_EQ(libre.premiereLigne, u"login-Jo@Example.com"_s);
    EXPECT_TRUE(libre.caseActive);
    EXPECT_EQ(libre.motService, u"Dienst"_s);
    EXPECT_EQ(libre.aideCopie, u"Kopieren"_s);
    EXPECT_EQ(libre.teinte, Theme::down()); // an administrator's colour

    // The in-flight address is lower-case while the row's is mixed case, yet the box is disabled,
    // so the comparison ignores case.
    const ContactRow enVol = contactRow(sansNom, {u"jo@example.com"_s}, Language::en);
    EXPECT_FALSE(enVol.caseActive);
    EXPECT_EQ(contactRow(contactsPersonne(u"a@x.fr"_s, u"s1"_s), {}, Language::en).premiereLigne, u"Nom a@x.fr"_s);
}

TEST(AnnuaireContacts, ASubscriptionChangeReachesEveryEntryOfTheAddress)
{
    AnnuaireContacts annuaire({contactsPersonne(u"Same@example.com"_s, u"s1"_s),
                               contactsPersonne(u"other@example.com"_s, u"s1"_s),
                               contactsPersonne(u"same@example.com"_s, u"s2"_s)});
    // setAbonne finds the address without case and marks every entry that has it, leaving other
    // addresses unchanged.
    annuaire.setAbonne(u"same@example.com"_s, true);
    EXPECT_TRUE(annuaire.gens()[0].abonne);
    EXPECT_FALSE(annuaire.gens()[1].abonne);
    EXPECT_TRUE(annuaire.gens()[2].abonne);
}
