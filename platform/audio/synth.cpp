/*
 * Computes the sound effects and a music loop from arithmetic alone, with fixed noise seeds
 * instead of recorded data. Each Synth function sizes a buffer of doubles and lays notes, and in
 * some cases noise bursts, into it at given times in seconds. Overlapping sounds simply add up,
 * and ToClip limits and rounds the sum to 16 bits at the end. The buffer grows if a sound runs
 * past its end, so start times and lengths have to fit the intended clip length.
 */
#include "platform/audio/synth.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <numbers>

namespace ah {
namespace {

constexpr double kRate = AudioClip::kSampleRate;
constexpr double kTwoPi = 2 * std::numbers::pi;

enum class Wave { Sine, Square, Triangle };

// The Synth functions fill this by position, so swapping two of the numeric fields would change
// the sounds without a compile error. Keep `from` and `to` above zero, since AddNote raises their
// ratio to a power.
struct Voice {
    Wave wave = Wave::Sine;
    double duty = 0.5;  // square waves only
    double from = 440;  // Hz at the start of the note
    double to = 440;    // Hz at the end; the glide is exponential
    double amp = 0.2;
    double attack = 0.003;  // seconds
    double release = 0.01;  // seconds; every note ends on silence, so notes never click
    double decay = 0;       // exponential decay rate per second
};

double Oscillate(Wave wave, double phase, double duty) {
    // Phase counts cycles, not radians, so only its fraction matters.
    double f = phase - std::floor(phase);
    switch (wave) {
        case Wave::Square:
            return f < duty ? 1 : -1;
        case Wave::Triangle:
            // Runs from 1 at f = 0 down to -1 at f = 0.5 and back up.
            return 4 * std::fabs(f - 0.5) - 1;
        case Wave::Sine:
            break;
    }
    return std::sin(kTwoPi * f);
}

double Envelope(const Voice& v, double t, double length) {
    double e = 1;
    if (v.attack > 0) e = std::min(e, t / v.attack);
    if (v.release > 0) e = std::min(e, (length - t) / v.release);
    // The smaller of the two ramps wins, so a note too short for both never reaches full level.
    // With a decay of 35, a note at 0.04 s is down to about 0.25.
    return std::max(0.0, e) * std::exp(-v.decay * t);
}

size_t Samples(double seconds) {
    // Rounds as ClipLibrary does, so the frame counts promised there match the buffers made here.
    return static_cast<size_t>(std::lround(seconds * kRate));
}

// Adds one note of `length` seconds starting at `start` seconds.
void AddNote(std::vector<double>& buf, double start, double length, const Voice& v) {
    size_t first = Samples(start), count = Samples(length);
    if (buf.size() < first + count) buf.resize(first + count, 0);
    double phase = 0;
    for (size_t i = 0; i < count; ++i) {
        double t = static_cast<double>(i) / kRate;
        // The last sample sits exactly on the release's zero.
        double end = static_cast<double>(count - 1) / kRate;
        // The glide is even in pitch: from 1400 to 700 Hz it passes about 990 Hz halfway, not
        // 1050. A single-sample note skips the division by a zero `end`.
        double freq = v.from * std::pow(v.to / v.from, count > 1 ? t / end : 0);
        buf[first + i] += v.amp * Envelope(v, t, end) * Oscillate(v.wave, phase, v.duty);
        // Adding up the phase step by step keeps the wave continuous while the frequency moves.
        phase += freq / kRate;
    }
}

// A deterministic noise source: xorshift32, so every run synthesises the same burst.
struct Noise {
    // A seed must not be zero: the shifts would keep it there and Next would return -1 for ever.
    uint32_t state = 0x9E3779B9u;
    double Next() {
        state ^= state << 13;
        state ^= state >> 17;
        state ^= state << 5;
        return static_cast<double>(state) / 2147483648.0 - 1;
    }
};

// Low-passed noise whose brightness falls from `brightFrom` to `brightTo` (one-pole coefficients).
void AddNoise(std::vector<double>& buf, double start, double length, double amp, double decay,
              double brightFrom, double brightTo, uint32_t seed) {
    size_t first = Samples(start), count = Samples(length);
    if (buf.size() < first + count) buf.resize(first + count, 0);
    Noise noise{seed};
    Voice env;
    env.decay = decay;
    env.attack = 0.002;
    env.release = 0.02;
    double low = 0;
    double end = static_cast<double>(count - 1) / kRate;
    for (size_t i = 0; i < count; ++i) {
        double t = static_cast<double>(i) / kRate;
        double k = brightFrom + (brightTo - brightFrom) * (count > 1 ? t / end : 0);
        // Moves the fraction k of the way towards each new noise value, so a k near 1 keeps the
        // hiss and a small k leaves a dull rumble.
        low += k * (noise.Next() - low);
        buf[first + i] += amp * Envelope(env, t, end) * low;
    }
}

AudioClip ToClip(const char* name, const std::vector<double>& buf) {
    AudioClip clip;
    clip.name = name;
    clip.sampleRate = AudioClip::kSampleRate;
    clip.samples.reserve(buf.size());
    // Clamping flattens a sum beyond full scale, which would otherwise not fit in 16 bits.
    for (double s : buf)
        clip.samples.push_back(static_cast<int16_t>(std::lround(std::clamp(s, -1.0, 1.0) * 32767)));
    return clip;
}

double Midi(int note) {
    // Note 69 is 440 Hz and 12 notes make an octave, so note 81 is 880 Hz.
    return 440 * std::pow(2.0, (note - 69) / 12.0);
}

}  // namespace

AudioClip SynthButton() {
    std::vector<double> buf(Samples(0.08), 0);
    AddNote(buf, 0, 0.08, {Wave::Sine, 0.5, 1400, 700, 0.55, 0.002, 0.01, 35});
    AddNote(buf, 0, 0.03, {Wave::Square, 0.5, 2200, 1800, 0.08, 0.001, 0.01, 60});
    return ToClip("button", buf);
}

AudioClip SynthGameOver() {
    std::vector<double> buf(Samples(0.8), 0);
    AddNote(buf, 0, 0.8, {Wave::Square, 0.5, 620, 140, 0.2, 0.005, 0.08, 1.5});
    AddNote(buf, 0, 0.8, {Wave::Triangle, 0.5, 310, 70, 0.3, 0.005, 0.08, 1.0});
    return ToClip("Gameover", buf);
}

AudioClip SynthCoin() {
    std::vector<double> buf(Samples(0.25), 0);
    AddNote(buf, 0, 0.07, {Wave::Square, 0.5, Midi(83), Midi(83), 0.2, 0.002, 0.01, 0});
    // Starts as the first note ends, and 0.07 + 0.18 fills the 0.25 s exactly.
    AddNote(buf, 0.07, 0.18, {Wave::Square, 0.5, Midi(88), Midi(88), 0.2, 0.002, 0.03, 8});
    return ToClip("CoinCollect", buf);
}

AudioClip SynthBallCollision() {
    std::vector<double> buf(Samples(0.15), 0);
    AddNote(buf, 0, 0.15, {Wave::Sine, 0.5, 240, 70, 0.65, 0.002, 0.02, 18});
    AddNoise(buf, 0, 0.03, 0.25, 40, 0.5, 0.2, 7);
    return ToClip("BallCollision", buf);
}

AudioClip SynthTap() {
    std::vector<double> buf(Samples(0.06), 0);
    AddNote(buf, 0, 0.06, {Wave::Sine, 0.5, 1900, 1400, 0.4, 0.001, 0.01, 50});
    return ToClip("Tap", buf);
}

AudioClip SynthDestroyed() {
    std::vector<double> buf(Samples(0.5), 0);
    AddNoise(buf, 0, 0.5, 0.6, 6, 0.7, 0.04, 12345);
    // Ends at 0.4 s, leaving the last tenth of a second to the fading noise.
    AddNote(buf, 0, 0.4, {Wave::Sine, 0.5, 110, 40, 0.3, 0.002, 0.05, 6});
    return ToClip("Destroid", buf);
}

AudioClip SynthMusicLoop() {
    // Four bars of C - Am - F - G at 100 beats a minute: 32 eighths of 0.3 s, 9.6 s in all.
    constexpr double kEighth = 0.3;
    constexpr int kSteps = 32;
    std::vector<double> buf(Samples(kEighth * kSteps), 0);

    struct Note {
        int midi;  // -1 rests
        int eighths;
    };
    // Each row adds up to 8 eighths, one bar; a row that does not would shift the later melody
    // against the chords.
    const Note melody[] = {
        {76, 2}, {79, 1}, {84, 1}, {83, 2}, {79, 2},           // C
        {81, 2}, {76, 1}, {72, 1}, {76, 3}, {-1, 1},           // Am
        {77, 2}, {81, 1}, {77, 1}, {76, 2}, {74, 2},           // F
        {74, 2}, {79, 1}, {77, 1}, {76, 2}, {74, 1}, {71, 1},  // G
    };
    int step = 0;
    for (const Note& n : melody) {
        if (n.midi >= 0) {
            double f = Midi(n.midi);
            // Stopping 0.02 s early leaves a small gap, so neighbouring notes stay distinct.
            AddNote(buf, step * kEighth, n.eighths * kEighth - 0.02,
                    {Wave::Square, 0.25, f, f, 0.13, 0.005, 0.03, 1.2});
        }
        step += n.eighths;
    }

    const int roots[4] = {48, 45, 41, 43};
    const int chords[4][4] = {
        {60, 64, 67, 72}, {57, 60, 64, 69}, {53, 57, 60, 65}, {55, 59, 62, 67}};
    for (int bar = 0; bar < 4; ++bar) {
        double barStart = bar * 8 * kEighth;
        for (int e = 0; e < 8; ++e) {
            // The bass alternates between the root and the octave above: 48, 60, 48, 60 in the
            // first bar.
            double f = Midi(roots[bar] + (e % 2 == 0 ? 0 : 12));
            AddNote(buf, barStart + e * kEighth, kEighth - 0.015,
                    {Wave::Triangle, 0.5, f, f, 0.26, 0.004, 0.02, 0.5});
        }
        for (int s = 0; s < 16; ++s) {
            // Sixteen steps of 0.15 s run through the four chord notes four times a bar.
            double f = Midi(chords[bar][s % 4]);
            AddNote(buf, barStart + s * kEighth / 2, kEighth / 2 - 0.01,
                    {Wave::Square, 0.125, f, f, 0.045, 0.003, 0.02, 6});
        }
        for (int beat = 0; beat < 4; ++beat) {
            double at = barStart + beat * 2 * kEighth;
            if (beat % 2 == 0)
                AddNote(buf, at, 0.14, {Wave::Sine, 0.5, 130, 45, 0.4, 0.002, 0.02, 14});
            // The tick falls an eighth after each beat. Seeds run from 1 to 16, so no two ticks
            // share a seed and none is zero.
            AddNoise(buf, at + kEighth, 0.04, 0.06, 60, 0.9, 0.9,
                     static_cast<uint32_t>(1 + bar * 4 + beat));
        }
    }
    buf.resize(Samples(kEighth * kSteps));  // exactly the loop's length
    return ToClip("Music", buf);
}

}  // namespace ah
