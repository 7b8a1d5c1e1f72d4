// The fade a player sees between screens, read from the pixels of the picture.
#include <gtest/gtest.h>

#include "platform/engine/screen.h"
#include "platform/render/draw_list.h"
#include "platform/render/software_renderer.h"
#include "screens/UiManager.h"
#include "tests/support/harness.h"

namespace ah::test {
namespace {

// The mean brightness of a band across the middle of the screen, 0 (black) to 1.
float Brightness(Harness& h) {
    // The picture is drawn here from the current draw list, without stepping a frame, so measuring
    // does not move the fade along.
    SoftwareRenderer renderer(Screen::Width(), Screen::Height());
    DrawList list;
    h.engine().CollectDrawList(list);
    renderer.Draw(list);
    float sum = 0;
    int n = 0;
    // Every 16th pixel of the middle third is sampled: on a screen 1920 high, 40 rows from y 640
    // to 1264.
    for (int y = Screen::Height() / 3; y < Screen::Height() * 2 / 3; y += 16)
        for (int x = 0; x < Screen::Width(); x += 16, ++n) {
            const Color c = renderer.ReadPixel(x, y);
            sum += (c.r + c.g + c.b) / 3;
        }
    return sum / n;
}

TEST(Fade, TheCoverDarkensTheScreenStepByStepBeforeTheSceneChanges) {
    for (const char* scene : {"Hub", "AvoidBox"}) {
        SCOPED_TRACE(scene);
        Harness h(Harness::Options{.scene = scene});
        h.RunFor(0.5);
        const float before = Brightness(h);
        // On a screen that is nearly black already, the ratios below would say little.
        ASSERT_GT(before, 0.05f);

        h.Object("Canvas")->GetComponent<UiManager>()->LoadSceneAfterFadeAnim(
            std::string(scene) == "Hub" ? "AvoidBox" : "Hub");
        h.RunFor(0.3);
        const float half = Brightness(h);
        // The second sample falls 0.55 s after the load was asked for.
        h.RunFor(0.25);
        const float late = Brightness(h);
        // With a starting brightness of 0.5, the first sample must lie between 0.1 and 0.4, and
        // the second below both the first and 0.125.
        EXPECT_LT(half, before * 0.8f) << "half-way through, the cover shows";
        EXPECT_GT(half, before * 0.2f) << "half-way through, the scene still shows through";
        EXPECT_LT(late, half) << "the cover keeps darkening";
        EXPECT_LT(late, before * 0.25f);
    }
}

TEST(Fade, BallHitsBoostFlashBrightensTheScreenThenGoes) {
    Harness h(Harness::Options{.scene = "BallHit"});
    h.RunFor(0.5);
    ASSERT_TRUE(h.TapUi("MainPlayButton"));  // the home screen's dimming would soften it
    h.RunFor(0.5);
    const float before = Brightness(h);
    h.Object("BlinkEffact")->SetActive(true);
    h.Frame();
    const float flash = Brightness(h);
    // Brightness cannot pass 1, so this can hold only if the screen started below 0.7.
    EXPECT_GT(flash, before + 0.3f);
    h.RunFor(0.5);
    EXPECT_NEAR(Brightness(h), before, 0.05f);
}

}  // namespace
}  // namespace ah::test
