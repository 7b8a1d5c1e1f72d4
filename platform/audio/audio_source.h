#pragma once
// A sound player on a SceneObject over the process audio backend: one clip that loops or plays
// once, and any number of one-shot clips over it.
#include <memory>

#include "platform/audio/audio_clip.h"
#include "platform/engine/scene_component.h"

namespace ah {

class AudioBackend;

class AudioSource : public SceneComponent {
    AH_COMPONENT(AudioSource)
public:
    AudioSource() = default;
    /// Copies the settings and the mute flag; the copy gets a backend source of its own.
    AudioSource(const AudioSource& other);

    /// What Play plays.
    std::shared_ptr<const AudioClip> clip;
    /// Play repeats `clip` until stopped; otherwise it ends after one pass.
    bool loop = false;
    /// Play `clip` when the component is created (or, if the clip arrives later, when it starts).
    bool playOnAwake = false;

    /// Plays `clip` from its start, restarting it if it was playing. Logs a warning without one.
    void Play();
    /// Ends the clip and the one-shots still sounding.
    void Stop();
    /// Holds the clip and the one-shots where they are.
    void Pause();
    void UnPause();
    /// The clip is running: played, not stopped, paused or (when not looping) over.
    bool IsPlaying() const;
    bool IsPaused() const;
    /// A muted source keeps time but is not heard; one-shots are muted too.
    void SetMute(bool muted);
    bool Mute() const { return m_muted; }
    /// Plays `oneShot` once at `volumeScale` (clamped to 0..1) over whatever already plays.
    void PlayOneShot(const std::shared_ptr<const AudioClip>& oneShot, float volumeScale = 1);
    /// One-shot copies of this source still sounding.
    int ActiveOneShots() const;
    /// The backend's id for this source; -1 until the component is created.
    int SourceId() const { return m_source; }

    /// Moves the backend's timing on by the current frame's unscaled time, once per frame however
    /// often it is called. Sources call it before they start a sound, so a sound started in a frame
    /// begins to age with the next one.
    static void SyncBackendClock();

    void OnCreated() override;
    void OnStarted() override;
    void OnPlatformEvents() override;
    void OnRemoved() override;

private:
    int EnsureSource();
    bool OncePlayOver() const;

    int m_source = -1;
    AudioBackend* m_backend = nullptr;  // the backend m_source belongs to
    bool m_muted = false;
    bool m_awakeDone = false;
    // A play that does not loop ends when the backend clock reaches m_onceEnd; while paused the
    // time it has left is kept in m_onceLeft instead.
    bool m_once = false;
    double m_onceEnd = 0;
    double m_onceLeft = 0;
};

}  // namespace ah
