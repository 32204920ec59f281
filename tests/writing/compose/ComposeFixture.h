#pragma once

#include "fakes/KeychainGuard.h"
#include "fakes/net/FakeWordPress.h"
#include "model/AppSettings.h"
#include "model/Keychain.h"
#include "model/sites/Site.h"
#include "platform/secrets/MemoryKeychain.h"
#include "wordpress/WordPress.h"
#include "writing/WritingFakes.h"

#include <QBuffer>
#include <QImage>
#include <QRandomGenerator>

// A site on a fake WordPress 6 with its login, the Claude API as writing engine and the image service, all on
// loopback: what the compose engine and its sheet talk to.
struct ComposeFixture
{
    static inline const QString chatPath = QStringLiteral("/v1/openai/chat/completions");
    static inline const QString imagePath = QStringLiteral("/v1/inference/black-forest-labs/FLUX-2-klein-4b");

    ComposeFixture()
        : guard(&keychain)
        , site(QStringLiteral("Le Blog"),
               wp.origin(),
               QString(),
               QStringLiteral("WordPress"),
               QString(),
               0,
               200,
               nullptr)
    {
        AppSettings::shared().setLanguageChoice(QStringLiteral("fr"));
        AppSettings::shared().setWriterBackend(QStringLiteral("claudeAPI"));
        AppSettings::shared().setDrawThingsURL(QStringLiteral("http://127.0.0.1:")
                                               + QString::number(FakeHttpServer::unusedPort()));
        EXPECT_TRUE(Keychain::save(QStringLiteral("anthropic.apikey"), "ka"));
        EXPECT_TRUE(Keychain::save(QStringLiteral("deepinfra.apikey"), "kd"));
        site.wpUsername = wp.user;
        WordPress::savePassword(wp.password, site);
        article(QStringLiteral("Slug"), QStringLiteral("<p>a</p><p>b</p>"));
        pictures(3, {});
        wp.server.on("POST", QString::fromLatin1(FakeWordPress::postsPath), postCreated(42));
    }

    /// The writing engine answers this article, once `gate` opens when one is given.
    void article(const QString& title,
                 const QString& html,
                 const QString& excerpt = QStringLiteral("Extrait"),
                 FakeGate* gate = nullptr)
    {
        const QJsonObject draft{{QStringLiteral("title"), title},
                                {QStringLiteral("excerpt"), excerpt},
                                {QStringLiteral("html"), html}};
        FakeResponse answer =
            anthropicMessage({textBlock(QString::fromUtf8(compactJson(draft)))}, QStringLiteral("end_turn"));
        if (gate) {
            answer.heldBy(*gate); // the article arrives when the test says
        }
        writer.server.on("POST", QStringLiteral("/v1/messages"), answer);
    }

    /// The image service draws `count` pictures, one per focus hint, accepted at once; the prompt writer
    /// fails for the pictures whose index is in `failing`. Each prompt writer answers after `delay`; the
    /// pictures wait for `gate` when one is given.
    void pictures(int count, const QList<int>& failing, std::chrono::milliseconds delay = {}, FakeGate* gate = nullptr)
    {
        static const QByteArray focusWords[] = {"the opening idea", "the practical situation", "the consequence"};
        service.server.onBodyContaining("POST",
                                        chatPath,
                                        "This image illustrates",
                                        verdictAnswer(8, QStringLiteral("Fine.")));
        for (int i = 0; i < count; ++i) {
            const QString prompt = QStringLiteral("scene ") + QString::number(i + 1);
            FakeResponse answer = failing.contains(i)
                                      ? chatAnswer(QStringLiteral("no json here"))
                                      : chatAnswer(QString::fromUtf8(
                                          compactJson(QJsonObject{{QStringLiteral("prompt"), prompt},
                                                                  {QStringLiteral("alt"), QStringLiteral("alt")}})));
            if (delay.count() > 0) {
                answer.after(delay);
            }
            service.server.onBodyContaining("POST", chatPath, focusWords[i], answer);
            FakeResponse drawn = imageAnswer(picture(i));
            if (gate) {
                drawn.heldBy(*gate); // the pictures arrive when the test says
            }
            service.server.onBodyContaining("POST", imagePath, prompt.toUtf8(), drawn);
        }
    }

    /// Picture i as the image service draws it: a real PNG of noise, well over the service's smallest.
    static QByteArray picture(int i)
    {
        QImage image(64, 64, QImage::Format_RGB32);
        QRandomGenerator random(quint32(100 + i));
        for (int y = 0; y < image.height(); ++y) {
            for (int x = 0; x < image.width(); ++x) {
                image.setPixel(x, y, random.generate());
            }
        }
        QByteArray bytes;
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::WriteOnly);
        image.save(&buffer, "PNG");
        return bytes;
    }

    /// WordPress 6's answer to a new post: 201 with its id and its link (a draft's is "…/?p=<id>").
    FakeResponse postCreated(qint64 id, const QString& link = QString()) const
    {
        const QString address = link.isEmpty() ? wp.origin() + QStringLiteral("/?p=") + QString::number(id) : link;
        return FakeResponse::withStatus(
                   201,
                   compactJson(QJsonObject{{QStringLiteral("id"), id}, {QStringLiteral("link"), address}})
                       .replace("/", "\\/"))
            .header("Content-Type", "application/json; charset=UTF-8");
    }

    /// The JSON body of the post request at `index`.
    QJsonObject postBody(qsizetype index = 0) const
    {
        return QJsonDocument::fromJson(wp.requestsTo(FakeWordPress::postsPath).at(index).body).object();
    }

    /// The file names of the uploads, in order.
    QStringList uploadedNames() const
    {
        QStringList names;
        for (const FakeRequest& request : wp.requestsTo(FakeWordPress::mediaPath)) {
            QByteArray name = request.header("Content-Disposition");
            name = name.mid(name.indexOf("filename=\"") + 10);
            name.chop(1);
            names.append(QString::fromUtf8(name));
        }
        return names;
    }

    static FakeResponse chatAnswer(const QString& content)
    {
        const QJsonObject message{{QStringLiteral("role"), QStringLiteral("assistant")},
                                  {QStringLiteral("content"), content}};
        return FakeResponse::ok(compactJson(
            QJsonObject{{QStringLiteral("choices"), QJsonArray{QJsonObject{{QStringLiteral("message"), message}}}}}));
    }
    static FakeResponse verdictAnswer(qint64 grade, const QString& described)
    {
        return chatAnswer(QString::fromUtf8(compactJson(QJsonObject{{QStringLiteral("described"), described},
                                                                    {QStringLiteral("relevance"), grade},
                                                                    {QStringLiteral("problems"), QJsonArray()}})));
    }
    static FakeResponse imageAnswer(const QByteArray& png)
    {
        return FakeResponse::ok(compactJson(
            QJsonObject{{QStringLiteral("images"),
                         QJsonArray{QStringLiteral("data:image/png;base64,") + QString::fromLatin1(png.toBase64())}}}));
    }

    MemoryKeychain keychain;
    KeychainGuard guard;
    FakeEngineService writer{Endpoint::anthropicApi};
    FakeEngineService service{Endpoint::deepInfra};
    FakeWordPress wp;
    Site site;
};
