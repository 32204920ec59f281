/*
 * Tests the development page widget: the overview's group headers and domain cards, redrawing when
 * records are saved or the language changes, how a card click goes through the router to a domain
 * page, how the gauge bar is painted, and the notes block. The fixture keeps an in-memory store,
 * opens the view with a callback that records the domains it is asked to open, and reads back the
 * visible text of widgets found by object name.
 */
#include "dev/ecrans/DeveloppementView.h"

#include "app/AppServices.h"
#include "app/navigation/Router.h"
#include "app/navigation/pages/DestinationPage.h"
#include "app/startup/NoMonitor.h"
#include "dev/DevDomaine.h"
#include "dev/DevSite.h"
#include "dev/ecrans/BlocNotes.h"
#include "dev/ecrans/JaugeAvancement.h"
#include "fakes/MemoryStore.h"
#include "fakes/WidgetImage.h"
#include "hosting/providers/Fournisseur.h"
#include "model/AppSettings.h"
#include "platform/store/ModelContext.h"
#include "platform/store/Store.h"
#include "platform/ui/theme/Theme.h"
#include "platform/ui/theme/Themed.h"
#include "platform/ui/typography/TitreDePage.h"
#include "platform/ui/typography/TitrePastille.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDir>
#include <QLabel>
#include <QPlainTextEdit>
#include <QSignalSpy>
#include <QTest>
#include <QVBoxLayout>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace
{
class DeveloppementViewTest : public testing::Test
{
protected:
    void SetUp() override
    {
        AppSettings::shared().setLanguageChoice(u"fr"_s);
    }

    // Every helper writes into the main context of the fixture's own store.
    store::ModelContext& context()
    {
        return m_store->mainContext();
    }
    void fournisseur(const QString& nom, bool hebergeur, qint64 ordre)
    {
        context().insert(std::make_unique<Fournisseur>(nom, QString(), ordre, QString(), QString(), hebergeur, false));
    }
    void domaine(const QString& nom, const QString& hebergeur, qint64 ordre)
    {
        // The host name is set on the record after it is inserted into the context.
        context().insert(std::make_unique<DevDomaine>(nom, QString(), ordre))->hebergeurNom = hebergeur;
    }
    void site(const QString& domaine, EtatChantier etat)
    {
        context().insert(std::make_unique<DevSite>(u"s"_s, QString(), domaine, etat, QString(), 0));
    }
    // Three groups: O2Switch [d2], B [d1], then no host [d3, d4].
    void troisGroupes()
    {
        fournisseur(u"A"_s, false, 0);
        fournisseur(u"O2Switch"_s, false, 1);
        fournisseur(u"B"_s, true, 2);
        domaine(u"d1.fr"_s, u"B"_s, 0);
        domaine(u"d2.fr"_s, u"O2Switch"_s, 1);
        domaine(u"d3.fr"_s, u"A"_s, 2);
        domaine(u"d4.fr"_s, QString(), 3);
        site(u"d1.fr"_s, EtatChantier::termine);
        site(u"d1.fr"_s, EtatChantier::enCours);
        site(u"d1.fr"_s, EtatChantier::aFaire);
        site(u"D1.fr"_s, EtatChantier::termine);
        site(u"d2.fr"_s, EtatChantier::termine);
        ASSERT_TRUE(context().save().ok());
    }
    // Replacing m_view destroys any view opened before.
    DeveloppementView& ouvrir(std::optional<QString> nom = std::nullopt)
    {
        m_view =
            std::make_unique<DeveloppementView>(std::move(nom),
                                                DeveloppementView::Services{context(), [this](const QString& domaine) {
                                                                                // Collects each domain name that the view passes to
                                                                                // its open callback.
                                                                                m_ouverts.append(domaine);
                                                                            }});
        m_view->resize(900, 700);
        m_view->show();
        return *m_view;
    }
    // For each visible widget with the given object name, a label gives its own text; any other
    // widget gives the non-empty texts of its labels joined by spaces, as in "d1.fr 1/3 · 1 en
    // cours". Hidden widgets are skipped, so a card with nothing in progress reads only "d2.fr
    // 1/1".
    QStringList textes(const char* name) const
    {
        QStringList lus;
        for (const QWidget* widget : m_view->findChildren<QWidget*>(QString::fromLatin1(name))) {
            // Visibility is judged relative to the view, so widgets hidden inside a shown page
            // drop out.
            if (!widget->isVisibleTo(m_view.get())) {
                continue;
            }
            const auto* label = qobject_cast<const QLabel*>(widget);
            if (label) {
                lus.append(label->text());
            } else {
                QStringList dedans;
                for (const QLabel* each : widget->findChildren<QLabel*>()) {
                    if (!each->text().isEmpty()) {
                        dedans.append(each->text());
                    }
                }
                lus.append(dedans.join(u' '));
            }
        }
        return lus;
    }

    // Declared before m_view, so members are destroyed in reverse order and the view goes before
    // the store whose context it uses.
    std::unique_ptr<store::Store> m_store = fakes::openMemoryStore();
    std::unique_ptr<DeveloppementView> m_view;
    QStringList m_ouverts;
};
} // namespace

