/*
 * Checks how the development section files domains under hosting providers. Domain records,
 * managed domains, providers and sites are put in a SidebarSource, and chantiersParDomaine turns
 * them into one group of provider headings and domain rows. The small structs below hold only the
 * fields a case varies; Chantiers turns them into real records it owns and points the source at
 * them. Results are compared as sidebartext::arbre text, where "# " marks a heading, "> " a row
 * under a host heading, and [done/total] the site progress.
 */
#include "app/sidebar/sections/SidebarDevSections.h"

#include "SidebarNodeText.h"
#include "dev/DevDomaine.h"
#include "dev/DevSite.h"
#include "fakes/AppPrinters.h"
#include "fakes/QtPrinters.h"
#include "hosting/domains/DomaineGere.h"
#include "hosting/providers/Fournisseur.h"

#include <deque>
#include <gtest/gtest.h>
#include <vector>

using namespace Qt::StringLiterals;
using sidebarsections::chantiersParDomaine;

namespace
{
struct FicheHebergement
{
    QString nom;
    qint64 ordre = 0;
    QString hebergeurNom;
};

struct Chantier
{
    QString domaine;
    qint64 etatRaw = 0;
};

struct Gere
{
    QString nom;
    QString hebergeurNom;
};

struct Hebergeur
{
    QString nom;
    bool estHebergeur = true;
};

// The records of a development section, owned here; the source points at them.
class Chantiers
{
public:
    // Each input becomes a record in a deque, whose elements keep their addresses as more are
    // appended, so the pointers given to the source stay valid while the object lives. Sites all
    // carry the name site and start as aFaire until etatRaw overwrites the raw state. Providers
    // get ordre 0, 1, 2 in list order, the symbol server.rack and the colour read back as the
    // heading tint.
    Chantiers(const std::vector<FicheHebergement>& fiches,
              const std::vector<Chantier>& sites,
              const std::vector<Gere>& geres = {},
              const std::vector<Hebergeur>& fournisseurs = {})
    {
        for (const FicheHebergement& fiche : fiches) {
            DevDomaine& record = m_fiches.emplace_back(fiche.nom, QString(), fiche.ordre);
            record.hebergeurNom = fiche.hebergeurNom;
            m_source.fichesDomaines.append(&record);
        }
        for (const Chantier& site : sites) {
            DevSite& record =
                m_sites.emplace_back(u"site"_s, QString(), site.domaine, EtatChantier::aFaire, QString(), 0);
            record.etatRaw = site.etatRaw;
            m_source.chantiers.append(&record);
        }
        for (const Gere& gere : geres) {
            m_source.domainesGeres.append(&m_geres.emplace_back(gere.nom, std::nullopt, 0, gere.hebergeurNom));
        }
        qint64 ordre = 0;
        for (const Hebergeur& fournisseur : fournisseurs) {
            m_source.fournisseurs.append(&m_fournisseurs.emplace_back(fournisseur.nom,
                                                                      QString(),
                                                                      ordre++,
                                                                      u"server.rack"_s,
                                                                      u"112233"_s,
                                                                      fournisseur.estHebergeur,
                                                                      false));
        }
    }

    SidebarSource& source()
    {
        return m_source;
    }

private:
    std::deque<DevDomaine> m_fiches;
    std::deque<DevSite> m_sites;
    std::deque<DomaineGere> m_geres;
    std::deque<Fournisseur> m_fournisseurs;
    SidebarSource m_source;
};
} // namespace

