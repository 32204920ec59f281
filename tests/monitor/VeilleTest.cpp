/*
 * Exercises Veille, which turns site statuses, certificate days, pending updates, content errors,
 * backup ages, mailbox errors and hosting-provider backups into notices sent to a recording
 * notification centre. Each test builds Site or Fournisseur objects owned by the fixture, calls
 * one of the examiner methods one or more times, and reads through posted() only the identifiers
 * sent since the previous read. The fixture's clock returns the member now, so every age is
 * measured against one fixed instant. Further tests round-trip the recorded statuses through
 * UserDefaults and check the permission flow against the centre's answers.
 */
#include "monitor/Veille.h"

#include "fakes/QtPrinters.h"
#include "hosting/providers/Fournisseur.h"
#include "model/AppSettings.h"
#include "model/Notifier.h"
#include "model/sites/Site.h"
#include "platform/async/Detach.h"
#include "platform/defaults/UserDefaults.h"
#include "platform/notify/RecordingNotificationCentre.h"
#include "platform/text/dates/Dates.h"

#include <gtest/gtest.h>
#include <memory>
#include <vector>

using namespace Qt::StringLiterals;

namespace
{
// Key under which the recorded per-host statuses live in UserDefaults; the round-trip tests write
// and read it directly.
const QString s_etatsKey = u"vrn.veille.etats"_s;

// Lets a test see through the flag whether a task has finished, so that a task started with
// async::detach can be checked before and after the centre releases its answers; the flag must
// outlive the task.
QCoro::Task<> noteEnd(QCoro::Task<> task, bool* done)
{
    co_await task;
    *done = true;
}

// The watcher with every permission granted, the recording centre and the French texts.
class VeilleTest : public testing::Test
{
protected:
    // The centre is installed before the permission request so that the recording centre answers
    // it, and French is chosen because every expected title and body below is French; waitFor
    // blocks until the request is answered.
    VeilleTest()
    {
        Notifier::setCentre(&centre);
        AppSettings::shared().setLanguageChoice(u"fr"_s);
        QCoro::waitFor(veille.demanderAutorisation());
    }
    ~VeilleTest() override
    {
        // Unhooks the member centre so that no later notice reaches it after the fixture is
        // destroyed.
        Notifier::setCentre(nullptr);
    }

    Site* site(const QString& name, const QString& host, SiteStatus status = SiteStatus::ok, qint64 certDays = -1)
    {
        sites.push_back(std::make_unique<
                        Site>(name, u"https://"_s + host + u"/"_s, QString(), QString(), QString(), 0, 200, nullptr));
        sites.back()->lastStatusRaw = qint64(status);
        sites.back()->lastCertDays = certDays;
        return sites.back().get();
    }

    // The identifiers posted since the last call.
    QStringList posted()
    {
        // m_seen counts identifiers already handed out; with 5 posted and m_seen at 3, mid returns
        // the last 2 and m_seen becomes 5.
        const QStringList all = centre.postedIdentifiers();
        const QStringList fresh = all.mid(m_seen);
        m_seen = all.size();
        return fresh;
    }

    RecordingNotificationCentre centre;
    // Fixed once per test; ages such as backup dates are set relative to it.
    QDateTime now = QDateTime::currentDateTimeUtc();
    // The clock captures this, so the watcher reads the member now at each call rather than a
    // copy.
    Veille veille{{[this] {
        return now;
    }}};
    // Owns every site made by site(); the watcher only receives raw pointers.
    std::vector<std::unique_ptr<Site>> sites;

private:
    qsizetype m_seen = 0;
};
} // namespace

