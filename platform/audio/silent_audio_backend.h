#pragma once
// The backend with no device: the same timing as a real one, nothing heard. Headless runs and tests
// use it.
#include "platform/audio/timed_audio_backend.h"

namespace ah {

class SilentAudioBackend : public TimedAudioBackend {
public:
    int CreateSource() override { return m_timeline.CreateSource(); }
    void PlayLoop(int source, const AudioClip& clip) override { m_timeline.PlayLoop(source, clip); }
    void Play(int source) override { m_timeline.Play(source); }
    void Stop(int source) override { m_timeline.Stop(source); }
    void Pause(int source) override { m_timeline.Pause(source); }
    void Unpause(int source) override { m_timeline.Unpause(source); }
    void SetMute(int source, bool muted) override { m_timeline.SetMute(source, muted); }
    void PlayOneShot(int source, const AudioClip& clip, float volumeScale) override;
    bool HasDevice() const override { return false; }
};

}  // namespace ah
