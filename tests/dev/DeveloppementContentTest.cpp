/*
 * Tests the pure functions behind the development page: grouping domains under hosting providers,
 * the progress gauge's counts and fraction, filtering sites by domain name, and the section texts.
 * The helpers insert records into an in-memory store and flatten each group into a "host: d1, d2"
 * line, so every case compares plain string lists. Providers get their list position as order, so
 * the expected group order follows the order of the specs.
 */
#include "dev/ecrans/DeveloppementContent.h"

#include "dev/DevDomaine.h"
#include "dev/DevSite.h"
#include "fakes/MemoryStore.h"
#include "hosting/domains/DomaineGere.h"
#include "hosting/providers/Fournisseur.h"
#include "platform/store/ModelContext.h"
#include "platform/store/Store.h"

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace
{
struct ProviderSpec
{
    QString nom;
    bool hebergeur;
};

struct DomainSpec
{
    QString nom;
    QString hebergeur;
    qint64 ordre = 0;
};

// One group as "host: d1, d2" ("-" for the group without host).
QStringList lireGroupes(const QList<GroupeDomaines>& groupes)
{
    QStringList lignes;
    for (const GroupeDomaines& groupe : groupes) {
        QStringList noms;
        for (const DevDomaine* fiche : groupe.fiches) {
            noms.append(fiche->nom);
        }
        // A group with no host prints as "-"; names inside a group keep the order the grouping
        // function returned.
        lignes.append((groupe.hebergeur ? groupe.hebergeur->nom : u"-"_s) + u": "_s + noms.join(u", "_s));
    }
    return lignes;
}

// Builds providers and domains in a fresh store and returns the flattened groups; the store lives
// only for this call, but the strings are copied out before it goes.
QStringList grouper(const QList<ProviderSpec>& fournisseurs, const QList<DomainSpec>& domaines)
{
    auto base = fakes::openMemoryStore();
    store::ModelContext& context = base->mainContext();
    QList<Fournisseur*> liste;
    // Each provider takes the next order (0, 1, 2…), so the provider order in the result matches
    // the spec list.
    qint64 ordre = 0;
    for (const ProviderSpec& spec : fournisseurs) {
        liste.append(context.insert(
            std::make_unique<Fournisseur>(spec.nom, QString(), ordre++, QString(), QString(), spec.hebergeur, false)));
    }
    QList<DevDomaine*> fiches;
    for (const DomainSpec& spec : domaines) {
        auto* fiche = context.insert(std::make_unique<DevDomaine>(spec.nom, QString(), spec.ordre));
        // The host is set on the inserted record by name only; a provider is never linked
        // directly.
        fiche->hebergeurNom = spec.hebergeur;
        fiches.append(fiche);
    }
    // The third argument is empty, so no managed domain supplies a host and only hebergeurNom
    // decides.
    return lireGroupes(developpement::groupes(fiches, liste, {}));
}
} // namespace

TEST(DeveloppementGroupes, DomainsGoToTheirHostInProviderOrderTheRestLast)
{
    struct Case
    {
        const char* name;
        QList<ProviderSpec> fournisseurs;
        QList<DomainSpec> domaines;
        QStringList expected;
    };
    // First case: d3 names A, which is not flagged as a host, and lands with d4 in the last group.
    // The second provider is not flagged either but still gets d2, ahead of B because its order is
    // 1 against 2.
    const QList<Case> cases = {
        {"hosts in provider order, the rest last",
         {{u"A"_s, false}, {u"O2Switch"_s, false}, {u"B"_s, true}},
         {{u"d1"_s, u"B"_s}, {u"d2"_s, u"O2Switch"_s}, {u"d3"_s, u"A"_s}, {u"d4"_s, QString()}},
         {u"O2Switch: d2"_s, u"B: d1"_s, u"-: d3, d4"_s}},
        {"two hosts of one name: the first takes the domains",
         {{u"H"_s, true}, {u"H"_s, true}},
         {{u"d1"_s, u"H"_s}},
         {u"H: d1"_s}},
        {"a host name differing in case takes nothing", {{u"Host"_s, true}}, {{u"d1"_s, u"host"_s}}, {u"-: d1"_s}},
        {"a host without domains makes no group",
         {{u"Vide"_s, true}, {u"B"_s, true}},
         {{u"d1"_s, u"B"_s}},
         {u"B: d1"_s}},
        {"no host: one group in ordre order",
         {{u"A"_s, false}},
         {{u"z"_s, QString(), 2}, {u"x"_s, u"A"_s, 0}, {u"y"_s, QString(), 1}},
         {u"-: x, y, z"_s}},
        {"no domain: no group", {{u"B"_s, true}}, {}, {}},
    };
    // SCOPED_TRACE tags any failure with the case name, since all cases share one test.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(grouper(c.fournisseurs, c.domaines), c.expected);
    }
}

