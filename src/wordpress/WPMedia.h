#pragma once

#include <QString>

// A file uploaded to a site's media library.
struct WPMedia
{
    qint64 id = 0;
    QString sourceURL; // the address of the file; may be empty

    bool operator==(const WPMedia&) const = default;
};
