#pragma once
// The backend with no device: the same timing as a real one, nothing heard. Headless runs and tests
// use it.
#include "platform/audio/audio_backend.h"
#include "platform/audio/audio_timeline.h"

namespace ah {

class SilentAudioBackend : public AudioBackend {
public:
    int CreateSource() override { return m_timeline.CreateSource(); }
    void PlayLoop(int source, const AudioClip& clip) override { m_timeline.PlayLoop(source, clip); }
    void Play(int source) override { m_timeline.Play(source); }
    void Stop(int source) override { m_timeline.Stop(source); }
    void Pause(int source) override { m_timeline.Pause(source); }
    void Unpause(int source) override { m_timeline.Unpause(source); }
    void SetMute(int source, bool muted) override { m_timeline.SetMute(source, muted); }
    void PlayOneShot(int source, const AudioClip& clip, float volumeScale) override;
    void Update(double seconds) override { m_timeline.Update(seconds); }

    bool IsPlaying(int source) const override { return m_timeline.IsPlaying(source); }
    bool IsPaused(int source) const override { return m_timeline.IsPaused(source); }
    bool IsMuted(int source) const override { return m_timeline.IsMuted(source); }
    int ActiveOneShots(int source) const override { return m_timeline.ActiveOneShots(source); }
    std::string CurrentClipName(int source) const override {
        return m_timeline.CurrentClipName(source);
    }
    double PlaybackPosition(int source) const override {
        return m_timeline.PlaybackPosition(source);
    }
    std::vector<OneShotRecord> OneShotHistory() const override { return m_timeline.History(); }
    void ClearOneShotHistory() override { m_timeline.ClearHistory(); }
    bool HasDevice() const override { return false; }

private:
    AudioTimeline m_timeline;
};

}  // namespace ah
