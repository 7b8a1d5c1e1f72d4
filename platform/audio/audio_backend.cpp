/*
 * Holds the program's one current audio backend and chooses between a mixer on a real device and a
 * silent one, so that Audio() has an object to return whether or not sound is available.
 */
#include "platform/audio/audio_backend.h"

#include "platform/audio/mixer_audio_backend.h"
#include "platform/audio/silent_audio_backend.h"
#include "platform/engine/log.h"

namespace ah {
namespace {

std::unique_ptr<AudioBackend>& Current() {
    static std::unique_ptr<AudioBackend> backend;
    return backend;
}

}  // namespace

// The result is not installed here; SetAudioBackend does that.
std::unique_ptr<AudioBackend> CreateAudioBackend(bool wantDevice) {
    if (wantDevice) {
        std::string error;
        if (auto mixer = MixerAudioBackend::Open(error)) return mixer;
        Log::Warning("No audio device (" + error + "); sound stays silent");
    }
    return std::make_unique<SilentAudioBackend>();
}

AudioBackend& Audio() {
    auto& backend = Current();
    if (!backend) backend = std::make_unique<SilentAudioBackend>();
    return *backend;
}

void SetAudioBackend(std::unique_ptr<AudioBackend> backend) {
    // The previous backend is destroyed here, so references from earlier Audio() calls end with
    // it.
    Current() = backend ? std::move(backend) : std::make_unique<SilentAudioBackend>();
}

}  // namespace ah
