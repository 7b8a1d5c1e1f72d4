#pragma once
// The vibration every game asks for; it honours the player's vibration setting.
#include <cstdint>

class Vibration {
public:
    /// Vibrates for `milliseconds` only while the vibration setting is exactly "true".
    static void Vibrate(int64_t milliseconds);
};
