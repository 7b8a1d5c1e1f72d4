#include "platform/audio/clip_library.h"

#include <cmath>
#include <map>
#include <mutex>
#include <string>

#include "platform/audio/synth.h"
#include "platform/engine/log.h"

namespace ah {
namespace {

struct Entry {
    std::string_view name;
    double seconds;  // the synthesiser's length, known before it runs
    AudioClip (*make)();
};

constexpr Entry kClips[] = {
    {"button", 0.08, &SynthButton},
    {"Gameover", 0.8, &SynthGameOver},
    {"CoinCollect", 0.25, &SynthCoin},
    {"BallCollision", 0.15, &SynthBallCollision},
    {"Tap", 0.06, &SynthTap},
    {"Destroid", 0.5, &SynthDestroyed},
    {"Music", 9.6, &SynthMusicLoop},
};

}  // namespace

std::shared_ptr<const AudioClip> ClipLibrary::Get(std::string_view name) {
    static std::mutex mutex;
    static std::map<std::string, std::shared_ptr<const AudioClip>, std::less<>> cache;

    const Entry* entry = nullptr;
    for (const Entry& e : kClips)
        if (e.name == name) entry = &e;
    if (!entry) {
        Log::Warning("No sound clip named \"" + std::string(name) + "\"");
        return nullptr;
    }
    std::lock_guard<std::mutex> lock(mutex);
    auto it = cache.find(name);
    if (it != cache.end()) return it->second;
    // The library's name is the one callers look up, whatever the synthesiser wrote. The samples
    // wait until a backend that sounds needs them; the silent one only needs the length.
    const auto frames = static_cast<size_t>(std::lround(entry->seconds * AudioClip::kSampleRate));
    std::shared_ptr<const AudioClip> shared = std::make_shared<AudioClip>(
        AudioClip::Deferred(std::string(entry->name), frames, entry->make));
    cache.emplace(std::string(name), shared);
    return shared;
}

}  // namespace ah
