/*
 * Lays the row and drives the run's state. OnStarted builds the opening blocks and leaves the mode
 * at Start; a tap turns it to Play, and from then on OnFrame raises the difficulty on a timer.
 * Destroyer calls BlockGanreator for further blocks, and each continues from the width, position
 * and turn remembered from the one before. The ball reads BallSpeed and startFrame, and reports
 * points through AddScore. Resuming goes back to Start, so a fresh tap is needed.
 */
#include "games/dipdop/DipDop_GameManager.h"

#include <string>

#include "core/MainGameManager.h"
#include "core/TempData.h"
#include "platform/engine/input.h"
#include "platform/engine/random.h"
#include "platform/engine/screen.h"
#include "platform/engine/time.h"
#include "platform/physics/body2d.h"
#include "platform/physics/collider2d.h"
#include "platform/render/sprite_renderer.h"
#include "platform/render/trail_renderer.h"
#include "platform/ui/event_system.h"

namespace {
constexpr int kStartBlocks = 20;
constexpr float kRowY = -1.5f;
constexpr float kSpeedStep = 0.2f;
constexpr float kSizeStep = 0.3f;
}  // namespace

void DipDop_GameManager::OnCreated() {
    inst = this;
}

void DipDop_GameManager::OnStarted() {
    // The callback holds a Ref instead of the raw pointer, so a resume after the manager is gone
    // does nothing.
    ah::Ref<DipDop_GameManager> self = this;
    m_resume.Subscribe([self] {
        if (DipDop_GameManager* m = self.Get()) m->ResumeGameNaw();
    });
    for (int i = 0; i < kStartBlocks; ++i) BlockGanreator();
    MainGameManager::gameMode = GameMode::Start;
}

void DipDop_GameManager::OnFrame() {
    if (MainGameManager::gameMode == GameMode::Start && ah::Input::PointerDown() &&
        ah::Input::PointerPosition().y < ah::Screen::Height() / 2 &&
        !ah::EventSystem::CurrentSelected()) {
        if (ah::SceneObject* tap = TapToStart_btn.Get()) tap->SetActive(false);
        MainGameManager::gameMode = GameMode::Play;
        // Marked in the same frame as the mode change, so the ball does not also take this press
        // as a push.
        startFrame.Mark();
        if (ah::SceneObject* ball = ah::Find("Ball"))
            if (auto* body = ball->GetComponent<ah::Body2D>()) body->SetType(ah::BodyType::Dynamic);
    }
    if (MainGameManager::gameMode != GameMode::Play) return;
    TimeCounter += ah::Time::DeltaTime();
    if (TimeCounter > SpeedUpTime) {
        TimeCounter = 0;
        BallSpeed += kSpeedStep;
        if (MaxBlockSize > MinBlockSize) MaxBlockSize -= kSizeStep;
    }
}

void DipDop_GameManager::BlockGanreator() {
    // Zero width marks the first block, which stays at x 0 and takes the full MaxBlockSize.
    const bool first = LastimgWidght == 0;
    ah::SceneObject* root = ah::Instantiate(Issafe ? SafeBlockPrefab : unsafeBlockPrefab, {});
    ah::SceneObject* b = root->Child(0);
    // Both half widths are added to the last centre to make the edges meet. A safe block is scaled
    // by 0.3, so its half is 0.15 of its size; an unsafe one is scaled by 0.1, so its half is
    // 0.05. A safe block of size 10 at x 0 puts an unsafe one of size 10 at 1.5 + 0.5 = 2.
    float a = 0, x = 0;
    if (Issafe) {
        if (b && !BlockColor.empty())
            if (auto* s = b->GetComponent<ah::SpriteRenderer>())
                s->color = BlockColor[ah::Random::Range(0, static_cast<int>(BlockColor.size()))];
        a = ah::Random::Range(MinBlockSize, MaxBlockSize);
        if (first)
            a = MaxBlockSize;
        else
            x = a * 0.15f + LastimgWidght / 10 * 0.5f + Lastpos;
        root->SetPosition({x, kRowY, 0});
        // One safe block in three on average gets a star, within one unit of its centre.
        if (ah::Random::Range(0, 3) == 1)
            StarGanarator({ah::Random::Range(x - 1, x + 1), ah::Random::Range(-0.65f, 0.4f), 0});
        if (b) {
            b->SetLocalScale({0.3f, 0.3f, 0});
            if (auto* s = b->GetComponent<ah::SpriteRenderer>()) s->size = {a, 1};
            if (auto* c = b->GetComponent<ah::CapsuleCollider2D>()) c->size = {a + 0.8f, 0.4f};
        }
    } else {
        a = ah::Random::Range(MinBlockSize, MaxBlockSize * 2);
        if (first)
            a = MaxBlockSize;
        else
            x = LastimgWidght * 0.15f + a / 10 * 0.5f + Lastpos;
        root->SetPosition({x, kRowY, 0});
        if (b) {
            b->SetLocalScale({0.1f, 0.06f, 0});
            if (auto* s = b->GetComponent<ah::SpriteRenderer>()) s->size = {a, 2};
            if (auto* c = b->GetComponent<ah::CapsuleCollider2D>()) c->size = {a, 2};
        }
    }
    if (ah::SceneObject* row = ah::Find("Blocks")) root->SetParent(row);
    LastimgWidght = a;
    Lastpos = x;
    Issafe = !Issafe;
}

void DipDop_GameManager::StarGanarator(ah::Vec3 pos) {
    ah::Instantiate(StarPrefab, pos);
    ++TempData::HowMuchCreated_Data_c;
}

void DipDop_GameManager::AddScore(int s) {
    ScoreCounter += s;
    if (ah::Text* t = Score_txt.Get()) t->text = "Score = " + std::to_string(ScoreCounter);
}

void DipDop_GameManager::ResumeGameNaw() {
    if (ah::SceneObject* over = Over_Panel.Get()) over->SetActive(false);
    if (ah::SceneObject* tap = TapToStartMessage.Get()) tap->SetActive(true);
    MainGameManager::gameMode = GameMode::Start;
    ah::SceneObject* ball = ah::Find("Ball");
    if (!ball) return;
    if (auto* s = ball->GetComponent<ah::SpriteRenderer>()) s->SetEnabled(true);
    if (auto* trail = ball->GetComponent<ah::TrailRenderer>()) {
        trail->SetEnabled(true);
        trail->Clear();
    }
    const ah::Vec3 p = ball->Position();
    // x is kept so the ball comes back over the row where it left it, and y 0 is above the blocks
    // at -1.5.
    ball->SetPosition({p.x, 0, 0});
}
