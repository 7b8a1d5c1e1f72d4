#pragma once
// The timing model every audio backend shares: per source, the held clip, loop position, pause and
// mute, and the one-shots still sounding; plus the history of one-shots.
#include <deque>
#include <string>
#include <vector>

#include "platform/audio/audio_backend.h"

namespace ah {

class AudioTimeline {
public:
    static constexpr size_t kHistoryLimit = 4096;

    int CreateSource();
    int SourceCount() const { return static_cast<int>(m_sources.size()); }
    /// True for a source id that exists; otherwise logs `action` with the id and returns false.
    bool Check(int source, const char* action) const;

    void PlayLoop(int source, const AudioClip& clip);
    /// False when the source holds no clip.
    bool Play(int source);
    void Stop(int source);
    void Pause(int source);
    void Unpause(int source);
    void SetMute(int source, bool muted);
    void PlayOneShot(int source, const AudioClip& clip, float volumeScale);
    void Update(double seconds);

    bool IsPlaying(int source) const;
    bool IsPaused(int source) const;
    bool IsMuted(int source) const;
    int ActiveOneShots(int source) const;
    std::string CurrentClipName(int source) const;
    double PlaybackPosition(int source) const;
    std::vector<OneShotRecord> History() const { return {m_history.begin(), m_history.end()}; }
    void ClearHistory() { m_history.clear(); }

private:
    struct Source {
        bool hasClip = false;
        std::string clipName;
        double clipLength = 0;
        bool looping = false;
        bool paused = false;
        bool muted = false;
        double position = 0;
        std::vector<double> oneShotsLeft;  // seconds each copy still sounds
    };
    bool Valid(int source) const { return source >= 0 && source < SourceCount(); }

    std::vector<Source> m_sources;
    std::deque<OneShotRecord> m_history;
};

}  // namespace ah