// Headings follow the providers' order, not the records' order, and a provider with no domain gets
// no heading. Unhosted domains go last under the no-host heading. That heading appears only when
// some domain is hosted; the orphan case shows plain rows with no heading at all.
TEST(SidebarDevSections, DomainsGoUnderTheProviderThatHostsThem)
{
    struct Case
    {
        const char* name;
        std::vector<FicheHebergement> fiches;
        std::vector<Chantier> sites;
        std::vector<Gere> geres;
        std::vector<Hebergeur> fournisseurs;
        QStringList expected;
    };
    // A declared host must match a provider name exactly, case included. A provider not flagged as
    // a host, such as Stripe, leaves the domain unhosted even when a managed domain names another
    // host. An undeclared host comes from the managed domain of the same name, compared without
    // case, else from the first provider flagged as a host. O2Switch counts as a host without the
    // flag.
    const Case cases[] = {
        {"nothing at all: the label alone", {}, {}, {}, {{u"OVH"_s}}, {u"Développement {devOuvert}"_s}},
        {"declared hosts, by the providers' order, then the unhosted group last",
         {{u"b.fr"_s, 0, u"Infomaniak"_s}, {u"a.fr"_s, 1, u"OVH"_s}, {u"c.fr"_s, 2, QString()}},
         {},
         {},
         {{u"OVH"_s}, {u"Infomaniak"_s}, {u"Gandi"_s}},
         {u"Développement {devOuvert}"_s,
          u"  # OVH"_s,
          u"  > a.fr [0/0]"_s,
          u"  # Infomaniak"_s,
          u"  > b.fr [0/0]"_s,
          u"  # Sans hébergeur"_s,
          u"  c.fr [0/0]"_s}},
        {"the managed domain of the same name, compared without case, gives the host",
         {{u"a.fr"_s, 0, QString()}},
         {{u"Blog.FR"_s}},
         {{u"A.fr"_s, u"Gandi"_s}, {u"blog.fr"_s, u"OVH"_s}},
         {{u"OVH"_s}, {u"Gandi"_s}},
         {u"Développement {devOuvert}"_s, u"  # OVH"_s, u"  > Blog.FR [0/1]"_s, u"  # Gandi"_s, u"  > a.fr [0/0]"_s}},
        {"a managed domain without a host goes to the first host provider",
         {{u"a.fr"_s, 0, QString()}},
         {},
         {{u"a.fr"_s, QString()}},
         {{u"Stripe"_s, false}, {u"OVH"_s}, {u"Gandi"_s}},
         {u"Développement {devOuvert}"_s, u"  # OVH"_s, u"  > a.fr [0/0]"_s}},
        {"a declared host that is no host provider leaves the domain without a host",
         {{u"a.fr"_s, 0, u"Stripe"_s}, {u"b.fr"_s, 1, u"OVH"_s}},
         {},
         {{u"a.fr"_s, u"OVH"_s}},
         {{u"Stripe"_s, false}, {u"OVH"_s}},
         {u"Développement {devOuvert}"_s,
          u"  # OVH"_s,
          u"  > b.fr [0/0]"_s,
          u"  # Sans hébergeur"_s,
          u"  a.fr [0/0]"_s}},
        {"o2switch is a host in any case even without the flag",
         {{u"a.fr"_s, 0, u"O2Switch"_s}},
         {},
         {},
         {{u"O2Switch"_s, false}},
         {u"Développement {devOuvert}"_s, u"  # O2Switch"_s, u"  > a.fr [0/0]"_s}},
        {"a declared host differing by case matches no provider",
         {{u"a.fr"_s, 0, u"ovh"_s}, {u"b.fr"_s, 1, u"OVH"_s}},
         {},
         {},
         {{u"OVH"_s}},
         {u"Développement {devOuvert}"_s,
          u"  # OVH"_s,
          u"  > b.fr [0/0]"_s,
          u"  # Sans hébergeur"_s,
          u"  a.fr [0/0]"_s}},
        {"orphan domains of sites follow the declared ones in text order, without a host",
         {{u"z.fr"_s, 5, QString()}, {u"m.fr"_s, 5, QString()}, {u"a.fr"_s, 9, QString()}},
         {{u"y.fr"_s}, {u"B.fr"_s}, {u"y.fr"_s, 2}, {u"a.fr"_s}},
         {},
         {{u"OVH"_s}},
         {u"Développement {devOuvert}"_s,
          u"  z.fr [0/0]"_s,
          u"  m.fr [0/0]"_s,
          u"  a.fr [0/1]"_s,
          u"  B.fr [0/1]"_s,
          u"  y.fr [1/2]"_s}},
        {"a site whose domain differs by case from its record gets a row of its own",
         {{u"a.fr"_s, 0, QString()}},
         {{u"A.fr"_s, 2}, {u"a.fr"_s, 2}},
         {},
         {},
         {u"Développement {devOuvert}"_s, u"  a.fr [1/1]"_s, u"  A.fr [1/1]"_s}},
    };
    // Site domains with no record follow the records, in code point order, so B.fr precedes y.fr.
    // In the orphan case z.fr and m.fr share ordre 5 and keep their given order, and y.fr has two
    // sites, one with raw state 2, hence [1/2]. A site's own spelling names its row, as Blog.FR
    // does under OVH.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Chantiers chantiers(c.fiches, c.sites, c.geres, c.fournisseurs);
        EXPECT_EQ(sidebartext::arbre(chantiersParDomaine(chantiers.source())), c.expected);
    }
}

