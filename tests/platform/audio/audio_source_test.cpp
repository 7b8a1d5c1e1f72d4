/*
 * Drives AudioSource components through engine frames and checks the outcome both on the component
 * and on the process-wide backend, where a source is known by its SourceId. The fixture installs a
 * fresh default backend before it adds its source, and playback time then moves only when a test
 * runs frames. Expected positions are therefore plain sums of frame lengths, with no real waiting.
 * The closing tests cover ClipLibrary, which shares one clip per name and needs neither engine nor
 * backend.
 */
#include "platform/audio/audio_source.h"

#include <gtest/gtest.h>

#include <thread>
#include <vector>

#include "platform/audio/audio_backend.h"
#include "platform/audio/clip_library.h"
#include "platform/engine/engine.h"
#include "platform/engine/log.h"

namespace ah {
namespace {

// The samples hold one constant value because these tests use only the clip's name and length. The
// count is truncated to whole samples: 0.75 s at the default rate of 44100 gives 33075.
std::shared_ptr<const AudioClip> Tone(std::string name, double seconds) {
    auto c = std::make_shared<AudioClip>();
    c->name = std::move(name);
    c->samples.assign(static_cast<size_t>(seconds * c->sampleRate), 100);
    return c;
}

class AudioSourceTest : public ::testing::Test {
protected:
    AudioSourceTest() {
        Log::SetEcho(false);
        Log::ClearCapture();
        // The reset has to come before AddComponent: a source holds its backend id before any
        // frame has run, and that id means nothing to a backend installed later.
        SetAudioBackend(nullptr);
        obj = engine.CreateObject("SoundManager");
        source = obj->AddComponent<AudioSource>();
    }
    ~AudioSourceTest() override { SetAudioBackend(nullptr); }
    // The default step of 0.25 s is exact in binary, so sums of frames can be compared without a
    // tolerance.
    void Run(int frames, float dt = 0.25f) {
        for (int i = 0; i < frames; ++i) engine.Frame(dt);
    }
    Engine engine;
    SceneObject* obj = nullptr;
    AudioSource* source = nullptr;
    std::shared_ptr<const AudioClip> music = Tone("Music", 2);
};

TEST_F(AudioSourceTest, LoopPlaysPausesAndMutesOnItsBackendSource) {
    ASSERT_GE(source->SourceId(), 0);
    source->clip = music;
    source->loop = true;
    source->Play();
    EXPECT_TRUE(source->IsPlaying());
    EXPECT_EQ(Audio().CurrentClipName(source->SourceId()), "Music");
    Run(3);
    EXPECT_DOUBLE_EQ(Audio().PlaybackPosition(source->SourceId()), 0.75);

    source->Pause();
    EXPECT_FALSE(source->IsPlaying());
    EXPECT_TRUE(source->IsPaused());
    Run(2);
    EXPECT_DOUBLE_EQ(Audio().PlaybackPosition(source->SourceId()), 0.75);
    source->UnPause();
    // The two paused frames added nothing, so the position runs from 0.75 to 0.75 + 6 * 0.25 =
    // 2.25, which wraps to 0.25 in the 2 s clip.
    Run(6);  // wraps past the 2 s end
    EXPECT_TRUE(source->IsPlaying());
    EXPECT_DOUBLE_EQ(Audio().PlaybackPosition(source->SourceId()), 0.25);

    source->SetMute(true);
    EXPECT_TRUE(source->Mute());
    EXPECT_TRUE(Audio().IsMuted(source->SourceId()));
    EXPECT_TRUE(source->IsPlaying());  // muted keeps time
    source->SetMute(false);
    EXPECT_FALSE(Audio().IsMuted(source->SourceId()));

    // Play again starts from the beginning.
    Run(1);
    // The extra frame moved the position to 0.5, so the zero below can only come from the restart.
    source->Play();
    EXPECT_DOUBLE_EQ(Audio().PlaybackPosition(source->SourceId()), 0);
    source->Stop();
    EXPECT_FALSE(source->IsPlaying());
}

TEST_F(AudioSourceTest, APlayThatDoesNotLoopEndsAfterOnePassEvenWithAPauseInBetween) {
    source->clip = Tone("Gameover", 0.75);
    source->Play();
    Run(2);
    source->Pause();
    // The pause lasts 1 s, longer than the whole 0.75 s clip. If paused frames counted, the play
    // would be over before UnPause; instead 0.5 s has sounded and one more frame reaches the end.
    Run(4);
    source->UnPause();
    EXPECT_TRUE(source->IsPlaying());
    Run(1);
    EXPECT_FALSE(source->IsPlaying());
    EXPECT_FALSE(Audio().IsPlaying(source->SourceId()));
}

TEST_F(AudioSourceTest, OneShotsOverlapAndEndAfterTheirLengthOfFrameTime) {
    // Tap sounds from 0 to 0.5 s and both CoinCollect shots from 0.25 to 0.75 s, so the count goes
    // 3, 2, 0 over the frames.
    source->PlayOneShot(Tone("Tap", 0.5), 1);
    Run(1);
    source->PlayOneShot(Tone("CoinCollect", 0.5), 0.5f);
    source->PlayOneShot(Tone("CoinCollect", 0.5), 7);
    EXPECT_EQ(source->ActiveOneShots(), 3);
    Run(1);
    EXPECT_EQ(source->ActiveOneShots(), 2);  // the first has sounded 0.5 s
    Run(1);
    EXPECT_EQ(source->ActiveOneShots(), 0);

    // The history keeps shots that have already ended, in the order they were played, so it can be
    // read once nothing is active.
    std::vector<OneShotRecord> history = Audio().OneShotHistory();
    ASSERT_EQ(history.size(), 3u);
    EXPECT_EQ(history[0].clipName, "Tap");
    EXPECT_FLOAT_EQ(history[1].volumeScale, 0.5f);
    EXPECT_FLOAT_EQ(history[2].volumeScale, 1);  // clamped
    for (const OneShotRecord& r : history) EXPECT_EQ(r.source, source->SourceId());
}

// If each of the four sources moved the clock, two frames would add 2 s instead of 0.5 s and the 2
// s clip would have wrapped to 0.
TEST_F(AudioSourceTest, TheBackendClockMovesOncePerFrameHoweverManySources) {
    std::vector<AudioSource*> sources{source};
    for (int i = 0; i < 3; ++i)
        sources.push_back(engine.CreateObject("Extra")->AddComponent<AudioSource>());
    for (AudioSource* s : sources) {
        s->clip = music;
        s->loop = true;
        s->Play();
    }
    Run(2);
    for (AudioSource* s : sources) EXPECT_DOUBLE_EQ(Audio().PlaybackPosition(s->SourceId()), 0.5);
    // Virtual time, not wall time: a long frame counts as its capped length.
    Run(1, 0.3f);
    // 0.5 + 0.3 = 0.8, so this frame counts in full. The tolerance is needed because 0.3f is not
    // exact in binary.
    EXPECT_NEAR(Audio().PlaybackPosition(source->SourceId()), 0.8, 1e-6);
}

TEST_F(AudioSourceTest, RemovalStopsTheLoopAndTheOneShots) {
    source->clip = music;
    source->loop = true;
    source->Play();
    source->PlayOneShot(Tone("Gameover", 1));
    // The id is copied first because the component must not be used once its object is destroyed.
    const int id = source->SourceId();
    Destroy(obj);
    // One frame lets the removal take effect. Its 0.25 s is too short to end the 1 s shot or the
    // loop, so silence afterwards is due to the removal.
    Run(1);
    EXPECT_FALSE(Audio().IsPlaying(id));
    EXPECT_EQ(Audio().ActiveOneShots(id), 0);
}

TEST_F(AudioSourceTest, PlayOnAwakeAndAnEarlyMuteTakeEffectOnCreation) {
    auto clip = music;
    engine.RegisterScene("Hub", 0, [clip] {
        SceneObject* o = CreateObject("Music");
        auto* s = o->AddComponent<AudioSource>();
        s->clip = clip;
        s->loop = true;
        // The flag is set after AddComponent, yet the source plays as soon as the scene has
        // loaded, with no frame run. Awakening thus has to wait until the build function has set
        // the fields.
        s->playOnAwake = true;
        s->SetMute(true);
    });
    ASSERT_TRUE(engine.LoadSceneNow("Hub"));
    auto* built = engine.Find("Music")->GetComponent<AudioSource>();
    EXPECT_TRUE(built->IsPlaying());
    EXPECT_TRUE(Audio().IsMuted(built->SourceId()));

    // Created outside a build, the clip arrives after creation: it plays when the source starts.
    auto* late = engine.CreateObject("Late")->AddComponent<AudioSource>();
    late->playOnAwake = true;
    late->clip = Tone("button", 0.1);
    EXPECT_FALSE(late->IsPlaying());
    // The frame is longer than the 0.1 s clip, yet the clip still plays afterwards: the time of
    // the frame that starts a source is not charged to its clip.
    Run(1);
    EXPECT_TRUE(late->IsPlaying());
}

TEST_F(AudioSourceTest, PlayingNothingWarns) {
    source->Play();
    source->PlayOneShot(nullptr);
    EXPECT_FALSE(source->IsPlaying());
    EXPECT_EQ(source->ActiveOneShots(), 0);
    EXPECT_TRUE(Log::Contains(LogLevel::Warning, "Play without a clip"));
    EXPECT_TRUE(Log::Contains(LogLevel::Warning, "PlayOneShot without a clip"));
}

TEST_F(AudioSourceTest, AnInstantiatedCopyGetsItsOwnSource) {
    source->clip = music;
    source->loop = true;
    source->SetMute(true);
    SceneObject* copy = engine.Instantiate(*obj, {});
    auto* twin = copy->GetComponent<AudioSource>();
    ASSERT_NE(twin, nullptr);
    // Settings such as mute are copied but the backend id is not. With a shared id, playing the
    // twin would also make the original report that it plays.
    EXPECT_NE(twin->SourceId(), source->SourceId());
    EXPECT_TRUE(twin->Mute());
    EXPECT_TRUE(Audio().IsMuted(twin->SourceId()));
    twin->Play();
    EXPECT_FALSE(source->IsPlaying());
}

TEST(ClipLibraryTest, SynthesisesEachNamedClipOnce) {
    for (const char* name :
         {"button", "Gameover", "CoinCollect", "BallCollision", "Tap", "Destroid", "Music"}) {
        auto clip = ClipLibrary::Get(name);
        ASSERT_NE(clip, nullptr) << name;
        EXPECT_EQ(clip->name, name);
        EXPECT_GT(clip->Length(), 0) << name;
        // This compares pointers, so an equal but newly made clip would fail.
        EXPECT_EQ(ClipLibrary::Get(name), clip) << name;
    }
}

TEST(ClipLibraryTest, UnknownNamesWarnAndGiveNothing) {
    Log::SetEcho(false);
    Log::ClearCapture();
    EXPECT_EQ(ClipLibrary::Get("Trumpet"), nullptr);
    EXPECT_EQ(ClipLibrary::Get("music"), nullptr);  // names are case-sensitive
    // The quotes are part of the searched text, so the warning has to name the clip that was asked
    // for.
    EXPECT_TRUE(Log::Contains(LogLevel::Warning, "\"Trumpet\""));
}

TEST(ClipLibraryTest, ConcurrentFirstCallsShareOneClip) {
    // The vector gets its full size up front and each thread writes only its own slot, so the
    // threads need no lock. The slots are read after the joins.
    std::vector<std::shared_ptr<const AudioClip>> got(8);
    std::vector<std::thread> threads;
    for (size_t i = 0; i < got.size(); ++i)
        threads.emplace_back([&got, i] { got[i] = ClipLibrary::Get("Destroid"); });
    for (auto& t : threads) t.join();
    for (auto& clip : got) EXPECT_EQ(clip, got[0]);
}

}  // namespace
}  // namespace ah
