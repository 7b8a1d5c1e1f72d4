/*
 * Consumes whatever strikes the box and counts the hits down; the hit that finds the counter at
 * zero starts the opening, and CreatePlatform runs a second later to swap platforms and remove the
 * box. Until then more hits may arrive, so the animator's enabled flag guards the coins and
 * m_ended guards the ending. DimonDCreatore runs apart from this path, called by GiftBurst.
 */
#include "games/ballhit/GiftBox_Controller.h"

#include <cmath>

#include "core/Actionmanagment.h"
#include "core/TempData.h"
#include "core/Vibration.h"
#include "games/ballhit/BallHitCommon.h"
#include "games/ballhit/Dimond_Effact_Manage.h"
#include "games/ballhit/GameManager_BallHit.h"
#include "games/ballhit/PlayerController_Ballhit.h"
#include "games/ballhit/Rotation.h"
#include "platform/anim/animator.h"
#include "platform/engine/random.h"
#include "platform/render/sprite_renderer.h"

namespace {
constexpr int kOpeningCoins = 5;
constexpr double kOpeningSeconds = 1;
constexpr double kOldPlatformLinger = 3;
constexpr int kBurstStepDegrees = 60;
constexpr float kBurstScale = 0.3f;
constexpr float kBurstSpeed = 10;
}  // namespace

GiftBox_Controller::GiftBox_Controller() {
    Schedulable("CreatePlatform", &GiftBox_Controller::CreatePlatform);
}

void GiftBox_Controller::OnStarted() {
    if (CounterText) CounterText->SetText(std::to_string(NumberOfGiftCounter));
}

void GiftBox_Controller::OnHitBegin(const ah::Hit& hit) {
    if (m_ended || !hit.other || !hit.other->ActiveInHierarchy()) return;
    ballhit::Consume(hit.other);
    ah::SceneObject* picture = Object().Child(0);

    // With a counter of 2, two hits show 1 and 0, and the third falls through to the opening
    // below.
    if (NumberOfGiftCounter > 0) {
        NumberOfGiftCounter -= 1;
        if (CounterText) CounterText->SetText(std::to_string(NumberOfGiftCounter));
        if (picture && GlowEffcet_Prefab.IsSet()) {
            ah::SceneObject* glow = ah::Instantiate(GlowEffcet_Prefab, picture->Position(),
                                                    picture->Rotation(), picture);
            glow->SetLocalPosition({0, 0, 0});
            glow->SetLocalRotation(ah::Quat::Identity());
            auto* from = picture->GetComponent<ah::SpriteRenderer>();
            auto* to = glow->GetComponent<ah::SpriteRenderer>();
            if (from && to) {
                to->shape = from->shape;
                to->color = from->color;
            }
        }
        return;
    }

    auto* animator = Object().GetComponent<ah::Animator>();
    // The animator stays disabled until the opening, so its flag tells whether the coins were
    // paid. It must be read before SetEnabled(true) below, or no hit would pay.
    if (animator && !animator->Enabled())
        for (int i = 0; i < kOpeningCoins; ++i) Actionmanagment::temp();
    if (animator) {
        animator->SetEnabled(true);
        animator->Play("GiftOpan");
    }
    if (picture) {
        // Rotation has to stop first, otherwise its next physics step would turn the picture away
        // from upright again.
        if (auto* spin = picture->GetComponent<Rotation>()) spin->SetEnabled(false);
        picture->SetLocalRotation(ah::Quat::Identity());
    }
    if (PlayerController_Ballhit* player = ballhit::ActivePlayerController()) {
        // GiftOpan holds back normal bullets for the whole opening; IsCanFire alone would be
        // rewritten by the player's next physics step.
        player->GiftOpan = true;
        player->IsCanFire = false;
    }
    Schedule("CreatePlatform", kOpeningSeconds);
}

void GiftBox_Controller::CreatePlatform() {
    // The first call ends the box; later hits' calls go with it.
    if (m_ended) return;
    m_ended = true;
    CancelScheduled("CreatePlatform");
    if (PlayerController_Ballhit* player = ballhit::ActivePlayerController())
        player->GiftOpan = false;
    if (GameManager_BallHit* manager = GameManager_BallHit::Inst.Get()) {
        // Taken before the manager builds the next platform, so the delayed removal applies to the
        // one that was current until now.
        ah::Ref<ah::SceneObject> old = manager->CurratPlatform;
        manager->CreatePlatform();
        ah::Destroy(old.Get(), kOldPlatformLinger);
    }
    ah::Destroy(&Object());
}

void GiftBox_Controller::DimonDCreatore(int Con) {
    Vibration::Vibrate(100);
    TempData::HowMuchCreated_Data_c += Con;
    if (Con < 0 || !Dimand.IsSet()) return;
    int angle = 0;
    // Con = 5 gives six bursts at 0, 60 and so on up to 300 degrees, one full ring; a seventh
    // would share the first one's direction at its own random radius.
    for (int i = 0; i <= Con; ++i) {
        ah::SceneObject* burst =
            ah::Instantiate(Dimand, Object().Position(), ah::Quat::Identity(), &Object());
        burst->SetLocalPosition({0, 0, 0});
        burst->SetLocalScale({kBurstScale, kBurstScale, kBurstScale});
        const float radius = ah::Random::Range(1.5f, 2.5f);
        if (auto* fly = burst->GetComponent<Dimond_Effact_Manage>()) {
            fly->FirstPos = RandomCircle({0, 0, 0}, radius, angle).xy();
            fly->speed = kBurstSpeed;
        }
        angle += kBurstStepDegrees;
    }
}

ah::Vec3 GiftBox_Controller::RandomCircle(ah::Vec3 centre, float radius, int a) {
    // Sine feeds x and cosine feeds y, so radius 2 at 60 degrees gives about (1.73, 1) from the
    // centre; z is kept.
    const float rad = static_cast<float>(a) * 3.14159265358979f / 180.f;
    return {centre.x + radius * std::sin(rad), centre.y + radius * std::cos(rad), centre.z};
}
