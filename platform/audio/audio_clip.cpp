/*
 * Holds samples either directly or behind a shared deferral whose maker fills them in once, so
 * every copy of a deferred clip reads the same result.
 */
#include "platform/audio/audio_clip.h"

namespace ah {

// The rate keeps its default, so a promise of 11025 frames gives a Length of 0.25 s before
// anything is synthesised.
AudioClip AudioClip::Deferred(std::string name, size_t frames, std::function<AudioClip()> make) {
    AudioClip clip;
    clip.name = std::move(name);
    clip.m_deferred = std::make_shared<Deferral>();
    clip.m_deferred->frames = frames;
    clip.m_deferred->make = std::move(make);
    return clip;
}

const std::vector<int16_t>& AudioClip::Samples() const {
    if (!m_deferred) return samples;
    Deferral& d = *m_deferred;
    std::call_once(d.once, [&d] {
        d.samples = d.make().samples;
        // The length was promised before the samples existed: keep to it.
        d.samples.resize(d.frames, 0);
        d.done = true;
    });
    return d.samples;
}

bool AudioClip::Synthesised() const {
    if (!m_deferred) return true;
    return m_deferred->done;
}

double AudioClip::Length() const {
    if (sampleRate <= 0) return 0;
    const size_t frames = m_deferred ? m_deferred->frames : samples.size();
    return static_cast<double>(frames) / sampleRate;
}

}  // namespace ah
