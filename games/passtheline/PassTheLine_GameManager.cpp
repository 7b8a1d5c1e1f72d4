/*
 * Builds the obstacle column from the bottom up and moves the run between Pause and Play. A first
 * batch is laid at the start; after that SnackController and PassTheLine_Destroyer call
 * GanarateBlock for one more at a time. LastPos and LastIncreseValue carry the height from call to
 * call, so each obstacle depends on the one before. The climb speed kept here is read by both the
 * head and the camera.
 */
#include "games/passtheline/PassTheLine_GameManager.h"

#include <algorithm>
#include <string>

#include "core/MainGameManager.h"
#include "core/TempData.h"
#include "platform/engine/input.h"
#include "platform/engine/random.h"
#include "platform/engine/screen.h"
#include "platform/engine/time.h"
#include "platform/math/quat.h"
#include "platform/physics/collider2d.h"
#include "platform/render/sprite_renderer.h"

namespace {
constexpr int kStartObstacles = 20;
constexpr float kCircleGap = 0.9f;
constexpr float kCoinSide = 1.5f;
}  // namespace

PassTheLine_GameManager::PassTheLine_GameManager() {
    Schedulable("Opan_Over_Panel", &PassTheLine_GameManager::Opan_Over_Panel);
}

void PassTheLine_GameManager::OnCreated() {
    inst = this;
}

void PassTheLine_GameManager::OnStarted() {
    ah::Ref<PassTheLine_GameManager> self = this;
    // The handler holds a Ref and asks it again on each call, so a resume that finds no manager
    // does nothing.
    m_resume.Subscribe([self] {
        if (PassTheLine_GameManager* m = self.Get()) m->ResumeGameNow();
    });
    // Both height fields start at 0 and LastCreatedRound at false, so the first obstacle is a
    // circle at height 0.
    for (int i = 0; i < kStartObstacles; ++i) GanarateBlock();
    SnackSpeedMoveUpCurrunt = SnackSpeedMoveUp;
    SetSnackColort();
    MainGameManager::gameMode = GameMode::Pause;
}

void PassTheLine_GameManager::OnFrame() {
    const ah::SceneObject* pause = Puase_Panel.Get();
    if (ah::Input::PointerDown() && ah::Input::PointerPosition().y < ah::Screen::Height() / 2 &&
        MainGameManager::gameMode == GameMode::Pause && !(pause && pause->ActiveInHierarchy())) {
        if (ah::SceneObject* tap = TapToStartMessage.Get()) tap->SetActive(false);
        MainGameManager::gameMode = GameMode::Play;
        // The head sees the same press in its own OnFrame; the mark lets it tell this press from a
        // side change.
        startFrame.Mark();
    }
    if (MainGameManager::gameMode == GameMode::Play) {
        // Recovers the speed that a side change halved. A 0.02 s frame closes 6% of the
        // difference; the clamp keeps a frame longer than a third of a second from overshooting.
        const float k = std::clamp(ah::Time::DeltaTime() * 3, 0.f, 1.f);
        SnackSpeedMoveUpCurrunt += (SnackSpeedMoveUp - SnackSpeedMoveUpCurrunt) * k;
    }
}

void PassTheLine_GameManager::GanarateBlock() {
    // The upper bound is left out, so this is an even draw of 0 or 1. After a line the second test
    // forces a circle, so two lines never follow each other.
    if (ah::Random::Range(0, 2) == 1 || !LastCreatedRound)
        RoundGanarat();
    else
        LineGanarate();
}

ah::Color PassTheLine_GameManager::RandomColour() const {
    if (RoundColors.empty()) return ah::Color::White();
    return RoundColors[ah::Random::Range(0, static_cast<int>(RoundColors.size()))];
}

void PassTheLine_GameManager::RoundGanarat() {
    // Uses the gap the previous obstacle left: 0.9 after a circle, or the line's own g after a
    // line.
    LastPos += LastIncreseValue;
    ah::SceneObject* round = ah::Instantiate(RoundPrafab, {0, LastPos, 0});
    LastIncreseValue = kCircleGap;
    if (auto* s = round->GetComponentInChildren<ah::SpriteRenderer>()) s->color = RandomColour();
    LastCreatedRound = true;
    CreateStar(LastPos);
}

void PassTheLine_GameManager::LineGanarate() {
    ah::SceneObject* line = ah::Engine::Get().Instantiate(LinePrafabs);
    const int w = ah::Random::Range(5, 15);
    if (auto* s = line->GetComponentInChildren<ah::SpriteRenderer>())
        s->size = {static_cast<float>(w), 1};
    if (auto* c = line->GetComponentInChildren<ah::CapsuleCollider2D>())
        c->size = {static_cast<float>(w), 1};
    // Longer lines get more room, the same below and above. Width runs from 5 to 14, so g runs
    // from 0.825 to 1.5; a width of 10 gives 1.2.
    const float g = 0.075f * w + 0.45f;
    LastPos += g;
    LastIncreseValue = g;
    line->SetPosition({0, LastPos, 0});
    // One line in eight becomes deadly. The tag is what SnackController tests; the red only shows
    // it to the player.
    if (ah::Random::Range(0, 8) == 1) {
        line->SetTag("UnSafeBolck");
        if (auto* s = line->GetComponentInChildren<ah::SpriteRenderer>())
            s->color = ah::Color(1, 0, 0, 1);
    }
    LastCreatedRound = false;
    CreateStar(LastPos);
}

void PassTheLine_GameManager::CreateStar(float pos) {
    // One obstacle in five gets a coin, at 1.5 or -1.5, the same two x values the head steers for.
    if (ah::Random::Range(0, 5) != 1) return;
    const float x = ah::Random::Range(0, 2) == 1 ? kCoinSide : -kCoinSide;
    StarGanarate({x, pos});
}

void PassTheLine_GameManager::StarGanarate(ah::Vec2 pos) {
    ah::Instantiate(StarPrafabs, {pos.x, pos.y, 0});
    ++TempData::HowMuchCreated_Data_c;
}

void PassTheLine_GameManager::SetSnackColort() {
    if (ah::SceneObject* snake = ah::FindWithTag("Snack"))
        if (auto* s = snake->GetComponent<ah::SpriteRenderer>()) s->color = RandomColour();
}

void PassTheLine_GameManager::AddScore(int point) {
    ScoreCounter += point;
    if (ah::Text* t = Score_text.Get()) t->text = "Score = " + std::to_string(ScoreCounter);
}

void PassTheLine_GameManager::FlipCamera() {
    // Turns only the goal object; the camera eases towards it in its own physics steps. An angle
    // of 0 stays 0, so there is no tilt.
    CamaraAngle = -CamaraAngle;
    if (ah::SceneObject* target = CamaratargetObj.Get())
        target->SetRotation(ah::Quat::Euler(0, 0, static_cast<float>(CamaraAngle)));
}

void PassTheLine_GameManager::ResumeGameNow() {
    if (ah::SceneObject* tap = TapToStartMessage.Get()) tap->SetActive(true);
    // Resuming goes back to waiting: play starts again only with the next lower-half tap in
    // OnFrame.
    MainGameManager::gameMode = GameMode::Pause;
    if (ah::SceneObject* over = Over_Panel.Get()) over->SetActive(false);
    if (ah::SceneObject* snake = ah::FindWithTag("Snack")) {
        const ah::Vec3 p = snake->Position();
        snake->SetPosition({p.x > 0 ? -1.5f : 1.5f, p.y, 0});
    }
}

void PassTheLine_GameManager::Opan_Over_Panel() {
    if (ah::SceneObject* over = Over_Panel.Get()) over->SetActive(true);
}
