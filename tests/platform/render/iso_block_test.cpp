// Blocks seen from above at an angle: a top face and two shaded side faces, through a camera that
// turns and zooms.
#include "platform/render/iso_block.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <vector>

#include "platform/engine/camera.h"
#include "platform/engine/engine.h"
#include "platform/engine/log.h"
#include "platform/render/draw_list.h"
#include "platform/render/software_renderer.h"

namespace ah::test {
namespace {

// A fresh engine, camera and block for each test, with one frame already run. Tests change the
// camera or add a light afterwards and collect the draw list again.
class IsoBlockTest : public ::testing::Test {
protected:
    IsoBlockTest() {
        Log::SetEcho(false);
        engine = std::make_unique<Engine>();
        SceneObject* cam = CreateObject("Main Camera");
        cam->SetTag("MainCamera");
        cam->SetPosition({0, 0, -10});
        camera = cam->AddComponent<Camera>();
        camera->orthographicSize = 2;
        camera->backgroundColor = Color::Black();
        block = CreateObject("Block")->AddComponent<IsoBlock>();
        block->size = {1.2f, 1.2f};
        block->depth = 0.8f;
        block->color = Color{0.9f, 0.5f, 0.2f, 1};
        engine->Frame(1 / 60.f);
    }
    DrawList Draw() const {
        DrawList list;
        engine->CollectDrawList(list);
        return list;
    }
    std::unique_ptr<Engine> engine;
    Camera* camera = nullptr;
    IsoBlock* block = nullptr;
};

// The distinct colours of the block's faces in a picture of it.
int FaceColours(const DrawList& list, Color& top) {
    // Rasterizes the list and gathers every distinct pixel value, so the count covers what can
    // really be seen and not just what was queued.
    SoftwareRenderer out(200, 200);
    out.Draw(list);
    std::vector<uint32_t> seen;
    // The mask ignores the low byte, so a pixel whose other three bytes are zero is taken as
    // background. This relies on the camera's black backdrop, and a black face would go uncounted.
    for (uint32_t p : out.Pixels())
        if ((p & 0xFFFFFF00u) != 0 && std::find(seen.begin(), seen.end(), p) == seen.end())
            seen.push_back(p);
    top = out.ReadPixel(100, 100);
    return static_cast<int>(seen.size());
}

TEST_F(IsoBlockTest, ShowsItsTopAndTwoDarkerSideFacesAtEveryCameraTurn) {
    for (float turn : {0.f, 30.f, 45.f, 90.f, 180.f, 300.f}) {
        camera->Object().SetEulerAngles({0, 0, turn});
        // Only the turns of 180 and 300 degrees are zoomed out, which covers both camera settings
        // in one loop.
        camera->orthographicSize = turn > 100 ? 3.f : 2.f;  // and zoomed out
        DrawList list = Draw();
        int sides = 0;
        Color topColour, sideColour;
        for (const DrawCommand& c : list.commands) {
            ASSERT_EQ(c.kind, DrawKind::Polygon);
            // Side faces carry the block's own sorting order and the top face the next one up, so
            // this test picks out the sides alone.
            if (c.sortingOrder == block->sortingOrder) {
                ++sides;
                EXPECT_LT(c.color.r + c.color.g + c.color.b, 0.9f + 0.5f + 0.2f) << "shaded";
            }
        }
        EXPECT_EQ(sides, 2) << "at a turn of " << turn;
        Color top;
        EXPECT_EQ(FaceColours(list, top), 3) << "top and two sides at a turn of " << turn;
        // The top face sits on the block's own footprint, whatever the camera does.
        EXPECT_NEAR(top.r, 0.9f, 0.01f);
        EXPECT_NEAR(top.g, 0.5f, 0.01f);
    }
}

TEST_F(IsoBlockTest, SideFacesHangBelowTheTopOnScreenAndFollowTheLights) {
    DrawList list = Draw();
    // Each start value lies beyond its limit, so a face that is never drawn fails the checks
    // below.
    float topY = -1e9f, sideY = 1e9f;
    for (const DrawCommand& c : list.commands)
        for (Vec2 p : c.points) {
            if (c.sortingOrder == block->sortingOrder + 1) topY = std::max(topY, p.y);
            if (c.sortingOrder == block->sortingOrder) sideY = std::min(sideY, p.y);
        }
    // Half of the block's height of 1.2, as it is centred on y = 0.
    EXPECT_NEAR(topY, 0.6f, 1e-4) << "the top face keeps the footprint's scale";
    EXPECT_LT(sideY, -0.6f) << "the sides reach below the footprint";

    auto* light = CreateObject("Light")->AddComponent<IsoLight>();
    light->color = Color{0.5f, 1, 1, 1};
    engine->Frame(1 / 60.f);
    for (const DrawCommand& c : Draw().commands)
        if (c.sortingOrder == block->sortingOrder + 1) {
            // The light multiplies the face colour per channel: red is 0.9 * 0.5 = 0.45.
            EXPECT_NEAR(c.color.r, 0.45f, 1e-4);
        }
}

}  // namespace
}  // namespace ah::test
