#pragma once
// The daily spin wheel in the Hub: its button and countdown, the wheel's panel and the offer
// to shorten the wait with a video.
#include <vector>

namespace ah {
class SceneObject;
}

namespace scenes {

/// Builds the wheel's button and countdown into `slot`, and its panels on the slot's canvas.
void BuildSpinWheel(ah::SceneObject& slot);

/// For each of the 15 slots, the smallest whole initial speed that makes the wheel, slowing by
/// one unit per step of `stepSeconds`, turn at least three times and stop well inside the slot.
std::vector<int> WheelSpeeds(float stepSeconds);

}  // namespace scenes
