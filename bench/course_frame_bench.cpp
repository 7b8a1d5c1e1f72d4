// The cost of a Looper and a Color Path frame in the middle of a run, headless, and of drawing a
// Color Path frame (its blocks are three polygons each) into a phone-sized picture.
#include <functional>
#include <string>

#include "bench/bench_app.h"
#include "core/GameMode.h"
#include "core/MainGameManager.h"
#include "games/looper/PlayerController.h"
#include "platform/engine/input.h"
#include "platform/physics/collider2d.h"
#include "platform/render/draw_list.h"
#include "platform/render/software_renderer.h"

namespace {

// Runs `body` with a headless app on `scene`, in a temporary data folder.
void WithApp(benchmark::State& state, const std::string& scene,
             const std::function<void(ah::HubApp&)>& body) {
    BenchApp bench(state, scene);
    if (!bench.app()) return;
    bench.app()->StepFrame(ah::HubApp::kHeadlessFrame);
    body(*bench.app());
}

// Looper with the screen held: the line weaves up the course, untouchable, for a minute first
// so the remover and the course have reached their steady size.
void BM_LooperFrame(benchmark::State& state) {
    WithApp(state, "Looper", [&](ah::HubApp& app) {
        ah::Engine& engine = app.engine();
        if (auto* shape = engine.FindWithTag("Player")->GetComponent<ah::Collider2D>())
            shape->SetEnabled(false);
        ah::Input::QueuePress({540, 700});
        for (int i = 0; i < 60 * 60; ++i) app.StepFrame(ah::HubApp::kHeadlessFrame);
        // Held at the start speed: the load stays that of a minute into a run.
        auto* pc = engine.FindWithTag("Player")->GetComponent<PlayerController>();
        const float speed = pc->speed;
        for (auto _ : state) {
            pc->speed = speed;
            app.StepFrame(ah::HubApp::kHeadlessFrame);
        }
        state.counters["objects_in_scene"] = static_cast<double>(engine.ObjectCount());
        state.counters["height"] = engine.FindWithTag("Player")->Position().y;
        if (MainGameManager::gameMode != GameMode::Play) state.SkipWithError("the run ended");
    });
}
BENCHMARK(BM_LooperFrame)->Unit(benchmark::kMicrosecond)->MinTime(1.0);

// One Color Path frame drawn at 1080 x 1920: collecting the draw list and painting it.
void BM_ColorPathDraw(benchmark::State& state) {
    WithApp(state, "ColorPath", [&](ah::HubApp& app) {
        ah::Engine& engine = app.engine();
        ah::Input::QueuePress({540, 700});
        ah::Input::QueueRelease();
        for (int i = 0; i < 60; ++i) app.StepFrame(ah::HubApp::kHeadlessFrame);
        ah::SoftwareRenderer out(1080, 1920);
        ah::DrawList list;
        size_t commands = 0;
        for (auto _ : state) {
            engine.CollectDrawList(list);
            out.Draw(list);
            commands = list.commands.size();
        }
        state.counters["draw_commands"] = static_cast<double>(commands);
    });
}
BENCHMARK(BM_ColorPathDraw)->Unit(benchmark::kMicrosecond)->MinTime(1.0);

}  // namespace

BENCHMARK_MAIN();
