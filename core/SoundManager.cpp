/*
 * Keeps one sound manager alive across scenes, with one audio source for music and a second for
 * effects. PlaySound() starts a routine per effect, which counts its copy in the Sound, plays it
 * and gives the slot back after a wait. Effects obey the mute preference and music its own
 * preference, so either can be off alone. Both toggles store the new value before raising their
 * event, so handlers that read the preference see the new state.
 */
#include "core/SoundManager.h"

#include "core/PrefKeys.h"
#include "platform/store/preference_store.h"

using ah::PreferenceStore;

void SoundManager::OnCreated() {
    // A scene that brings its own copy loses it here, before that copy can touch the music; the
    // first instance stays in charge.
    if (Instance && Instance.Get() != this) {
        ah::Destroy(&Object());
        return;
    }
    Instance = this;
    ah::KeepAcrossScenes(&Object());
    std::vector<ah::AudioSource*> sources = Object().GetComponents<ah::AudioSource>();
    // The order of the audio sources on the object matters: first music, second effects.
    if (!sources.empty()) _audioSource = sources[0];
    if (sources.size() > 1) ClockAudioSource = sources[1];
    // Applied before playback starts, so with music switched off the track begins muted.
    SetMute(IsMusicOff());
    if (!_audioSource) return;
    const auto& current = _audioSource->clip;
    // The same track is already set, compared by name, so it is not started again.
    if (current && PlayingMusic.clip && current->name == PlayingMusic.clip->name) return;
    _audioSource->clip = PlayingMusic.clip;
    _audioSource->loop = true;
    _audioSource->Play();
    _musicState = PlayingState::Playing;
}

void SoundManager::PlaySound(Sound& sound, bool autoScaleVolume, float maxVolumeScale) {
    if (IsMuted()) return;
    StartRoutine(PlayOnce(sound, autoScaleVolume, maxVolumeScale));
}

// The routine holds a reference across its wait, so the Sound has to outlive it; members of this
// manager do.
ah::StepRoutine SoundManager::PlayOnce(Sound& sound, bool autoScaleVolume, float maxVolumeScale) {
    // Checked before counting, so a copy over the limit is dropped and takes no slot.
    if (sound.simultaneousPlayCount >= maxSimultaneousSounds) co_return;
    ++sound.simultaneousPlayCount;
    // The copy counts until its slot is released, even if the routine is stopped early.
    struct Release {
        Sound& s;
        ~Release() { --s.simultaneousPlayCount; }
    } release{sound};
    float volume = maxVolumeScale;
    // The count includes this copy: at a maximum of 1.0 the first plays at 1.0, the second at 0.5,
    // the third at 0.33.
    if (autoScaleVolume) volume = maxVolumeScale / static_cast<float>(sound.simultaneousPlayCount);
    if (ClockAudioSource && sound.clip) ClockAudioSource->PlayOneShot(sound.clip, volume);
    // The slot is held for 70% of the clip: a 2 s clip frees it after 1.4 s. Without a clip the
    // wait is zero.
    co_await ah::Wait(0.7 * (sound.clip ? sound.clip->Length() : 0.0));
}

bool SoundManager::IsMuted() {
    return PreferenceStore::GetInt(PrefKeys::MutePreference, PrefKeys::MutePreferenceDefault) == 1;
}

bool SoundManager::IsMusicOff() {
    return PreferenceStore::GetInt(PrefKeys::MusicPreference, PrefKeys::MusicPreferenceDefault) ==
           0;
}

void SoundManager::ToggleMute() {
    if (!IsMuted()) {
        PreferenceStore::SetInt(PrefKeys::MutePreference, 1);
        MuteStatusChanged.Raise(true);
    } else {
        PreferenceStore::SetInt(PrefKeys::MutePreference, 0);
        MuteStatusChanged.Raise(false);
    }
}

void SoundManager::ToggleMusic() {
    const bool wasOff = IsMusicOff();
    if (wasOff) {
        PreferenceStore::SetInt(PrefKeys::MusicPreference, 1);
        ResumeMusic();
        MusicStatusChanged.Raise(true);
    } else {
        PreferenceStore::SetInt(PrefKeys::MusicPreference, 0);
        if (_musicState == PlayingState::Playing) PauseMusic();
        MusicStatusChanged.Raise(false);
    }
    // wasOff is the state before the toggle: music that was off is now unmuted, music that was on
    // is now muted.
    SetMute(!wasOff);
}

void SoundManager::PauseMusic() {
    if (_musicState != PlayingState::Playing) return;
    if (_audioSource) _audioSource->Pause();
    _musicState = PlayingState::Paused;
}

void SoundManager::ResumeMusic() {
    // Only paused music resumes, so a call while it plays or before it ever started changes
    // nothing.
    if (_musicState != PlayingState::Paused) return;
    if (_audioSource) _audioSource->UnPause();
    _musicState = PlayingState::Playing;
}

// Affects the music source only; effects are held back by IsMuted() in PlaySound().
void SoundManager::SetMute(bool isMuted) {
    if (!_audioSource) return;
    _audioSource->SetMute(isMuted);
    // Before the music clip is assigned there is nothing to restart.
    if (!isMuted && _audioSource->clip) _audioSource->Play();
}
