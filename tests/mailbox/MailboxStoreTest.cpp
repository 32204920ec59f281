#include "mailbox/MailboxStore.h"

#include "fakes/PrivateSessionBus.h"
#include "fakes/QtPrinters.h"
#include "model/Credential.h"
#include "platform/ui/AppBadge.h"

#include <QDBusArgument>
#include <QDBusMessage>
#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

namespace
{
const QDateTime lecture(QDate(2024, 6, 1), QTime(9, 0), Qt::UTC);

QList<MessageMail> boite(const QString& adresse, std::initializer_list<bool> lus)
{
    QList<MessageMail> messages;
    qint64 seq = qint64(lus.size());
    for (bool lu : lus) {
        messages.append(MessageMail{seq--, adresse, lu});
    }
    return messages;
}

// A badge that talks to no bus: only the held value is read.
AppBadge badgeSansBus()
{
    return AppBadge(QDBusConnection(QStringLiteral("no-bus")));
}

// Receives the launcher's Update signals of a bus.
class LauncherListener : public QObject
{
    Q_OBJECT

public:
    QList<QDBusMessage> updates;

public Q_SLOTS:
    void update(const QDBusMessage& message)
    {
        updates.append(message);
    }
};
} // namespace

TEST(MailboxStore, UnreadCountsCoverEachAddressAndTheWhole)
{
    AppBadge badge = badgeSansBus();
    MailboxStore store(badge);
    const QString a = QStringLiteral("moi@example.org");
    const QString b = QStringLiteral("Moi@example.org"); // another slot: addresses are taken as typed
    store.enregistrerLecture(a, boite(a, {false, true, false}), 1, lecture);
    store.enregistrerLecture(b, boite(b, {false}), 1, lecture);
    store.enregistrerLecture(QStringLiteral("vide@example.org"), {}, 0, lecture);

    const std::pair<QString, qint64> cases[] = {
        {a, 2},
        {b, 1},
        {QStringLiteral("vide@example.org"), 0},
        {QStringLiteral("inconnue@example.org"), 0},
    };
    for (const auto& [adresse, expected] : cases) {
        SCOPED_TRACE(adresse.toStdString());
        EXPECT_EQ(store.nonLus(adresse), expected);
    }
    EXPECT_EQ(store.totalNonLus(), 3);
}

