#pragma once

#include "platform/text/web/Url.h"
#include "wordpress/WPMedia.h"
#include "writing/ArticleDraft.h"

#include <QByteArray>
#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>
#include <qcoro/qcorotask.h>

#include <memory>
#include <optional>

class Site;

// The state of one article being composed for one site, and the two long operations of the compose sheet:
// writing and illustrating the article, then publishing it to the site's WordPress. GUI thread only. The
// engine is shared: each running operation keeps it alive, so a sheet closed meanwhile lets it end cleanly.
// Each change signal fires only when its value really changes; draftChanged fires on every assignment.
class ComposeEngine : public QObject, public std::enable_shared_from_this<ComposeEngine>
{
    Q_OBJECT

public:
    enum class Stage { idle, writing, illustrating, ready, publishing, done };

    static std::shared_ptr<ComposeEngine> create();

    Stage stage() const
    {
        return m_stage;
    }
    const std::optional<ArticleDraft>& draft() const
    {
        return m_draft;
    }
    /// The PNG pictures of the last generation, in the order they were asked for.
    const QList<QByteArray>& images() const
    {
        return m_images;
    }
    const QString& errorText() const
    {
        return m_errorText;
    }
    /// "k / n" while picture k of n is being uploaded; empty otherwise.
    const QString& statusDetail() const
    {
        return m_statusDetail;
    }
    const std::optional<Url>& resultURL() const
    {
        return m_resultURL;
    }

    /// Has the chosen engine write the article, then has `imageCount` pictures drawn for it at once. Reports
    /// through the state only. The site's fields are read before the first wait.
    QCoro::Task<> generate(const Site& site, QString subject, QString guidance, int imageCount);

    /// Uploads the pictures, makes the first the featured image, places the others in the body and creates
    /// the post (published now, or as a draft); `categoryID` absent means no category. Does nothing without a
    /// draft; without a WordPress account, or when the site's address would carry the password in clear, only
    /// errorText changes. The body goes out without anything that would run in a browser (articleHtml). Only an
    /// answer holding the new post's numeric id counts as created. The site's fields are read before the first
    /// wait.
    QCoro::Task<> publish(const Site& site, std::optional<qint64> categoryID, bool publishNow);

    /// `html` with one picture block per media of `images` placed after paragraph ends spread through the
    /// article (never after the first), or appended in order when it has fewer than two "</p>".
    static QString insertInline(const QList<WPMedia>& images, const QString& html, const QString& alt);

    /// The focus hints given to the illustration service, picture i taking hint i mod 3.
    static const QStringList& focusHints();

Q_SIGNALS:
    void stageChanged();
    void draftChanged();
    void imagesChanged();
    void errorTextChanged();
    void statusDetailChanged();
    void resultURLChanged();
    /// After any of the above.
    void changed();

private:
    ComposeEngine() = default;

    void setStage(Stage stage);
    void setDraft(std::optional<ArticleDraft> draft);
    void setImages(QList<QByteArray> images);
    void setErrorText(const QString& text);
    void setStatusDetail(const QString& text);
    void setResultURL(std::optional<Url> url);

    Stage m_stage = Stage::idle;
    std::optional<ArticleDraft> m_draft;
    QList<QByteArray> m_images;
    QString m_errorText;
    QString m_statusDetail;
    std::optional<Url> m_resultURL;
};