TEST_F(VeilleTest, ACollectiveOutageIsNotifiedAtTheSecondExaminationWithAMajorityOfMoreThanTwo)
{
    // A collective notice is expected only when more than two sites fall and they exceed half of
    // the monitored ones: 3 of 5 and 4 of 7 qualify, 3 of 6 is exactly half and 2 of 2 is not more
    // than two.
    struct Case
    {
        int monitored;
        int falling;
        bool notice;
    };
    const Case cases[] = {{5, 3, true}, {6, 3, false}, {2, 2, false}, {7, 4, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.falling << " of " << c.monitored);
        // A new Veille reads recorded statuses back, so the host names embed the monitored count
        // to keep each case clear of hosts recorded by an earlier one.
        Veille fresh{{[this] {
            return now;
        }}};
        // This watcher skipped the fixture's permission request, so it is granted directly.
        fresh.setAutorisee(true);
        QList<Site*> list;
        for (int i = 0; i < c.monitored; ++i) {
            list.append(site(u"S%1"_s.arg(i), u"s%1-%2.example.org"_s.arg(i).arg(c.monitored)));
        }
        // A down site that is not monitored must add neither to the fallen count nor to the total
        // shown in the body.
        list.append(site(u"Off"_s, u"off.example.org"_s, SiteStatus::down));
        list.last()->isMonitored = false; // not counted
        // Records every site as ok, so the later fall is a change rather than a first sighting.
        fresh.examiner(list);
        for (int i = 0; i < c.falling; ++i) {
            list[i]->lastStatusRaw = qint64(SiteStatus::down);
        }
        // Discards earlier notices so the next read holds only this examination.
        posted();
        fresh.examiner(list); // first sight of the outage: candidates only
        EXPECT_EQ(posted(), QStringList());
        EXPECT_EQ(fresh.etatPrecedent().value(list[0]->host()), SiteStatus::ok);
        for (int i = 0; i < c.falling; ++i) {
            // Certificate days of 10 would give one certificate notice per fallen site, which
            // shows whether the certificate step ran in this examination.
            list[i]->lastCertDays = 10;
        }

        fresh.examiner(list);
        const QStringList second = posted();
        EXPECT_EQ(second.count(u"liaison"_s), c.notice ? 1 : 0);
        EXPECT_EQ(fresh.etatPrecedent().value(list[0]->host()), SiteStatus::down);
        // The certificate step runs only when no collective notice was posted.
        EXPECT_EQ(second.size(), c.notice ? 1 : c.falling);
        if (c.notice) {
            // The body carries the fallen and monitored counts, for example "3 sites sur 5" in the
            // first case.
            EXPECT_EQ(centre.posted().last().body,
                      u"%1 sites sur %2 sont tombés en même temps : c'est probablement votre connexion, pas vos "
                      "serveurs. Aucune alerte individuelle n'a été envoyée."_s.arg(c.falling)
                          .arg(c.monitored));
            // The sites stay down: the collective notice is not repeated, and the certificate
            // notices held back in the previous examination now go out.
            fresh.examiner(list);
            EXPECT_EQ(posted().size(), c.falling); // now the certificates, and no second collective notice
        }
    }
}

TEST_F(VeilleTest, ASiteFirstSeenDownIsRecordedWithoutCountingAndAShortOutageCountsNothing)
{
    QList<Site*> list;
    for (int i = 0; i < 4; ++i) {
        list.append(site(u"S%1"_s.arg(i), u"s%1.example.org"_s.arg(i), SiteStatus::down));
    }
    // Sites already down at first sight are recorded as down without counting as an outage; two
    // examinations leave the recorded state down.
    veille.examiner(list);
    veille.examiner(list);
    EXPECT_EQ(veille.etatPrecedent().value(u"s0.example.org"_s), SiteStatus::down);

    for (Site* s : list) {
        s->lastStatusRaw = qint64(SiteStatus::ok);
    }
    veille.examiner(list);
    for (Site* s : list) {
        s->lastStatusRaw = qint64(SiteStatus::down);
    }
    veille.examiner(list); // down once
    for (Site* s : list) {
        s->lastStatusRaw = qint64(SiteStatus::ok);
    }
    // Returning to ok before a second look drops the candidate, so the following fall is again a
    // first sighting and nothing is posted.
    veille.examiner(list); // back before the second look
    for (Site* s : list) {
        s->lastStatusRaw = qint64(SiteStatus::down);
    }
    veille.examiner(list);
    EXPECT_EQ(posted(), QStringList());
}

