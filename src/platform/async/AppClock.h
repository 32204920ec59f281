#pragma once

class Clock;

namespace async
{
/// The app's one continuous clock (CLOCK_BOOTTIME: it counts while the computer sleeps), created at first use.
/// For the app's own waits that are not a subsystem's (the vault's auto-lock, the clipboard clearing); code
/// under test takes its clock as an argument instead. Main thread only.
Clock& appClock();
} // namespace async
