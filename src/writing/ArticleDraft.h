#pragma once

#include <QString>
#include <QStringList>

// An article as a writing engine wrote it, before illustration and publication. Never stored.
struct ArticleDraft
{
    QString title;
    QString slug;    // always made by ArticleWriter::slugify
    QString excerpt; // empty when the model gave none
    QString html;    // the body in simple HTML
    QStringList imagePrompts;

    bool operator==(const ArticleDraft&) const = default;
};
