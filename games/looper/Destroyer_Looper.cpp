/*
 * Follows the main camera at the offset measured on start and destroys what touches it. Walls
 * first pass the height check, so that a pair extends the course through WallGanarator once.
 */
#include "games/looper/Destroyer_Looper.h"

#include "games/looper/GameManager_Looper.h"
#include "platform/engine/camera.h"
#include "platform/engine/log.h"

void Destroyer_Looper::OnStarted() {
    if (ah::Camera* cam = ah::Camera::Main()) Target = cam->Object().Position();
    offset = Object().Position() - Target;
}

void Destroyer_Looper::OnFixedStep() {
    if (ah::Camera* cam = ah::Camera::Main())
        Object().SetPosition(cam->Object().Position() + offset);
    Object().SetRotation(ah::Quat::Identity());
}

void Destroyer_Looper::OnOverlapBegin(ah::SceneObject& other) {
    ah::Log::Info(other.Tag());
    ah::Destroy(&other);
}

void Destroyer_Looper::OnHitBegin(const ah::Hit& hit) {
    if (!hit.other) return;
    if (hit.other->CompareTag("Wall")) {
        float y = hit.other->Position().y;
        // Exact float comparison works here because WallGanarator spawns both walls of a pair from
        // the same y.
        if (!m_lastPairY || *m_lastPairY != y) {
            m_lastPairY = y;
            if (GameManager_Looper::inst) GameManager_Looper::inst->WallGanarator(true);
        }
    }
    ah::Destroy(hit.other);
}
