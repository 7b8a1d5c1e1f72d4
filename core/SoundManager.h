#pragma once
// Plays the effects and the background music. A persistent singleton with two audio sources on
// its object: the first loops the music, the second plays the effects one shot each.
#include "core/EventList.h"
#include "core/Sound.h"
#include "platform/audio/audio_source.h"
#include "platform/engine/engine.h"

enum class PlayingState { Playing = 0, Paused = 1, Stopped = 2 };

class SoundManager : public ah::SceneComponent {
    AH_COMPONENT(SoundManager)
public:
    /// The live instance.
    static inline ah::Ref<SoundManager> Instance;
    /// Raised after the effects switch changes, with the new muted state.
    static inline EventList<bool> MuteStatusChanged;
    /// Raised after the music switch changes, with the new on state.
    static inline EventList<bool> MusicStatusChanged;

    /// Most copies of one effect that may sound at once.
    int maxSimultaneousSounds = 7;
    Sound PlayingMusic;
    Sound button;
    Sound Gameover;
    Sound CoinCollect;
    Sound BallCollision;
    Sound Tap;
    Sound Destroid;
    /// The effects source (the object's second audio source).
    ah::Ref<ah::AudioSource> ClockAudioSource;

    void OnCreated() override;

    /// Plays `sound` once unless effects are muted or too many copies already sound; with
    /// `autoScaleVolume` the n-th overlapping copy plays at maxVolumeScale / n.
    void PlaySound(Sound& sound, bool autoScaleVolume, float maxVolumeScale);
    void ToggleMute();
    void ToggleMusic();
    static bool IsMuted();
    static bool IsMusicOff();
    void PauseMusic();
    void ResumeMusic();
    /// Mutes or unmutes the music; unmuting restarts the clip from its beginning.
    void SetMute(bool isMuted);

    PlayingState MusicState() const { return _musicState; }
    ah::AudioSource* MusicSource() const { return _audioSource.Get(); }

private:
    ah::StepRoutine PlayOnce(Sound& sound, bool autoScaleVolume, float maxVolumeScale);

    ah::Ref<ah::AudioSource> _audioSource;
    PlayingState _musicState = PlayingState::Stopped;
};
