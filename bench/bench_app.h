#pragma once
// A headless hub in a temporary folder, opened on one scene, for the frame benchmarks. When it
// cannot start, the benchmark is marked skipped with the reason and `app()` is null.
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <filesystem>
#include <memory>
#include <string>

#include "app/hub_app.h"
#include "platform/engine/log.h"

class BenchApp {
public:
    BenchApp(benchmark::State& state, const std::string& scene) {
        ah::Log::SetEcho(false);
        m_dir = (std::filesystem::temp_directory_path() / "arcadehub-bench-XXXXXX").string();
        if (!mkdtemp(m_dir.data())) {
            m_dir.clear();
            state.SkipWithError("no temporary folder");
            return;
        }
        ah::AppOptions options;
        options.headless = true;
        options.seed = 1;
        options.dataDir = m_dir + "/data";
        options.configPath = m_dir + "/arcadehub.toml";
        options.embedServer = false;
        m_app = std::make_unique<ah::HubApp>(options);
        std::string error;
        if (!m_app->Setup(error)) {
            state.SkipWithError(error.c_str());
            m_app.reset();
            return;
        }
        m_app->StartScenes(scene);
    }
    ~BenchApp() {
        m_app.reset();
        std::error_code ec;
        if (!m_dir.empty()) std::filesystem::remove_all(m_dir, ec);
    }
    BenchApp(const BenchApp&) = delete;
    BenchApp& operator=(const BenchApp&) = delete;

    ah::HubApp* app() const { return m_app.get(); }

private:
    std::string m_dir;
    std::unique_ptr<ah::HubApp> m_app;
};
