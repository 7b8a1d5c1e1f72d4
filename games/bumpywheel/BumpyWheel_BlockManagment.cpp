/*
 * Pulls a block towards the origin and judges the ball's touch by colour. A match counts a move,
 * recolours through the wheel and pushes the ball; a mismatch ends the run and hides the ball.
 * Apart from this, entering a block whose collider is a trigger opens the win panel after a delay.
 */
#include "games/bumpywheel/BumpyWheel_BlockManagment.h"

#include "core/ColorMatch.h"
#include "core/MainGameManager.h"
#include "core/RunEnd.h"
#include "core/EffectSound.h"
#include "core/Vibration.h"
#include "games/bumpywheel/BumpyWheel_GameManager.h"
#include "games/bumpywheel/WheelManagment.h"
#include "platform/anim/animator.h"
#include "platform/engine/log.h"
#include "platform/physics/body2d.h"
#include "platform/physics/collider2d.h"
#include "platform/render/particle_burst.h"
#include "platform/render/sprite_renderer.h"
#include "platform/render/trail_renderer.h"

namespace {
// Negative, so the push goes against the block's Up direction: an Up of (0, 1) gives a force of
// (0, -200).
constexpr float kBounceForce = -200;
constexpr double kPanelDelay = 1;
constexpr double kBlastLife = 2;
}  // namespace

BumpyWheel_BlockManagment::BumpyWheel_BlockManagment() {
    Schedulable("Opan_WinPanel", &BumpyWheel_BlockManagment::Opan_WinPanel);
}

void BumpyWheel_BlockManagment::OnFrame() {
    ah::SceneObject& self = Object();
    // BlockMoveSpeed is the share of the remaining distance covered each frame: at 0.1, a block 10
    // away goes to 9, then 8.1, slowing as it nears the origin.
    self.SetPosition(ah::Vec3::Lerp(self.Position(), {0, 0, 0}, BlockMoveSpeed));
}

void BumpyWheel_BlockManagment::OnHitBegin(const ah::Hit& hit) {
    // The tag is tested before m_touches, so only balls are ever put to it.
    if (!hit.other || !hit.other->CompareTag("Ball") || !m_touches.First(*hit.other)) return;
    ah::SceneObject& ball = *hit.other;
    auto* ballSprite = ball.GetComponent<ah::SpriteRenderer>();
    auto* mine = Object().GetComponent<ah::SpriteRenderer>();
    if (!ballSprite || !mine) return;
    BumpyWheel_GameManager* manager = BumpyWheel_GameManager::inst.Get();
    WheelManagment* wheel = Object().GetComponentInParent<WheelManagment>();
    if (ColorMatch::Same(ballSprite->color, mine->color)) {
        PlayEffect(&SoundManager::BallCollision);
        if (manager) ++manager->MovesCounter;
        // Without a wheel among the parents the match still counts and pushes the ball, but both
        // colours stay.
        if (wheel) {
            ballSprite->color = wheel->RandomColor();
            wheel->blockColorChange(&Object());
        }
        if (auto* anim = Object().GetComponent<ah::Animator>())
            anim->Play("BlockAndBallCollisitionAnim");
        if (auto* body = ball.GetComponent<ah::Body2D>())
            body->AddForce(ah::Vec2{Object().Up().x, Object().Up().y} * kBounceForce);
        return;
    }
    // Only a run in play ends: a second touch in the same step changes nothing.
    if (MainGameManager::gameMode != GameMode::Play) return;
    PlayEffect(&SoundManager::Gameover);
    ah::Log::Info("GameOver");
    Vibration::Vibrate(200);
    RunEnd::EndRun(kPanelDelay);
    if (manager && manager->BallBlastEffact.IsSet()) {
        ah::SceneObject* blast = ah::Instantiate(manager->BallBlastEffact, {hit.point.x, hit.point.y, 0});
        // The blast takes the colour the ball had at the losing touch, since a mismatch never
        // recolours it.
        if (auto* burst = blast->GetComponentInChildren<ah::ParticleBurst>())
            burst->startColor = ballSprite->color;
        ah::Destroy(blast, kBlastLife);
    }
    if (wheel) wheel->WheelSackeingAndVibrate();
    // Done last, once the ball's colour has been used for the blast.
    ball.SetActive(false);
}

void BumpyWheel_BlockManagment::OnOverlapBegin(ah::SceneObject& other) {
    // Only a block whose shape was made a trigger is entered.
    auto* shape = Object().GetComponent<ah::Collider2D>();
    if (!shape || !shape->isTrigger) return;
    ah::Log::Info("WinGame");
    // The trail is switched off at once, while the panel waits for the delay.
    if (auto* trail = other.GetComponent<ah::TrailRenderer>()) trail->SetEnabled(false);
    Schedule("Opan_WinPanel", kPanelDelay);
}

void BumpyWheel_BlockManagment::Opan_WinPanel() {
    // Both the manager and its panel may be gone when the delay ends, so each is tested.
    if (BumpyWheel_GameManager* manager = BumpyWheel_GameManager::inst.Get())
        if (ah::SceneObject* win = manager->Win_Panel.Get()) win->SetActive(true);
}
