// The application end to end, headless: scripted runs with screenshots and scene dumps, and
// settings that survive a restart.
#include "app/hub_app.h"

#include <SDL.h>
#include <SDL_image.h>
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <iostream>
#include <sstream>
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

// The temporary stream closes at the end of the statement, so the text is fully on disk before an
// app opens the file. An existing file is replaced.
void WriteFile(const std::string& path, const std::string& text) {
    std::ofstream(path) << text;
}

// Every object of a dump, depth first.
void Collect(const nlohmann::json& node, std::vector<nlohmann::json>& out) {
    // A node goes in before its children, as a copy that still carries its whole subtree. Callers
    // therefore compare a node's own fields and never search inside it. The const lookup of
    // "children" needs that key on each node, even on a leaf.
    out.push_back(node);
    for (auto& c : node["children"]) Collect(c, out);
}

TEST(HubApp, AScriptedHeadlessRunWritesAScreenshotAndASceneDump) {
    Log::SetEcho(false);
    TempDir dir;
    const std::string script = dir.path() + "/play.txt";
    // The waits before the screenshot add up to 0.5 + 3 + 1 = 4.5 seconds, and 0.5 more follow it.
    // The press is never released, so the move is a drag with the pointer still down.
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

    // One picture comes from the script's screenshot command, the other from the screenshot
    // option, and both must have the full 1080 by 1920 size. The null check has to stop the test,
    // since the next lines read through the pointer.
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
    // The lambda's own o is a dumped object and hides the options of the same name. Values must
    // match exactly, so the tags below are spelled as the scene spells them.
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

    // Starting from new options drops the bad script. Otherwise Setup could fail on that script
    // again and the scene name would go untested.
    o = HeadlessApp(dir);
    o.scene = "Nowhere";
    EXPECT_FALSE(HubApp(o).Setup(error));
    EXPECT_NE(error.find("Nowhere"), std::string::npos) << error;
}

// A mistyped scene or settings path stops the run before it opens, creates or writes anything.
TEST(HubApp, CommandLineMistakesLeaveNoTrace) {
    Log::SetEcho(false);
    TempDir dir;
    struct Case {
        const char* scene;
        std::string config;
        const char* mentions;
    };
    // Each case has a single mistake: the first pairs a wrong scene with a folder that exists, the
    // second leaves the scene empty and names a folder that does not.
    const Case cases[] = {
        {"Nope", dir.path() + "/arcadehub.toml", "unknown scene \"Nope\""},
        {"", dir.path() + "/missing/arcadehub.toml", "nor does its folder"},
    };
    for (const Case& c : cases) {
        AppOptions o = HeadlessApp(dir);
        o.scene = c.scene;
        o.configPath = c.config;
        std::string error;
        EXPECT_FALSE(HubApp(o).Setup(error));
        EXPECT_NE(error.find(c.mentions), std::string::npos) << error;
        // Both cases share one folder, so a file left by the first would also fail the second. The
        // successful Setup comes after the loop because it writes a key here.
        EXPECT_TRUE(std::filesystem::is_empty(dir.path())) << c.mentions << ": something was made";
    }
    // A missing file in a folder that exists is a fresh install: defaults, and a new key.
    AppOptions o = HeadlessApp(dir);
    std::string error;
    EXPECT_TRUE(HubApp(o).Setup(error)) << error;
    EXPECT_TRUE(std::filesystem::exists(dir.path() + "/protocol.key"));
}

// The terminal keeps to warnings and errors, without colour markup; --verbose shows the rest.
TEST(HubApp, TheTerminalShowsWarningsUnlessVerbose) {
    for (bool verbose : {false, true}) {
        TempDir dir;
        AppOptions o = HeadlessApp(dir);
        o.verbose = verbose;
        HubApp app(o);
        std::string error;
        ASSERT_TRUE(app.Setup(error)) << error;
        // The redirection starts after Setup, which keeps any startup messages out of the compared
        // text.
        std::ostringstream terminal;
        std::streambuf* saved = std::cerr.rdbuf(terminal.rdbuf());
        Log::SetEcho(true);
        Log::Info("<color=green>a normal line</color>");
        Log::Warning("<color=orange>a warning</color>");
        Log::SetEcho(false);
        // The old buffer goes back before the local stream is destroyed; std::cerr would otherwise
        // keep a pointer to a dead buffer.
        std::cerr.rdbuf(saved);
        EXPECT_EQ(terminal.str(), std::string(verbose ? "a normal line\n" : "") +
                                      "[warning] a warning\n");
    }
    // The echo level outlives the app, and the last pass ran verbose, so it is put back for the
    // tests that follow.
    Log::SetEchoLevel(LogLevel::Normal);
}

// In a window, a run with --input ends when its script ends.
TEST(HubApp, AWindowRunEndsWithItsScript) {
    Log::SetEcho(false);
    TempDir dir;
    WriteFile(dir.path() + "/script.txt", "wait 0.3\ntap 270 620\nwait 0.2\n");
    AppOptions o = HeadlessApp(dir);
    o.headless = false;
    o.inputScript = dir.path() + "/script.txt";
    o.scene = "Hub";
    // No sound device: the run plays silent, as the other tests of this process do.
    const std::string audio = getenv("SDL_AUDIODRIVER") ? getenv("SDL_AUDIODRIVER") : "";
    setenv("SDL_AUDIODRIVER", "none", 1);
    HubApp app(o);
    std::string error;
    ASSERT_TRUE(app.Setup(error)) << error;
    setenv("SDL_AUDIODRIVER", audio.c_str(), 1);
    // The clock starts after Setup, so only the run is timed. The script waits 0.3 + 0.2 = 0.5
    // seconds, which gives the lower bound; the upper one leaves ample room for a slow machine.
    const auto start = std::chrono::steady_clock::now();
    EXPECT_EQ(app.Run(), 0);
    const double took =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    EXPECT_GE(took, 0.5) << "the script's waits pass on real time";
    EXPECT_LT(took, 10);
}

TEST(HubApp, SettingsTogglesKeepTheirStateAcrossARestart) {
    Log::SetEcho(false);
    TempDir dir;
    // Frames are stepped by hand instead of through Run, so the app stays open for the test to
    // inspect and click.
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
        // The inner scope destroys the first app before the second is built, so the settings can
        // reach the second only through what was kept outside the app.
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
    // The UiManager is looked up again because the earlier pointer belonged to the app that is
    // gone.
    auto* ui = again.engine().Find("Canvas")->GetComponent<UiManager>();
    EXPECT_EQ(iconOf(again, "VibrationButton")->sprite.color, ui->V_Off.color);
    EXPECT_EQ(iconOf(again, "SoundButton")->sprite.color, ui->S_Off.color);
    // Music was never clicked, so it must still be on: the two saved toggles do not spill over
    // into the third.
    EXPECT_EQ(iconOf(again, "MusicButton")->sprite.color, ui->M_On.color);
    EXPECT_EQ(MainGameManager::VibrationStats(), "false");
}

}  // namespace
}  // namespace ah::test
