#pragma once

#include "platform/workspace/WebOpener.h"

#include <QList>
#include <QStringList>
#include <QUrl>

// Catches the addresses handed to the browser while it lives, then puts the previous handler back.
class RecordingWebHandler
{
    Q_DISABLE_COPY_MOVE(RecordingWebHandler)

public:
    RecordingWebHandler()
        : m_previous(workspace::setWebHandler([this](const QUrl& url) { opened.append(url); }))
    { }
    ~RecordingWebHandler()
    {
        workspace::setWebHandler(std::move(m_previous));
    }

    /// The addresses in full, in the order they were opened.
    QStringList openedTexts() const
    {
        QStringList texts;
        for (const QUrl& url : opened) {
            texts.append(url.toString(QUrl::FullyEncoded));
        }
        return texts;
    }

    QList<QUrl> opened;

private:
    workspace::WebHandler m_previous;
};