// d1-less contrast with the case-sensitive table case: here the dev domain declares no host, and
// the managed domain "Example.COM" with host B supplies it to "example.com" despite the different
// case.
TEST(DeveloppementGroupes, AnUndeclaredHostComesFromTheManagedDomainOfTheSameName)
{
    auto base = fakes::openMemoryStore();
    store::ModelContext& context = base->mainContext();
    Fournisseur* hote =
        context.insert(std::make_unique<Fournisseur>(u"B"_s, QString(), 0, QString(), QString(), true, false));
    context.insert(std::make_unique<DomaineGere>(u"Example.COM"_s, std::nullopt, 0, u"B"_s));
    DevDomaine* fiche = context.insert(std::make_unique<DevDomaine>(u"example.com"_s, QString(), 0));
    EXPECT_EQ(lireGroupes(developpement::groupes({fiche}, {hote}, context.fetch<DomaineGere>())),
              QStringList{u"B: example.com"_s});
}

TEST(JaugeAvancement, CountsExactStatesAndFillsInProportion)
{
    struct Case
    {
        QList<qint64> etats;
        Language language;
        QString compte;
        QString enCours;
        qreal fraction;
    };
    // Only state 2 counts as done and only 1 as in progress. For {3, 2, -1}, only the 2 counts,
    // giving "1/3" and no in-progress text, while 3 and -1 still add to the total. An empty list
    // gives "0/0" and fraction 0.
    const QList<Case> cases = {
        {{2, 2, 1, 0}, Language::fr, u"2/4"_s, u"· 1 en cours"_s, 0.5},
        {{2, 2, 1, 0}, Language::de, u"2/4"_s, u"· 1 läuft"_s, 0.5},
        {{2, 2, 1, 0}, Language::en, u"2/4"_s, u"· 1 in progress"_s, 0.5},
        {{}, Language::fr, u"0/0"_s, QString(), 0.0},
        {{3, 2, -1}, Language::fr, u"1/3"_s, QString(), 1.0 / 3.0},
        {{1, 1, 1}, Language::es, u"0/3"_s, u"· 3 en curso"_s, 0.0},
    };
    for (const Case& c : cases) {
        // The sites are owned by this vector so the raw pointers handed to jauge stay valid; they
        // are never inserted in a store.
        std::vector<std::unique_ptr<DevSite>> sites;
        QList<DevSite*> liste;
        for (qint64 etat : c.etats) {
            sites.push_back(std::make_unique<DevSite>());
            sites.back()->etatRaw = etat;
            liste.append(sites.back().get());
        }
        const JaugeContent jauge = developpement::jauge(liste, c.language);
        EXPECT_EQ(jauge.compte, c.compte);
        EXPECT_EQ(jauge.enCoursTexte, c.enCours);
        EXPECT_DOUBLE_EQ(jauge.fraction, c.fraction);
        EXPECT_EQ(jauge.total, c.etats.size());
    }
}

TEST(JaugeAvancement, ACardCountsOnlyTheSitesFiledUnderItsExactName)
{
    DevSite a(u"a"_s, QString(), u"beta.fr"_s, EtatChantier::termine, QString(), 0);
    DevSite b(u"b"_s, QString(), u"Beta.fr"_s, EtatChantier::termine, QString(), 0);
    DevSite c(u"c"_s, QString(), u"beta.fr "_s, EtatChantier::termine, QString(), 0);
    // Only an exact match is kept: "Beta.fr" differs in case and "beta.fr " has a trailing space,
    // so both are left out.
    const QList<DevSite*> siens = developpement::sitesDuDomaine({&a, &b, &c}, u"beta.fr"_s);
    EXPECT_EQ(siens, QList<DevSite*>{&a});
}

TEST(DeveloppementTextes, TitleIsTheDomainOrTheSectionName)
{
    EXPECT_EQ(developpement::titre(std::nullopt, Language::fr), u"Développement"_s);
    EXPECT_EQ(developpement::titre(std::nullopt, Language::de), u"Entwicklung"_s);
    // A given domain name is returned as is, with any markup untouched, whatever the language.
    EXPECT_EQ(developpement::titre(u"<b>x</b>"_s, Language::en), u"<b>x</b>"_s);
    EXPECT_EQ(developpement::sansHebergeur(Language::es), u"Sin alojamiento"_s);
}
