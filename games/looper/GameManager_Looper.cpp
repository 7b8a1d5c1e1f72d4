/*
 * Builds the course one segment at a time from LastPos. OnStarted lays five segments; after that
 * Destroyer_Looper calls WallGanarator when it reaches a new wall pair, so the course grows as its
 * lower end is cleared. A segment gets walls, then coins, then a random figure, whose enemies are
 * sized and given the flag that EnamyManagment acts on. WallHardNess picks the walls, and
 * WallCounter decides when it rises.
 */
#include "games/looper/GameManager_Looper.h"

#include <algorithm>

#include "core/MainGameManager.h"
#include "core/TempData.h"
#include "games/looper/EnamyManagment.h"
#include "platform/engine/input.h"
#include "platform/engine/log.h"
#include "platform/engine/random.h"
#include "platform/engine/step_input.h"

void GameManager_Looper::OnCreated() {
    inst = this;
}

void GameManager_Looper::OnStarted() {
    LastPos = {-7.5f, -8, 0};
    // Pairs land at y -8, 11.2, 30.4, 49.6 and 68.8; the first two have no enemies, so the run
    // opens clear of them.
    for (int i = 0; i < 5; ++i) WallGanarator(i >= 2);
    MainGameManager::gameMode = GameMode::Start;
}

void GameManager_Looper::OnFrame() {
    if (ah::Input::PointerDown() && MainGameManager::gameMode == GameMode::Start) {
        MainGameManager::gameMode = GameMode::Play;
        if (TapToStart) TapToStart->SetActive(false);
        // The starting tap only starts: in a frame that ran no step it would otherwise steer at
        // the next one.
        ah::StepInput::Drop();
    }
}

const ah::ObjectTemplate* GameManager_Looper::WallTemplate(
    const std::vector<ah::ObjectTemplate>& steps) const {
    if (steps.empty()) return nullptr;
    // A step the scene has no template for keeps the hardest one it has.
    size_t h = static_cast<size_t>(std::max(WallHardNess, 0));
    // With three templates, a WallHardNess of 5 gives min(5, 2), the last one. The step was raised
    // to at least 0 before the cast, as a negative int would turn into a huge index.
    return &steps[std::min(h, steps.size() - 1)];
}

void GameManager_Looper::WallGanarator(bool EnamyCreate) {
    // LastPos holds the place of the next segment, not of the last one laid; the second wall
    // mirrors its x, -7.5 to 7.5.
    ah::Vec3 w = LastPos;
    if (const ah::ObjectTemplate* r = WallTemplate(Wall_R_prefab)) ah::Instantiate(*r, w);
    if (const ah::ObjectTemplate* l = WallTemplate(Wall_L_prefab))
        ah::Instantiate(*l, {-w.x, w.y, 0});

    // The upper bound is drawn anew on every pass. Offsets -6 to -1 are therefore always tried,
    // from 0 on any pass may end the column, and 5 is the highest possible. Each offset tried has
    // a one in four chance of a coin.
    for (int i = -6; i < ah::Random::Range(0, 7); ++i)
        if (ah::Random::Range(1, 5) == 1) CreateCoins({0, w.y + static_cast<float>(i), 0});

    if (EnamyCreate) {
        PlacePattern(ah::Random::Range(0, 10), w.y);
        // Difficulty moves after this segment's walls are placed, so a higher step shows from the
        // next segment on.
        ApplyDifficulty();
    }
    LastPos = {w.x, w.y + kSegment, 0};
}

void GameManager_Looper::PlacePattern(int s, float wallY) {
    // Walls at 30.4 put the figure at 40, midway to the next pair at 49.6.
    const float y = wallY + kPatternHeight;
    const ah::Vec3 p{0, y, 0}, p1{-kSide, y, 0}, p2{kSide, y, 0};
    switch (s) {
        case 0:
            CreateBigRoudEnamy(p);
            break;
        case 1:
            CreateTwoSmollRoudEnamy(p1, p2);
            break;
        case 3:
            CreateTreeHorizontaleRoudEnamy(p);
            break;
        case 4:
            CreateTreeVerticleRoudEnamy(p);
            break;
        case 5:
            Create_5_Verticle_And_Horizontale_RoudEnamy(p);
            break;
        case 6:
            CreateTwo_Moveable_SmollRoudEnamy(p1, p2);
            break;
        case 7:
            SmallToBig(p);
            break;
        case 8:
            CreateMovebleRoudEnamy({0, wallY, 0}, p);
            break;
        case 9:
            Create_8_Horizontale_And_Verticle_Line(p);
            break;
        default:
            break;  // 2: a segment of coins only
    }
}

void GameManager_Looper::ApplyDifficulty() {
    // Compared before the increment: counting from 0, the sixth enemy segment sees 5 and the
    // eleventh sees 10, and each raises the step by one.
    if (WallCounter == 5 || WallCounter == 10)
        ++WallHardNess;
    else if (WallHardNess == 15)
        WallHardNess = 16;
    else if (WallHardNess >= 21)
        WallCounter = ah::Random::Range(1, 4);
    ++WallCounter;
}

