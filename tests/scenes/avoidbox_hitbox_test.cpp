// Avoid Box's boxes kill by the shape a player sees, not by a square around it.
#include <gtest/gtest.h>

#include "core/MainGameManager.h"
#include "games/avoidbox/EnamyCreatorForAvoidBox.h"
#include "tests/support/harness.h"

namespace ah::test {
namespace {

// A box of `kind` at the largest spawn scale, `offset` from the player's centre, left for a
// few steps while the run is on; true if the run ended.
bool Kills(int kind, Vec2 offset) {
    Harness h(Harness::Options{.scene = "AvoidBox"});
    h.RunFor(0.2);
    auto* spawner = h.engine().FindAllOfType<EnamyCreatorForAvoidBox>().at(0);
    spawner->SetEnabled(false);  // only the box placed here
    SceneObject* player = h.Object("Player");
    const Vec3 at = player->Position() + Vec3(offset.x, offset.y, 0);
    SceneObject* box = Instantiate(spawner->Enamy_prefab.at(kind), at);
    box->SetLocalScale({0.4f, 0.4f, 1});
    MainGameManager::gameMode = GameMode::Start;  // boxes hang still outside Play
    h.RunFor(0.1);
    return MainGameManager::gameMode == GameMode::Over;
}

TEST(AvoidBoxHitBox, ADiamondKillsByItsDrawnEdgeOnly) {
    constexpr int kDiamond = 2, kSquare = 1;
    // Diagonally 0.6 units away the player's circle lies inside the diamond's bounding square
    // but clear of its edge.
    EXPECT_FALSE(Kills(kDiamond, {0.6f, 0.6f}));
    EXPECT_TRUE(Kills(kSquare, {0.6f, 0.6f}));
    EXPECT_TRUE(Kills(kDiamond, {0.4f, 0.4f}));
    EXPECT_TRUE(Kills(kDiamond, {0.75f, 0}));  // a corner pointing at the player
}

}  // namespace
}  // namespace ah::test
