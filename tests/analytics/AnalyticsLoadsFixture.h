#pragma once

#include "analytics/AnalyticsStore.h"
#include "analytics/GoogleAuth.h"
#include "fakes/EventLoop.h"
#include "fakes/FakeGate.h"
#include "fakes/FakeHttpServer.h"
#include "fakes/FakeWebSignInSession.h"
#include "fakes/KeychainGuard.h"
#include "model/AppSettings.h"
#include "platform/async/VirtualClock.h"
#include "platform/secrets/MemoryKeychain.h"

#include <QCoreApplication>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTimeZone>

#include <gtest/gtest.h>
#include <memory>
#include <optional>

// The store's loads against loopback fakes of the Admin API, the Data API and Google's token endpoint, signed
// in with a fresh token kept in a memory keychain, on a virtual clock and an injected wall clock.
class AnalyticsLoads : public testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(admin.listen());
        ASSERT_TRUE(data.listen());
        ASSERT_TRUE(tokens.listen());
        qputenv("VARNETHOLM_ENDPOINT_GOOGLE_ANALYTICS_ADMIN", admin.baseUrl().toString().toUtf8());
        qputenv("VARNETHOLM_ENDPOINT_GOOGLE_ANALYTICS_DATA", data.baseUrl().toString().toUtf8());
        qputenv("VARNETHOLM_ENDPOINT_GOOGLE_TOKEN", tokens.baseUrl().toString().toUtf8());
        AppSettings::shared().setGoogleClientID(QStringLiteral("123-abc.apps.googleusercontent.com"));
        signIn(GoogleTokens{QStringLiteral("A1"), QStringLiteral("R1"), now.addSecs(3600)});
    }
    void TearDown() override
    {
        settle();
        AppSettings::shared().setGoogleClientID(QString());
    }

    /// Answers given up by a failed load still arrive: lets them, before the store goes.
    void settle()
    {
        EXPECT_TRUE(processEventsUntil([this] { return data.inFlight() == 0 && admin.inFlight() == 0; }));
        QCoreApplication::processEvents();
    }

    /// A new sign-in and store, reading `stored` from the keychain.
    void signIn(const GoogleTokens& stored)
    {
        store.reset();
        ASSERT_TRUE(keychain.save(QStringLiteral("google.tokens"), stored.toJson()).ok());
        GoogleAuth::Environment environment;
        environment.session = std::make_unique<FakeWebSignInSession>(std::make_shared<FakeWebSignInSession::Script>());
        environment.now = [this] {
            return now;
        };
        environment.clock = &clock;
        auth = std::make_unique<GoogleAuth>(std::move(environment));
        store = std::make_unique<AnalyticsStore>(AnalyticsStore::Environment{auth.get(), &clock, [this] {
                                                                                 return now;
                                                                             }});
    }

    /// The Data API address of `method` of properties/`number`.
    static QString dataPath(int number, const char* method)
    {
        return QStringLiteral("/v1beta/properties/%1:%2").arg(number).arg(QLatin1String(method));
    }
    static QString property(int number)
    {
        return QStringLiteral("properties/%1").arg(number);
    }

    /// Data API requests received for properties/`number`.
    int dataRequestsOf(int number) const
    {
        const QByteArray prefix = "/v1beta/properties/" + QByteArray::number(number) + ':';
        int count = 0;
        for (const FakeRequest& request : data.requests()) {
            count += request.target.startsWith(prefix) ? 1 : 0;
        }
        return count;
    }
    /// Admin API requests received on `target`.
    int adminRequestsOn(const QByteArray& target) const
    {
        int count = 0;
        for (const FakeRequest& request : admin.requests()) {
            count += request.target == target ? 1 : 0;
        }
        return count;
    }

    /// A report answer of rows carrying these dimension values (none when empty) and metric values.
    static QByteArray answer(const QList<std::pair<QStringList, QStringList>>& rows)
    {
        QJsonArray list;
        for (const auto& [dimensions, metrics] : rows) {
            const auto values = [](const QStringList& texts) {
                QJsonArray array;
                for (const QString& text : texts) {
                    array.append(QJsonObject{{QStringLiteral("value"), text}});
                }
                return array;
            };
            QJsonObject row{{QStringLiteral("metricValues"), values(metrics)}};
            if (!dimensions.isEmpty()) {
                row.insert(QStringLiteral("dimensionValues"), values(dimensions));
            }
            list.append(row);
        }
        return QJsonDocument(QJsonObject{{QStringLiteral("rows"), list}}).toJson(QJsonDocument::Compact);
    }
    /// Totals whose users are `users` (the other figures follow from it).
    static QByteArray totalsAnswer(qint64 users)
    {
        const QString u = QString::number(users);
        return answer({{{},
                        {u,
                         u,
                         u,
                         u,
                         u,
                         QStringLiteral("0.5"),
                         QStringLiteral("12"),
                         QStringLiteral("0.25"),
                         QStringLiteral("2")}}});
    }
    /// Two days of users: `users` then `users` + 1.
    static QByteArray seriesAnswer(qint64 users)
    {
        return answer({{{QStringLiteral("20260227")}, {QString::number(users)}},
                       {{QStringLiteral("20260228")}, {QString::number(users + 1)}}});
    }
    static QByteArray countAnswer(qint64 users)
    {
        return answer({{{}, {QString::number(users)}}});
    }

    /// Properties/`number` answers its overview requests: totals, series and realtime count.
    void serveOverview(int number, qint64 users, qint64 live, FakeGate* gate = nullptr)
    {
        const auto held = [gate](FakeResponse response) {
            return gate ? response.heldBy(*gate) : response;
        };
        data.on("POST", dataPath(number, "runReport"), held(FakeResponse::ok(totalsAnswer(users))));
        data.onBodyContaining("POST",
                              dataPath(number, "runReport"),
                              R"("name":"date")",
                              held(FakeResponse::ok(seriesAnswer(users))));
        data.on("POST", dataPath(number, "runRealtimeReport"), held(FakeResponse::ok(countAnswer(live))));
    }

    /// Properties/`number` has these web streams (id, host).
    void serveStreams(int number, const QList<std::pair<QString, QString>>& streams)
    {
        QJsonArray list;
        for (const auto& [id, host] : streams) {
            list.append(QJsonObject{
                {QStringLiteral("name"), QStringLiteral("properties/%1/dataStreams/%2").arg(number).arg(id)},
                {QStringLiteral("displayName"), host},
                {QStringLiteral("webStreamData"),
                 QJsonObject{
                     {QStringLiteral("defaultUri"), QStringLiteral("https://") + host + QStringLiteral("/")}}}});
        }
        admin.on("GET",
                 QStringLiteral("/v1beta/properties/%1/dataStreams").arg(number),
                 FakeResponse::ok(
                     QJsonDocument(QJsonObject{{QStringLiteral("dataStreams"), list}}).toJson(QJsonDocument::Compact)));
    }

    /// The account summaries: one page per list, each page an account holding those (property, name) pairs.
    static QByteArray summariesPage(const QList<std::pair<int, QString>>& properties,
                                    const std::optional<QString>& next = std::nullopt)
    {
        QJsonArray summaries;
        for (const auto& [number, name] : properties) {
            summaries.append(QJsonObject{{QStringLiteral("property"), QStringLiteral("properties/%1").arg(number)},
                                         {QStringLiteral("displayName"), name}});
        }
        QJsonObject page{{QStringLiteral("accountSummaries"),
                          QJsonArray{QJsonObject{{QStringLiteral("account"), QStringLiteral("accounts/1")},
                                                 {QStringLiteral("propertySummaries"), summaries}}}}};
        if (next) {
            page.insert(QStringLiteral("nextPageToken"), *next);
        }
        return QJsonDocument(page).toJson(QJsonDocument::Compact);
    }

    /// A report as the store keeps it, read `age` seconds before now.
    GAReport reportReadBefore(double age, qint64 users = 7) const
    {
        GAReport report;
        report.users = users;
        report.loadedAt = now.addMSecs(-static_cast<qint64>(age * 1000));
        return report;
    }

    MemoryKeychain keychain;
    KeychainGuard guard{&keychain};
    FakeHttpServer admin;
    FakeHttpServer data;
    FakeHttpServer tokens;
    VirtualClock clock;
    QDateTime now = QDateTime(QDate(2026, 3, 1), QTime(10, 0), QTimeZone::utc());
    std::unique_ptr<GoogleAuth> auth;
    std::unique_ptr<AnalyticsStore> store;
};
