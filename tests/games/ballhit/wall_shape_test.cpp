// A wall kills by the shape a player sees: a bullet that clears its drawn round end or cut corner
// flies on.
#include <cmath>
#include <numbers>

#include "games/ballhit/Rotation.h"
#include "tests/games/ballhit/ballhit_fixture.h"

namespace ah::test {
namespace {

struct WallCase {
    const char* what;
    bool inner;  // the inner ring's capsule bars, else the outer ring's rounded ones
    Vec2 local;  // the bullet's centre in the bar's frame (x along it, y away from the centre)
    bool kills;
};

class BallHitWallShape : public BallHitTest, public ::testing::WithParamInterface<WallCase> {
protected:
    // Leaves only `wall`, held still, and drops a resting bullet at `local` in its bar's frame;
    // true if the run ended.
    bool Kills(SceneObject* wall, Vec2 local) {
        for (SceneObject* w : ActiveWalls(*Interception())) w->SetActive(false);
        wall->SetActive(true);
        wall->GetComponent<Rotation>()->SetEnabled(false);
        h.Frame();
        const SceneObject* bar = wall->Child(0);
        const float a = wall->EulerAngles().z * std::numbers::pi_v<float> / 180;
        const Vec3 centre = bar->Position();
        const Vec3 at{centre.x + std::cos(a) * local.x - std::sin(a) * local.y,
                      centre.y + std::sin(a) * local.x + std::cos(a) * local.y, 0};
        Instantiate(Player()->Bullet_prefab, at);
        h.RunFor(0.1);
        return MainGameManager::gameMode == GameMode::Over;
    }
};

// Bars are 0.3 high and bullets 0.15 round. The misses lie within a bullet's reach of the bar's
// bounding box but clear of its drawn end: the inner bar's round one, the outer bar's rounded
// corner.
INSTANTIATE_TEST_SUITE_P(
    Ends, BallHitWallShape,
    ::testing::Values(WallCase{"InnerCornerMiss", true, {0.65f + 0.085f, 0.15f + 0.085f}, false},
                      WallCase{"InnerEndHit", true, {0.65f + 0.12f, 0}, true},
                      WallCase{"OuterCornerMiss", false, {0.525f + 0.097f, 0.15f + 0.097f}, false},
                      WallCase{"OuterEndHit", false, {0.525f + 0.1f, 0}, true}),
    [](const auto& info) { return std::string(info.param.what); });

TEST_P(BallHitWallShape, KillsByTheDrawnShapeOnly) {
    const WallCase& c = GetParam();
    StartRun();
    WaitForCountUp();
    Interception_Controller* ic = Interception();
    ASSERT_TRUE(ic);
    SceneObject* wall = (c.inner ? ic->Walls_1 : ic->Walls_2).at(0).Get();
    EXPECT_EQ(Kills(wall, c.local), c.kills);
}

}  // namespace
}  // namespace ah::test
