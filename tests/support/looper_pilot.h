#pragma once
// A scripted Looper player: holds the screen to weave along the centre (where the coins are)
// and lets go to swing out round enemies that block it, holding again before the walls' teeth.
#include "tests/support/harness.h"

namespace ah::test {

class LooperPilot {
public:
    explicit LooperPilot(Harness& h) : m_h(h) {}
    /// Starts the run if it waits for its tap, then plays until the run leaves Play or `seconds`
    /// pass. Releases the pointer at the end.
    void Play(double seconds);
    /// Frames in which the pilot let go.
    long ReleasedFrames() const { return m_released; }

private:
    bool WantsHold() const;
    Harness& m_h;
    bool m_holding = false;
    long m_released = 0;
};

}  // namespace ah::test
