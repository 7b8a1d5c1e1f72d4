// Replays that reproduce: each game's end state after a fixed seed and input script is pinned by
// a stored hash, so a change in behaviour between commits shows; a run through the real server,
// from the Hub into a game, its upload and back, gives the same scene ten times in a row.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "app/input_script.h"
#include "platform/audio/clip_library.h"
#include "platform/engine/log.h"
#include "tests/support/harness.h"

namespace ah::test {
namespace {

// The dump with every number rounded to a thousandth, hashed (FNV-1a, 64 bits): the last bits of
// a float are not what a replay pins.
void Round(nlohmann::json& node) {
    if (node.is_number_float()) {
        node = std::round(node.get<double>() * 1000) / 1000;
    } else if (node.is_array() || node.is_object()) {
        for (auto& child : node) Round(child);
    }
}

// What the scene holds: the objects kept across scenes (the Hub's and the platform's) belong to
// no one game, and changes to them must not move a game's hash.
std::string DumpHash(Engine& engine) {
    nlohmann::json dump = nlohmann::json::parse(engine.DumpScene());
    auto& roots = dump["objects"];
    for (auto it = roots.begin(); it != roots.end();)
        it = it->value("keptAcrossScenes", false) ? roots.erase(it) : it + 1;
    Round(dump);
    uint64_t hash = 1469598103934665603ull;
    for (unsigned char c : dump.dump()) {
        hash ^= c;
        hash *= 1099511628211ull;
    }
    char text[17];
    std::snprintf(text, sizeof text, "%016llx", static_cast<unsigned long long>(hash));
    return text;
}

std::vector<ScriptCommand> Script(const std::string& text) {
    std::string error;
    auto script = ParseInputScript(text, "replay", error);
    if (!script) throw std::runtime_error(error);
    return *script;
}

struct Golden {
    const char* scene;
    uint32_t seed;
    const char* script;
    const char* hash;  ///< change it only on purpose, when the game's behaviour is meant to change
};

// One row per game. A new game adds its row with an empty hash, runs this test once, and copies
// the hash the failure prints.
const Golden kGoldens[] = {
    {"AvoidBox", 7,
     "wait 0.5\ntap 540 960\nwait 0.3\npress 540 400\nwait 1.5\nmove 250 400\nwait 1.5\n"
     "move 830 400\nwait 1.5\nmove 540 400\nwait 2\nrelease\nwait 3\n",
     "fe2c3b55130687be"},
    {"BallHit", 7,
     "wait 0.5\npress 540 960\nwait 1.2\nrelease\nwait 0.4\npress 540 960\nwait 2.5\nrelease\n"
     "wait 0.3\npress 540 960\nwait 4\nrelease\nwait 3\n",
     "368884c6e5e59f57"},
    {"TwoCars", 7,
     "wait 0.5\ntap 540 1200\nwait 1\ntap 270 900\nwait 0.8\ntap 810 900\nwait 1.3\n"
     "tap 270 900\nwait 0.6\ntap 810 900\nwait 2\ntap 270 900\nwait 4\n",
     "e7964e58bae9bf87"},
    {"CarRacing", 7,
     "wait 0.5\ntap 540 960\nwait 0.5\npress 540 500\nwait 1\nmove 300 500\nwait 1.5\n"
     "move 780 500\nwait 1.5\nrelease\nwait 4\n",
     "d1ed8c025a61f047"},
    {"Looper", 7,
     "wait 0.5\npress 540 700\nwait 4\nrelease\nwait 1.2\npress 540 700\nwait 3\nrelease\n"
     "wait 3\n",
     "02edc9cbd3fcb045"},
    {"ColorPath", 7,
     "wait 0.5\ntap 540 700\nwait 2.2\ntap 540 700\nwait 1.5\ntap 540 700\nwait 3\n",
     "cfc4e1de7e32ec8b"},
    {"DipDop", 7,
     "wait 0.5\ntap 540 400\nwait 1.2\ntap 540 400\nwait 0.6\ntap 540 400\nwait 1.5\n"
     "tap 540 400\nwait 3\n",
     "10283dab0e718b9e"},
    {"BumpyWheel", 7,
     "wait 0.5\ntap 540 1400\npress 200 400\nwait 0.8\nrelease\npress 900 400\nwait 0.6\n"
     "release\nwait 3\n",
     "1e05efab15affa1a"},
    {"PassTheLine", 7,
     "wait 0.5\ntap 540 400\nwait 1.1\ntap 540 400\nwait 0.7\ntap 540 400\nwait 3\n",
     "c119f2a235dbc6c5"},
};

TEST(GoldenReplay, EachGameEndsInItsStoredState) {
    for (const Golden& g : kGoldens) {
        SCOPED_TRACE(g.scene);
        Harness::Options options;
        options.scene = g.scene;
        options.seed = g.seed;
        Harness h(options);
        ASSERT_EQ(h.engine().ActiveSceneName(), g.scene);
        ASSERT_EQ(h.app().RunScript(Script(g.script)), 0);
        EXPECT_EQ(DumpHash(h.engine()), g.hash)
            << "the replay of " << g.scene << " ends elsewhere; if the change is meant, store "
            << "the new hash in its row";
    }
}

// From the Hub's tile into Two Cars, runs steered by taps with their uploads to the real server,
// Home to the Hub: the same scene every time, though the answers come on the wall clock.
TEST(GoldenReplay, AHubGameUploadHubRunOnTheRealServerRepeatsExactly) {
    // The buttons are found by name, so that moving them in a layout does not break the run.
    std::string script = "wait 2\ntap 540 1200\n";
    const char* steps[] = {"tap 270 900\nwait 0.7\n", "tap 810 900\nwait 0.4\n", "wait 0.9\n",
                           "tap 270 900\ntap 810 900\nwait 0.6\n"};
    for (int i = 0; i < 60; ++i) script += steps[(i * 7) % 4];
    script += "wait 30\n";
    std::string first;
    for (int run = 0; run < 10; ++run) {
        SCOPED_TRACE("run " + std::to_string(run));
        Harness::Options options;
        options.realServer = true;
        options.seed = 3;
        Harness h(options);
        h.RunFor(1);
        ASSERT_TRUE(h.TapUi("TwoCarsButton"));
        ASSERT_EQ(h.app().RunScript(Script(script)), 0);
        ASSERT_TRUE(h.TapUi("OverHomeButton"));
        h.RunFor(2);
        ASSERT_EQ(h.engine().ActiveSceneName(), "Hub");
        ASSERT_TRUE(Log::Contains("DD_TwoCars credited")) << "no run reached the server";
        const std::string dump = h.engine().DumpScene();
        if (run == 0)
            first = dump;
        else
            ASSERT_EQ(dump, first) << "differs from the first run";
    }
}

// A script can tap a widget by its name wherever the layout puts it; a name that is not on
// screen fails the run with the line that named it.
TEST(GoldenReplay, AScriptTapsWidgetsByName) {
    Harness h(Harness::Options{});
    h.RunFor(1);
    ASSERT_EQ(h.app().RunScript(Script("tap TwoCarsButton\nwait 1\n")), 0);
    EXPECT_EQ(h.engine().ActiveSceneName(), "TwoCars");
    EXPECT_EQ(h.app().RunScript(Script("wait 0.1\ntap TwoCarsButton\n")), 1);
    EXPECT_TRUE(Log::Contains(LogLevel::Error, "line 2: no widget \"TwoCarsButton\""));
}

// Headless runs play through the silent backend: no clip is ever synthesised.
TEST(GoldenReplay, AHeadlessRunSynthesisesNoSound) {
    Harness::Options options;
    options.scene = "BallHit";
    Harness h(options);
    ASSERT_EQ(h.app().RunScript(Script("press 540 960\nwait 2\nrelease\nwait 2\n")), 0);
    for (const char* name :
         {"Music", "button", "Gameover", "CoinCollect", "BallCollision", "Tap", "Destroid"})
        EXPECT_FALSE(ClipLibrary::Get(name)->Synthesised()) << name;
}

}  // namespace
}  // namespace ah::test
