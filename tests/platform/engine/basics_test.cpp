// The small process-wide pieces: the random source's ranges, pointer and Back-key frames, and the
// orthographic camera's screen-to-world conversion.
#include <gtest/gtest.h>

#include "platform/engine/camera.h"
#include "platform/engine/engine.h"
#include "platform/engine/input.h"
#include "platform/engine/random.h"
#include "platform/engine/screen.h"

namespace ah {
namespace {

TEST(RandomSource, IntRangesNeverReachTheirEndAndFloatRangesReachBoth) {
    Random::Seed(7);
    bool sawLow = false, sawTop = false;
    // With ten possible integers, 20000 draws make a missed 0 or 9 practically impossible.
    // Integers stay below the upper end, while a float may equal it.
    for (int i = 0; i < 20000; ++i) {
        int d = Random::Range(0, 10);
        ASSERT_GE(d, 0);
        ASSERT_LT(d, 10);
        sawLow |= d == 0;
        sawTop |= d == 9;
        float f = Random::Range(0.1f, 0.4f);
        ASSERT_GE(f, 0.1f);
        ASSERT_LE(f, 0.4f);
    }
    EXPECT_TRUE(sawLow && sawTop);
    EXPECT_EQ(Random::Range(5, 5), 5) << "an empty range gives its start";
    // A reversed range behaves like an empty one and returns its first argument.
    EXPECT_EQ(Random::Range(3, 1), 3);
    EXPECT_FLOAT_EQ(Random::Range(2.f, 2.f), 2.f);
}

TEST(RandomSource, TheSameSeedGivesTheSameSequence) {
    auto draw = [] {
        std::vector<int> out;
        for (int i = 0; i < 50; ++i) out.push_back(Random::Range(0, 1000));
        return out;
    };
    Random::Seed(42);
    auto a = draw();
    // Seeding again must restart the sequence completely; any state carried over from the first 50
    // draws would make the lists differ.
    Random::Seed(42);
    EXPECT_EQ(draw(), a);
    Random::Seed(43);
    EXPECT_NE(draw(), a);
}

// Stores one string per frame, so the list index is the frame number and an empty string means no
// input was seen.
class Probe : public SceneComponent {
    AH_COMPONENT(Probe)
public:
    std::vector<std::string> frames;
    void OnFrame() override {
        std::string f;
        if (Input::PointerDown()) f += "down ";
        if (Input::PointerHeld()) f += "held ";
        if (Input::PointerUp()) f += "up ";
        if (Input::BackPressed()) f += "back ";
        frames.push_back(f);
    }
};

TEST(PointerInput, APressAndReleaseInOneFrameStillGiveOneFrameEach) {
    Engine engine;
    auto* probe = engine.CreateObject("probe")->AddComponent<Probe>();
    Input::QueuePress({100, 200});
    Input::QueueRelease();
    Input::QueueBack();
    engine.Frame(1 / 60.f);
    engine.Frame(1 / 60.f);
    engine.Frame(1 / 60.f);
    // The release is held back to the second frame, and Back, queued after it, arrives there too.
    // Held is true in the press frame and false in the release frame.
    EXPECT_EQ(probe->frames, (std::vector<std::string>{"down held ", "up back ", ""}));
    EXPECT_EQ(Input::PointerPosition(), (Vec2{100, 200}));

    Input::QueuePress({1, 1});
    Input::QueueMove({5, 6});
    engine.Frame(1 / 60.f);
    engine.Frame(1 / 60.f);
    // Three frames have already filled entries 0 to 2. With no release queued, the pointer stays
    // held after the press frame.
    EXPECT_EQ(probe->frames[3], "down held ");
    EXPECT_EQ(probe->frames[4], "held ");
    EXPECT_EQ(Input::PointerPosition(), (Vec2{5, 6}));
}

TEST(OrthographicCamera, ScreenPointsMapToTheWorldAndBack) {
    Engine engine;
    Screen::SetSize(1080, 1920);
    SceneObject* cam = engine.CreateObject("Main Camera");
    cam->SetTag("MainCamera");
    cam->SetPosition({2, 3, -10});
    auto* camera = cam->AddComponent<Camera>();
    camera->orthographicSize = 5;
    ASSERT_EQ(Camera::Main(), camera);

    Vec3 centre = camera->ScreenToWorldPoint({540, 960, 0});
    EXPECT_NEAR(centre.x, 2, 1e-4);
    EXPECT_NEAR(centre.y, 3, 1e-4);
    // The top right corner lies half a view from the centre: y is 3 + 5 = 8 and x is 2 + 5 x 1080
    // / 1920 = 4.8125. Screen y therefore grows upwards.
    Vec3 top = camera->ScreenToWorldPoint({1080, 1920, 0});
    EXPECT_NEAR(top.y, 3 + 5, 1e-4) << "the size is half the view height";
    EXPECT_NEAR(top.x, 2 + 5 * 1080.f / 1920.f, 1e-4);
    Vec3 back = camera->WorldToScreenPoint({-1, 0.5f, 0});
    Vec3 again = camera->ScreenToWorldPoint({back.x, back.y, 0});
    EXPECT_NEAR(again.x, -1, 1e-4);
    EXPECT_NEAR(again.y, 0.5f, 1e-4);
}

}  // namespace
}  // namespace ah
