#include "tests/support/colorpath_pilot.h"

#include <string>

#include "core/GameMode.h"
#include "core/MainGameManager.h"
#include "games/colorpath/PlayerMain.h"

namespace ah::test {

namespace {
// The gap on a jump piece begins this far along it (the scene's value).
constexpr float kGapFrom = 1.2f;
}  // namespace

void ColorPathPilot::Play(double seconds, int cleanCorners, bool jumps,
                          const std::function<bool()>& until) {
    const long frames = static_cast<long>(seconds * 60);
    if (MainGameManager::gameMode == GameMode::Start) m_h.Tap(540, 700);
    for (long f = 0; f < frames && MainGameManager::gameMode == GameMode::Play; ++f) {
        PlayerMain* p = PlayerMain::instance.Get();
        if (until && until()) return;
        SceneObject* c = p && p->trans ? p->trans->Child(static_cast<size_t>(p->index)) : nullptr;
        if (!c || (cleanCorners >= 0 && m_corners >= cleanCorners)) {
            m_h.Frame();
            continue;
        }
        SceneObject& self = p->Object();
        bool jump = c->Name().find("Jump") != std::string::npos;
        Vec3 goal = jump ? c->TransformPoint({0, kGapFrom, 0}) : c->Position();
        float ahead = Vec3::Dot(goal - self.Position(), self.Up());
        // A corner is taken as the runner reaches it; a gap a little before its edge.
        bool now = jump ? (jumps && ahead <= 0.26f && !p->IsJumping()) : ahead <= 0.02f;
        if (now) {
            m_h.Tap(540, 700);
            if (jump)
                ++m_jumps;
            else
                ++m_corners;
        } else {
            m_h.Frame();
        }
    }
}

}  // namespace ah::test
