// 1,000 falling boxes over a static ground, stepped through raw Box2D and through the engine
// (SceneObjects with a Body2D, a BoxCollider2D and a component that reads its velocity at every
// fixed step, plus contact delivery). Each benchmark iteration is one fixed step; the scene is
// rebuilt (untimed) every kStepsPerScene steps so both cover the same fall, pile-up and rest.
#include <benchmark/benchmark.h>
#include <box2d/box2d.h>

#include <cstdio>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/engine/engine.h"
#include "platform/engine/log.h"
#include "platform/engine/time.h"
#include "platform/physics/body2d.h"
#include "platform/physics/collider2d.h"
#include "platform/physics/physics_world.h"

namespace {

constexpr int kBodies = 1000;
constexpr int kColumns = 40;
constexpr int kStepsPerScene = 150;
// Whole scenes only, so every benchmark times the same mix of falling, piling and resting.
constexpr int kRunSteps = 10 * kStepsPerScene;
constexpr float kStep = 0.02f;
constexpr float kBoxSize = 0.5f;

// Columns 1 m apart, boxes 0.7 m apart within a column: the lower ones land first and the rest
// fall onto them; every other column is shifted so the piles lean into each other.
b2Vec2 BoxPosition(int i) {
    const int column = i % kColumns, row = i / kColumns;
    const float shift = (column % 2) ? 0.3f : 0.0f;
    return {(column - kColumns / 2) * 1.0f + shift, 1.0f + row * 0.7f};
}

struct RawScene {
    b2World world{b2Vec2(0, -9.81f)};
    RawScene() {
        b2BodyDef groundDef;
        groundDef.position = {0, -0.5f};
        b2PolygonShape groundShape;
        groundShape.SetAsBox(40, 0.5f);
        world.CreateBody(&groundDef)->CreateFixture(&groundShape, 0);
        b2PolygonShape box;
        box.SetAsBox(kBoxSize / 2, kBoxSize / 2);
        b2FixtureDef fd;
        fd.shape = &box;
        fd.density = 1;
        fd.friction = 0.4f;
        for (int i = 0; i < kBodies; ++i) {
            b2BodyDef def;
            def.type = b2_dynamicBody;
            def.position = BoxPosition(i);
            world.CreateBody(&def)->CreateFixture(&fd);
        }
    }
};

double g_sink = 0;
long g_hits = 0;

class VelocityReader : public ah::SceneComponent {
    AH_COMPONENT(VelocityReader)
public:
    void OnStarted() override { m_body = Object().GetComponent<ah::Body2D>(); }
    void OnFixedStep() override { g_sink += m_body->Velocity().y; }
    void OnHitBegin(const ah::Hit&) override { ++g_hits; }

private:
    ah::Body2D* m_body = nullptr;
};

std::unique_ptr<ah::Engine> BuildEngineScene() {
    auto engine = std::make_unique<ah::Engine>();
    ah::SceneObject* ground = engine->CreateObject("Ground");
    ground->SetPosition({0, -0.5f, 0});
    ground->AddComponent<ah::BoxCollider2D>()->size = {80, 1};
    for (int i = 0; i < kBodies; ++i) {
        ah::SceneObject* o = engine->CreateObject("Box");
        const b2Vec2 p = BoxPosition(i);
        o->SetPosition({p.x, p.y, 0});
        o->AddComponent<ah::Body2D>();
        o->AddComponent<ah::BoxCollider2D>()->size = {kBoxSize, kBoxSize};
        o->AddComponent<VelocityReader>();
    }
    engine->Frame(0);  // starts the components; the bodies are made at the first step
    return engine;
}

void BM_RawBox2D(benchmark::State& state) {
    auto scene = std::make_unique<RawScene>();
    int steps = 0;
    for (auto _ : state) {
        if (steps == kStepsPerScene) {
            state.PauseTiming();
            scene = std::make_unique<RawScene>();
            steps = 0;
            state.ResumeTiming();
        }
        scene->world.Step(kStep, ah::PhysicsWorld2D::kVelocityIterations,
                          ah::PhysicsWorld2D::kPositionIterations);
        ++steps;
    }
    state.counters["contacts"] = scene->world.GetContactCount();
}

void BM_EngineFrame(benchmark::State& state) {
    ah::Log::SetEcho(false);
    auto engine = BuildEngineScene();
    int steps = 0;
    g_hits = 0;
    for (auto _ : state) {
        if (steps == kStepsPerScene) {
            state.PauseTiming();
            engine.reset();
            engine = BuildEngineScene();
            steps = 0;
            state.ResumeTiming();
        }
        engine->Frame(kStep);  // exactly one fixed step
        ++steps;
    }
    state.counters["hits/step"] =
        benchmark::Counter(static_cast<double>(g_hits) / static_cast<double>(state.iterations()));
    benchmark::DoNotOptimize(g_sink);
}

// The physics module alone (push, step, write-back, delivery), without the rest of the frame.
void BM_EnginePhysicsOnly(benchmark::State& state) {
    ah::Log::SetEcho(false);
    auto engine = BuildEngineScene();
    int steps = 0;
    for (auto _ : state) {
        if (steps == kStepsPerScene) {
            state.PauseTiming();
            engine.reset();
            engine = BuildEngineScene();
            steps = 0;
            state.ResumeTiming();
        }
        ah::PhysicsSystem* physics = engine->Physics();
        physics->Step(kStep);
        physics->DeliverContacts();
        ++steps;
    }
}

BENCHMARK(BM_RawBox2D)->Unit(benchmark::kMicrosecond)->Iterations(kRunSteps);
BENCHMARK(BM_EngineFrame)->Unit(benchmark::kMicrosecond)->Iterations(kRunSteps);
BENCHMARK(BM_EnginePhysicsOnly)->Unit(benchmark::kMicrosecond)->Iterations(kRunSteps);

// Keeps the mean CPU time per iteration of each benchmark for the closing ratio (CPU time, so a
// busy machine does not skew it).
class RatioReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override {
        for (const Run& r : runs)
            if (r.run_type == Run::RT_Iteration) {
                auto& [sum, n] = m_times[r.run_name.function_name];
                sum += r.GetAdjustedCPUTime();
                ++n;
            }
        ConsoleReporter::ReportRuns(runs);
    }
    double Mean(const std::string& name) const {
        auto it = m_times.find(name);
        return it == m_times.end() || it->second.second == 0 ? 0
                                                             : it->second.first / it->second.second;
    }

private:
    std::map<std::string, std::pair<double, int>> m_times;
};

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    const double raw = reporter.Mean("BM_RawBox2D");
    const double frame = reporter.Mean("BM_EngineFrame");
    const double physics = reporter.Mean("BM_EnginePhysicsOnly");
    if (raw > 0 && frame > 0)
        std::printf("engine/raw ratio: %.3f\n", frame / raw);
    else
        std::printf("engine/raw ratio: n/a (run both BM_RawBox2D and BM_EngineFrame)\n");
    if (raw > 0 && physics > 0) std::printf("physics module only/raw ratio: %.3f\n", physics / raw);
    return 0;
}
