#pragma once

#include "analytics/AnalyticsStore.h"
#include "analytics/GoogleAuth.h"
#include "fakes/EventLoop.h"
#include "fakes/KeychainGuard.h"
#include "fakes/net/FakeHttpServer.h"
#include "fakes/net/FakeWebSignInSession.h"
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

// The store against loopback fakes of the Admin API, the Data API and Google's token endpoint, signed in with
// a fresh token kept in a memory keychain, on a virtual clock and an injected wall clock.
class AnalyticsGoogleFakes : public testing::Test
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
        QCoreApplication::processEvents(); // the requests' stopped timers leave the clock
        AppSettings::shared().setGoogleClientID(QString());
    }

    /// A new sign-in and store, reading `stored` from the keychain (nothing: signed out).
    void signIn(const std::optional<GoogleTokens>& stored)
    {
        store.reset();
        if (stored) {
            ASSERT_TRUE(keychain.save(QStringLiteral("google.tokens"), stored->toJson()).ok());
        } else {
            ASSERT_TRUE(keychain.delete_(QStringLiteral("google.tokens")).ok());
        }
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
        storeMade();
    }
    /// Called with each new store.
    virtual void storeMade() { }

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
