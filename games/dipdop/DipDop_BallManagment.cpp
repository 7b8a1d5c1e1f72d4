/*
 * Runs the ball's physics against the shared game mode. In Play each frame keeps the body dynamic
 * and rolls it at the manager's speed; in other modes the velocity is stored and the body turned
 * static. Solid contacts pass the touch filter, then either score and bounce or end the run, while
 * stars arrive as overlaps. The used flag set here on a block is what starts its fade in
 * BlockController.
 */
#include "games/dipdop/DipDop_BallManagment.h"

#include "core/Actionmanagment.h"
#include "core/MainGameManager.h"
#include "core/RunEnd.h"
#include "core/EffectSound.h"
#include "core/Vibration.h"
#include "games/dipdop/BlockController.h"
#include "games/dipdop/DipDop_GameManager.h"
#include "platform/anim/animator.h"
#include "platform/engine/camera.h"
#include "platform/engine/input.h"
#include "platform/engine/screen.h"
#include "platform/engine/time.h"
#include "platform/physics/body2d.h"
#include "platform/physics/collider2d.h"
#include "platform/render/particle_burst.h"
#include "platform/render/sprite_renderer.h"
#include "platform/render/trail_renderer.h"
#include "platform/ui/event_system.h"

namespace {
constexpr ah::Vec2 kBounce{0, 150};
constexpr ah::Vec2 kPush{0, -1000};
constexpr float kPlayTrail = 0.5f;
constexpr float kFrozenTrail = 50;  // long enough that the trail stays put while frozen
constexpr double kOverDelay = 0.5;
constexpr double kEffectLife = 2;
constexpr double kStarRemoval = 1;
}  // namespace

void DipDop_BallManagment::OnStarted() {
    if (auto* body = Object().GetComponent<ah::Body2D>()) body->AddForce(kBounce);
}

void DipDop_BallManagment::OnFrame() {
    auto* body = Object().GetComponent<ah::Body2D>();
    auto* trail = Object().GetComponent<ah::TrailRenderer>();
    if (MainGameManager::gameMode != GameMode::Play) {
        // The first frame out of play finds the body dynamic and saves its speed; after that it is
        // static, and this check keeps the saved value from being overwritten.
        if (body && body->Type() == ah::BodyType::Dynamic) {
            const ah::Vec2 v = body->Velocity();
            OldVelocity = {v.x, v.y, 0};
        }
        if (body) body->SetType(ah::BodyType::Static);
        if (trail) trail->time = kFrozenTrail;
        return;
    }
    if (body) body->SetType(ah::BodyType::Dynamic);
    if (trail) trail->time = kPlayTrail;
    DipDop_GameManager* manager = DipDop_GameManager::inst.Get();
    // The manager's startFrame filters out the press that began the run, and a selected UI element
    // keeps button presses from pushing. A frame that pushes returns before the roll.
    if (ah::Input::PointerDown() && ah::Input::PointerPosition().y < ah::Screen::Height() / 2 &&
        !ah::EventSystem::CurrentSelected() && !(manager && manager->startFrame.IsNow())) {
        if (body) body->AddForce(kPush);
        return;
    }
    const float speed = manager ? manager->BallSpeed : 0;
    Object().Translate({speed * ah::Time::DeltaTime(), 0, 0}, ah::Space::Self);
}

void DipDop_BallManagment::SetOldVelocity() {
    auto* body = Object().GetComponent<ah::Body2D>();
    if (!body) return;
    body->SetType(ah::BodyType::Dynamic);
    if (auto* trail = Object().GetComponent<ah::TrailRenderer>()) trail->time = kPlayTrail;
    body->SetVelocity({OldVelocity.x, OldVelocity.y});
}

void DipDop_BallManagment::OnHitBegin(const ah::Hit& hit) {
    // The touch filter is asked before anything else, so a repeat it rejects can neither score nor
    // end the run.
    if (!hit.other || !m_touches.First(*hit.other)) return;
    ah::SceneObject& other = *hit.other;
    if (other.CompareTag("SafeBlock")) {
        PlayEffect(&SoundManager::BallCollision);
        if (DipDop_GameManager* manager = DipDop_GameManager::inst.Get()) manager->AddScore(1);
        // The collider that was hit sits on the child; the animator and BlockController are looked
        // up on its parent.
        if (ah::SceneObject* root = other.Parent()) {
            if (auto* anim = root->GetComponent<ah::Animator>()) anim->Play("safeBlock");
            if (auto* block = root->GetComponent<BlockController>()) block->BlockUsed = true;
        }
        if (auto* body = Object().GetComponent<ah::Body2D>()) body->AddForce(kBounce);
        HitEffect(hit.point, other);
        return;
    }
    // Only a run in play ends: a second touch in the same step changes nothing.
    if (MainGameManager::gameMode != GameMode::Play) return;
    PlayEffect(&SoundManager::Gameover);
    if (ah::Camera* cam = ah::Camera::Main())
        if (auto* anim = cam->Object().GetComponent<ah::Animator>()) anim->Play("OutAnim");
    Vibration::Vibrate(200);
    RunEnd::EndRun(kOverDelay);
    HitEffect(hit.point, other);
    // The ball is hidden, not destroyed, because ResumeGameNaw finds it again and switches sprite
    // and trail back on.
    if (auto* s = Object().GetComponent<ah::SpriteRenderer>()) s->SetEnabled(false);
    if (auto* trail = Object().GetComponent<ah::TrailRenderer>()) trail->SetEnabled(false);
}

void DipDop_BallManagment::HitEffect(ah::Vec2 point, ah::SceneObject& hit) {
    if (!BallCallEffect.IsSet()) return;
    ah::SceneObject* fx = ah::Instantiate(BallCallEffect, {point.x, point.y, 0});
    // The burst takes the colour of the sprite that was hit, or keeps the template's when there is
    // none.
    if (auto* burst = fx->GetComponentInChildren<ah::ParticleBurst>())
        if (auto* s = hit.GetComponent<ah::SpriteRenderer>()) burst->startColor = s->color;
    ah::Destroy(fx, kEffectLife);
}

void DipDop_BallManagment::OnOverlapBegin(ah::SceneObject& other) {
    if (!other.CompareTag("Junk")) return;
    PlayEffect(&SoundManager::CoinCollect);
    if (auto* anim = other.GetComponentInParent<ah::Animator>()) anim->Play("StarCallactionAnim");
    // The star pays once: its area closes while the pick-up plays.
    for (auto* c : other.GetComponents<ah::Collider2D>()) c->SetEnabled(false);
    // The whole star goes, not just its trigger child; the delay leaves a second for the pick-up
    // animation.
    ah::Destroy(other.Parent() ? other.Parent() : &other, kStarRemoval);
    Actionmanagment::temp();
}