TEST_F(VeilleTest, CertificatesAreNotifiedOncePerFiveDayBucket)
{
    // Both sites share one host, so each bucket yields a single identifier for the pair.
    Site* blog = site(u"Blog"_s, u"blog.example.org"_s);
    Site* twin = site(u"Twin"_s, u"blog.example.org"_s); // same host: one identifier
    // The identifier ends in days / 5: 15 gives 3, 14 gives 2, 10 also gives 2 and is already
    // notified, 4 gives 0. Sixteen days, zero and -1 post nothing.
    const std::pair<qint64, QStringList> steps[] = {
        {16, {}},
        {15, {u"cert-blog.example.org-3"_s}},
        {14, {u"cert-blog.example.org-2"_s}},
        {10, {}},
        {4, {u"cert-blog.example.org-0"_s}},
        {0, {}},
        {-1, {}},
    };
    // The steps run in order on one watcher, so each expectation depends on the buckets already
    // notified.
    for (const auto& [days, expected] : steps) {
        SCOPED_TRACE(days);
        blog->lastCertDays = days;
        twin->lastCertDays = days;
        veille.examiner({blog, twin});
        EXPECT_EQ(posted(), expected);
    }
    // The first notice comes from the 15-day step and names Blog, not Twin.
    EXPECT_EQ(centre.posted().first().title, u"Certificat de Blog bientôt expiré"_s);
    EXPECT_EQ(centre.posted().first().body, u"Il reste 15 jours."_s);
}

TEST_F(VeilleTest, AnUpdateIsNotifiedOncePerLatestVersion)
{
    Site* blog = site(u"Blog"_s, u"blog.example.org"_s);
    const MiseAJourEnAttente update{blog, u"WordPress"_s, u"6.4.2"_s, u"6.5"_s};
    // The same pending update examined twice posts only once; the identifier joins host, software
    // and latest version.
    veille.examinerMisesAJour({update});
    veille.examinerMisesAJour({update});
    EXPECT_EQ(posted(), QStringList{u"maj-blog.example.org-WordPress-6.5"_s});
    EXPECT_EQ(centre.posted().last().title, u"WordPress : mise à jour disponible"_s);
    EXPECT_EQ(centre.posted().last().body, u"Blog · 6.4.2 → 6.5"_s);

    // A new latest version makes a new identifier and is posted, while an empty list posts
    // nothing.
    veille.examinerMisesAJour({{blog, u"WordPress"_s, u"6.4.2"_s, u"6.5.1"_s}});
    veille.examinerMisesAJour({});
    EXPECT_EQ(posted(), QStringList{u"maj-blog.example.org-WordPress-6.5.1"_s});
}

TEST_F(VeilleTest, AContentFailureOnASiteThatIsUpIsNotifiedUntilItClears)
{
    Site* blog = site(u"Blog"_s, u"blog.example.org"_s);
    // An unmonitored site never posts, even with a content error.
    Site* hidden = site(u"Hidden"_s, u"hidden.example.org"_s);
    hidden->isMonitored = false;
    hidden->contentError = u"HTTP 500"_s;
    struct Step
    {
        QString error;
        SiteStatus status;
        QStringList expected;
    };
    // A repeated error while the site is up or warning posts nothing; going down forgets it, so
    // the next ok posts again, and clearing the error lets a new one post.
    const Step steps[] = {
        {u"HTTP 404"_s, SiteStatus::ok, {u"contenu.blog.example.org"_s}},
        {u"HTTP 404"_s, SiteStatus::warn, {}},
        {u"HTTP 404"_s, SiteStatus::down, {}}, // down: forgotten
        {u"HTTP 404"_s, SiteStatus::ok, {u"contenu.blog.example.org"_s}},
        {QString(), SiteStatus::ok, {}},
        {u"HTTP 503"_s, SiteStatus::ok, {u"contenu.blog.example.org"_s}},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.error.toStdString());
        blog->contentError = step.error;
        blog->lastStatusRaw = qint64(step.status);
        veille.examinerContenu({blog, hidden});
        EXPECT_EQ(posted(), step.expected);
    }
    EXPECT_EQ(centre.posted().last().title, u"Suivi de contenu en panne : Blog"_s);
    EXPECT_EQ(centre.posted().last().body, u"HTTP 503"_s);
}

