// The sound manager: the per-effect copy limit and volume scaling, the mute switch and the
// music switch, and the persistent singleton.
#include "platform/audio/audio_backend.h"
#include "platform/audio/audio_source.h"
#include "platform/audio/clip_library.h"
#include "tests/core/program_fixture.h"

namespace {

using ah::PreferenceStore;

// Checks effects through the recorded one-shot history and music through its source, state and
// stored preference. PlaySound takes one of seven slots per effect and gives it back after part of
// the clip's length, so frames must run before a slot is free again. ToggleMute and ToggleMusic
// write the preference and raise a static event. Preferences that matter at start-up have to be
// set before LoadHub. The manager outlives its scene, and a second copy removes itself.
class SoundManagerTest : public ProgramTest {
protected:
    SoundManager* sm = nullptr;

    void SetUp() override {
        ah::SetAudioBackend(nullptr);
        // The history is shared by the tests, so it is emptied to keep Volumes from counting an
        // earlier test's sounds.
        ah::Audio().ClearOneShotHistory();
    }
    void TearDown() override { ah::SetAudioBackend(nullptr); }

    static SoundManager* BuildSoundManager() {
        ah::SceneObject* o = ah::CreateObject("SoundManager");
        o->AddComponent<ah::AudioSource>();
        o->AddComponent<ah::AudioSource>();
        auto* s = o->AddComponent<SoundManager>();
        s->PlayingMusic.clip = ah::ClipLibrary::Get("Music");
        s->button.clip = ah::ClipLibrary::Get("button");
        s->CoinCollect.clip = ah::ClipLibrary::Get("CoinCollect");
        return s;
    }
    void LoadHub() {
        Load([&] { sm = BuildSoundManager(); }, "Hub", 0);
        engine.Frame(kFrame);
    }
    // Returns the volumes in play order. A dropped or muted request leaves no entry, so the size
    // is the number of sounds really played.
    static std::vector<float> Volumes(const std::string& clip) {
        std::vector<float> out;
        for (const auto& r : ah::Audio().OneShotHistory())
            if (r.clipName == clip) out.push_back(r.volumeScale);
        return out;
    }
};

TEST_F(SoundManagerTest, SevenCopiesAtOnceWithFallingVolumeTheEighthIsDropped) {
    LoadHub();
    const double length = sm->CoinCollect.clip->Length();
    // The clip must be long enough for its release time to span several frames.
    ASSERT_GT(length, 0.2);
    // No frame runs between the requests, so no slot is released and the eighth finds all seven
    // taken.
    for (int i = 0; i < 8; ++i) sm->PlaySound(sm->CoinCollect, true, 1.0f);
    EXPECT_EQ(sm->CoinCollect.simultaneousPlayCount, 7);
    std::vector<float> v = Volumes("CoinCollect");
    ASSERT_EQ(v.size(), 7u);
    // With auto scaling each copy is divided by its place in line: 1, 0.5, 0.333 and so on down to
    // 1/7.
    for (int i = 0; i < 7; ++i) EXPECT_FLOAT_EQ(v[i], 1.0f / static_cast<float>(i + 1));

    // A slot is held for 70 percent of the clip's length; the extra 0.05 seconds allows for whole
    // frames.
    RunFor(0.7 * length + 0.05);
    EXPECT_EQ(sm->CoinCollect.simultaneousPlayCount, 0);
    sm->PlaySound(sm->CoinCollect, true, 1.0f);
    EXPECT_EQ(Volumes("CoinCollect").size(), 8u);
    EXPECT_FLOAT_EQ(Volumes("CoinCollect").back(), 1.0f);
}

TEST_F(SoundManagerTest, TheFirstCopysReleaseFreesASlotForTheNextRequest) {
    LoadHub();
    const double hold = 0.7 * sm->CoinCollect.clip->Length();
    ASSERT_GT(hold, 0.1);
    sm->PlaySound(sm->CoinCollect, false, 0.5f);
    RunFor(0.3 * hold);
    // The first copy still holds its slot, so six of these seven play and the last is dropped. The
    // first is released at 1.0 hold, these at 1.3, and the next wait ends at about 1.15, between
    // the two.
    for (int i = 0; i < 7; ++i) sm->PlaySound(sm->CoinCollect, false, 0.5f);
    EXPECT_EQ(Volumes("CoinCollect").size(), 7u);
    EXPECT_FLOAT_EQ(Volumes("CoinCollect").back(), 0.5f) << "no auto scaling: the given maximum";

    RunFor(0.85 * hold);  // past the first copy's release, before the others'
    EXPECT_EQ(sm->CoinCollect.simultaneousPlayCount, 6);
    sm->PlaySound(sm->CoinCollect, false, 0.5f);
    EXPECT_EQ(Volumes("CoinCollect").size(), 8u);
}

TEST_F(SoundManagerTest, MutedEffectsChangeNoCountAndPlayNothing) {
    LoadHub();
    std::vector<bool> events;
    SoundManager::MuteStatusChanged.Subscribe([&](bool muted) { events.push_back(muted); });
    sm->ToggleMute();
    EXPECT_EQ(PreferenceStore::GetInt("MutePreference"), 1);
    EXPECT_TRUE(SoundManager::IsMuted());
    sm->PlaySound(sm->button, true, 1.0f);
    // A muted request must take no slot, or silent requests could use up the limit.
    EXPECT_EQ(sm->button.simultaneousPlayCount, 0);
    EXPECT_TRUE(Volumes("button").empty());

    sm->ToggleMute();
    EXPECT_EQ(PreferenceStore::GetInt("MutePreference"), 0);
    sm->PlaySound(sm->button, true, 1.0f);
    EXPECT_EQ(sm->button.simultaneousPlayCount, 1);
    EXPECT_EQ(events, (std::vector<bool>{true, false}));
}

TEST_F(SoundManagerTest, MusicOffAtStartIsSetUpMutedAndTheSettingStaysOff) {
    // Stored before the hub loads, because start-up reads it to decide whether the music begins
    // muted.
    PreferenceStore::SetInt("MusicPreference", 0);
    LoadHub();
    ah::AudioSource* music = sm->MusicSource();
    ASSERT_NE(music, nullptr);
    EXPECT_TRUE(music->Mute());
    EXPECT_EQ(music->clip, ah::ClipLibrary::Get("Music"));
    EXPECT_TRUE(music->loop);
    // Music that is off at start counts as Playing but muted, unlike music switched off later,
    // which is Paused.
    EXPECT_EQ(sm->MusicState(), PlayingState::Playing);
    RunFor(1);
    // The fallback is 1, so reading 0 shows that the setting is really stored and was not switched
    // back on.
    EXPECT_EQ(PreferenceStore::GetInt("MusicPreference", 1), 0);
    EXPECT_TRUE(SoundManager::IsMusicOff());
}

TEST_F(SoundManagerTest, MusicButtonTwiceFromOnPlaysAgainFromTheStart) {
    LoadHub();
    ah::AudioSource* music = sm->MusicSource();
    ASSERT_NE(music, nullptr);
    EXPECT_FALSE(music->Mute());
    EXPECT_TRUE(music->IsPlaying());
    std::vector<bool> events;
    SoundManager::MusicStatusChanged.Subscribe([&](bool on) { events.push_back(on); });
    RunFor(1);
    // Playback has to be well past the start first, or the small position expected later would not
    // prove a restart.
    ASSERT_GT(ah::Audio().PlaybackPosition(music->SourceId()), 0.5);

    sm->ToggleMusic();
    EXPECT_EQ(PreferenceStore::GetInt("MusicPreference"), 0);
    EXPECT_EQ(sm->MusicState(), PlayingState::Paused);
    EXPECT_TRUE(music->Mute());
    RunFor(0.5);

    sm->ToggleMusic();
    EXPECT_EQ(PreferenceStore::GetInt("MusicPreference"), 1);
    EXPECT_EQ(sm->MusicState(), PlayingState::Playing);
    EXPECT_FALSE(music->Mute());
    EXPECT_TRUE(music->IsPlaying());
    // Resuming would continue from about one second; a position under 0.05 means the clip began
    // again.
    EXPECT_LT(ah::Audio().PlaybackPosition(music->SourceId()), 0.05);
    // This event passes true for music on, the opposite sense of MuteStatusChanged, where true
    // means muted.
    EXPECT_EQ(events, (std::vector<bool>{false, true}));
}

TEST_F(SoundManagerTest, ASecondCopyDestroysItselfAndTheFirstSurvivesSceneLoads) {
    LoadHub();
    ah::Ref<SoundManager> first = sm;
    // This build leaves sm alone, so the first manager is followed only through its Ref.
    Load([&] { BuildSoundManager(); }, "Hub", 0);
    // Removal waits for the end of the frame, so the managers can be counted only after this.
    engine.Frame(kFrame);
    ASSERT_TRUE(first);
    EXPECT_EQ(SoundManager::Instance.Get(), first.Get());
    EXPECT_EQ(engine.FindAllOfType<SoundManager>().size(), 1u);
    EXPECT_TRUE(first->MusicSource()->IsPlaying());
}

}  // namespace
