// The home screen and every button as a player sees them, on the phone shapes players have:
// no label leaves its button and no panel covers what it is about.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/ui/text.h"
#include "tests/support/harness.h"
#include "tests/support/layout.h"

namespace ah::test {
namespace {

// A fresh headless Harness is built for each scene and screen height, run briefly so the scene can
// settle, and then measured. Two tests share MeasureButtonLabels and DescribeOverflows: one
// expects an empty report, the other widens a label on purpose and expects its button to be named,
// which shows that the empty report means something. The last test compares the boxes of pictures,
// buttons and texts by the gap between them.
TEST(ButtonLabels, EveryLabelOfEverySceneFitsItsButton) {
    std::vector<std::string> scenes;
    {
        // The names are copied out in a scope of their own, so this Harness is gone before the
        // loop builds the next one.
        Harness h;
        for (const SceneInfo& s : h.engine().Scenes()) scenes.push_back(s.name);
    }
    ASSERT_GE(scenes.size(), 5u);
    for (int height : {1920, 2400})
        for (const std::string& scene : scenes) {
            SCOPED_TRACE(scene + " at 1080x" + std::to_string(height));
            Harness h(Harness::Options{.scene = scene, .height = height});
            h.RunFor(0.3);
            ASSERT_EQ(h.engine().ActiveSceneName(), scene);
            const std::vector<LabelFit> fits = MeasureButtonLabels(h.engine());
            // With no label measured, the overflow check below would have nothing to judge.
            ASSERT_FALSE(fits.empty());
            EXPECT_EQ(DescribeOverflows(fits), "");
        }
}

TEST(ButtonLabels, TheCheckSeesALabelWiderThanItsButton) {
    Harness h(Harness::Options{.scene = "BallHit"});
    h.RunFor(0.3);
    SceneObject* play = h.Object("MainPlayButton");
    ASSERT_TRUE(play);
    play->Child(0)->GetComponent<Text>()->text = "Play the game right now";
    EXPECT_NE(DescribeOverflows(MeasureButtonLabels(h.engine())).find("MainPlayButton"),
              std::string::npos);
}

TEST(BallHitHome, NothingCoversThePlayerAndTheHintKeepsClearOfTheCounter) {
    for (int height : {1920, 2400}) {
        SCOPED_TRACE("1080x" + std::to_string(height));
        Harness h(Harness::Options{.scene = "BallHit", .height = height});
        h.RunFor(0.5);
        SceneObject* home = h.Object("Home_Panel");
        ASSERT_TRUE(home && home->ActiveSelf());
        home->SetActive(false);  // the whole player, not what the panel leaves of it
        const PixelBox player = DrawnBounds(h.engine(), *h.Object("PlayerPicture"));
        const PixelBox counter = DrawnBounds(h.engine(), *h.Object("InterceptionPicture"));
        // Both drawn bounds are taken while the panel is off; it goes back on before the button
        // and text boxes are read.
        home->SetActive(true);
        ASSERT_FALSE(player.Empty());
        ASSERT_FALSE(counter.Empty());

        for (const char* button : {"MainPlayButton", "RateUsButton", "MoreGameButton"})
            EXPECT_GT(ScreenBox(*h.Object(button)).GapTo(player), 0) << button;
        EXPECT_GE(TextBox(*h.Object("HomeHint")).GapTo(counter), 16);
        EXPECT_GE(TextBox(*h.Object("HomeTitle")).GapTo(TextBox(*h.Object("HomeHint"))), 8);
    }
}

}  // namespace
}  // namespace ah::test