TEST_F(VeilleTest, LateBackupsAreNotifiedOnceWhileLate)
{
    AppSettings& settings = AppSettings::shared();
    // A seven-day frequency with a backup folder and a public key set, so both the repository
    // bundles and the Xcode backup are checked.
    settings.setBackupFrequencyDays(7);
    settings.setBackupDir(u"/tmp/backups"_s);
    settings.setAgePublicKey(u"age1example"_s);
    // Two examinations post each identifier once.
    veille.examinerSauvegarde();
    veille.examinerSauvegarde();
    EXPECT_EQ(posted(), (QStringList{u"sauvegarde"_s, u"sauvegarde.xcode"_s}));
    // Never backed up: no age counted from 1970.
    EXPECT_EQ(centre.posted().last().body,
              u"Les bundles des dépôts n'ont encore jamais été sauvegardés. Apps Xcode → Sauvegarder."_s);

    // Seconds since 1970 for now, so backup dates can be set relative to the watcher's clock.
    const double nowSeconds = dates::secondsSince1970(now);
    settings.setLastBackupAt(nowSeconds);
    settings.setLastXcodeBackupAt(nowSeconds);
    // Fresh backups post nothing and clear the earlier notices, which is why they are posted again
    // below.
    veille.examinerSauvegarde();
    EXPECT_EQ(posted(), QStringList());

    settings.setLastBackupAt(nowSeconds - 8 * 86400);
    // 40 days and 5 seconds shows up as 40 days in the body, so the age is counted in whole days.
    settings.setLastXcodeBackupAt(nowSeconds - 40 * 86400 - 5);
    veille.examinerSauvegarde();
    EXPECT_EQ(posted(), (QStringList{u"sauvegarde"_s, u"sauvegarde.xcode"_s}));
    EXPECT_EQ(centre.posted().last().body, u"Les bundles des dépôts datent de 40 jours. Apps Xcode → Sauvegarder."_s);
}

TEST_F(VeilleTest, NoticesFollowTheInterfaceLanguage)
{
    AppSettings::shared().setBackupFrequencyDays(7);
    const std::tuple<const char*, QString, QString> cases[] = {
        {"fr", u"Sauvegarde en retard"_s, u"La fréquence que vous avez fixée est dépassée."_s},
        {"en", u"Backup overdue"_s, u"The frequency you set has been exceeded."_s},
        {"es", u"Copia de seguridad atrasada"_s, u"Se ha superado la frecuencia que fijó."_s},
        {"de", u"Sicherung überfällig"_s, u"Die von Ihnen festgelegte Häufigkeit wurde überschritten."_s},
    };
    for (const auto& [code, title, body] : cases) {
        SCOPED_TRACE(code);
        AppSettings::shared().setLanguageChoice(QString::fromLatin1(code));
        // A new watcher is built after each language switch, and only the last posted notice is
        // compared.
        Veille fresh{{[this] {
            return now;
        }}};
        fresh.setAutorisee(true);
        fresh.examinerSauvegarde();
        ASSERT_FALSE(centre.posted().isEmpty());
        EXPECT_EQ(centre.posted().last().title, title);
        EXPECT_EQ(centre.posted().last().body, body);
    }
}

