// Every text a player reads stands out from what is behind it by at least 4.5 to 1, measured
// on the picture, in every scene and on the panels a run shows.
#include "tests/support/contrast.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/MainGameManager.h"
#include "scenes/hub_games.h"
#include "screens/UiManager.h"
#include "tests/support/harness.h"

namespace ah::test {
namespace {

void ExpectReadable(Harness& h, const std::string& where) {
    for (const TextContrast& c : MeasureTextContrast(h.engine()))
        EXPECT_GE(c.ratio, 4.5) << where << ": \"" << c.text << "\" (" << c.object << ", "
                                << c.pixels << " px)";
}

TEST(Contrast, TheRatioOfKnownColours) {
    EXPECT_NEAR(ContrastRatio(Color::Black(), Color::White()), 21, 1e-6);
    EXPECT_NEAR(ContrastRatio(Color::White(), Color::White()), 1, 1e-6);
    // Mid grey on white is the classic borderline case.
    EXPECT_NEAR(ContrastRatio(Color::Rgb8(118, 118, 118), Color::White()), 4.54, 0.01);
}

TEST(Contrast, EveryTextInEveryScene) {
    std::vector<std::string> scenes = {"Hub"};
    for (const scenes::HubGame& g : scenes::HubGames()) scenes.push_back(g.scene);
    for (const std::string& scene : scenes) {
        Harness h(Harness::Options{.scene = scene});
        h.RunFor(0.5);
        ExpectReadable(h, scene);
        if (scene == "Hub") {
            // The cash tab's details form, over the Hub.
            UiManager* ui = h.Object("Canvas")->GetComponent<UiManager>();
            ASSERT_TRUE(ui && ui->PaytmDetaile_Panel);
            ui->PaytmDetaile_Panel->SetActive(true);
            h.Frame();
            ExpectReadable(h, "Hub details form");
            continue;
        }
        h.Tap(540, 700);  // the run starts: what shows while playing
        h.RunFor(0.3);
        ExpectReadable(h, scene + " playing");
        for (const char* panel : {"Pause_Panel", "Over_Panel"}) {
            SceneObject* p = h.Object(panel);
            ASSERT_TRUE(p) << scene;
            p->SetActive(true);
            h.Frame();
            ExpectReadable(h, scene + " " + panel);
            p->SetActive(false);
        }
    }
}

}  // namespace
}  // namespace ah::test
