#include "platform/anim/animation_clip.h"

#include <algorithm>

namespace ah {

float AnimationTrack::Evaluate(float time) const {
    if (keys.empty()) return 0;
    // The first key after `time`; two keys at one time make a step, the later winning from then.
    auto next = std::upper_bound(keys.begin(), keys.end(), time,
                                 [](float t, const Keyframe& k) { return t < k.time; });
    if (next == keys.begin()) return keys.front().value;
    if (next == keys.end()) return keys.back().value;
    const Keyframe& a = *(next - 1);
    const Keyframe& b = *next;
    return a.value + (b.value - a.value) * ((time - a.time) / (b.time - a.time));
}

}  // namespace ah
