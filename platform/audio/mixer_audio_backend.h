#pragma once
// The device backend over SDL_mixer: one dedicated channel per source for its loop, and a pool of
// channels for one-shots. Timing queries answer from the shared timeline, like the silent backend.
#include <SDL_mixer.h>

#include <map>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/audio/timed_audio_backend.h"

namespace ah {

class MixerAudioBackend : public TimedAudioBackend {
public:
    /// Opens the default audio device; null, with the reason in `error`, when none opens.
    static std::unique_ptr<MixerAudioBackend> Open(std::string& error);
    ~MixerAudioBackend() override;
    MixerAudioBackend(const MixerAudioBackend&) = delete;
    MixerAudioBackend& operator=(const MixerAudioBackend&) = delete;

    int CreateSource() override;
    void PlayLoop(int source, const AudioClip& clip) override;
    void Play(int source) override;
    void Stop(int source) override;
    void Pause(int source) override;
    void Unpause(int source) override;
    void SetMute(int source, bool muted) override;
    void PlayOneShot(int source, const AudioClip& clip, float volumeScale) override;
    bool HasDevice() const override { return true; }

private:
    struct OneShotChannel {
        int source = -1;
        float volume = 1;
    };
    MixerAudioBackend() = default;
    Mix_Chunk* ChunkFor(const AudioClip& clip);
    void StartLoop(int source);
    // Applies `action` to the source's loop channel and its one-shot channels that still play.
    template <typename F>
    void ForEachChannel(int source, F action);
    int VolumeOf(int source, float scale) const;

    std::unordered_map<std::string, Mix_Chunk*> m_chunks;  // by clip name and content
    std::vector<Mix_Chunk*> m_loopChunks;                  // per source
    std::map<int, OneShotChannel> m_oneShots;              // by mixer channel
    bool m_warnedNoChannel = false;
};

}  // namespace ah
