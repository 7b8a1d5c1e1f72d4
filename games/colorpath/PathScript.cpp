/*
 * Carries a piece from setup to removal. PathCreater sets rot, then has the marker placed and the
 * cube kept or dropped. PlayerMain calls DisableObject when the piece is passed, and OnFrame
 * counts down before Remove hands it back to PathCreater. Coins are created under the piece.
 */
#include "games/colorpath/PathScript.h"

#include "core/MainGameManager.h"
#include "core/TempData.h"
#include "games/colorpath/PathCreater.h"
#include "platform/engine/random.h"
#include "platform/engine/time.h"
#include "platform/render/sprite_renderer.h"

void PathScript::OnStarted() {
    if (!Coins_prefab.IsSet() || Coinspos.empty()) return;
    // Gives at most one coin, for one piece in seven: the bound is drawn from 0 to 6, only a 6
    // lets i = 5 pass, and i = 6 never does.
    for (int i = 5; i < ah::Random::Range(0, 7); ++i) {
        const auto& spot =
            Coinspos[static_cast<size_t>(ah::Random::Range(0, static_cast<int>(Coinspos.size())))];
        if (spot) CreateCoin(spot->Position());
    }
}

void PathScript::CreateCoin(ah::Vec3 at) {
    ++TempData::HowMuchCreated_Data_c;
    ah::Instantiate(Coins_prefab, at, ah::Quat::Identity(), &Object());
}

void PathScript::OnFrame() {
    // Outside Play a pending removal is dropped, not held; PlayerMain::StartTap arms it again for
    // the pieces it set aside.
    if (MainGameManager::gameMode != GameMode::Play) {
        isDestroyed = false;
        return;
    }
    if (!isDestroyed) return;
    timeForDestroy -= ah::Time::DeltaTime();
    if (timeForDestroy <= 0) {
        isDestroyed = false;
        Remove();
    }
}

void PathScript::Remove() {
    if (Object().Name() == "Circle") {
        // The start pad is kept for the next run: Home lays the track from it again.
        Object().SetActive(false);
        return;
    }
    if (PathCreater::instance)
        PathCreater::instance->RemovePiece(Object());
    else
        ah::Destroy(&Object());
}

void PathScript::DisableObject() {
    isDestroyed = true;
    timeForDestroy = 4;
}

void PathScript::StartSetPos() {
    ah::SceneObject& self = Object();
    if (self.ChildCount() == 0) return;
    // Relies on child order: the marker is the last child and its inner sprite the marker's first.
    ah::SceneObject* marker = self.Child(self.ChildCount() - 1);
    if (auto* s = marker->GetComponent<ah::SpriteRenderer>()) s->SetEnabled(true);
    if (ah::SceneObject* inner = marker->Child(0))
        if (auto* s = inner->GetComponent<ah::SpriteRenderer>()) s->SetEnabled(true);
    if (rot > 0) {
        marker->SetLocalEulerAngles({0, 0, anglePositive});
        marker->SetLocalPosition({positive.x, positive.y, 0});
    } else {
        marker->SetLocalEulerAngles({0, 0, angleNagative});
        marker->SetLocalPosition({nagative.x, nagative.y, 0});
    }
}

void PathScript::SetCube() {
    ah::SceneObject* cube = Object().FindChild("Cube");
    if (!cube) return;
    ah::Vec3 s = cube->LocalScale();
    cube->SetLocalScale({1, ah::Random::Range(0.2f, 1.f), s.z});
    // Half the cubes are mirrored to the other side of the piece.
    if (ah::Random::Range(0, 2) == 0) {
        ah::Vec3 p = cube->LocalPosition();
        cube->SetLocalPosition({-p.x, p.y, p.z});
    }
}

void PathScript::DestroyCube() {
    if (ah::SceneObject* cube = Object().FindChild("Cube")) ah::Destroy(cube);
}
