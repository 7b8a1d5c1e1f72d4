/*
 * Keeps audio timing as plain numbers, apart from any device. Each source is an entry in one
 * vector, and only Update lets time pass: it moves loop positions on and counts one-shots down.
 * The control calls just set flags, rewind or clear. Controls on an unknown id are logged and
 * dropped, while queries on one quietly give false, zero or an empty name.
 */
#include "platform/audio/audio_timeline.h"

#include <algorithm>
#include <cmath>

#include "platform/engine/log.h"

namespace ah {
namespace {
// Sums of frame times drift by rounding; this much counts as "reached".
constexpr double kEpsilon = 1e-9;
}  // namespace

int AudioTimeline::CreateSource() {
    m_sources.emplace_back();
    // Ids are vector indexes and no source is ever removed, so an id stays valid as long as the
    // timeline.
    return SourceCount() - 1;
}

bool AudioTimeline::Check(int source, const char* action) const {
    if (Valid(source)) return true;
    Log::Error(std::string("Audio: ") + action + " on unknown source " + std::to_string(source));
    return false;
}

void AudioTimeline::PlayLoop(int source, const AudioClip& clip) {
    if (!Check(source, "PlayLoop")) return;
    Source& s = m_sources[static_cast<size_t>(source)];
    s.hasClip = true;
    s.clipName = clip.name;
    // Name and length are copied, so the timeline keeps no reference to the clip. One-shots and
    // the mute flag carry on unchanged.
    s.clipLength = clip.Length();
    s.looping = true;
    s.paused = false;
    s.position = 0;
}

bool AudioTimeline::Play(int source) {
    if (!Check(source, "Play")) return false;
    Source& s = m_sources[static_cast<size_t>(source)];
    if (!s.hasClip) {
        Log::Warning("Audio: Play on source " + std::to_string(source) + " that holds no clip");
        return false;
    }
    s.looping = true;
    s.paused = false;
    s.position = 0;
    return true;
}

void AudioTimeline::Stop(int source) {
    if (!Check(source, "Stop")) return;
    Source& s = m_sources[static_cast<size_t>(source)];
    s.looping = false;
    s.paused = false;
    s.position = 0;
    s.oneShotsLeft.clear();
}

void AudioTimeline::Pause(int source) {
    if (Check(source, "Pause")) m_sources[static_cast<size_t>(source)].paused = true;
}

void AudioTimeline::Unpause(int source) {
    if (Check(source, "Unpause")) m_sources[static_cast<size_t>(source)].paused = false;
}

void AudioTimeline::SetMute(int source, bool muted) {
    if (Check(source, "SetMute")) m_sources[static_cast<size_t>(source)].muted = muted;
}

void AudioTimeline::PlayOneShot(int source, const AudioClip& clip, float volumeScale) {
    if (!Check(source, "PlayOneShot")) return;
    Source& s = m_sources[static_cast<size_t>(source)];
    // A clip without length never counts as sounding, yet the call still enters the history.
    if (clip.Length() > 0) s.oneShotsLeft.push_back(clip.Length());
    m_history.push_back({source, clip.name, volumeScale, s.muted});
    while (m_history.size() > kHistoryLimit) m_history.pop_front();
}

void AudioTimeline::Update(double seconds) {
    // The negated test also turns away NaN; an infinite step would make fmod return NaN.
    if (!(seconds > 0) || !std::isfinite(seconds)) return;
    for (Source& s : m_sources) {
        if (s.paused) continue;
        // A loop of zero length still counts as playing, but its position stays at 0.
        if (s.looping && s.clipLength > 0) {
            // The remainder carries over the wrap: a 0.25 s clip at 0.2 s, moved on by 0.1 s,
            // lands at 0.05 s.
            s.position = std::fmod(s.position + seconds, s.clipLength);
            // A sum that rounding left just short of the end counts as a finished pass.
            if (s.clipLength - s.position < kEpsilon) s.position = 0;
        }
        for (double& left : s.oneShotsLeft) left -= seconds;
        std::erase_if(s.oneShotsLeft, [](double left) { return left <= kEpsilon; });
    }
}

bool AudioTimeline::IsPlaying(int source) const {
    return Valid(source) && m_sources[static_cast<size_t>(source)].looping &&
           !m_sources[static_cast<size_t>(source)].paused;
}

bool AudioTimeline::IsPaused(int source) const {
    return Valid(source) && m_sources[static_cast<size_t>(source)].paused;
}

bool AudioTimeline::IsMuted(int source) const {
    return Valid(source) && m_sources[static_cast<size_t>(source)].muted;
}

int AudioTimeline::ActiveOneShots(int source) const {
    return Valid(source)
               ? static_cast<int>(m_sources[static_cast<size_t>(source)].oneShotsLeft.size())
               : 0;
}

std::string AudioTimeline::CurrentClipName(int source) const {
    return Valid(source) ? m_sources[static_cast<size_t>(source)].clipName : std::string();
}

double AudioTimeline::PlaybackPosition(int source) const {
    return Valid(source) ? m_sources[static_cast<size_t>(source)].position : 0;
}

}  // namespace ah
