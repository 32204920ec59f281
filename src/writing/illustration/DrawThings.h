#pragma once

#include "writing/illustration/IllustrationResult.h"

#include <QByteArray>
#include <QString>
#include <qcoro/qcorotask.h>

// The fallback image generator: the text-to-image endpoint of the Draw Things app's local API server, at
// the address of AppSettings::drawThingsURL (read at each call).
namespace DrawThings
{
/// The picture the server draws for `prompt` (", no text" appended unless it already asks for "no text",
/// whatever the case), at that size, as decoded from its Base64 answer; no minimum size. Fails only with a
/// DrawThingsError: badURL, unreachable (no answer, or a status other than 200) or badImage. At most 60 s of
/// silence and 1200 s in all.
QCoro::Task<IllustrationResult<QByteArray>> generate(QString prompt, int width, int height);
} // namespace DrawThings
