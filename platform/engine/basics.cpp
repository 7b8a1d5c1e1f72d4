// Time, the random source, input latching and dead-handle reporting: the small process-wide
// pieces of the engine.
#include <random>

#include "platform/engine/input.h"
#include "platform/engine/log.h"
#include "platform/engine/random.h"
#include "platform/engine/ref.h"
#include "platform/engine/time.h"

namespace ah {

void ThrowDeadReference(const char* typeName) {
    std::string text = std::string("Dereferenced a removed object (") + typeName + ")";
    Log::Error(text);
    throw DeadReference(text);
}

// --- time ---
float Time::DeltaTime() {
    return s_inFixedStep ? s_fixedDelta : s_delta;
}
void Time::SetFixedDeltaTime(float seconds) {
    if (seconds > 0) s_fixedDelta = seconds;
}
void Time::SetTimeScale(float scale) {
    s_timeScale = scale < 0 ? 0 : scale;
}
void Time::Reset() {
    s_delta = s_unscaledDelta = 0;
    s_fixedDelta = kDefaultFixedDelta;
    s_timeScale = 1;
    s_time = s_unscaledTime = 0;
    s_frameCount = 0;
    s_inFixedStep = false;
}

// --- random ---
namespace {
std::mt19937& Generator() {
    static std::mt19937 gen(12345u);
    return gen;
}
}  // namespace

void Random::Seed(uint32_t seed) {
    Generator().seed(seed);
}

int Random::Range(int a, int b) {
    if (b <= a) return a;
    // Drawn by hand so results are the same with every standard library.
    uint32_t span = static_cast<uint32_t>(b - a);
    uint64_t r = static_cast<uint64_t>(Generator()()) * span;
    return a + static_cast<int>(r >> 32);
}

float Random::Value() {
    return static_cast<float>(Generator()()) / static_cast<float>(std::mt19937::max());
}

float Random::Range(float a, float b) {
    return a + (b - a) * Value();
}

Vec2 Random::InsideUnitCircle() {
    for (;;) {
        Vec2 p{Range(-1.f, 1.f), Range(-1.f, 1.f)};
        if (p.x * p.x + p.y * p.y <= 1.f) return p;
    }
}

// --- input ---
void Input::QueuePress(Vec2 position) {
    s_queue.push_back({Kind::Press, position});
}
void Input::QueueMove(Vec2 position) {
    s_queue.push_back({Kind::Move, position});
}
void Input::QueueRelease() {
    s_queue.push_back({Kind::Release, {}});
}
void Input::QueueBack() {
    s_queue.push_back({Kind::Back, {}});
}

void Input::Latch() {
    s_down = s_up = s_back = false;
    s_taken = false;
    // Apply events until a press or a release has changed the held state; later events wait for
    // the next frame so that every press and every release is seen for one whole frame.
    while (!s_queue.empty()) {
        Event e = s_queue.front();
        if ((e.kind == Kind::Press || e.kind == Kind::Release) && (s_down || s_up)) break;
        s_queue.pop_front();
        switch (e.kind) {
            case Kind::Press:
                s_position = e.position;
                if (!s_held) s_down = true;
                s_held = true;
                break;
            case Kind::Move:
                s_position = e.position;
                break;
            case Kind::Release:
                if (s_held) s_up = true;
                s_held = false;
                break;
            case Kind::Back:
                s_back = true;
                break;
        }
    }
}

void Input::Reset() {
    s_queue.clear();
    s_down = s_held = s_up = s_back = false;
    s_taken = false;
    s_position = {};
}

}  // namespace ah