TEST_F(VeilleTest, AMailboxIsNotifiedAgainOnlyAfterItsErrorWentAway)
{
    // An error that changes text for a mailbox already notified posts nothing; an empty map clears
    // every mailbox, so the next error for a posts again with its current text as the body.
    const std::pair<QMap<QString, QString>, QStringList> steps[] = {
        {{{u"a@example.org"_s, u"Login refused"_s}}, {u"boite.a@example.org"_s}},
        {{{u"a@example.org"_s, u"Timeout"_s}, {u"b@example.org"_s, u"TLS"_s}}, {u"boite.b@example.org"_s}},
        {{}, {}},
        {{{u"a@example.org"_s, u"Timeout"_s}}, {u"boite.a@example.org"_s}},
    };
    for (const auto& [errors, expected] : steps) {
        veille.examinerBoites(errors);
        EXPECT_EQ(posted(), expected);
    }
    EXPECT_EQ(centre.posted().last().title, u"Boîte injoignable : a@example.org"_s);
    EXPECT_EQ(centre.posted().last().body, u"Timeout"_s);
}

TEST_F(VeilleTest, WithoutPermissionNoticesAreDroppedButCountAsSaid)
{
    // A denied status leaves the watcher unauthorised after the request.
    centre.setStatus(AuthorizationStatus::denied);
    QCoro::waitFor(veille.demanderAutorisation());
    ASSERT_FALSE(veille.autorisee());
    Site* blog = site(u"Blog"_s, u"blog.example.org"_s);
    const MiseAJourEnAttente update{blog, u"WordPress"_s, u"6.4.2"_s, u"6.5"_s};
    // Examined without permission, the update is dropped but recorded as said, so the same update
    // posts nothing once permission is granted.
    veille.examinerMisesAJour({update});
    veille.setAutorisee(true);
    veille.examinerMisesAJour({update});
    EXPECT_EQ(posted(), QStringList());

    // With the category switched off, even a new version posts nothing.
    AppSettings::shared().setNotifVeille(false); // the category's switch
    veille.examinerMisesAJour({{blog, u"WordPress"_s, u"6.4.2"_s, u"6.6"_s}});
    EXPECT_EQ(posted(), QStringList());
}

