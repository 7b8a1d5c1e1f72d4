#include "tests/support/looper_pilot.h"

#include <cmath>

#include "core/GameMode.h"
#include "core/MainGameManager.h"

namespace ah::test {

namespace {
// The scene's enemies are discs one unit across at scale 1; a released line settles near 1.5.
constexpr float kEnemyRadius = 0.5f;
constexpr float kSideLane = 1.5f;
constexpr float kWeave = 0.75f;  // how far a held line strays from the centre, with its width
}  // namespace

bool LooperPilot::WantsHold() const {
    SceneObject* player = m_h.engine().FindWithTag("Player");
    if (!player) return true;
    const Vec3 p = player->Position();
    // Teeth close ahead: only the centre is open there.
    for (SceneObject* wall : m_h.engine().FindAllWithTag("Wall"))
        for (SceneObject* part : wall->Children())
            if (part->Name() == "Tooth") {
                float dy = part->Position().y - p.y;
                if (dy > -0.6f && dy < 1.6f) return true;
            }
    bool centre = false, side = false;
    for (SceneObject* e : m_h.engine().FindAllWithTag("Enamy")) {
        const Vec3 q = e->Position();
        const float r = kEnemyRadius * std::fabs(e->LocalScale().x);
        const float dy = q.y - p.y;
        if (dy < -0.6f - r || dy > 4.2f) continue;
        if (std::fabs(q.x) - r < kWeave) centre = true;
        if (std::fabs(std::fabs(q.x) - kSideLane) < r + 0.14f) side = true;
    }
    return !centre || side;
}

void LooperPilot::Play(double seconds) {
    if (MainGameManager::gameMode == GameMode::Start) m_h.Tap(540, 700);
    const long frames = static_cast<long>(seconds * 60);
    for (long f = 0; f < frames && MainGameManager::gameMode == GameMode::Play; ++f) {
        bool hold = WantsHold();
        if (hold && !m_holding) {
            m_h.Hold(540, 700);
        } else if (!hold && m_holding) {
            m_h.Release();
        } else {
            m_h.Frame();
        }
        m_holding = hold;
        if (!hold) ++m_released;
    }
    if (m_holding) {
        m_h.Release();
        m_holding = false;
    }
}

}  // namespace ah::test
