// The cost of one Avoid Box frame at a busy moment: some 250 boxes and coins falling, headless.
#include "bench/bench_app.h"
#include "core/GameMode.h"
#include "core/MainGameManager.h"
#include "games/avoidbox/EnamyCreatorForAvoidBox.h"
#include "platform/engine/input.h"
#include "platform/physics/collider2d.h"

namespace {

void BM_AvoidBoxBusyFrame(benchmark::State& state) {
    BenchApp bench(state, "AvoidBox");
    if (!bench.app()) return;
    ah::HubApp& app = *bench.app();
    app.StepFrame(ah::HubApp::kHeadlessFrame);
    ah::Engine& engine = app.engine();
    // An untouchable player, so the run goes on however busy it gets.
    ah::SceneObject* player = engine.Find("Player");
    if (auto* collider = player->GetComponent<ah::Collider2D>()) engine.Destroy(collider);
    auto* spawner = engine.Find("EnamySpawner")->GetComponent<EnamyCreatorForAvoidBox>();
    ah::Input::QueuePress({540, 700});
    ah::Input::QueueRelease();
    app.StepFrame(ah::HubApp::kHeadlessFrame);
    spawner->CancelScheduled("IncreseHardess");  // keep the load steady while measuring
    auto falling = [&] {
        return engine.FindAllWithTag("Enamy").size() + engine.FindAllWithTag("Junk").size();
    };
    // The spawner makes at most one object a frame: 60 a second keep about 250 in the air
    // over the 4.5 s an object takes to fall past the view (every other frame gives 130).
    spawner->EnamyGanarateRate = 700;
    for (int i = 0; i < 60 * 8; ++i) app.StepFrame(ah::HubApp::kHeadlessFrame);
    size_t before = falling();
    for (auto _ : state) app.StepFrame(ah::HubApp::kHeadlessFrame);
    state.counters["falling_objects"] = static_cast<double>((before + falling()) / 2);
    state.counters["objects_in_scene"] = static_cast<double>(engine.ObjectCount());
    if (MainGameManager::gameMode != GameMode::Play)
        state.SkipWithError("the run ended while measuring");
}
BENCHMARK(BM_AvoidBoxBusyFrame)->Unit(benchmark::kMicrosecond)->MinTime(2.0);

}  // namespace

BENCHMARK_MAIN();
