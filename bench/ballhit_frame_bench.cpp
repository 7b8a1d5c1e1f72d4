// The cost of one Ball Hit frame, headless: the level built and waiting for the first hold, every
// component's hooks running over the scene's nested objects.
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <filesystem>

#include "app/hub_app.h"
#include "platform/engine/log.h"

namespace {

void BM_BallHitFrame(benchmark::State& state) {
    ah::Log::SetEcho(false);
    std::string dir = (std::filesystem::temp_directory_path() / "arcadehub-bench-XXXXXX").string();
    if (!mkdtemp(dir.data())) {
        state.SkipWithError("no temporary folder");
        return;
    }
    ah::AppOptions options;
    options.headless = true;
    options.seed = 1;
    options.dataDir = dir + "/data";
    options.configPath = dir + "/arcadehub.toml";
    options.embedServer = false;
    {
        ah::HubApp app(options);
        std::string error;
        if (!app.Setup(error)) {
            state.SkipWithError(error.c_str());
            return;
        }
        app.StartScenes("BallHit");
        for (int i = 0; i < 60; ++i) app.StepFrame(ah::HubApp::kHeadlessFrame);
        for (auto _ : state) app.StepFrame(ah::HubApp::kHeadlessFrame);
        state.counters["objects_in_scene"] = static_cast<double>(app.engine().ObjectCount());
    }
    std::error_code ec;
    std::filesystem::remove_all(dir, ec);
}
BENCHMARK(BM_BallHitFrame)->Unit(benchmark::kMicrosecond)->MinTime(2.0);

}  // namespace

BENCHMARK_MAIN();
