#pragma once
// A scripted Color Path player: starts the run, taps each corner as the runner reaches it and
// jumps each gap just before it.
#include <functional>

#include "tests/support/harness.h"

namespace ah::test {

class ColorPathPilot {
public:
    explicit ColorPathPilot(Harness& h) : m_h(h) {}
    /// Plays for up to `seconds` or until the run ends. After `cleanCorners` corners it stops
    /// tapping, so the runner leaves the track (a negative value never stops); without `jumps` it
    /// runs into the first gap. Stops early once `until` holds (when given).
    void Play(double seconds, int cleanCorners = -1, bool jumps = true,
              const std::function<bool()>& until = {});
    int Corners() const { return m_corners; }
    int Jumps() const { return m_jumps; }

private:
    Harness& m_h;
    int m_corners = 0;
    int m_jumps = 0;
};

}  // namespace ah::test
