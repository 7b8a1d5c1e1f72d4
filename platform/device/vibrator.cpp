/*
 * Keeps the requested durations in one process-wide list, with a mutex around each access so that
 * threads can share it.
 */
#include "platform/device/vibrator.h"

#include <mutex>

namespace ah {
namespace {

struct VibratorState {
    std::mutex mutex;
    std::vector<int64_t> requests;
};

VibratorState& State() {
    static VibratorState state;
    return state;
}

}  // namespace

void Vibrator::Vibrate(int64_t milliseconds) {
    VibratorState& s = State();
    std::lock_guard lock(s.mutex);
    s.requests.push_back(milliseconds);
}

std::vector<int64_t> Vibrator::Requests() {
    VibratorState& s = State();
    std::lock_guard lock(s.mutex);
    // Returns a copy made under the lock, so the caller can read it while other threads add
    // requests.
    return s.requests;
}

void Vibrator::Clear() {
    VibratorState& s = State();
    std::lock_guard lock(s.mutex);
    s.requests.clear();
}

}  // namespace ah