TEST_F(VeilleTest, ThePermissionFollowsTheCentresAnswer)
{
    struct Case
    {
        AuthorizationStatus status;
        bool grants;
        bool allowed;
    };
    // authorized and provisional allow without asking; notDetermined allows only when the centre
    // grants; denied and ephemeral refuse even when it would grant.
    const Case cases[] = {
        {AuthorizationStatus::authorized, false, true},
        {AuthorizationStatus::provisional, false, true},
        {AuthorizationStatus::notDetermined, true, true},
        {AuthorizationStatus::notDetermined, false, false},
        {AuthorizationStatus::denied, true, false},
        {AuthorizationStatus::ephemeral, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(int(c.status));
        // Each case runs with answers returned at once and with answers held back until released.
        for (const bool held : {false, true}) {
            centre.setStatus(c.status);
            centre.setGrants(c.grants);
            centre.setHoldsAnswers(held);
            Veille fresh;
            bool done = false;
            // Without held answers, done is already true here, so the whole request finishes
            // before detach returns.
            async::detach(noteEnd(fresh.demanderAutorisation(), &done));
            if (held) {
                EXPECT_FALSE(done);
                // Two releases cover the status query and then the permission request.
                centre.releaseAnswers();
                centre.releaseAnswers(); // the request after the status query
            }
            EXPECT_TRUE(done);
            EXPECT_EQ(fresh.autorisee(), c.allowed);
        }
    }
}

TEST_F(VeilleTest, RecordedStatusesAreWrittenAndReadBack)
{
    // B.example.org keeps its upper-case letter in the stored key.
    veille.examiner(
        {site(u"A"_s, u"a.example.org"_s, SiteStatus::ok), site(u"B"_s, u"B.example.org"_s, SiteStatus::warn)});
    const QVariantMap stored = UserDefaults::standard().value(s_etatsKey).toMap();
    // Stored as host to integer, with ok as 1 and warn as 2.
    EXPECT_EQ(stored, (QVariantMap{{u"a.example.org"_s, qint64(1)}, {u"B.example.org"_s, qint64(2)}}));
    Veille reloaded;
    EXPECT_EQ(
        reloaded.etatPrecedent(),
        (QMap<QString, SiteStatus>{{u"a.example.org"_s, SiteStatus::ok}, {u"B.example.org"_s, SiteStatus::warn}}));
}

TEST_F(VeilleTest, AMalformedRecordIsDiscardedWholeAndUnknownStatusesOneByOne)
{
    // A value that is not a map, or any entry that is not an integer (the string "3", a bool, the
    // double 2.0), discards the whole record; integers outside the known statuses (7, -1) are
    // dropped one by one, while 3 reads back as down.
    const std::pair<QVariant, QMap<QString, SiteStatus>> cases[] = {
        {QVariant(u"not a dictionary"_s), {}},
        {QVariantMap{{u"a"_s, qint64(1)}, {u"b"_s, u"3"_s}}, {}},
        {QVariantMap{{u"a"_s, qint64(1)}, {u"b"_s, true}}, {}},
        {QVariantMap{{u"a"_s, qint64(1)}, {u"b"_s, 2.0}}, {}},
        {QVariantMap{{u"a"_s, qint64(3)}, {u"b"_s, qint64(7)}, {u"c"_s, qint64(-1)}}, {{u"a"_s, SiteStatus::down}}},
    };
    for (const auto& [value, expected] : cases) {
        SCOPED_TRACE(value.toString().toStdString());
        ASSERT_TRUE(UserDefaults::standard().setValue(s_etatsKey, value));
        Veille loaded;
        EXPECT_EQ(loaded.etatPrecedent(), expected);
    }
}

TEST_F(VeilleTest, CpanelAccountsWithAMissingOrOldBackupAreNotifiedOnce)
{
    // The last constructor argument is the cPanel flag; hoteCpanel is set afterwards.
    const auto provider = [](const QString& nom, bool cpanel, const QString& host) {
        auto made = std::make_unique<Fournisseur>(nom, QString(), 0, QString(), QString(), true, cpanel);
        made->hoteCpanel = host;
        return made;
    };
    auto never = provider(u"Alpha"_s, true, u"cpanel.alpha.example"_s);
    // The flag is off, but the provider name alone makes it count as cPanel.
    auto old = provider(u"O2SWITCH"_s, false, u"host.o2switch.net"_s); // cPanel by its name
    // 2678400 seconds is 31 days, the age given in the body; recent is one second younger and
    // posts nothing, so the limit is inclusive.
    old->derniereSauvegarde = now.addSecs(-2678400);
    auto recent = provider(u"Recent"_s, true, u"cpanel.recent.example"_s);
    recent->derniereSauvegarde = now.addSecs(-2678399);
    // A name that merely contains o2switch in another case and wording does not count as cPanel.
    auto notCpanel = provider(u"my o2switch account"_s, false, u"cpanel.example"_s);
    // A host made only of whitespace counts as no host, so the account is skipped.
    auto noHost = provider(u"NoHost"_s, true, u" \t"_s);
    const QList<Fournisseur*> all{never.get(), old.get(), recent.get(), notCpanel.get(), noHost.get()};

    veille.examinerSauvegardesServeur(all);
    EXPECT_EQ(posted(), (QStringList{u"sauvegarde.serveur.Alpha"_s, u"sauvegarde.serveur.O2SWITCH"_s}));
    const QList<Notice> notices = centre.posted();
    EXPECT_EQ(notices[0].title, u"Sauvegarde serveur ancienne"_s);
    EXPECT_EQ(notices[0].body, u"Alpha : aucune sauvegarde globale n'a encore été lancée."_s);
    EXPECT_EQ(notices[1].body, u"O2SWITCH : dernière sauvegarde globale il y a 31 jours."_s);

    veille.examinerSauvegardesServeur(all);
    EXPECT_EQ(posted(), QStringList());

    // A fresh backup forgets the account, so at 40 days it is notified again.
    old->derniereSauvegarde = now; // recent now: forgotten
    veille.examinerSauvegardesServeur(all);
    old->derniereSauvegarde = now.addDays(-40);
    veille.examinerSauvegardesServeur(all);
    EXPECT_EQ(posted(), QStringList{u"sauvegarde.serveur.O2SWITCH"_s});
}
