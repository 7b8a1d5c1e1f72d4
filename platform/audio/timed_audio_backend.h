#pragma once
// The part every backend shares: timing and state answered from one timeline, so the silent
// backend and the device backend agree to the frame.
#include <string>
#include <vector>

#include "platform/audio/audio_backend.h"
#include "platform/audio/audio_timeline.h"

namespace ah {

class TimedAudioBackend : public AudioBackend {
public:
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

protected:
    AudioTimeline m_timeline;
};

}  // namespace ah
