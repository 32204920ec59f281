// The incidents, deadlines and console cards drawn together, in both appearances; with
// VARNETHOLM_SCREENSHOTS set, the pictures are saved there for a person to look at.
#include "console/Console.h"
#include "dashboard/CarteRepliable.h"
#include "dashboard/cards/CarteEcheances.h"
#include "dashboard/cards/CarteIncidents.h"
#include "dashboard/cards/VueRapideConsole.h"
#include "fakes/FakeOwnerAuthenticator.h"
#include "fakes/MemoryStore.h"
#include "fakes/WidgetImage.h"
#include "hosting/domains/DomaineGere.h"
#include "hosting/providers/Fournisseur.h"
#include "model/AppSettings.h"
#include "model/sites/Site.h"
#include "model/sites/SiteGroup.h"
#include "platform/async/VirtualClock.h"
#include "platform/defaults/UserDefaults.h"
#include "platform/store/ModelContext.h"
#include "platform/store/Store.h"
#include "platform/ui/theme/Theme.h"
#include "platform/ui/theme/WindowAppearance.h"
#include "vault/VaultSession.h"

#include <QApplication>
#include <QCoreApplication>
#include <QDir>
#include <QPainter>
#include <QTemporaryDir>
#include <QVBoxLayout>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace
{
// The page's backdrop behind the cards.
class CardsLookBackdrop : public QWidget
{
protected:
    // Fills with the night colour resolved for this widget, so the cards are measured against a
    // known backdrop.
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.fillRect(rect(), Theme::night().resolved(this));
    }
};
} // namespace

