#include "platform/net/Endpoints.h"

#include "fakes/LogRecorder.h"

#include <QSet>

#include <gtest/gtest.h>

namespace
{
void setVariable(Endpoint endpoint, const QByteArray& value)
{
    qputenv(endpoints::environmentVariable(endpoint).toLatin1().constData(), value);
}
} // namespace

TEST(Endpoints, EveryServiceHasItsNameAndBuiltInRoot)
{
    const struct
    {
        Endpoint endpoint;
        const char* name;
        const char* builtIn;
    } cases[] = {
        {Endpoint::wordPressCore, "WORDPRESS_CORE", "https://api.wordpress.org"},
        {Endpoint::wordPressPlugins, "WORDPRESS_PLUGINS", "https://api.wordpress.org"},
        {Endpoint::gitHubApi, "GITHUB_API", "https://api.github.com"},
        {Endpoint::googleAuthorization, "GOOGLE_AUTHORIZATION", "https://accounts.google.com"},
        {Endpoint::googleToken, "GOOGLE_TOKEN", "https://oauth2.googleapis.com"},
        {Endpoint::googleAnalyticsAdmin, "GOOGLE_ANALYTICS_ADMIN", "https://analyticsadmin.googleapis.com"},
        {Endpoint::googleAnalyticsData, "GOOGLE_ANALYTICS_DATA", "https://analyticsdata.googleapis.com"},
        {Endpoint::anthropicApi, "ANTHROPIC_API", "https://api.anthropic.com"},
        {Endpoint::openAiApi, "OPENAI_API", "https://api.openai.com"},
        {Endpoint::deepInfra, "DEEPINFRA", "https://api.deepinfra.com"},
        {Endpoint::drawThings, "DRAW_THINGS", "http://127.0.0.1:7860"},
        {Endpoint::appStoreLookup, "APP_STORE_LOOKUP", "https://itunes.apple.com"},
        {Endpoint::cpanel, "CPANEL", "https://cpanel.invalid:2083"},
        {Endpoint::imap, "IMAP", "imaps://imap.invalid:993"},
        {Endpoint::smtp, "SMTP", "smtps://smtp.invalid:465"},
    };
    ASSERT_EQ(endpoints::all().size(), qsizetype(std::size(cases))) << "an endpoint without a row here";
    QSet<QString> variables;
    for (const auto& row : cases) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(endpoints::name(row.endpoint), QLatin1String(row.name));
        const QString variable = endpoints::environmentVariable(row.endpoint);
        EXPECT_EQ(variable, QLatin1String("VARNETHOLM_ENDPOINT_") + QLatin1String(row.name));
        variables.insert(variable);
        EXPECT_EQ(endpoints::builtInBase(row.endpoint).toString(), QLatin1String(row.builtIn));
        EXPECT_TRUE(endpoints::builtInBase(row.endpoint).isValid());
        EXPECT_EQ(endpoints::base(row.endpoint), endpoints::builtInBase(row.endpoint)) << "nothing overridden";
    }
    EXPECT_EQ(variables.size(), qsizetype(std::size(cases))) << "two services share a variable";
}

TEST(Endpoints, OverrideIsReadAtEachLookupAndAnUnusableOneFallsBackWithAWarning)
{
    const QString builtIn = endpoints::builtInBase(Endpoint::gitHubApi).toString();
    const struct
    {
        const char* value;
        QString expected;
        bool warns;
    } cases[] = {
        {"http://127.0.0.1:8080", QStringLiteral("http://127.0.0.1:8080"), false},
        {"https://localhost:8443/", QStringLiteral("https://localhost:8443"), false},
        {"http://127.0.0.2:9/github//", QStringLiteral("http://127.0.0.2:9/github"), false},
        {"", builtIn, false},
        {"ftp://127.0.0.1/", builtIn, true},
        {"127.0.0.1:8080", builtIn, true},
        {"/just/a/path", builtIn, true},
        {"http://127.0.0.1:8080/?token=1", builtIn, true},
        {"http://127.0.0.1:8080/#part", builtIn, true},
        {"http://someone:s3cret@127.0.0.1/", builtIn, true},
        {"http://127.0.0.1:8080/a path", builtIn, true},
    };
    for (const auto& row : cases) {
        SCOPED_TRACE(row.value);
        LogRecorder log;
        setVariable(Endpoint::gitHubApi, row.value);
        EXPECT_EQ(endpoints::base(Endpoint::gitHubApi).toString(), row.expected);
        const QStringList warnings = log.messages(QStringLiteral("net"));
        if (row.warns) {
            ASSERT_EQ(warnings.size(), 1);
            EXPECT_TRUE(warnings.first().contains(QLatin1String("VARNETHOLM_ENDPOINT_GITHUB_API")));
            EXPECT_FALSE(warnings.first().contains(QLatin1String("s3cret"))) << "the value is not logged";
        } else {
            EXPECT_TRUE(warnings.isEmpty());
        }
        EXPECT_EQ(endpoints::base(Endpoint::appStoreLookup), endpoints::builtInBase(Endpoint::appStoreLookup))
            << "another service is not moved";
    }
    qunsetenv("VARNETHOLM_ENDPOINT_GITHUB_API");
    EXPECT_EQ(endpoints::base(Endpoint::gitHubApi).toString(), builtIn);
}

