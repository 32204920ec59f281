#pragma once

#include "fakes/net/FakeHttpServer.h"
#include "fakes/net/FakeRequest.h"
#include "fakes/net/FakeResponse.h"
#include "platform/net/Endpoints.h"
#include "writing/WriterResult.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <gtest/gtest.h>
#include <ostream>
#include <string>

// A loopback server standing in for an AI service: the endpoint's environment variable points at it for
// the life of the object.
class FakeEngineService
{
    Q_DISABLE_COPY_MOVE(FakeEngineService)

public:
    explicit FakeEngineService(Endpoint endpoint)
        : m_variable(endpoints::environmentVariable(endpoint).toLatin1())
    {
        EXPECT_TRUE(server.listen());
        qputenv(m_variable.constData(), server.baseUrl().toString().toLatin1());
    }
    ~FakeEngineService()
    {
        qunsetenv(m_variable.constData());
    }

    /// The JSON body of the request at `index`.
    QJsonObject body(qsizetype index) const
    {
        return QJsonDocument::fromJson(server.requests().at(index).body).object();
    }

    FakeHttpServer server;

private:
    QByteArray m_variable;
};

inline QByteArray compactJson(const QJsonObject& object)
{
    return QJsonDocument(object).toJson(QJsonDocument::Compact);
}

/// A 200 answer of the Messages API.
inline FakeResponse anthropicMessage(const QJsonArray& content, const QString& stopReason)
{
    return FakeResponse::ok(compactJson(QJsonObject{{QStringLiteral("type"), QStringLiteral("message")},
                                                    {QStringLiteral("content"), content},
                                                    {QStringLiteral("stop_reason"), stopReason}}))
        .header("Content-Type", "application/json");
}

inline QJsonObject textBlock(const QString& text)
{
    return QJsonObject{{QStringLiteral("type"), QStringLiteral("text")}, {QStringLiteral("text"), text}};
}

inline QJsonObject toolBlock(const QString& type)
{
    return QJsonObject{{QStringLiteral("type"), type}, {QStringLiteral("id"), QStringLiteral("srvtoolu_1")}};
}

/// What a failed call says, or its value, for readable failures.
inline std::string describeOutcome(const WriterResult<QString>& result)
{
    return result.ok() ? "value \"" + result->toStdString() + "\""
                       : "error \"" + result.errorDescription().toStdString() + "\"";
}
