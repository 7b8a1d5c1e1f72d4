// Ball Hit platform generation: spacing, gift platforms, counters, tint, walls and their speeds.
#include <set>

#include "platform/engine/random.h"
#include "platform/render/sprite_renderer.h"
#include "tests/games/ballhit/ballhit_fixture.h"

namespace ah::test {
namespace {

TEST_F(BallHitTest, PlatformsStandNineUnitsApartAndEveryThirdIsAGiftPlatform) {
    ASSERT_TRUE(manager);
    // The short run gives the game time to put up its first platform, so the loop calls
    // CreatePlatform only from the second one on.
    h.RunFor(0.1);
    ASSERT_TRUE(manager->CurratPlatform);
    EXPECT_EQ(manager->CurratPlatform->Position(), (Vec3{0, 1.25f, 0})) << "the first platform";
    std::set<std::string> shapes;
    for (const Sprite& s : manager->InterpcenSpritelist) shapes.insert(s.shape);

    for (int n = 1; n <= 12; ++n) {
        if (n > 1) manager->CreatePlatform();
        SCOPED_TRACE("platform " + std::to_string(n));
        // For n = 12 this is 1.25 + 9 * 11 = 100.25.
        EXPECT_NEAR(manager->CurratPlatform->Position().y, 1.25f + 9.f * (n - 1), 1e-4);
        Interception_Controller* ic = Interception();
        ASSERT_TRUE(ic);
        EXPECT_EQ(ic->isItLast, n % 3 == 0);
        if (ic->isItLast) {
            EXPECT_EQ(ic->HowMuchNumberSfterGivenGift, 10);
        }
        EXPECT_GE(ic->InterceptionCounter, 10);
        EXPECT_LE(ic->InterceptionCounter, 49);
        auto* picture = ic->Object().Child(0)->GetComponent<SpriteRenderer>();
        EXPECT_EQ(picture->color, Color::Red());
        EXPECT_TRUE(shapes.count(picture->shape)) << picture->shape;

        std::vector<SceneObject*> walls = ActiveWalls(*ic);
        EXPECT_GE(walls.size(), 1u);
        // Five is the most the generator draws, but two draws can name the same wall, so fewer may
        // be active, down to one.
        EXPECT_LE(walls.size(), 5u);
        for (SceneObject* w : walls) {
            const float speed = std::abs(w->GetComponent<Rotation>()->speed);
            EXPECT_GE(speed, 30);
            EXPECT_LE(speed, 100);
        }
    }
    // This is the place of a thirteenth platform, 1.25 + 108 = 109.25, though none has been
    // created there yet.
    EXPECT_NEAR(manager->NextPlatformPosition().y, 1.25f + 9.f * 12, 1e-4);
}

TEST_F(BallHitTest, ACounterOfTenToFortyNineAndThreeToFiveWallsOverManyPlatforms) {
    std::set<int> counters;
    std::set<size_t> wallCounts;
    // With 40 possible counters, 300 platforms make it very likely that both ends, 10 and 49, turn
    // up; the fixture's fixed seed makes the outcome repeatable.
    for (int n = 0; n < 300; ++n) {
        manager->CreatePlatform();
        counters.insert(Interception()->InterceptionCounter);
        wallCounts.insert(ActiveWalls(*Interception()).size());
        // Instances pile up otherwise; the generator only looks at the newest.
        Destroy(manager->CurratPlatform.Get());
        // Destroyed platforms go when a frame runs, so one frame in fifty keeps at most fifty of
        // them waiting.
        if (n % 50 == 49) h.Frame();
    }
    EXPECT_EQ(*counters.begin(), 10);
    EXPECT_EQ(*counters.rbegin(), 49);
    EXPECT_GE(*wallCounts.begin(), 1u);
    EXPECT_EQ(*wallCounts.rbegin(), 5u);
    EXPECT_TRUE(wallCounts.count(3) && wallCounts.count(4));
}

// The generator's draws for one platform, in the order they are made: the counter, the picture,
// then n, and per wall kind, wallNo and g, with a fresh n after each wall.
struct WallDraw {
    // `kind` 0 picks from Walls_1 and 1 from Walls_2, `wallNo` is the index in that list, and `g`
    // is the speed as drawn, before it is raised.
    int kind, wallNo, g;
};
// This has to make the same calls with the same bounds as the generator. A draw added, dropped or
// moved there must be copied here, or the seeds found will no longer give the expected walls.
std::vector<WallDraw> DrawsOf(uint32_t seed, int sprites) {
    Random::Seed(seed);
    // The two results are not used, but the calls must stay because each moves the random sequence
    // on.
    Random::Range(10, 50);
    Random::Range(0, sprites);
    std::vector<WallDraw> out;
    int n = Random::Range(3, 6);
    // The target changes while the loop runs: with n = 5 at first and a 3 drawn after the third
    // wall, it stops at three. There are never fewer than three draws or more than five.
    while (static_cast<int>(out.size()) < n) {
        WallDraw d;
        d.kind = Random::Range(0, 2);
        d.wallNo = Random::Range(0, 7);
        d.g = Random::Range(-100, 100);
        out.push_back(d);
        n = Random::Range(3, 6);
    }
    return out;
}

TEST_F(BallHitTest, DrawnWallSpeedsAreRaisedToThirtyAndTheKindsDifferOnlyForZero) {
    struct Case {
        int kind, g;
        float speed;
    };
    // A speed below 30 either way becomes 30 with its sign kept: 29 gives 30, -29 gives -30, and
    // -31 stays. Zero has no sign, so the kind decides: -30 for kind 0 and 30 for kind 1.
    const Case cases[] = {
        {0, 0, -30},  {1, 0, 30},    {0, 1, 30},    {1, 1, 30},      {0, 29, 30},   {1, 29, 30},
        {0, -1, -30}, {1, -1, -30},  {0, -29, -30}, {1, -29, -30},   {0, -30, -30}, {1, -30, -30},
        {0, 30, 30},  {1, -31, -31}, {0, 99, 99},   {1, -100, -100},
    };
    const int sprites = static_cast<int>(manager->InterpcenSpritelist.size());
    for (const Case& c : cases) {
        SCOPED_TRACE("kind " + std::to_string(c.kind) + ", g " + std::to_string(c.g));
        // A seed whose platform draws this g for a wall that is not drawn again later.
        uint32_t seed = 0;
        int wallNo = -1;
        // `wallNo` also serves as the "found" mark and ends both loops once it is set. One draw in
        // 400 fits a case, so a seed usually turns up after a few hundred tries.
        for (uint32_t s = 1; s < 400000 && wallNo < 0; ++s) {
            std::vector<WallDraw> draws = DrawsOf(s, sprites);
            for (size_t i = 0; i < draws.size() && wallNo < 0; ++i) {
                if (draws[i].kind != c.kind || draws[i].g != c.g) continue;
                bool redrawn = false;
                // A later draw of the same wall would overwrite its speed, and the check would
                // then see another g.
                for (size_t j = i + 1; j < draws.size(); ++j)
                    redrawn |= draws[j].kind == c.kind && draws[j].wallNo == draws[i].wallNo;
                if (!redrawn) {
                    seed = s;
                    wallNo = draws[i].wallNo;
                }
            }
        }
        ASSERT_GE(wallNo, 0) << "no seed draws this case";
        // The search has moved the generator on, so it is seeded again, and nothing may draw
        // between this line and CreatePlatform.
        Random::Seed(seed);
        manager->CreatePlatform();
        const auto& walls = c.kind == 0 ? Interception()->Walls_1 : Interception()->Walls_2;
        ASSERT_TRUE(walls[wallNo]->ActiveSelf());
        EXPECT_EQ(walls[wallNo]->GetComponent<Rotation>()->speed, c.speed);
        Destroy(manager->CurratPlatform.Get());
    }
}

// The counter is anywhere from 10 to 49, yet the same times are checked for each: partway at 0.5 s
// and done by 1.2 s. The step of the count-up must therefore grow with the counter.
TEST_F(BallHitTest, AnInterceptionCountsUpToItsCounterInAboutASecond) {
    Interception_Controller* ic = Interception();
    ASSERT_TRUE(ic);
    const int c = ic->InterceptionCounter;
    h.RunFor(0.5);
    EXPECT_GT(ic->CountUp(), 0);
    EXPECT_LT(ic->CountUp(), c);
    h.RunFor(0.7);
    EXPECT_EQ(ic->CountUp(), c);
    EXPECT_EQ(CounterText(), std::to_string(c));
    h.RunFor(0.5);
    EXPECT_EQ(ic->CountUp(), c) << "the count-up stops at the counter";
}

}  // namespace
}  // namespace ah::test