TEST_F(DeveloppementViewTest, OverviewShowsGroupHeadersThenCardsWithTheirGauges)
{
    troisGroupes();
    ouvrir();
    EXPECT_EQ(m_view->titre()->pastille()->texte(), u"Développement"_s);
    EXPECT_EQ(textes("enTeteGroupe"), (QStringList{u"O2Switch"_s, u"B"_s, u"Sans hébergeur"_s}));
    EXPECT_EQ(textes("carteDomaine"),
              (QStringList{u"d2.fr 1/1"_s, u"d1.fr 1/3 · 1 en cours"_s, u"d3.fr 0/0"_s, u"d4.fr 0/0"_s}));

    // Inside the clickable card the in-progress text keeps its amber.
    for (const QLabel* enCours : m_view->findChildren<QLabel*>(u"enCoursLabel"_s)) {
        // The colour is compared with the theme's amber resolved for the appearance around the
        // label, so the check holds in both light and dark.
        if (enCours->isVisibleTo(m_view.get())) {
            EXPECT_EQ(enCours->palette().color(enCours->foregroundRole()),
                      Theme::amber().resolved(themed::appearanceAround(*enCours)));
        }
    }

    // Screenshots in both appearances are written only when the screenshots environment variable
    // names a folder.
    const QString shots = qEnvironmentVariable("VARNETHOLM_SCREENSHOTS");
    if (!shots.isEmpty()) {
        QDir().mkpath(shots);
        QCoreApplication::processEvents(); // lays the scrolled column out
        fakes::paintedImage(*m_view, Appearance::light).save(QDir(shots).filePath(u"developpement-clair.png"_s));
        fakes::paintedImage(*m_view, Appearance::dark).save(QDir(shots).filePath(u"developpement-sombre.png"_s));
    }
}

TEST_F(DeveloppementViewTest, WithoutDomainsOnlyTheIntroductionAndWithoutHostsNoHeader)
{
    fournisseur(u"B"_s, true, 0);
    ouvrir();
    // Provider B exists but has no domain, so it makes no group and no header.
    EXPECT_EQ(textes("introductionLabel").size(), 1);
    EXPECT_TRUE(textes("enTeteGroupe").isEmpty());
    EXPECT_TRUE(textes("carteDomaine").isEmpty());

    // Records coming in redraw the page: one group without host has no header.
    domaine(u"b.fr"_s, QString(), 1);
    // Inserted after b.fr but with a lower order, so a.fr must come first on the cards.
    domaine(u"a.fr"_s, QString(), 0);
    ASSERT_TRUE(context().save().ok());
    QCoreApplication::processEvents(); // widgets added to a shown page show at the next turn of the loop
    EXPECT_TRUE(textes("enTeteGroupe").isEmpty());
    EXPECT_EQ(textes("carteDomaine"), (QStringList{u"a.fr 0/0"_s, u"b.fr 0/0"_s}));

    // The language change reaches the page through the event loop, hence the processEvents before
    // reading.
    AppSettings::shared().setLanguageChoice(u"en"_s);
    QCoreApplication::processEvents();
    EXPECT_EQ(m_view->titre()->pastille()->texte(), u"Development"_s);
    EXPECT_EQ(textes("introductionLabel"),
              QStringList{u"Progress of the work, domain by domain. Click a domain to see its sites."_s});
}

TEST_F(DeveloppementViewTest, ClickingACardPushesTheDomainWhichTheRouterOpens)
{
    troisGroupes();
    QList<SidebarItem> pousses;
    NoMonitor monitor;
    const AppServices services = appServices();
    // The third argument records every sidebar item the page pushes, standing in for the window's
    // navigation.
    const PageArguments arguments(context(), monitor, [&pousses](const SidebarItem& item) { pousses.append(item); });
    QWidget parent;
    // The layout gives the page real room, so the cards get a size that can be clicked.
    auto* layout = new QVBoxLayout(&parent); // as the window lays out its page: the cards get their room
    QWidget* page = destinationPage(Destination(Destination::DeveloppementView{}), services, arguments, &parent);
    ASSERT_NE(qobject_cast<DeveloppementView*>(page), nullptr);
    layout->addWidget(page);
    parent.resize(900, 700);
    parent.show();
    QAbstractButton* carte = nullptr;
    // The card's accessible name is the domain name, which is how d3.fr is told apart.
    for (QAbstractButton* each : page->findChildren<QAbstractButton*>(u"carteDomaine"_s)) {
        if (each->accessibleName() == u"d3.fr"_s) {
            carte = each;
        }
    }
    ASSERT_NE(carte, nullptr);
    QCoreApplication::processEvents(); // the column is laid out once the loop turns, as before any real click
    // Clicks the card's centre, so the press lands inside the button.
    QTest::mouseClick(carte, Qt::LeftButton, {}, QPoint(carte->width() / 2, carte->height() / 2));
    ASSERT_EQ(pousses, QList<SidebarItem>{SidebarItem::devDomaine(u"d3.fr"_s)});

    // The router turns the pushed item into a destination carrying the domain name; building that
    // destination must give a page titled with the domain and holding a gauge.
    const Destination destination = router::destination(pousses.first());
    EXPECT_EQ(destination, Destination(Destination::DeveloppementView{u"d3.fr"_s}));
    auto* domaine = qobject_cast<DeveloppementView*>(destinationPage(destination, services, arguments, &parent));
    ASSERT_NE(domaine, nullptr);
    EXPECT_EQ(domaine->titre()->pastille()->texte(), u"d3.fr"_s);
    EXPECT_NE(domaine->findChild<JaugeAvancement*>(), nullptr);
}