TEST(Endpoints, UrlPutsThePathUnderTheBase)
{
    const struct
    {
        Endpoint endpoint;
        const char* overrideValue; // null: the built-in root
        QString pathAndQuery;
        QString expected;
    } cases[] = {
        {Endpoint::gitHubApi,
         nullptr,
         QStringLiteral("/repos/flarum/framework/releases/latest"),
         QStringLiteral("https://api.github.com/repos/flarum/framework/releases/latest")},
        {Endpoint::gitHubApi,
         nullptr,
         QStringLiteral("repos/moodle/moodle/tags?per_page=1"),
         QStringLiteral("https://api.github.com/repos/moodle/moodle/tags?per_page=1")},
        {Endpoint::appStoreLookup,
         nullptr,
         QStringLiteral("/lookup?bundleId=com.example.app-1&country=fr"),
         QStringLiteral("https://itunes.apple.com/lookup?bundleId=com.example.app-1&country=fr")},
        {Endpoint::deepInfra,
         "http://127.0.0.1:4100/",
         QStringLiteral("v1/openai/chat/completions"),
         QStringLiteral("http://127.0.0.1:4100/v1/openai/chat/completions")},
        {Endpoint::wordPressCore,
         "http://127.0.0.3:81/wp",
         QStringLiteral("//core/version-check/1.7/"),
         QStringLiteral("http://127.0.0.3:81/wp/core/version-check/1.7/")},
    };
    for (const auto& row : cases) {
        SCOPED_TRACE(row.expected.toStdString());
        const QByteArray variable = endpoints::environmentVariable(row.endpoint).toLatin1();
        if (row.overrideValue) {
            qputenv(variable.constData(), row.overrideValue);
        } else {
            qunsetenv(variable.constData());
        }
        const QUrl url = endpoints::url(row.endpoint, row.pathAndQuery);
        EXPECT_TRUE(url.isValid());
        EXPECT_EQ(url.toString(QUrl::FullyEncoded), row.expected);
        qunsetenv(variable.constData());
    }
}

TEST(Endpoints, MistypedVariableNamesAreReported)
{
    qputenv("VARNETHOLM_ENDPOINT_GITHUB", "http://127.0.0.1:1");
    qputenv("VARNETHOLM_ENDPOINT_GITHUB_API", "http://127.0.0.1:2");
    qputenv("VARNETHOLM_ENDPOINT_OPEN_AI", "http://127.0.0.1:3");
    LogRecorder log;
    EXPECT_EQ(
        endpoints::unknownOverrides(),
        (QStringList{QStringLiteral("VARNETHOLM_ENDPOINT_GITHUB"), QStringLiteral("VARNETHOLM_ENDPOINT_OPEN_AI")}));
    const QStringList warnings = log.messages(QStringLiteral("net"));
    ASSERT_EQ(warnings.size(), 2);
    EXPECT_TRUE(warnings.at(0).contains(QLatin1String("VARNETHOLM_ENDPOINT_GITHUB ")));
    EXPECT_TRUE(warnings.at(1).contains(QLatin1String("VARNETHOLM_ENDPOINT_OPEN_AI")));
}

TEST(Endpoints, MailServersTakeOnlyTheirOwnSchemeInAnOverride)
{
    const struct
    {
        Endpoint endpoint;
        const char* value;
        const char* expected;
    } cases[] = {
        {Endpoint::imap, "imaps://127.0.0.1:10993", "imaps://127.0.0.1:10993"},
        {Endpoint::imap, "imap://127.0.0.1:143", "imaps://imap.invalid:993"},
        {Endpoint::imap, "https://127.0.0.1:993", "imaps://imap.invalid:993"},
        {Endpoint::imap, "smtps://127.0.0.1:465", "imaps://imap.invalid:993"},
        {Endpoint::smtp, "smtps://127.0.0.2:10465", "smtps://127.0.0.2:10465"},
        {Endpoint::smtp, "smtp://127.0.0.1:25", "smtps://smtp.invalid:465"},
        {Endpoint::smtp, "smtps://someone:s3cret@127.0.0.1:465", "smtps://smtp.invalid:465"},
    };
    for (const auto& row : cases) {
        SCOPED_TRACE(row.value);
        setVariable(row.endpoint, row.value);
        EXPECT_EQ(endpoints::base(row.endpoint).toString(), QLatin1String(row.expected));
        qunsetenv(endpoints::environmentVariable(row.endpoint).toLatin1().constData());
    }
    EXPECT_EQ(endpoints::base(Endpoint::imap).port(), 993);
    EXPECT_EQ(endpoints::base(Endpoint::smtp).port(), 465);
}