TEST(DashboardCardsLookTest, CardsDrawTheirRowsInBothAppearances)
{
    QTemporaryDir folder;
    UserDefaults defaults{folder.filePath(u"d.plist"_s)};
    AppSettings settings{defaults};
    settings.setLanguageChoice(u"fr"_s);
    settings.setBackupDir(u"/sauvegardes"_s);
    settings.setBackupFrequencyDays(7);
    // The last backup was 12 days ago against a 7-day frequency, so the backup is overdue when the
    // incidents card is drawn.
    settings.setLastBackupAt(double(QDateTime::currentSecsSinceEpoch() - 12 * 86400));
    // One fold state read from the same defaults is shared by all three cards.
    CartesRepliees etat{defaults};
    std::unique_ptr<store::Store> store = fakes::openMemoryStore();
    store::ModelContext& context = store->mainContext();
    SiteGroup* clients = context.insert(std::make_unique<SiteGroup>(u"Clients"_s, 0, u"e37bd4"_s));
    // Each site's URL is built from its name; a down site answers 503, the others 200, all in 2400
    // ms.
    auto site = [&context](const QString& name, SiteStatus status, SiteGroup* group) {
        Site* site = context.insert(std::make_unique<Site>(name,
                                                           u"https://%1.example/"_s.arg(name),
                                                           QString(),
                                                           QString(),
                                                           QString(),
                                                           0,
                                                           200,
                                                           group));
        site->lastStatusRaw = qint64(status);
        site->lastCode = status == SiteStatus::down ? 503 : 200;
        site->lastResponseMs = 2400;
        return site;
    };
    Site* boutique = site(u"Boutique"_s, SiteStatus::down, clients);
    Site* blog = site(u"Blog"_s, SiteStatus::warn, nullptr);
    Site* forum = site(u"Forum"_s, SiteStatus::ok, nullptr);
    forum->contentError = u"Aucun message depuis 30 jours"_s;

    FakeOwnerAuthenticator owner;
    VirtualClock clock;
    // The vault session gets the fake owner check, the virtual clock, a function that always
    // returns 0 and French as its language.
    VaultSession session{{&owner,
                          &clock,
                          [] { return qint64(0); },
                          [] {
                              return Language::fr;
                          }}};
    Console console;

    CardsLookBackdrop page;
    auto* column = new QVBoxLayout(&page);
    column->setContentsMargins(20, 20, 20, 20);
    column->setSpacing(16);
    // The console view is fed ready-made content through afficher, so the Console object itself
    // stays unconfigured.
    auto* vue = new VueRapideConsole(console, Language::fr, {}, &etat);
    column->addWidget(vue);
    EvenementHelpdesk nouvelle;
    nouvelle.id = 1;
    nouvelle.evenement = u"conversation.created"_s;
    nouvelle.instance = u"support"_s;
    nouvelle.numero = 1284;
    nouvelle.sujet = u"Commande introuvable"_s;
    nouvelle.origine = u"boutique.example"_s;
    // The reply starts as a copy of the new conversation, then loses its number, origin and
    // subject, so a row with missing fields is drawn too.
    EvenementHelpdesk reponse = nouvelle;
    reponse.id = 2;
    reponse.evenement = u"customer.replied"_s;
    reponse.numero.reset();
    reponse.origine = QString();
    reponse.sujet.reset();
    vue->afficher(vueRapideConsoleContent({.configuree = true,
                                           .resumeCharge = true,
                                           .ticketsOuverts = 3,
                                           .ticketsTotal = 41,
                                           .commandesTotal = 128,
                                           .chiffreAffaires = 1234.56,
                                           .evenementsNonVus = 2,
                                           .evenementsCache = {nouvelle, reponse},
                                           .affiliations = 4}));
    auto* incidents = new CarteIncidents({context, settings, {}, {}, {&session, {}, {}}, &etat});
    column->addWidget(incidents);
    // The down and warning sites go in the first list, the forum with a content error in the
    // second.
    incidents->afficher({boutique, blog}, {forum});
    // Deadlines are relative to today so the picture never ages: a domain ending in 20 days, one
    // expired 2 days ago and a host ending in 120 days with auto-renewal.
    DomaineGere domaine(u"varnetholm.fr"_s, QDate::currentDate().addDays(20).startOfDay(), 0, u"o2switch"_s);
    DomaineGere ancien(u"ancien.fr"_s, QDate::currentDate().addDays(-2).startOfDay(), 0, u"o2switch"_s);
    Fournisseur hebergeur(u"o2switch"_s, QString(), 0, QString(), QString(), true, true);
    hebergeur.dateFin = QDate::currentDate().addDays(120).startOfDay();
    hebergeur.renouvelleAuto = true;
    auto* echeances = new CarteEcheances(Language::fr, {}, &etat);
    column->addWidget(echeances);
    echeances->afficher(
        echeancesContent({&domaine, &ancien}, {&hebergeur}, {}, QDateTime::currentDateTime(), Language::fr));
    column->addStretch(1); // as on the page: each card takes its own height
    page.resize(760, 1000);
    page.show();
    QCoreApplication::processEvents();

    const QString shots = qEnvironmentVariable("VARNETHOLM_SCREENSHOTS");
    for (const Appearance appearance : {Appearance::light, Appearance::dark}) {
        // Each appearance swaps the whole page palette, with the sky colour as accent.
        page.setPalette(windowappearance::palette(appearance, QApplication::palette(), Theme::sky()));
        QCoreApplication::processEvents(); // the new palette reaches every follower, the layouts settle
        const QImage image = fakes::paintedImage(page);
        // The cards' panels, the amber button and the red of the expired badge and the site down are drawn.
        EXPECT_GT(fakes::pixelsNear(image, Theme::panel().resolved(appearance)), 100000);
        // Amber and down colours are matched within a tolerance of 8, and their pixel counts are
        // far smaller than the panels'.
        EXPECT_GT(fakes::pixelsNear(image, Theme::amber().resolved(appearance), 8), 100);
        EXPECT_GT(fakes::pixelsNear(image, Theme::down().resolved(appearance), 8), 20);
        if (!shots.isEmpty()) {
            QDir().mkpath(shots);
            // The file name carries the appearance's integer value, so the light and dark pictures
            // never overwrite each other.
            image.save(QDir(shots).filePath(u"dashboard-cards-%1.png"_s.arg(int(appearance))));
        }
    }
}
