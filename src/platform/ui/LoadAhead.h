#pragma once

#include <functional>

namespace loadAhead
{
/// Reads, on threads of their own and once per process, what the window's first frame needs from the
/// desktop: the font configuration with the symbol font, and the image readers. The GUI thread meanwhile
/// opens the store and builds the window; its first use of either then finds it ready, or waits for the
/// rest of that one read instead of doing it again. Call after the QGuiApplication is made; its end waits
/// for the threads.
void start();

/// Runs `work` the same way, on a thread of its own, for what the app knows its first frame reads (a
/// language's date formats). The work must be safe from any thread; the application's end waits for it.
void alongside(std::function<void()> work);
} // namespace loadAhead
