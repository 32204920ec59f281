#pragma once

#include "platform/async/Clock.h"

// A clock for tests: its time moves only when the test advances it, so code that sleeps minutes runs in
// microseconds and every wake-up happens at a moment the test chose.
///
/// An advance resumes, in deadline order, every sleeper whose deadline falls within the step, each seeing
/// now() equal to its own deadline; a sleeper that sleeps again within the step is resumed in the same
/// advance. Sleepers that were already due (a zero sleep, a stop request) resume first, at the next advance
/// or the next turn of the event loop, whichever comes first. Time never goes back.
class VirtualClock : public Clock
{
    Q_OBJECT

public:
    explicit VirtualClock(Instant start = Instant(), QObject* parent = nullptr);

    Instant now() const override;

    /// Moves time forward by `step` (a negative step counts as zero), resuming the sleepers due on the way.
    void advance(Duration step);
    /// Moves time forward to `target` (an earlier target does not move it), resuming the sleepers due on
    /// the way.
    void advanceTo(Instant target);

protected:
    void reached(Instant deadline) override;

private:
    Instant m_now;
};
