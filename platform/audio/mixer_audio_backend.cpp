/*
 * Plays sound through SDL_mixer while the inherited timeline answers every question about timing.
 * A control call updates the timeline first and the mixer channels after it, so a clip that fails
 * to load or finds no free channel is still timed. A source's loop uses the channel with the same
 * number as its id; one-shots share the channels above, and m_oneShots remembers whose they are.
 * Clips are turned into chunks cached by name and content, which live until the backend is
 * destroyed.
 */
#include "platform/audio/mixer_audio_backend.h"

#include <SDL.h>

#include <algorithm>
#include <cstdint>
#include <cstring>

#include "platform/engine/log.h"

namespace ah {
namespace {

constexpr int kOneShotChannels = 16;

void PutU32(std::vector<uint8_t>& out, uint32_t v) {
    // Lowest byte first, whatever the host's byte order: 0x12345678 is written as 78 56 34 12.
    for (int i = 0; i < 4; ++i) out.push_back(static_cast<uint8_t>(v >> (8 * i)));
}

void PutU16(std::vector<uint8_t>& out, uint16_t v) {
    out.push_back(static_cast<uint8_t>(v));
    out.push_back(static_cast<uint8_t>(v >> 8));
}

void PutTag(std::vector<uint8_t>& out, const char* tag) {
    for (int i = 0; i < 4; ++i) out.push_back(static_cast<uint8_t>(tag[i]));
}

// A WAV file in memory, so SDL_mixer converts the clip to whatever format the device opened with.
std::vector<uint8_t> WavOf(const AudioClip& clip) {
    const std::vector<int16_t>& samples = clip.Samples();
    const auto dataBytes = static_cast<uint32_t>(samples.size() * 2);
    const auto rate = static_cast<uint32_t>(clip.sampleRate);
    std::vector<uint8_t> out;
    out.reserve(44 + dataBytes);
    PutTag(out, "RIFF");
    // This size leaves out the first 8 bytes of the file: 100 samples make 200 data bytes, a field
    // of 236 and a file of 244.
    PutU32(out, 36 + dataBytes);
    PutTag(out, "WAVE");
    PutTag(out, "fmt ");
    PutU32(out, 16);
    PutU16(out, 1);  // PCM
    PutU16(out, 1);  // mono
    PutU32(out, rate);
    // Bytes per second, at two bytes for each mono sample: 88200 at 44100 Hz.
    PutU32(out, rate * 2);
    PutU16(out, 2);
    PutU16(out, 16);
    PutTag(out, "data");
    PutU32(out, dataBytes);
    for (int16_t s : samples) PutU16(out, static_cast<uint16_t>(s));
    return out;
}

// The samples are part of the key, so clips that share a name but differ in sound get separate
// chunks. The whole clip is hashed on each call, even when its chunk is already cached.
std::string KeyOf(const AudioClip& clip) {
    const std::vector<int16_t>& samples = clip.Samples();
    uint64_t hash = 1469598103934665603ull;  // FNV-1a over the samples
    for (int16_t s : samples) {
        hash ^= static_cast<uint16_t>(s);
        hash *= 1099511628211ull;
    }
    return clip.name + '\x1f' + std::to_string(clip.sampleRate) + '\x1f' +
           std::to_string(samples.size()) + '\x1f' + std::to_string(hash);
}

}  // namespace

std::unique_ptr<MixerAudioBackend> MixerAudioBackend::Open(std::string& error) {
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        error = SDL_GetError();
        return nullptr;
    }
    if (Mix_OpenAudio(AudioClip::kSampleRate, MIX_DEFAULT_FORMAT, 2, 1024) != 0) {
        error = Mix_GetError();
        // Balances the successful init above, so a failed Open does not keep the audio subsystem
        // running.
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return nullptr;
    }
    Mix_AllocateChannels(kOneShotChannels);
    Mix_ReserveChannels(0);
    return std::unique_ptr<MixerAudioBackend>(new MixerAudioBackend());
}

