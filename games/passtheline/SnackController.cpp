/*
 * Moves the head each frame in Play and decides what a touch means. OnFrame reads the tap, flips
 * xpos and eases x towards it, while the climb uses the manager's current speed. OnOverlapBegin
 * sorts touches by tag and colour; score, new obstacles, new colours and the camera tilt all go
 * through the manager. Fatal touches end in Crash, which PassTheLine_Destroyer calls too.
 */
#include "games/passtheline/SnackController.h"

#include <algorithm>

#include "core/Actionmanagment.h"
#include "core/ColorMatch.h"
#include "core/EffectSound.h"
#include "core/MainGameManager.h"
#include "core/RunEnd.h"
#include "core/Vibration.h"
#include "games/passtheline/PassTheLine_CameraMovment.h"
#include "games/passtheline/PassTheLine_GameManager.h"
#include "platform/anim/animator.h"
#include "platform/engine/camera.h"
#include "platform/engine/input.h"
#include "platform/engine/log.h"
#include "platform/engine/screen.h"
#include "platform/engine/time.h"
#include "platform/physics/collider2d.h"
#include "platform/render/particle_burst.h"
#include "platform/render/sprite_renderer.h"
#include "platform/ui/event_system.h"

namespace {
constexpr float kCameraLead = 2.5f;
constexpr double kOverDelay = 0.7;
constexpr double kBlastLife = 2;
constexpr double kCoinRemoval = 1;

void PlayLineAnim(ah::SceneObject& line) {
    if (auto* anim = line.GetComponentInChildren<ah::Animator>(true)) {
        // Enabled before Play so that a line whose animator is switched off still animates.
        anim->SetEnabled(true);
        anim->Play("LineAnim");
    }
}
}  // namespace

void SnackController::OnFrame() {
    if (MainGameManager::gameMode != GameMode::Play) return;
    PassTheLine_GameManager* manager = PassTheLine_GameManager::inst.Get();
    ah::Camera* cam = ah::Camera::Main();
    auto* camera = cam ? cam->Object().GetComponent<PassTheLine_CameraMovment>() : nullptr;
    ah::SceneObject& head = Object();
    const float gap = cam ? cam->Object().Position().y - head.Position().y : 0;
    // Hands the camera back to its faster climb once the gap is under 2.5. After a tap at a gap of
    // 3 the camera first closes in, and this line ends that phase.
    if (camera && gap < kCameraLead) camera->CamaraCanMove = true;
    // The press must be in the lower half, with no UI element selected, and not the one that has
    // just started the run, or the first tap would also change the side.
    if (ah::Input::PointerDown() && ah::Input::PointerPosition().y < ah::Screen::Height() / 2 &&
        !ah::EventSystem::CurrentSelected() && !(manager && manager->startFrame.IsNow())) {
        if (camera && gap > kCameraLead) camera->CamaraCanMove = false;
        xpos = -xpos;
        if (manager) {
            // A side change costs half the climb speed, say 4 to 2, which the manager then eases
            // back. Quick taps add up: 4, 2, 1.
            manager->SnackSpeedMoveUpCurrunt /= 2;
            manager->FlipCamera();
        }
    }
    const float dt = ah::Time::DeltaTime();
    // With a side speed of 5 and a 0.02 s frame k is 0.1, so a head going from 1.5 to -1.5 first
    // moves to 1.2. The clamp stops a long frame from carrying it past xpos. Without a manager
    // both speeds are 0 and the head stays put.
    const float k = std::clamp((manager ? manager->SnackSideMoveSpeed : 0) * dt, 0.f, 1.f);
    const ah::Vec3 p = head.Position();
    head.SetPosition({p.x + (xpos - p.x) * k, p.y, 0});
    // Has to follow SetPosition, which writes back the y read earlier and would undo the climb.
    // Self space makes the climb follow the head's own rotation.
    head.Translate({0, (manager ? manager->SnackSpeedMoveUpCurrunt : 0) * dt, 0}, ah::Space::Self);
}

void SnackController::Blast(ah::Vec3 at, const ah::Color* colour) {
    if (!RoundBlastEffect.IsSet()) return;
    ah::SceneObject* blast = ah::Instantiate(RoundBlastEffect, at);
    // A null colour leaves the burst as its template has it; safe lines use that.
    if (colour)
        if (auto* burst = blast->GetComponentInChildren<ah::ParticleBurst>())
            burst->startColor = *colour;
    ah::Destroy(blast, kBlastLife);
}

void SnackController::OnOverlapBegin(ah::SceneObject& other) {
    // A touch that flickers at an edge is one touch.
    if (!m_touches.First(other)) return;
    auto* mine = Object().GetComponent<ah::SpriteRenderer>();
    auto* theirs = other.GetComponentInChildren<ah::SpriteRenderer>();
    // Touches need a sprite on both sides, so a plain trigger area neither scores nor ends the
    // run.
    if (!mine || !theirs) return;
    PassTheLine_GameManager* manager = PassTheLine_GameManager::inst.Get();
    // Only a circle is passed by colour: a coin or a line of the snake's colour is not one.
    if (other.CompareTag("Round") && ColorMatch::Same(theirs->color, mine->color)) {
        PlayEffect(&SoundManager::BallCollision);
        if (manager) manager->AddScore(1);
        const ah::Color colour = theirs->color;
        Blast(other.Position(), &colour);
        ah::Destroy(&other);
        if (manager) {
            // Recoloured only after the match is judged and the burst has taken the circle's
            // colour. The new obstacle at the top makes up for the circle just removed.
            manager->SetSnackColort();
            manager->GanarateBlock();
        }
        ah::Log::Info("If");
        return;
    }
    if (other.CompareTag("SafeBlock")) {
        PlayEffect(&SoundManager::BallCollision);
        ah::Log::Info("safe");
        Blast(Object().Position(), nullptr);
        PlayLineAnim(other);
        // The same turn as a tap makes, but without halving the climb speed.
        xpos = -xpos;
        if (manager) manager->FlipCamera();
        return;
    }
    if (other.CompareTag("UnSafeBolck")) {
        ah::Log::Info("Un");
        PlayLineAnim(other);
        Crash(false);
        return;
    }
    if (other.CompareTag("Junk")) {
        Actionmanagment::temp();
        PlayEffect(&SoundManager::CoinCollect);
        if (auto* anim = other.GetComponentInChildren<ah::Animator>()) anim->Play("StarCollactAnim");
        // The coin pays once: its area closes while the pick-up plays.
        for (auto* c : other.GetComponents<ah::Collider2D>()) c->SetEnabled(false);
        ah::Destroy(&other, kCoinRemoval);
        return;
    }
    // What is left is fatal: a circle of another colour, or a sprite with none of the tags above.
    Crash(true);
}

void SnackController::Crash(bool vibrate) {
    // Keeps touches made while the run waits in Pause from ending it.
    if (MainGameManager::gameMode != GameMode::Play) return;
    PlayEffect(&SoundManager::Gameover);
    ah::Log::Info(vibrate ? "else Part Call" : "GameOver");
    if (vibrate) Vibration::Vibrate(200);
    RunEnd::EndRun(kOverDelay);
    if (ah::Camera* cam = ah::Camera::Main())
        if (auto* anim = cam->Object().GetComponent<ah::Animator>()) anim->Play("OutAnim");
}
