#include "games/colorpath/FollowPlayer.h"

#include <algorithm>

#include "core/MainGameManager.h"
#include "core/RunEnd.h"
#include "games/colorpath/UIManager.h"
#include "platform/engine/random.h"
#include "platform/engine/time.h"

void FollowPlayer::OnCreated() {
    if (instance && instance.Get() != this) {
        ah::Destroy(&Object());
        return;
    }
    instance = this;
}

void FollowPlayer::DestroyCall() {
    // Over is set at once, so a second fatal touch in the same step changes nothing; the
    // controller's sequence starts when the shake is over.
    if (!RunEnd::EndRun(kShake)) return;
    StartShake();
    shakeTime = kShake;
}

void FollowPlayer::StartShake() {
    ah::Vec3 p = Object().Position();
    tp = p + ah::Vec3{ah::Random::Range(-0.1f, 0.1f), ah::Random::Range(-0.1f, 0.1f), p.z};
}

void FollowPlayer::ResetCamera() {
    if (!player) return;
    ah::Vec3 p = player->Position();
    Object().SetPosition({p.x, p.y, 0});
}

void FollowPlayer::OnFixedStep() {
    ah::SceneObject& self = Object();
    const float dt = ah::Time::DeltaTime();
    if (isCall) {
        isCall = false;
        DestroyCall();
    }
    if (MainGameManager::gameMode == GameMode::Play && player) {
        ah::Vec3 p = player->Position();
        self.SetPosition(ah::Vec3::Lerp(self.Position(), {p.x, p.y, 0}, speed * dt));
    }
    if (shakeTime > 0) {
        shakeTime -= dt;
        ah::Vec3 p = self.Position();
        ah::Vec3 to = tp - p;
        float len = to.Length(), most = 10 * dt;
        self.SetPosition(len <= most ? tp : p + to * (most / len));
        // At or below zero: with some step lengths the time lands on exactly 0.
        if (shakeTime <= 0) {
            CancelAllScheduled();
            if (UIManager::instance) UIManager::instance->OnPreGameOver();
        } else if (self.Position() == tp) {
            StartShake();
        }
    }
}
