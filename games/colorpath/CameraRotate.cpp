/*
 * Swings the camera about its depth axis and drifts its view size during play. RotateObj picks new
 * targets now and then, and OnFrame steps the current values towards them at fixed rates.
 */
#include "games/colorpath/CameraRotate.h"

#include <cmath>

#include "core/MainGameManager.h"
#include "platform/engine/camera.h"
#include "platform/engine/random.h"
#include "platform/engine/time.h"

namespace {

// Moves by no more than `most` and returns `to` exactly once in reach: from 10 with a limit of 3,
// a target of 20 gives 13 and a target of 11 gives 11.
float Towards(float from, float to, float most) {
    if (std::fabs(to - from) <= most) return to;
    return from + (to > from ? most : -most);
}

}  // namespace

void CameraRotate::OnStarted() {
    Init();
}

void CameraRotate::Init() {
    Object().SetLocalEulerAngles({0, 0, 0});
    currentAngle = targetAngle = 0;
    if (auto* cam = Object().GetComponent<ah::Camera>()) currentCamSize = cam->orthographicSize;
}

void CameraRotate::SetCameraSize() {
    targetCamSize = ah::Random::Range(6.2f, 8.f);
}

void CameraRotate::OnFrame() {
    if (MainGameManager::gameMode != GameMode::Play) return;
    // The flag keeps this to a single repeating schedule, set up on the first frame of play.
    if (!isCalled) {
        isCalled = true;
        ScheduleRepeating("RotateObj", ah::Random::Range(10, 20), ah::Random::Range(10, 25));
    }
    const float dt = ah::Time::DeltaTime();
    currentAngle = Towards(currentAngle, targetAngle, 80 * dt);
    Object().SetLocalEulerAngles({0, 0, currentAngle});
    if (currentCamSize != targetCamSize) {
        currentCamSize = Towards(currentCamSize, targetCamSize, 0.5f * dt);
        if (auto* cam = Object().GetComponent<ah::Camera>()) cam->orthographicSize = currentCamSize;
    }
}

void CameraRotate::RotateObj() {
    currentAngle = Object().LocalEulerAngles().z;
    targetAngle = static_cast<float>(angles[ah::Random::Range(0, 9)]);
    // True for about 1.1 / 3.1 of the calls, so roughly one turn in three also changes the view
    // size.
    if (ah::Random::Range(0.f, 3.1f) > 2) SetCameraSize();
}