MixerAudioBackend::~MixerAudioBackend() {
    // Order matters: channels stop before their chunks are freed, and the mixer closes before the
    // subsystem under it.
    Mix_HaltChannel(-1);
    for (auto& [key, chunk] : m_chunks) Mix_FreeChunk(chunk);
    Mix_CloseAudio();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

int MixerAudioBackend::CreateSource() {
    int id = m_timeline.CreateSource();
    m_loopChunks.push_back(nullptr);
    // Channels 0..sources-1 carry the loops; Mix_PlayChannel(-1) never picks a reserved one.
    int sources = m_timeline.SourceCount();
    // With three sources, channels 0 to 2 are reserved for loops and 3 to 18 serve one-shots.
    Mix_AllocateChannels(sources + kOneShotChannels);
    Mix_ReserveChannels(sources);
    // This channel number belonged to the one-shot pool until now, so an old record on it would be
    // mistaken for a one-shot of its former source.
    m_oneShots.erase(id);
    return id;
}

Mix_Chunk* MixerAudioBackend::ChunkFor(const AudioClip& clip) {
    // Asking for the samples is what makes a deferred clip synthesise itself, so the first use of
    // a clip bears that cost.
    if (clip.Samples().empty() || clip.sampleRate <= 0) return nullptr;
    std::string key = KeyOf(clip);
    auto found = m_chunks.find(key);
    if (found != m_chunks.end()) return found->second;
    std::vector<uint8_t> wav = WavOf(clip);
    Mix_Chunk* chunk =
        Mix_LoadWAV_RW(SDL_RWFromConstMem(wav.data(), static_cast<int>(wav.size())), 1);
    if (!chunk) {
        Log::Error("Audio: clip \"" + clip.name + "\" not loaded: " + Mix_GetError());
        return nullptr;
    }
    m_chunks[key] = chunk;
    return chunk;
}

int MixerAudioBackend::VolumeOf(int source, float scale) const {
    if (m_timeline.IsMuted(source) || !(scale > 0)) return 0;
    // With SDL_mixer's maximum of 128, a scale of 0.5 gives 64. The test above sends NaN and
    // negative scales to 0.
    return static_cast<int>(std::min(scale, 1.f) * MIX_MAX_VOLUME);
}

template <typename F>
void MixerAudioBackend::ForEachChannel(int source, F action) {
    action(source, 1.f);
    // Records of finished one-shots stay until their channel is reused, hence the Mix_Playing
    // test. Paused channels still count as playing, so Mix_Resume reaches them.
    for (auto& [channel, shot] : m_oneShots)
        if (shot.source == source && Mix_Playing(channel)) action(channel, shot.volume);
}

void MixerAudioBackend::StartLoop(int source) {
    // Halting comes before the null check, so the previous loop falls silent even when the new
    // clip has no chunk.
    Mix_HaltChannel(source);
    Mix_Chunk* chunk = m_loopChunks[static_cast<size_t>(source)];
    if (!chunk) return;
    Mix_Volume(source, VolumeOf(source, 1));
    Mix_PlayChannel(source, chunk, -1);
}

void MixerAudioBackend::PlayLoop(int source, const AudioClip& clip) {
    if (!m_timeline.Check(source, "PlayLoop")) return;
    m_timeline.PlayLoop(source, clip);
    m_loopChunks[static_cast<size_t>(source)] = ChunkFor(clip);
    StartLoop(source);
    // Starting a loop un-pauses the whole source in the timeline, so its held one-shots must
    // resume as well.
    ForEachChannel(source, [](int channel, float) { Mix_Resume(channel); });
}

void MixerAudioBackend::Play(int source) {
    if (!m_timeline.Play(source)) return;
    StartLoop(source);
    ForEachChannel(source, [](int channel, float) { Mix_Resume(channel); });
}

void MixerAudioBackend::Stop(int source) {
    if (!m_timeline.Check(source, "Stop")) return;
    m_timeline.Stop(source);
    ForEachChannel(source, [](int channel, float) { Mix_HaltChannel(channel); });
}

void MixerAudioBackend::Pause(int source) {
    if (!m_timeline.Check(source, "Pause")) return;
    m_timeline.Pause(source);
    ForEachChannel(source, [](int channel, float) { Mix_Pause(channel); });
}

void MixerAudioBackend::Unpause(int source) {
    if (!m_timeline.Check(source, "Unpause")) return;
    m_timeline.Unpause(source);
    ForEachChannel(source, [](int channel, float) { Mix_Resume(channel); });
}

void MixerAudioBackend::SetMute(int source, bool muted) {
    if (!m_timeline.Check(source, "SetMute")) return;
    m_timeline.SetMute(source, muted);
    ForEachChannel(
        source, [&](int channel, float volume) { Mix_Volume(channel, VolumeOf(source, volume)); });
}

void MixerAudioBackend::PlayOneShot(int source, const AudioClip& clip, float volumeScale) {
    if (!m_timeline.Check(source, "PlayOneShot")) return;
    m_timeline.PlayOneShot(source, clip, volumeScale);
    Mix_Chunk* chunk = ChunkFor(clip);
    if (!chunk) return;
    int channel = Mix_PlayChannel(-1, chunk, 0);
    if (channel < 0) {
        // Warns once per backend, so a busy scene does not flood the log.
        if (!m_warnedNoChannel)
            Log::Warning("Audio: all effect channels busy; an effect was not heard");
        m_warnedNoChannel = true;
        return;
    }
    // The channel is known only after the mixer has picked it, and it may still carry the volume
    // of an earlier sound.
    Mix_Volume(channel, VolumeOf(source, volumeScale));
    // The timeline does not count down one-shots of a paused source, so the sound must wait too.
    if (m_timeline.IsPaused(source)) Mix_Pause(channel);
    m_oneShots[channel] = {source, volumeScale};
}

}  // namespace ah
