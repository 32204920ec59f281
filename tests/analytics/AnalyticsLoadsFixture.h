#pragma once

#include "AnalyticsGoogleFakes.h"
#include "fakes/EventLoop.h"
#include "fakes/net/FakeGate.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <optional>

// The store's loads against the fakes: every answer a load gave up on has arrived before the store goes.
class AnalyticsLoads : public AnalyticsGoogleFakes
{
protected:
    void TearDown() override
    {
        settle();
        AnalyticsGoogleFakes::TearDown();
    }

    /// Lets the answers given up by a failed load arrive.
    void settle()
    {
        EXPECT_TRUE(processEventsUntil([this] { return data.inFlight() == 0 && admin.inFlight() == 0; }));
        QCoreApplication::processEvents();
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
};
