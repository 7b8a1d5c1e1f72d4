// The application end to end, headless: scripted runs with screenshots and scene dumps, and
// settings that survive a restart.
#include "app/hub_app.h"

#include <SDL.h>
#include <SDL_image.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>

#include "core/MainGameManager.h"
#include "platform/engine/log.h"
#include "platform/ui/button.h"
#include "platform/ui/image.h"
#include "screens/UiManager.h"
#include "tests/support/harness.h"

namespace ah::test {
namespace {

void WriteFile(const std::string& path, const std::string& text) {
    std::ofstream(path) << text;
}

// Every object of a dump, depth first.
void Collect(const nlohmann::json& node, std::vector<nlohmann::json>& out) {
    out.push_back(node);
    for (auto& c : node["children"]) Collect(c, out);
}

TEST(HubApp, AScriptedHeadlessRunWritesAScreenshotAndASceneDump) {
    Log::SetEcho(false);
    TempDir dir;
    const std::string script = dir.path() + "/play.txt";
    WriteFile(script,
              "wait 0.5\ntap 540 700\npress 540 400\nwait 3\nmove 300 400\nwait 1\nscreenshot " +
                  dir.path() + "/mid.png\nwait 0.5\n");
    AppOptions o = HeadlessApp(dir);
    o.scene = "AvoidBox";
    o.inputScript = script;
    o.screenshot = dir.path() + "/out.png";
    o.dumpScene = dir.path() + "/out.json";
    HubApp app(o);
    std::string error;
    ASSERT_TRUE(app.Setup(error)) << error;
    EXPECT_EQ(app.Run(), 0);

    for (const char* png : {"/mid.png", "/out.png"}) {
        SDL_Surface* image = IMG_Load((dir.path() + png).c_str());
        ASSERT_NE(image, nullptr) << png;
        EXPECT_EQ(image->w, 1080);
        EXPECT_EQ(image->h, 1920);
        SDL_FreeSurface(image);
    }
    std::ifstream in(o.dumpScene);
    auto dump = nlohmann::json::parse(in);
    EXPECT_EQ(dump["scene"], "AvoidBox");
    std::vector<nlohmann::json> all;
    for (auto& root : dump["objects"]) Collect(root, all);
    auto count = [&](const char* key, const char* value) {
        return std::count_if(all.begin(), all.end(),
                             [&](const nlohmann::json& o) { return o[key] == value; });
    };
    EXPECT_EQ(count("name", "Player"), 1);
    EXPECT_EQ(count("tag", "Player"), 1);
    EXPECT_GT(count("tag", "Enamy") + count("tag", "Junk"), 0) << "boxes or coins are falling";
    EXPECT_EQ(count("name", "Canvas"), 1);
}

TEST(HubApp, BadScriptsAndUnknownScenesAreRefusedBeforeTheRun) {
    Log::SetEcho(false);
    TempDir dir;
    WriteFile(dir.path() + "/bad.txt", "wait 1\nfly 3 4\n");
    AppOptions o = HeadlessApp(dir);
    o.inputScript = dir.path() + "/bad.txt";
    std::string error;
    EXPECT_FALSE(HubApp(o).Setup(error));
    EXPECT_NE(error.find("bad.txt:2"), std::string::npos) << error;

    o = HeadlessApp(dir);
    o.scene = "Nowhere";
    EXPECT_FALSE(HubApp(o).Setup(error));
    EXPECT_NE(error.find("Nowhere"), std::string::npos) << error;
}

TEST(HubApp, SettingsTogglesKeepTheirStateAcrossARestart) {
    Log::SetEcho(false);
    TempDir dir;
    auto start = [&](HubApp& app) {
        std::string error;
        ASSERT_TRUE(app.Setup(error)) << error;
        app.StartScenes("");
        app.StepFrame(HubApp::kHeadlessFrame);
    };
    auto iconOf = [](HubApp& app, const char* button) {
        return app.engine().Find(button)->GetComponent<Image>();
    };
    {
        HubApp app(HeadlessApp(dir));
        start(app);
        auto* ui = app.engine().Find("Canvas")->GetComponent<UiManager>();
        EXPECT_EQ(iconOf(app, "VibrationButton")->sprite.color, ui->V_On.color)
            << "on for a fresh install";
        app.engine().Find("VibrationButton")->GetComponent<Button>()->Click();
        app.engine().Find("SoundButton")->GetComponent<Button>()->Click();
        EXPECT_EQ(iconOf(app, "VibrationButton")->sprite.color, ui->V_Off.color);
    }
    HubApp again(HeadlessApp(dir));
    start(again);
    auto* ui = again.engine().Find("Canvas")->GetComponent<UiManager>();
    EXPECT_EQ(iconOf(again, "VibrationButton")->sprite.color, ui->V_Off.color);
    EXPECT_EQ(iconOf(again, "SoundButton")->sprite.color, ui->S_Off.color);
    EXPECT_EQ(iconOf(again, "MusicButton")->sprite.color, ui->M_On.color);
    EXPECT_EQ(MainGameManager::VibrationStats(), "false");
}

}  // namespace
}  // namespace ah::test
