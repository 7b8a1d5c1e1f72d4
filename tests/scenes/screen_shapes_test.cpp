// Every scene on the phone shapes players have: 9:16, 9:19.5 and 9:20. Dimming panels cover the
// whole screen and nothing of the top bar or the HUD leaves it.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/engine/screen.h"
#include "platform/ui/canvas.h"
#include "platform/ui/ui_rect.h"
#include "scenes/hub_games.h"
#include "tests/support/harness.h"

namespace ah::test {
namespace {

// Each scene is loaded at three screen heights and its layout is checked in screen pixels.
// OnScreen scales a rect from canvas units to pixels, and ExpectInside uses it to walk an object
// and its active descendants. The test applies that walk to the HUD, then to the dimming panels,
// which it switches on one at a time.
std::vector<std::string> AllScenes() {
    std::vector<std::string> out = {"Hub"};
    for (const scenes::HubGame& g : scenes::HubGames()) out.push_back(g.scene);
    return out;
}

// The rect in screen pixels.
UiRect::Rect OnScreen(const SceneObject& o) {
    UiRect::Rect r = UiRect::ScreenRectOf(o);
    // At a scale of 1.5, a rect at x 100 and 200 wide becomes x 150 and 300 wide.
    const float s = Canvas::ReferenceScale();
    return {r.x * s, r.y * s, r.w * s, r.h * s};
}

void ExpectInside(const SceneObject& o, const std::string& where) {
    // An inactive object ends the walk for everything below it.
    if (!o.ActiveInHierarchy()) return;
    // An object without a UiRect is not measured, but its children still are.
    if (o.GetComponent<UiRect>()) {
        const UiRect::Rect r = OnScreen(o);
        EXPECT_GE(r.x, -0.5f) << where << o.Name();
        EXPECT_GE(r.y, -0.5f) << where << o.Name();
        EXPECT_LE(r.x + r.w, Screen::Width() + 0.5f) << where << o.Name();
        EXPECT_LE(r.y + r.h, Screen::Height() + 0.5f) << where << o.Name();
    }
    for (const SceneObject* child : o.Children()) ExpectInside(*child, where);
}

TEST(ScreenShapes, DimmingCoversTheScreenAndTheHudStaysOnIt) {
    for (int height : {1920, 2340, 2400}) {
        for (const std::string& scene : AllScenes()) {
            const std::string where = scene + " at 1080x" + std::to_string(height) + ": ";
            Harness h(Harness::Options{.scene = scene, .height = height});
            h.RunFor(0.3);
            ASSERT_EQ(h.engine().ActiveSceneName(), scene);
            SceneObject* hud = h.Object("Hud");
            ASSERT_TRUE(hud) << where;
            ExpectInside(*hud, where);

            for (const char* name : {"Pause_Panel", "Over_Panel", "Lodding_Panel"}) {
                SceneObject* panel = h.Object(name);
                // A scene may lack some of these panels; a missing one is skipped.
                if (!panel) continue;
                panel->SetActive(true);
                const UiRect::Rect r = OnScreen(*panel);
                EXPECT_LE(r.x, 0.5f) << where << name;
                EXPECT_LE(r.y, 0.5f) << where << name;
                EXPECT_GE(r.x + r.w, 1080 - 0.5f) << where << name;
                EXPECT_GE(r.y + r.h, height - 0.5f) << where << name;
                // The walk starts at the panel itself, so together with the four checks above its
                // right edge must lie between 1079.5 and 1080.5.
                ExpectInside(*panel, where);
                panel->SetActive(false);
            }
        }
    }
}

}  // namespace
}  // namespace ah::test
