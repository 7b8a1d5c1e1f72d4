/*
 * Runs a Bumpy Wheel round as a per-frame switch on the shared MainGameManager::gameMode. A press
 * in Start moves the mode to Play and pushes the ball. Pause stores the ball's velocity and makes
 * its body static, and the next Play frame restores both. A ball found too far out ends the run,
 * and ResumeGameNow puts the scene back into Start, so the player has to tap again to launch.
 */
#include "games/bumpywheel/BumpyWheel_GameManager.h"

#include <algorithm>
#include <string>

#include "core/MainGameManager.h"
#include "core/RunEnd.h"
#include "core/TempData.h"
#include "platform/engine/camera.h"
#include "platform/engine/input.h"
#include "platform/engine/log.h"
#include "platform/engine/random.h"
#include "platform/engine/screen.h"
#include "platform/engine/time.h"
#include "platform/physics/body2d.h"
#include "platform/ui/event_system.h"

namespace {
constexpr ah::Vec2 kLaunch{150, 0};
constexpr float kStarRange = 1.3f;
constexpr float kTallScreenSize = 6.5f;
// Far outside the wheel: a ball out there slipped through a gap and the run cannot go on.
constexpr float kLostDistance = 6;
}  // namespace

void BumpyWheel_GameManager::OnCreated() {
    inst = this;
}

void BumpyWheel_GameManager::OnStarted() {
    // Never below the size that already shows the whole width on this screen.
    if (ah::Screen::Height() > 1920)
        if (ah::Camera* cam = ah::Camera::Main())
            cam->orthographicSize = std::max(cam->orthographicSize, kTallScreenSize);
    MainGameManager::gameMode = GameMode::Start;
    StarGanarate();
    ah::Ref<BumpyWheel_GameManager> self = this;
    // The handler holds a reference that is checked on use instead of a bare pointer, so a call
    // that arrives after the manager is gone does nothing.
    m_resume.Subscribe([self] {
        if (BumpyWheel_GameManager* m = self.Get()) m->ResumeGameNow();
    });
}

void BumpyWheel_GameManager::OnFrame() {
    ah::SceneObject* ball = Ball.Get();
    auto* body = ball ? ball->GetComponent<ah::Body2D>() : nullptr;
    switch (MainGameManager::gameMode) {
        case GameMode::Start:
            // A press starts the run only while a ball can be found and no UI element is selected,
            // so pressing a button does not also launch the ball.
            if (ah::Input::PointerDown() && ah::FindWithTag("Ball") &&
                !ah::EventSystem::CurrentSelected()) {
                if (ah::SceneObject* tap = TabToStarMessage.Get()) tap->SetActive(false);
                MainGameManager::gameMode = GameMode::Play;
                startFrame.Mark();
                if (body) {
                    // The body must be dynamic before the push, because a static body does not
                    // respond to forces.
                    body->SetType(ah::BodyType::Dynamic);
                    body->AddForce(kLaunch);
                }
            }
            break;
        case GameMode::Pause:
            // The type test lets this run once per pause: later pause frames find the body static
            // and leave the stored velocity alone. The velocity has to be read before the body is
            // made static.
            if (body && body->Type() == ah::BodyType::Dynamic) {
                const ah::Vec2 v = body->Velocity();
                Velocity = {v.x, v.y, 0};
                ah::Log::Info("(" + std::to_string(v.x) + ", " + std::to_string(v.y) + ")");
                body->SetType(ah::BodyType::Static);
                m_frozen = true;
            }
            break;
        case GameMode::Play:
            // Left frozen, the ball would hang in the air for the rest of the run.
            if (m_frozen && body) {
                // The type comes back first, because a static body cannot carry the velocity set
                // next.
                body->SetType(ah::BodyType::Dynamic);
                body->SetVelocity({Velocity.x, Velocity.y});
                m_frozen = false;
            }
            // The distance is measured from the world origin, so the limit of 6 relies on the
            // wheel being centred there. A ball at (4, 4) is about 5.7 away and plays on; one at
            // (5, 4) is about 6.4 away and ends the run.
            if (ball && ball->ActiveInHierarchy() && ball->Position().Length() > kLostDistance) {
                ah::Log::Warning("Bumpy Wheel: the ball left the wheel");
                RunEnd::EndRun(0);
            }
            break;
        default:
            break;
    }
}

void BumpyWheel_GameManager::StarGanarate() {
    ah::Instantiate(StarPrafab, {ah::Random::Range(-kStarRange, kStarRange),
                                 ah::Random::Range(-kStarRange, kStarRange), 0});
    ++TempData::HowMuchCreated_Data_c;
}

void BumpyWheel_GameManager::ResumeGameNow() {
    MainGameManager::gameMode = GameMode::Start;
    if (ah::SceneObject* tap = TabToStarMessage.Get()) tap->SetActive(true);
    if (ah::SceneObject* ball = Ball.Get()) {
        ball->SetActive(true);
        if (ah::SceneObject* pos = BallPos.Get()) ball->SetPosition(pos->Position());
        if (auto* body = ball->GetComponent<ah::Body2D>()) body->SetType(ah::BodyType::Static);
    }
    // Clearing this drops a velocity stored by an earlier pause, so the next tap launches with
    // kLaunch alone.
    m_frozen = false;
    if (ah::SceneObject* over = Over_Panel.Get()) over->SetActive(false);
}
