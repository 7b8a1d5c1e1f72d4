#include "games/looper/CamaraMoveing.h"

#include <algorithm>

#include "core/MainGameManager.h"
#include "platform/engine/camera.h"
#include "platform/engine/input.h"
#include "platform/engine/random.h"
#include "platform/engine/screen.h"
#include "platform/engine/time.h"

void CamaraMoveing::OnStarted() {
    // Never below the size that already shows the whole width on this screen: a fixed 6 cuts
    // the walls off on 20:9 phones.
    if (ah::Screen::Height() > 1920)
        if (auto* cam = Object().GetComponent<ah::Camera>())
            cam->orthographicSize = std::max(cam->orthographicSize, 6.f);
}

void CamaraMoveing::OnFrame() {
    // Runs before the manager's frame hook, so the starting tap still sees Start.
    if (ah::Input::PointerDown() && MainGameManager::gameMode == GameMode::Start)
        ScheduleRepeating("Set_z", 20, 5);
}

void CamaraMoveing::Set_z() {
    Z_R = ah::Random::Range(-70.f, 70.f);
}

void CamaraMoveing::OnFixedStep() {
    ah::SceneObject& self = Object();
    const float dt = ah::Time::DeltaTime();
    if (Target) {
        ah::Vec3 p = self.Position();
        self.SetPosition(
            ah::Vec3::Lerp(p, {p.x, Target->Position().y + Offset.y, -10}, Speed * dt));
    }
    if (MainGameManager::gameMode == GameMode::Play)
        self.SetRotation(
            ah::Quat::Lerp(self.Rotation(), ah::Quat::Euler(0, 0, Z_R), RotationSpeed * dt));
}
