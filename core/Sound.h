#pragma once
// One sound effect of the sound manager and how many copies of it sound right now.
#include <memory>

#include "platform/audio/audio_clip.h"

struct Sound {
    std::shared_ptr<const ah::AudioClip> clip;
    int simultaneousPlayCount = 0;
};
