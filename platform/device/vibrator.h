#pragma once
// The device's vibrator. Linux has none, so this records each request for tests to read.
#include <cstdint>
#include <vector>

namespace ah {

class Vibrator {
public:
    /// Asks for one vibration of `milliseconds`. Recorded as given; never logged.
    static void Vibrate(int64_t milliseconds);
    /// Every request since the last Clear, oldest first.
    static std::vector<int64_t> Requests();
    /// Forgets the recorded requests.
    static void Clear();
};

}  // namespace ah
