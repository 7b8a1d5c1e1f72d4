#pragma once
// A sound held in memory: mono 16-bit samples.
#include <cstdint>
#include <string>
#include <vector>

namespace ah {

struct AudioClip {
    static constexpr int kSampleRate = 44100;

    std::string name;
    int sampleRate = kSampleRate;  ///< samples per second
    std::vector<int16_t> samples;  ///< mono

    /// Duration in seconds; 0 for an empty clip or a non-positive rate.
    double Length() const;
};

}  // namespace ah