TEST_F(DeveloppementViewTest, GaugeBarIsFilledInProportionToItsLaidOutWidth)
{
    site(u"x"_s, EtatChantier::termine);
    site(u"x"_s, EtatChantier::termine);
    site(u"x"_s, EtatChantier::enCours);
    site(u"x"_s, EtatChantier::aFaire);
    // Two of the four sites are done, so the bar should be half filled.
    const QList<DevSite*> sites = context().fetch<DevSite>();
    for (const bool large : {false, true}) {
        // The large flag chooses a bar width of 260 instead of 140, both 6 high.
        JaugeAvancement jauge(sites, large);
        EXPECT_EQ(jauge.compte()->text(), u"2/4"_s);
        EXPECT_EQ(jauge.barre()->size(), QSize(large ? 260 : 140, 6));
        const QImage image = fakes::paintedImage(jauge, Appearance::light);
        const QImage barre = image.copy(QRect(jauge.barre()->pos(), jauge.barre()->size()));
        // Counts bar pixels within a tolerance of 16 of the theme's ok colour.
        const int pleins = fakes::pixelsNear(barre, Theme::ok().resolved(Appearance::light), 16);
        // For the narrow bar, 140 × 6 = 840 pixels, so half is 420 and the filled count must lie
        // in (336, 420]. The lower bound leaves room for edges drawn off-colour.
        const int moitie = barre.width() * barre.height() / 2;
        EXPECT_GT(pleins, moitie * 8 / 10);
        EXPECT_LE(pleins, moitie);
        // The right half is the track only.
        const QImage droite = barre.copy(QRect(barre.width() / 2 + 2, 0, barre.width() / 2 - 2, barre.height()));
        EXPECT_EQ(fakes::pixelsNear(droite, Theme::ok().resolved(Appearance::light), 16), 0);
    }
    // An empty gauge reads 0/0, hides its in-progress text and paints no fill.
    JaugeAvancement vide({}, false);
    EXPECT_EQ(vide.compte()->text(), u"0/0"_s);
    EXPECT_TRUE(vide.enCours()->isHidden());
    const QImage barre =
        fakes::paintedImage(vide, Appearance::light).copy(QRect(vide.barre()->pos(), vide.barre()->size()));
    EXPECT_EQ(fakes::pixelsNear(barre, Theme::ok().resolved(Appearance::light), 16), 0);
}

TEST(BlocNotes, PlaceholderOnlyForEmptyTextAndClicksReachTheEditor)
{
    QWidget fenetre;
    // The fourth argument is the height the editor's container must reach at least, checked below.
    auto* bloc = new BlocNotes(u"Notes"_s, u"Rien encore"_s, QString(), 110, &fenetre);
    fenetre.resize(400, 220);
    bloc->resize(400, 200);
    fenetre.show();
    // The window is made active so that the click can move keyboard focus into the editor.
    QApplication::setActiveWindow(&fenetre);
    QSignalSpy changes(bloc, &BlocNotes::texteModifie);
    EXPECT_TRUE(bloc->invite()->isVisible());
    EXPECT_GE(bloc->editeur()->parentWidget()->height(), 110);

    // Takes the centre of the placeholder; the widget under that point must be the editor's
    // viewport or one of its children, so a click there reaches the editor rather than the
    // placeholder.
    const QPoint surInvite = bloc->invite()->mapTo(&fenetre, bloc->invite()->rect().center());
    QWidget* sous = fenetre.childAt(surInvite);
    ASSERT_NE(sous, nullptr);
    EXPECT_TRUE(sous == bloc->editeur()->viewport() || bloc->editeur()->isAncestorOf(sous));
    QTest::mouseClick(sous, Qt::LeftButton, {}, sous->mapFrom(&fenetre, surInvite));
    EXPECT_TRUE(bloc->editeur()->hasFocus() || QApplication::focusWidget() == bloc->editeur());

    // A single space is enough to hide the placeholder, and it causes exactly one texteModifie
    // carrying the full text.
    QTest::keyClicks(bloc->editeur(), u" "_s);
    EXPECT_FALSE(bloc->invite()->isVisible()) << "a single space hides it";
    ASSERT_EQ(changes.count(), 1);
    EXPECT_EQ(changes.first().first().toString(), u" "_s);

    // Text set by the caller brings the placeholder back but emits no change.
    bloc->setTexte(QString());
    EXPECT_TRUE(bloc->invite()->isVisible());
    EXPECT_EQ(changes.count(), 1) << "a text set by the caller is no edit";
}
