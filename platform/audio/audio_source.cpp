#include "platform/audio/audio_source.h"

#include <algorithm>
#include <string>

#include "platform/audio/audio_backend.h"
#include "platform/engine/engine.h"
#include "platform/engine/log.h"
#include "platform/engine/time.h"

namespace ah {
namespace {

// Frame-time sums drift by rounding; this much counts as "reached".
constexpr double kEpsilon = 1e-9;

// The frame whose time the backend has already been given, and the seconds given in all.
struct BackendClock {
    long frame = -1;
    double now = -1;
    const Engine* engine = nullptr;
    const AudioBackend* backend = nullptr;
    double total = 0;
};

BackendClock& Clock() {
    static BackendClock clock;
    return clock;
}

std::string Describe(const AudioSource& s) {
    return "AudioSource on \"" + (s.ObjectPtr() ? s.Object().Name() : std::string("?")) + "\"";
}

}  // namespace

AudioSource::AudioSource(const AudioSource& other)
    : SceneComponent(other),
      clip(other.clip),
      loop(other.loop),
      playOnAwake(other.playOnAwake),
      m_muted(other.m_muted) {}

void AudioSource::SyncBackendClock() {
    BackendClock& c = Clock();
    AudioBackend& backend = Audio();
    const Engine* engine = Engine::Exists() ? &Engine::Get() : nullptr;
    const long frame = Time::FrameCount();
    const double now = Time::UnscaledNow();
    // A new engine restarts the frame count, so the engine and the backend are part of the key.
    if (c.frame == frame && c.now == now && c.engine == engine && c.backend == &backend) return;
    c.frame = frame;
    c.now = now;
    c.engine = engine;
    c.backend = &backend;
    const double dt = Time::UnscaledDeltaTime();
    if (dt > 0) {
        backend.Update(dt);
        c.total += dt;
    }
}

int AudioSource::EnsureSource() {
    AudioBackend& backend = Audio();
    if (m_source < 0 || m_backend != &backend) {
        // A replaced backend knows nothing of our old id.
        m_backend = &backend;
        m_source = backend.CreateSource();
        m_once = false;
        if (m_muted) backend.SetMute(m_source, true);
    }
    return m_source;
}

bool AudioSource::OncePlayOver() const {
    if (!m_once || m_source < 0 || m_backend != &Audio() || Audio().IsPaused(m_source))
        return false;
    return Clock().total + kEpsilon >= m_onceEnd;
}

void AudioSource::Play() {
    if (!clip) {
        Log::Warning(Describe(*this) + ": Play without a clip");
        return;
    }
    SyncBackendClock();
    int id = EnsureSource();
    Audio().PlayLoop(id, *clip);
    m_once = !loop;
    m_onceEnd = Clock().total + clip->Length();
}

void AudioSource::Stop() {
    SyncBackendClock();
    m_once = false;
    if (m_source >= 0 && m_backend == &Audio()) Audio().Stop(m_source);
}

void AudioSource::Pause() {
    SyncBackendClock();
    if (m_source < 0 || m_backend != &Audio()) return;
    if (Audio().IsPaused(m_source)) return;
    if (m_once) m_onceLeft = std::max(0.0, m_onceEnd - Clock().total);
    Audio().Pause(m_source);
}

void AudioSource::UnPause() {
    SyncBackendClock();
    if (m_source < 0 || m_backend != &Audio()) return;
    if (!Audio().IsPaused(m_source)) return;
    if (m_once) m_onceEnd = Clock().total + m_onceLeft;
    Audio().Unpause(m_source);
}

bool AudioSource::IsPlaying() const {
    SyncBackendClock();
    if (m_source < 0 || m_backend != &Audio()) return false;
    return Audio().IsPlaying(m_source) && !OncePlayOver();
}

bool AudioSource::IsPaused() const {
    return m_source >= 0 && m_backend == &Audio() && Audio().IsPaused(m_source);
}

void AudioSource::SetMute(bool muted) {
    m_muted = muted;
    // Before creation the flag waits for the backend source.
    if (m_source >= 0 && m_backend == &Audio()) Audio().SetMute(m_source, muted);
}

void AudioSource::PlayOneShot(const std::shared_ptr<const AudioClip>& oneShot, float volumeScale) {
    if (!oneShot) {
        Log::Warning(Describe(*this) + ": PlayOneShot without a clip");
        return;
    }
    SyncBackendClock();
    int id = EnsureSource();
    Audio().PlayOneShot(id, *oneShot, std::clamp(volumeScale, 0.f, 1.f));
}

int AudioSource::ActiveOneShots() const {
    SyncBackendClock();
    if (m_source < 0 || m_backend != &Audio()) return 0;
    return Audio().ActiveOneShots(m_source);
}

void AudioSource::OnCreated() {
    EnsureSource();
    if (playOnAwake && clip) {
        m_awakeDone = true;
        if (!IsPlaying()) Play();
    }
}

void AudioSource::OnStarted() {
    // Set up after creation (outside a scene build): the first start plays instead.
    if (!m_awakeDone && playOnAwake && clip && !IsPlaying()) Play();
    m_awakeDone = true;
}

void AudioSource::OnPlatformEvents() {
    SyncBackendClock();
    if (OncePlayOver()) {
        // The backend only loops, so a play that does not loop is ended here.
        m_once = false;
        Audio().Stop(m_source);
    }
}

void AudioSource::OnRemoved() {
    m_once = false;
    if (m_source >= 0 && m_backend == &Audio()) Audio().Stop(m_source);
}

}  // namespace ah