TEST(MailboxStore, ForgettingAnAddressDropsItEverywhereAndUpdatesTheBadge)
{
    const QString a = QStringLiteral("a@example.org");
    const QString b = QStringLiteral("b@example.org");
    const struct
    {
        const char* name;
        std::initializer_list<bool> resteLus; // the messages of b, which stays
        bool visible;
        qint64 count;
    } cases[] = {
        {"unread left", {false, false, true}, true, 2},
        {"all read", {true}, false, 0},
        {"nothing left", {}, false, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        AppBadge badge = badgeSansBus();
        badge.setCount(99);
        MailboxStore store(badge);
        store.enregistrerLecture(a, boite(a, {false, false}), 7, lecture);
        store.enregistrerErreur(a, QStringLiteral("délai dépassé"));
        store.enregistrerLecture(b, boite(b, c.resteLus), 1, lecture);
        QSignalSpy changed(&store, &MailboxStore::changed);

        store.oublier(a);

        EXPECT_FALSE(store.messages().contains(a));
        EXPECT_FALSE(store.erreurs().contains(a));
        EXPECT_FALSE(store.plusAncien().contains(a));
        EXPECT_EQ(store.lueLe(a), std::nullopt);
        EXPECT_EQ(store.lueLe(b), std::optional<QDateTime>(lecture));
        EXPECT_EQ(changed.count(), 1);
        EXPECT_EQ(badge.visible(), c.visible);
        EXPECT_EQ(badge.count(), c.count);
    }
}

TEST(MailboxStore, ForgettingAnUnknownAddressStillSetsTheBadgeButChangesNothing)
{
    AppBadge badge = badgeSansBus();
    MailboxStore store(badge);
    store.enregistrerLecture(QStringLiteral("a@example.org"),
                             boite(QStringLiteral("a@example.org"), {false}),
                             1,
                             lecture);
    QSignalSpy changed(&store, &MailboxStore::changed);
    store.oublier(QStringLiteral("b@example.org"));
    EXPECT_EQ(changed.count(), 0);
    EXPECT_TRUE(badge.visible());
    EXPECT_EQ(badge.count(), 1);
}

TEST(MailboxStore, ReadsAndErrorsReplaceEachOther)
{
    AppBadge badge = badgeSansBus();
    MailboxStore store(badge);
    const QString a = QStringLiteral("a@example.org");
    QSignalSpy changed(&store, &MailboxStore::changed);
    store.enregistrerErreur(a, QStringLiteral("refusé"));
    EXPECT_EQ(store.erreurs().value(a), QStringLiteral("refusé"));
    store.enregistrerLecture(a, boite(a, {true}), 1, lecture);
    EXPECT_FALSE(store.erreurs().contains(a));
    EXPECT_EQ(store.plusAncien().value(a), 1);
    EXPECT_EQ(changed.count(), 2);
}

TEST(MailboxStore, BackgroundRefreshLeavesTheCachesAlone)
{
    AppBadge badge = badgeSansBus();
    MailboxStore store(badge);
    Credential avec(CredentialKind::email, QStringLiteral("boîte"), nullptr);
    avec.username = QStringLiteral("moi@example.org");
    Credential sans(CredentialKind::email, QStringLiteral("autre"), nullptr);
    sans.username = QStringLiteral("moi");
    QSignalSpy changed(&store, &MailboxStore::changed);
    store.rafraichirEnFond({&avec, &sans});
    EXPECT_EQ(changed.count(), 0);
    EXPECT_TRUE(store.messages().isEmpty());
    EXPECT_TRUE(store.erreurs().isEmpty());
}

TEST(AppBadge, LauncherHearsTheCountAndItsVisibility)
{
    PrivateSessionBus bus;
    ASSERT_TRUE(bus.isValid()) << bus.error().toStdString();
    LauncherListener listener;
    ASSERT_TRUE(bus.connection().connect(QString(),
                                         QString(),
                                         QStringLiteral("com.canonical.Unity.LauncherEntry"),
                                         QStringLiteral("Update"),
                                         &listener,
                                         SLOT(update(QDBusMessage))));
    AppBadge badge(bus.connection(), QStringLiteral("test.desktop"));

    badge.setCount(12);
    badge.clear();

    ASSERT_TRUE(QTest::qWaitFor([&] { return listener.updates.size() >= 2; }));
    ASSERT_EQ(listener.updates.size(), 2);
    const struct
    {
        qint64 count;
        bool visible;
    } expected[] = {{12, true}, {0, false}};
    for (int i = 0; i < 2; ++i) {
        SCOPED_TRACE(i);
        const QList<QVariant> arguments = listener.updates[i].arguments();
        ASSERT_EQ(arguments.size(), 2);
        EXPECT_EQ(arguments[0].toString(), QStringLiteral("application://test.desktop"));
        const QVariantMap properties = qdbus_cast<QVariantMap>(arguments[1]);
        EXPECT_EQ(properties.value(QStringLiteral("count")).toLongLong(), expected[i].count);
        EXPECT_EQ(properties.value(QStringLiteral("count-visible")).toBool(), expected[i].visible);
    }
}

TEST(AppBadge, WithoutABusTheCountIsStillHeld)
{
    AppBadge badge = badgeSansBus();
    EXPECT_FALSE(badge.visible());
    badge.setCount(0);
    EXPECT_TRUE(badge.visible());
    EXPECT_EQ(badge.count(), 0);
    badge.setCount(5);
    EXPECT_EQ(badge.count(), 5);
    badge.clear();
    EXPECT_FALSE(badge.visible());
    EXPECT_EQ(badge.count(), 0);
}

#include "MailboxStoreTest.moc"
