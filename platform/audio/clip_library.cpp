#include "platform/audio/clip_library.h"

#include <map>
#include <mutex>
#include <string>

#include "platform/audio/synth.h"
#include "platform/engine/log.h"

namespace ah {
namespace {

struct Entry {
    std::string_view name;
    AudioClip (*make)();
};

constexpr Entry kClips[] = {
    {"button", &SynthButton},    {"Gameover", &SynthGameOver},
    {"CoinCollect", &SynthCoin}, {"BallCollision", &SynthBallCollision},
    {"Tap", &SynthTap},          {"Destroid", &SynthDestroyed},
    {"Music", &SynthMusicLoop},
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
    auto clip = std::make_shared<AudioClip>(entry->make());
    // The library's name is the one callers look up, whatever the synthesiser wrote.
    clip->name = std::string(entry->name);
    std::shared_ptr<const AudioClip> shared = std::move(clip);
    cache.emplace(std::string(name), shared);
    return shared;
}

}  // namespace ah
