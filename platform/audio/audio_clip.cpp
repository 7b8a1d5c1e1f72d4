#include "platform/audio/audio_clip.h"

namespace ah {

double AudioClip::Length() const {
    if (sampleRate <= 0) return 0;
    return static_cast<double>(samples.size()) / sampleRate;
}

}  // namespace ah
