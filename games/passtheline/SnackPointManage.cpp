/*
 * Keeps one body point trailing the object ahead of it. Each frame records that object's position
 * and copies its colour; each physics step in Play covers part of the way to the recorded
 * position.
 */
#include "games/passtheline/SnackPointManage.h"

#include <algorithm>

#include "core/MainGameManager.h"
#include "platform/engine/time.h"
#include "platform/render/sprite_renderer.h"

void SnackPointManage::Jump() {
    if (ah::SceneObject* ahead = FollowObj.Get()) {
        followPos = ahead->Position();
        Object().SetPosition(followPos);
    }
}

void SnackPointManage::OnCreated() {
    Jump();
}

void SnackPointManage::OnStarted() {
    Jump();
}

void SnackPointManage::OnFrame() {
    ah::SceneObject* ahead = FollowObj.Get();
    if (!ahead) return;
    auto* theirs = ahead->GetComponent<ah::SpriteRenderer>();
    auto* mine = Object().GetComponent<ah::SpriteRenderer>();
    if (theirs && mine) mine->color = theirs->color;
    followPos = ahead->Position();
}

void SnackPointManage::OnFixedStep() {
    if (MainGameManager::gameMode != GameMode::Play) return;
    // Speed 10 with a 0.02 s step covers a fifth of the remaining distance; the clamp prevents
    // overshooting.
    const float k = std::clamp(Speed * ah::Time::DeltaTime(), 0.f, 1.f);
    const ah::Vec3 p = Object().Position();
    Object().SetPosition(p + (followPos - p) * k);
}
