#pragma once
// Sound output behind one interface: audio sources that play a looping clip and one-shot clips
// over each other. Every backend keeps the same timing, driven by Update, so headless runs and
// tests see what a device would play.
#include <memory>
#include <string>
#include <vector>

#include "platform/audio/audio_clip.h"

namespace ah {

/// One PlayOneShot call, as recorded for tests.
struct OneShotRecord {
    int source = -1;
    std::string clipName;
    float volumeScale = 1;
    bool muted = false;  ///< the source was muted, so nothing was heard
};

class AudioBackend {
public:
    virtual ~AudioBackend() = default;

    /// A new source; ids count up from 0. Calls with an id never returned are logged and ignored.
    virtual int CreateSource() = 0;
    /// Gives the source `clip` (copied as needed), loops it from its start and un-pauses it.
    virtual void PlayLoop(int source, const AudioClip& clip) = 0;
    /// Restarts the source's clip from its start; logged and ignored when it holds none.
    virtual void Play(int source) = 0;
    /// Ends the loop and the source's one-shots; the clip stays assigned, the position goes to 0.
    virtual void Stop(int source) = 0;
    /// Holds the loop and the source's one-shots where they are, until Unpause.
    virtual void Pause(int source) = 0;
    virtual void Unpause(int source) = 0;
    /// A muted source keeps its timing but is not heard.
    virtual void SetMute(int source, bool muted) = 0;
    /// Plays `clip` once at `volumeScale` (0..1) over whatever the source already plays.
    virtual void PlayOneShot(int source, const AudioClip& clip, float volumeScale) = 0;
    /// Advances timing by `seconds` (game time; call once a frame).
    virtual void Update(double seconds) = 0;

    /// The loop is running (assigned, started, not stopped or paused).
    virtual bool IsPlaying(int source) const = 0;
    virtual bool IsPaused(int source) const = 0;
    virtual bool IsMuted(int source) const = 0;
    /// One-shot copies on the source still sounding.
    virtual int ActiveOneShots(int source) const = 0;
    /// Name of the clip the source holds, empty when none.
    virtual std::string CurrentClipName(int source) const = 0;
    /// Seconds into the loop, in [0, clip length).
    virtual double PlaybackPosition(int source) const = 0;
    /// The most recent one-shots (oldest first), bounded.
    virtual std::vector<OneShotRecord> OneShotHistory() const = 0;
    virtual void ClearOneShotHistory() = 0;
    /// True when sound really reaches a device.
    virtual bool HasDevice() const = 0;
};

/// A device backend when `wantDevice` and one opens; otherwise, with a log line when a device was
/// wanted, the silent backend. Never null.
std::unique_ptr<AudioBackend> CreateAudioBackend(bool wantDevice);

/// The process-wide backend (the silent one until SetAudioBackend). Main thread only.
AudioBackend& Audio();
/// Replaces the process-wide backend; null restores a fresh silent one. Sources of the old backend
/// are gone, so set it at start-up, and reset it before SDL is shut down.
void SetAudioBackend(std::unique_ptr<AudioBackend> backend);

}  // namespace ah
