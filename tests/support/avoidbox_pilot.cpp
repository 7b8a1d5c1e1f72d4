/*
 * Steers through the harness's pointer alone: each pass picks a target and moves the held pointer
 * over it, and that pointer call is also what runs the game's next frame.
 */
#include "tests/support/avoidbox_pilot.h"

#include "core/GameMode.h"
#include "core/MainGameManager.h"
#include "platform/engine/camera.h"

namespace ah::test {

void AvoidBoxPilot::Steer(float x) {
    Camera* cam = Camera::Main();
    if (!cam) return;
    Vec3 s = cam->WorldToScreenPoint({x, -2.6f, 0});
    if (!m_holding) {
        m_h.Hold(s.x, s.y);
        m_holding = true;
    } else {
        m_h.Move(s.x, s.y);
    }
}

SceneObject* AvoidBoxPilot::Lowest(const char* tag) const {
    SceneObject* best = nullptr;
    // Objects at or below -2.2 are as good as passed, the pointer being held at height -2.6.
    for (SceneObject* o : m_h.engine().FindAllWithTag(tag))
        if (o->Position().y > -2.2f && (!best || o->Position().y < best->Position().y)) best = o;
    return best;
}

void AvoidBoxPilot::PlayRun(double coinSeconds, double maxSeconds) {
    if (MainGameManager::gameMode == GameMode::Start) m_h.Tap(540, 700);
    // Both loops share this count, so maxSeconds runs from the start of play: the defaults give 25
    // seconds of coins and at most 35 of boxes.
    int frame = 0;
    for (; frame < coinSeconds * 60 && MainGameManager::gameMode == GameMode::Play; ++frame) {
        SceneObject* coin = Lowest("Junk");
        Steer(coin ? coin->Position().x : 0);
    }
    for (; frame < maxSeconds * 60 && MainGameManager::gameMode == GameMode::Play; ++frame) {
        SceneObject* box = Lowest("Enamy");
        Steer(box ? box->Position().x : 0);
    }
    if (m_holding) {
        m_h.Release();
        m_holding = false;
    }
}

}  // namespace ah::test
