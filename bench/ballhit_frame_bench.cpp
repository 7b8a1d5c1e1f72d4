// The cost of one Ball Hit frame, headless: the level built and waiting for the first hold, every
// component's hooks running over the scene's nested objects.
#include "bench/bench_app.h"

namespace {

void BM_BallHitFrame(benchmark::State& state) {
    BenchApp bench(state, "BallHit");
    ah::HubApp* app = bench.app();
    if (!app) return;
    for (int i = 0; i < 60; ++i) app->StepFrame(ah::HubApp::kHeadlessFrame);
    for (auto _ : state) app->StepFrame(ah::HubApp::kHeadlessFrame);
    state.counters["objects_in_scene"] = static_cast<double>(app->engine().ObjectCount());
}
BENCHMARK(BM_BallHitFrame)->Unit(benchmark::kMicrosecond)->MinTime(2.0);

}  // namespace

BENCHMARK_MAIN();