TEST(SidebarDevSections, ProgressTurnsOkOnlyWhenEverySiteIsFinished)
{
    struct Case
    {
        std::vector<qint64> etats;
        QString progress;
        QString colour;
    };
    // Among the values tried only raw state 2 counts as finished, so {0, 5, -2} gives 0/3. The
    // counter turns ok only when there is at least one site and all are finished, so 0/0 stays
    // secondaryText.
    const Case cases[] = {
        {{}, u"0/0"_s, u"secondaryText"_s},
        {{2, 2, 2}, u"3/3"_s, u"ok"_s},
        {{2, 2, 1}, u"2/3"_s, u"secondaryText"_s},
        {{0, 5, -2}, u"0/3"_s, u"secondaryText"_s},
        {{2}, u"1/1"_s, u"ok"_s},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.progress.toStdString());
        std::vector<Chantier> sites;
        for (qint64 etat : c.etats) {
            sites.push_back({u"a.fr"_s, etat});
        }
        sites.push_back({u"autre.fr"_s, 2}); // another domain's sites never count
        Chantiers chantiers({{u"a.fr"_s, 0, QString()}}, sites);
        const SidebarNode ligne = sidebarsections::ligneChantier(chantiers.source(), u"a.fr"_s);
        EXPECT_EQ(ligne.row.trailing.style, SidebarTrailing::Style::counter);
        EXPECT_EQ(ligne.row.trailing.text, c.progress);
        EXPECT_EQ(sidebartext::teinte(ligne.row.trailing.colour), c.colour);
        EXPECT_EQ(ligne.row.symbol, u"globe"_s);
        // The row's icon is ok when finished and sky otherwise, while the unfinished counter is
        // secondaryText.
        EXPECT_EQ(sidebartext::teinte(ligne.row.tint), c.colour == u"ok"_s ? u"ok"_s : u"sky"_s);
        EXPECT_EQ(ligne.row.tag, SidebarItem::devDomaine(u"a.fr"_s));
    }
}

TEST(SidebarDevSections, RowsSelectTheirDomainAndHeadingsShowTheProvider)
{
    // a.fr is hosted by OVH and b.fr has no host. That gives a heading, a hosted row, the no-host
    // heading and an unhosted row: four flat children.
    Chantiers chantiers({{u"a.fr"_s, 0, u"OVH"_s}, {u"b.fr"_s, 1, QString()}}, {}, {}, {{u"OVH"_s}});
    const QList<SidebarNode> nodes = chantiersParDomaine(chantiers.source());
    ASSERT_EQ(nodes.size(), 1);
    const SidebarNode& groupe = nodes.front();
    EXPECT_EQ(groupe.row.tag, SidebarItem::developpement());
    EXPECT_EQ(groupe.row.symbol, u"hammer.fill"_s);
    EXPECT_EQ(sidebartext::teinte(groupe.row.tint), u"amber"_s);
    ASSERT_EQ(groupe.children.size(), 4);

    const SidebarRow& ovh = groupe.children[0].row;
    EXPECT_TRUE(ovh.heading);
    EXPECT_EQ(ovh.symbol, u"server.rack"_s);
    // The heading takes its provider's symbol and colour, here the server.rack and 112233 that
    // Chantiers gives every provider.
    EXPECT_EQ(sidebartext::teinte(ovh.tint), u"112233"_s);
    // Rows under a host heading are indented by 10, while rows in the no-host group stay at 0.
    EXPECT_EQ(groupe.children[1].row.indent, 10);
    EXPECT_EQ(groupe.children[1].row.tag, SidebarItem::devDomaine(u"a.fr"_s));
    EXPECT_TRUE(groupe.children[2].row.heading);
    EXPECT_EQ(groupe.children[3].row.indent, 0);
    EXPECT_EQ(groupe.children[3].row.tag, SidebarItem::devDomaine(u"b.fr"_s));
    // Headings are plain rows inside the group, never groups of their own.
    for (const SidebarNode& child : groupe.children) {
        EXPECT_FALSE(child.isGroup());
    }
}

TEST(SidebarDevSections, TextsFollowTheInterfaceLanguage)
{
    // The section title and the no-host heading are translated; provider names and domains are
    // not.
    const std::pair<Language, QStringList> cases[] = {
        {Language::en,
         {u"Development {devOuvert}"_s, u"  # OVH"_s, u"  > a.fr [0/0]"_s, u"  # No host"_s, u"  b.fr [0/0]"_s}},
        {Language::es,
         {u"Desarrollo {devOuvert}"_s, u"  # OVH"_s, u"  > a.fr [0/0]"_s, u"  # Sin alojamiento"_s, u"  b.fr [0/0]"_s}},
        {Language::de,
         {u"Entwicklung {devOuvert}"_s, u"  # OVH"_s, u"  > a.fr [0/0]"_s, u"  # Ohne Hoster"_s, u"  b.fr [0/0]"_s}},
    };
    for (const auto& [language, expected] : cases) {
        SCOPED_TRACE(language::rawValue(language).toStdString());
        Chantiers chantiers({{u"a.fr"_s, 0, u"OVH"_s}, {u"b.fr"_s, 1, QString()}}, {}, {}, {{u"OVH"_s}});
        chantiers.source().language = language;
        EXPECT_EQ(sidebartext::arbre(chantiersParDomaine(chantiers.source())), expected);
    }
}
