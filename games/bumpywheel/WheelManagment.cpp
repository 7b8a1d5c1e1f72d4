/*
 * Turns the wheel while the pointer is held, and repaints and displaces its blocks. OnStarted
 * fills `blocks`, and the recolouring and trigger methods walk that list from index 1, so they
 * have no effect before it has run. The ball takes its first colour from one of the listed blocks
 * when the list is long enough. Those methods also share Bump to move the blocks they change.
 */
#include "games/bumpywheel/WheelManagment.h"

#include "core/MainGameManager.h"
#include "games/bumpywheel/BumpyWheel_GameManager.h"
#include "platform/anim/animator.h"
#include "platform/engine/input.h"
#include "platform/engine/random.h"
#include "platform/engine/screen.h"
#include "platform/physics/collider2d.h"

namespace {
constexpr int kBallColourEntry = 5;

// Puts the block one unit from the origin along its own up direction; a block turned 90 degrees
// counterclockwise lands at (-1, 0). The position is set, not added to, so repeated bumps do not
// push it further out.
void Bump(ah::SceneObject& block) {
    block.SetPosition(block.Up() * 1.0f);
}
}  // namespace

void WheelManagment::OnStarted() {
    blocks.clear();
    for (ah::SpriteRenderer* s : Object().GetComponentsInChildren<ah::SpriteRenderer>(true))
        blocks.emplace_back(s);
    blockColorChange();
    // This must follow the recolouring above, or the ball would copy a colour that the block is
    // about to lose.
    if (ah::SceneObject* ball = ah::FindWithTag("Ball"))
        if (auto* s = ball->GetComponent<ah::SpriteRenderer>();
            s && blocks.size() > kBallColourEntry && blocks[kBallColourEntry])
            s->color = blocks[kBallColourEntry]->color;
}

ah::Color WheelManagment::RandomColor() const {
    if (colors.empty()) return ah::Color::White();
    // The upper bound is exclusive for integers: four colours give an index from 0 to 3.
    return colors[ah::Random::Range(0, static_cast<int>(colors.size()))];
}

void WheelManagment::blockColorChange() {
    for (size_t i = 1; i < blocks.size(); ++i)
        if (ah::SpriteRenderer* s = blocks[i].Get()) {
            s->color = RandomColor();
            Bump(s->Object());
        }
}

void WheelManagment::blockColorChange(ah::SceneObject* hit) {
    ah::SceneObject* ball = ah::FindWithTag("Ball");
    auto* ballSprite = ball ? ball->GetComponent<ah::SpriteRenderer>() : nullptr;
    for (size_t i = 1; i < blocks.size(); ++i) {
        ah::SpriteRenderer* s = blocks[i].Get();
        if (!s || s->ObjectPtr() == hit) continue;
        // Values 0 to 4 out of 0 to 9 pick a random colour, which may again be the ball's. With
        // four distinct colours including the ball's, a block matches with a chance of 0.5 + 0.5 /
        // 4, about 0.63.
        if (ah::Random::Range(0, 10) < 5 || !ballSprite)
            s->color = RandomColor();
        else
            s->color = ballSprite->color;
        Bump(s->Object());
    }
}

void WheelManagment::MakeBlockTriger(ah::SceneObject* keep) {
    for (size_t i = 1; i < blocks.size(); ++i) {
        ah::SpriteRenderer* s = blocks[i].Get();
        if (!s || s->ObjectPtr() == keep) continue;
        if (auto* shape = s->Object().GetComponent<ah::PolygonCollider2D>()) shape->SetTrigger(true);
        Bump(s->Object());
    }
}

void WheelManagment::WheelSackeingAndVibrate() {
    if (auto* anim = Object().GetComponent<ah::Animator>()) anim->Play("WheelShacking");
}

void WheelManagment::OnFrame() {
    if (MainGameManager::gameMode != GameMode::Play || !ah::Input::PointerHeld()) return;
    // If the manager ran earlier in this frame the mode is already Play, and without this test the
    // starting press would also turn the wheel.
    if (BumpyWheel_GameManager* m = BumpyWheel_GameManager::inst.Get(); m && m->startFrame.IsNow())
        return;
    const ah::Vec2 p = ah::Input::PointerPosition();
    const int halfWidth = ah::Screen::Width() / 2, halfHeight = ah::Screen::Height() / 2;
    // On a 1080 x 1920 screen, (200, 500) turns one way, (800, 1500) turns the other, and (200,
    // 1500) does nothing.
    if (p.x < halfWidth && p.y < halfHeight)
        Object().Rotate({0, 0, WhellRotationSpeed});
    else if (p.x > halfWidth)
        Object().Rotate({0, 0, -WhellRotationSpeed});
}