void GameManager_Looper::CreateCoins(ah::Vec3 pos) {
    if (!Coins_prefab.IsSet()) return;
    ah::Instantiate(Coins_prefab, pos, ah::Quat::Identity());
    ++TempData::HowMuchCreated_Data_c;
}

const ah::ObjectTemplate& GameManager_Looper::DrawLook() const {
    return ah::Random::Range(0, 2) == 1 ? Circle_prefab : Round_prefab;
}

ah::SceneObject* GameManager_Looper::Enemy(const ah::ObjectTemplate& look, ah::Vec3 at, float size,
                                           Flag flag) {
    // Null means the template is unset, and callers that use the result must check for it.
    if (!look.IsSet()) return nullptr;
    ah::SceneObject* e = ah::Instantiate(look, at);
    e->SetLocalScale({size, size, size});
    if (auto* m = e->GetComponent<EnamyManagment>()) {
        switch (flag) {
            case Flag::FillAnim:
                m->FillAnim = true;
                break;
            case Flag::TwoToOne:
                m->TwoToOne = true;
                break;
            case Flag::SmallToBig:
                m->SmallToBig = true;
                break;
            case Flag::Moveble:
                m->Moveble = true;
                break;
        }
    }
    return e;
}

void GameManager_Looper::Figure(ah::Vec3 centre, const std::vector<Spot>& spots, Flag flag) {
    // Drawn once, so all enemies of a figure share one look.
    const ah::ObjectTemplate& look = DrawLook();
    for (const Spot& s : spots) Enemy(look, centre + ah::Vec3{s.x, s.y, 0}, s.size, flag);
}

void GameManager_Looper::CreateBigRoudEnamy(ah::Vec3 pos) {
    Figure(pos, {{0, 0, 0.8f}}, Flag::FillAnim);
}

void GameManager_Looper::CreateTwoSmollRoudEnamy(ah::Vec3 pos1, ah::Vec3 pos2) {
    ah::SceneObject* first = Enemy(DrawLook(), pos1, 0.4f, Flag::FillAnim);
    if (!first) return;
    // The second is a copy of the first as it stands, then placed and flagged again.
    ah::SceneObject* second = ah::Engine::Get().Instantiate(*first, pos2);
    second->SetLocalScale({0.4f, 0.4f, 0.4f});
    if (auto* m = second->GetComponent<EnamyManagment>()) m->FillAnim = true;
}

void GameManager_Looper::CreateTreeHorizontaleRoudEnamy(ah::Vec3 pos) {
    Figure(pos, {{0, 2, 0.4f}, {0, 0, 0.8f}, {0, -2, 0.4f}}, Flag::FillAnim);
}

void GameManager_Looper::CreateTreeVerticleRoudEnamy(ah::Vec3 pos) {
    Figure(pos, {{2, 0, 0.3f}, {0, 0, 0.8f}, {-2, 0, 0.3f}}, Flag::FillAnim);
}

void GameManager_Looper::Create_5_Verticle_And_Horizontale_RoudEnamy(ah::Vec3 pos) {
    Figure(pos, {{0, 2, 0.4f}, {2, 0, 0.3f}, {0, 0, 0.8f}, {0, -2, 0.4f}, {-2, 0, 0.3f}},
           Flag::FillAnim);
}

void GameManager_Looper::CreateTwo_Moveable_SmollRoudEnamy(ah::Vec3 pos1, ah::Vec3 pos2) {
    Enemy(Circle_prefab, pos1, 0.4f, Flag::TwoToOne);
    Enemy(Circle_prefab, pos2, 0.4f, Flag::TwoToOne);
}

void GameManager_Looper::SmallToBig(ah::Vec3 pos) {
    Figure(pos, {{0, 2, 0.2f}, {2, 0, 0.15f}, {0, 0, 0.4f}, {0, -2, 0.2f}, {-2, 0, 0.15f}},
           Flag::SmallToBig);
}

void GameManager_Looper::CreateMovebleRoudEnamy(ah::Vec3 pos, ah::Vec3 pos2) {
    ah::SceneObject* e = Enemy(DrawLook(), pos, 0.8f, Flag::Moveble);
    if (!e) return;
    // Enemy sets only the flag, so the goal is filled in here; left out, StopPos would keep its
    // default.
    if (auto* m = e->GetComponent<EnamyManagment>()) m->StopPos = pos2;
}

void GameManager_Looper::Create_8_Horizontale_And_Verticle_Line(ah::Vec3 pos) {
    // Seven spots: the cross of five plus two of size 0.6 above the side arms.
    Figure(pos,
           {{0, 2, 0.4f},
            {2, 0, 0.4f},
            {2, 3, 0.6f},
            {0, 0, 0.8f},
            {0, -2, 0.4f},
            {-2, 0, 0.4f},
            {-2, 3, 0.6f}},
           Flag::FillAnim);
}
