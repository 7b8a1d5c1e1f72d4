#pragma once
// A scripted Avoid Box player: chases coins for a while, then runs into the boxes.
#include "tests/support/harness.h"

namespace ah::test {

class AvoidBoxPilot {
public:
    explicit AvoidBoxPilot(Harness& h) : m_h(h) {}
    /// Holds the pointer over world x, as a finger steering the player.
    void Steer(float x);
    /// The lowest object with `tag` still above the player.
    SceneObject* Lowest(const char* tag) const;
    /// From the first tap: chase coins for up to `coinSeconds`, then steer into boxes until the
    /// run ends (or `maxSeconds` pass). Releases the pointer at the end.
    void PlayRun(double coinSeconds = 25, double maxSeconds = 60);

private:
    Harness& m_h;
    bool m_holding = false;
};

}  // namespace ah::test
