#pragma once
// A sound held in memory: mono 16-bit samples, given at once or synthesised on first use.
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace ah {

struct AudioClip {
    static constexpr int kSampleRate = 44100;

    std::string name;
    int sampleRate = kSampleRate;  ///< samples per second
    std::vector<int16_t> samples;  ///< mono; empty in a deferred clip, read it through Samples()

    /// A clip of `frames` samples at kSampleRate whose samples `make` produces the first time
    /// anyone asks for them: a run that plays nothing aloud never pays for them.
    static AudioClip Deferred(std::string name, size_t frames, std::function<AudioClip()> make);

    /// The samples, produced first for a deferred clip. Safe to call from any thread.
    const std::vector<int16_t>& Samples() const;
    /// Whether the samples exist yet (always for a clip given at once).
    bool Synthesised() const;
    /// Duration in seconds; 0 for an empty clip or a non-positive rate. Never synthesises.
    double Length() const;

private:
    struct Deferral {
        size_t frames = 0;
        std::function<AudioClip()> make;
        std::once_flag once;
        std::vector<int16_t> samples;
        std::atomic<bool> done{false};
    };
    std::shared_ptr<Deferral> m_deferred;
};

}  // namespace ah
