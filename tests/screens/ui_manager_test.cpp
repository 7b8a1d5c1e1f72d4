// The screen controller: scene start, pause, the end-of-run sequence, rewarded videos on
// request, interstitial pacing, settings toggles, links and scene changes.
#include "ads/AirPush.h"
#include "ads/VidoraAdsManager.h"
#include "core/PrefKeys.h"
#include "platform/anim/animator.h"
#include "platform/audio/audio_backend.h"
#include "platform/audio/audio_source.h"
#include "platform/audio/clip_library.h"
#include "tests/core/program_fixture.h"

namespace {

using ah::PreferenceStore;

// These tests have no game-server client, so an attempted upload ends in this message. Finding it
// in the log is how they tell that an upload was tried.
constexpr const char* kNoUpload = "No game-server client: the run's coins cannot be uploaded";

// Gives each test a game scene with the screen controller and a Hub to return to. Most tests set
// preferences, load the scene, press something and then let time pass.
class UiManagerTest : public ProgramTest {
protected:
    // Replaced by each build of the game scene, so after a reload it refers to the new controller.
    UiManager* ui = nullptr;
    // Stays null until the Hub scene is really built.
    ah::SceneObject* hubBuilt = nullptr;

    void SetUp() override {
        // The audio backend is shared by the process, so it is reset before and after each test.
        ah::SetAudioBackend(nullptr);
        engine.RegisterScene("Hub", 0, [this] { hubBuilt = ah::CreateObject("HubMarker"); });
    }
    void TearDown() override { ah::SetAudioBackend(nullptr); }

    /// The game scene "Test" (build index 1) with its controller and run-coin components; `extra`
    /// adds more inside the build.
    void LoadGame(const std::function<void()>& extra = {}) {
        // By value: a reload builds the scene again after this call has returned.
        Load([this, extra] {
            // extra comes last, so it can rely on the canvas and the run coins being there.
            ui = BuildCanvas();
            BuildRunCoins();
            if (extra) extra();
        });
        // One frame starts the components, so a test sees the scene after its start-up work.
        engine.Frame(kFrame);
    }
    /// A live Audience Network manager on an ads object that persists.
    static FacebookAdsManager* AddFacebook() {
        return ah::CreateObject("Ads")->AddComponent<FacebookAdsManager>();
    }
    static SoundManager* AddSoundManager() {
        ah::SceneObject* o = ah::CreateObject("SoundManager");
        // Two sources are in place before the manager is added to the object.
        o->AddComponent<ah::AudioSource>();
        o->AddComponent<ah::AudioSource>();
        auto* s = o->AddComponent<SoundManager>();
        s->PlayingMusic.clip = ah::ClipLibrary::Get("Music");
        s->button.clip = ah::ClipLibrary::Get("button");
        return s;
    }
    /// A run that collected `coins`, then game over.
    void GameOverWith(int coins) {
        // One call per coin, as if they were picked up one by one. The mode changes to Over before
        // the press, so the controller sees a finished run.
        for (int i = 0; i < coins; ++i) Actionmanagment::temp();
        MainGameManager::gameMode = GameMode::Over;
        ui->Retry_Btn_Press();
    }
    // A panel that is not assigned counts as not shown. Parents are ignored, unlike in a check of
    // the whole hierarchy.
    bool Shown(const ah::Ref<ah::SceneObject>& panel) const { return panel && panel->ActiveSelf(); }
};

TEST_F(UiManagerTest, SceneStartShowsVersionIntroIconsAndBalance) {
    ah::AppServices::SetVersion("2.3");
    // Music is the one setting stored as off. Sound and vibration have no stored value and must
    // show as on.
    PreferenceStore::SetString("Music", "false");
    PreferenceStore::SetInt(PrefKeys::Coins_Counter, 75);
    LoadGame();
    EXPECT_EQ(ui->Version_txt->GetText(), "Version 2.3");
    EXPECT_TRUE(Shown(ui->Intro_Panel)) << "first time";
    EXPECT_EQ(ui->VibrationIcon->sprite.glyph, "V_On");
    EXPECT_EQ(ui->MusicIcon->sprite.glyph, "M_Off");
    EXPECT_EQ(ui->SoundIcon->sprite.glyph, "S_On");
    EXPECT_EQ(ui->Total_Coins_txt->GetText(), "75");

    // A second load is needed because the intro is decided when the scene starts.
    PreferenceStore::SetString("FirstTime", "No");
    LoadGame();
    EXPECT_FALSE(Shown(ui->Intro_Panel));
}

TEST_F(UiManagerTest, AControllerWithNothingAssignedStartsQuietly) {
    Load([&] { ah::CreateObject("Canvas")->AddComponent<UiManager>(); });
    engine.Frame(kFrame);
    EXPECT_FALSE(ah::Log::Contains(ah::LogLevel::Error, ""));
}

// --- end of run ---------------------------------------------------------------------------

TEST_F(UiManagerTest, NoCoinsShowsTheRunOverPanelAfterTheFadeWithoutUploadOrOffer) {
    LoadGame();
    // With no coins the threshold plays no part, though its text is still logged.
    PreferenceStore::SetString("GetIntwoValue", "5");
    GameOverWith(0);
    EXPECT_TRUE(ah::Log::Contains("Retry Button click "));
    // The checks at 0.65 s and 0.75 s enclose the fade, so the panel must appear between them.
    RunFor(0.65);
    EXPECT_FALSE(Shown(ui->Over_Panel));
    RunFor(0.1);
    EXPECT_TRUE(Shown(ui->Over_Panel));
    EXPECT_FALSE(Shown(ui->GetDoble_Panel));
    EXPECT_FALSE(ah::Log::Contains(kNoUpload));
    EXPECT_EQ(CountLog("5"), 1) << "the threshold text is logged";
}

TEST_F(UiManagerTest, ThresholdFiveUploadsFiveAndOffersSixOnlyWithAVideoReady) {
    // offer says whether the panel for doubling the coins should come up. The upload and the
    // run-over panel are expected exactly when it does not.
    struct Case {
        int coins;
        const char* network;
        bool videoLoaded;
        bool offer;
    };
    const Case cases[] = {
        {5, "Facebook", true, false},  // not above the threshold
        {6, "Facebook", true, true},
        {6, "Facebook", false, false},  // no video ready: straight to the upload
        {6, "Vidora", false, false},    // Vidora reports nothing ready
        {6, "", true, false},           // no rewarded-video network configured
        {6, "facebook", true, false},   // names are compared exactly
    };
    for (const Case& c : cases) {
        // Both preferences are set for each row, so nothing is carried over from the row before.
        PreferenceStore::SetString("GetIntwoValue", "5");
        PreferenceStore::SetString("Rewarded_Ads", c.network);
        FacebookAdsManager* fb = nullptr;
        LoadGame([&] {
            fb = AddFacebook();
            ah::CreateObject("Vidora")->AddComponent<VidoraAdsManager>();
        });
        fb->VideoisLoaded = c.videoLoaded;
        // Clears what loading has logged, so that a message found later belongs to this game over.
        ah::Log::ClearCapture();
        GameOverWith(c.coins);
        RunFor(0.8);
        const std::string label = std::to_string(c.coins) + " coins, \"" + c.network + "\"";
        // Six coins against a threshold of 5 with a video ready give the offer, and the upload
        // waits. Five coins are not above 5, so they are uploaded straight away.
        EXPECT_EQ(Shown(ui->GetDoble_Panel), c.offer) << label;
        // Without a game-server client the upload reports it and the player still gets the panel.
        EXPECT_EQ(ah::Log::Contains(ah::LogLevel::Error, kNoUpload), !c.offer) << label;
        EXPECT_EQ(Shown(ui->Over_Panel), !c.offer) << label;
        // The ads objects outlive a scene load, so they are destroyed by hand, and the frame
        // afterwards completes it before the next row adds new ones.
        ah::Destroy(fb->ObjectPtr());
        ah::Destroy(engine.FindIncludingInactive("Vidora"));
        engine.Frame(kFrame);
    }
}

TEST_F(UiManagerTest, AnEmptyOrNonNumericThresholdMakesNoOffer) {
    // uploads tells whether the run's coins should be sent when no offer is made.
    struct Case {
        const char* threshold;
        int coins;
        bool uploads;
    };
    // "5x" with 9 coins would bring an offer if the leading 5 were accepted, so the whole text
    // must be a number. An empty threshold with 0 coins must lead to neither an offer nor an
    // upload.
    for (Case c : {Case{"", 3, true}, Case{"abc", 3, true}, Case{"5x", 9, true}, Case{"", 0, false},
                   Case{" 2 ", 3, false}}) {
        PreferenceStore::SetString("GetIntwoValue", c.threshold);
        PreferenceStore::SetString("Rewarded_Ads", "Facebook");
        FacebookAdsManager* fb = nullptr;
        LoadGame([&] { fb = AddFacebook(); });
        fb->VideoisLoaded = true;
        ah::Log::ClearCapture();
        GameOverWith(c.coins);
        RunFor(0.8);
        const std::string label =
            std::string("threshold \"") + c.threshold + "\", " + std::to_string(c.coins);
        const bool offered = Shown(ui->GetDoble_Panel);
        // Blanks are ignored: " 2 " is read as 2, and 3 coins are above it.
        if (std::string(c.threshold) == " 2 ") {
            EXPECT_TRUE(offered) << "a number with blanks around it is still a number";
        } else {
            EXPECT_FALSE(offered) << label;
            EXPECT_EQ(ah::Log::Contains(kNoUpload), c.uploads) << label;
            EXPECT_TRUE(Shown(ui->Over_Panel)) << label;
        }
        ah::Destroy(fb->ObjectPtr());
        engine.Frame(kFrame);
    }
}

TEST_F(UiManagerTest, GameOverReportedTwiceRunsTheSequenceOnceAndAReloadArmsItAgain) {
    LoadGame();
    // A threshold far above the coins keeps the offer out of the way, so each run goes straight to
    // the upload.
    PreferenceStore::SetString("GetIntwoValue", "100");
    GameOverWith(3);
    RunFor(0.3);
    // Comes 0.3 s into the running sequence. The 1.5 s that follow would be enough for a second
    // sequence to show up in the log.
    ui->Retry_Btn_Press();  // a second box
    RunFor(1.5);
    EXPECT_EQ(CountLog("Retry Button click "), 1);
    EXPECT_EQ(CountLog(kNoUpload), 1);
    EXPECT_EQ(CountLog("100"), 1);

    // The guard against a second report belongs to the controller, so a new one accepts the next
    // game over. The log is not cleared, hence the totals of 2.
    LoadGame();  // the next run: a new controller
    GameOverWith(2);
    RunFor(0.8);
    EXPECT_EQ(CountLog("Retry Button click "), 2);
    EXPECT_EQ(CountLog(kNoUpload), 2);
}

TEST_F(UiManagerTest, UploadSuccessAndRewardPanel) {
    std::string title;
    int prize = 0;
    bool reload = false;
    // The panel's contents are filled through this hook. Replacing it lets the test see the values
    // that are handed on.
    UiManager::FillRewardPanel = [&](ah::SceneObject& panel, const std::string& t, int p, bool r) {
        EXPECT_EQ(panel.Name(), "GetRewarded_Panel");
        title = t;
        prize = p;
        reload = r;
    };
    LoadGame();
    // Despite its name, this shows the run-over panel.
    ui->ReloadGameAfterUploadScore();
    EXPECT_TRUE(Shown(ui->Over_Panel));
    // The title, the prize and the reload flag must reach the hook unchanged.
    ui->GetCoins_Reward("Get Reward", 24, true);
    EXPECT_TRUE(Shown(ui->GetRewarded_Panel));
    EXPECT_EQ(title, "Get Reward");
    EXPECT_EQ(prize, 24);
    EXPECT_TRUE(reload);
}

// --- pause --------------------------------------------------------------------------------

TEST_F(UiManagerTest, AppPauseActsOnlyDuringPlayAndComingBackDoesNotResume) {
    LoadGame();
    // In these three modes there is no running play to interrupt, so going to the background must
    // change neither the mode nor the panel.
    for (GameMode mode : {GameMode::Start, GameMode::Over, GameMode::Pause}) {
        MainGameManager::gameMode = mode;
        engine.SendAppPause(true);
        EXPECT_EQ(MainGameManager::gameMode, mode);
        EXPECT_FALSE(Shown(ui->Pause_Panel));
        engine.SendAppPause(false);
    }
    MainGameManager::gameMode = GameMode::Play;
    engine.SendAppPause(true);
    EXPECT_EQ(MainGameManager::gameMode, GameMode::Pause);
    EXPECT_TRUE(Shown(ui->Pause_Panel));
    // The player has to press Resume, so the game does not run on by itself when the app returns.
    engine.SendAppPause(false);
    EXPECT_EQ(MainGameManager::gameMode, GameMode::Pause);

    ui->ResumeBtn_Press();
    EXPECT_EQ(MainGameManager::gameMode, GameMode::Play);
    EXPECT_FALSE(Shown(ui->Pause_Panel));
}

TEST_F(UiManagerTest, PauseRemembersTheModeItInterrupted) {
    LoadGame();
    // Resuming goes back to the interrupted mode. With Start it would show at once if Resume
    // simply set Play.
    MainGameManager::gameMode = GameMode::Start;
    ui->PauseBtn_Press();
    EXPECT_EQ(ui->TempGameMode(), GameMode::Start);
    ui->ResumeBtn_Press();
    EXPECT_EQ(MainGameManager::gameMode, GameMode::Start);
}

// --- interstitial pacing ------------------------------------------------------------------

TEST_F(UiManagerTest, ShowAdsUsesTheAudienceNetworkOnCallsTwoAndFourOfEveryFour) {
    FacebookAdsManager* fb = nullptr;
    LoadGame([&] {
        fb = AddFacebook();
        ah::CreateObject("AirPush")->AddComponent<AirPush>();
    });
    std::vector<std::string> used;
    for (int call = 1; call <= 5; ++call) {
        // Showing the advert clears this flag, so it is set again before each call and afterwards
        // tells whether the Audience Network was used.
        fb->Fullscre_isLoaded = true;
        ah::Log::ClearCapture();
        ui->ShowAds();
        EXPECT_TRUE(ah::Log::Contains("FacebookAdsManager.Inst.Fullscre_isLoaded = True"));
        // A flag still set means that another network was asked, and the log must then name the
        // interstitial call; "?" marks the case where neither happened.
        used.push_back(fb->Fullscre_isLoaded
                           ? (ah::Log::Contains("ShowInterstitial") ? "AirPush" : "?")
                           : "Facebook");
        // The load is requested but no frame runs, so the same controller serves all five calls.
        EXPECT_TRUE(engine.IsLoadPending()) << "call " << call << " reloads the scene";
    }
    EXPECT_EQ(used,
              (std::vector<std::string>{"AirPush", "Facebook", "AirPush", "Facebook", "AirPush"}));
    // The counter wraps after four, so the fifth call is the first of a new round.
    EXPECT_EQ(UiManager::adsCounter, 1);
    // The build index of the scene "Test", to which the game returns.
    EXPECT_EQ(fb->sceneNo, 1);
}

TEST_F(UiManagerTest, ShowAdsWithoutTheAudienceNetworkAdvertAlwaysUsesAirpushAndStillWraps) {
    LoadGame();  // no ad managers alive at all, as before the ads are activated
    // Four calls make one full round, so the counter has to be back at 0 even though the Audience
    // Network was not used.
    for (int call = 1; call <= 4; ++call) {
        ah::Log::ClearCapture();
        ui->ShowAds();
        EXPECT_TRUE(ah::Log::Contains("FacebookAdsManager.Inst.Fullscre_isLoaded = False"));
        EXPECT_TRUE(engine.IsLoadPending());
    }
    EXPECT_EQ(UiManager::adsCounter, 0);
    // The requested load is carried out in this frame.
    engine.Frame(kFrame);
    EXPECT_EQ(engine.ActiveSceneName(), "Test") << "the same game again";
}

// --- rewarded video on request ------------------------------------------------------------

TEST_F(UiManagerTest, RewardButtonWithoutANetworkShowsLoadingForTenSeconds) {
    LoadGame();
    ui->Reward_Ads_btn("Decrese30Min");
    EXPECT_TRUE(Shown(ui->Lodding_Panel));
    RunFor(6);
    ui->Reward_Ads_btn("Decrese30Min");  // a second press starts the ten seconds again
    // That is 15.9 s after the first press and 9.9 s after the second. The panel is still up
    // because the second press restarted the ten seconds, and 0.2 s later it goes.
    RunFor(9.9);
    EXPECT_TRUE(Shown(ui->Lodding_Panel));
    RunFor(0.2);
    EXPECT_FALSE(Shown(ui->Lodding_Panel));
}

TEST_F(UiManagerTest, RewardButtonAsksTheConfiguredNetworkForTheCpmVideo) {
    PreferenceStore::SetString("Rewarded_Ads", "Facebook");
    FacebookAdsManager* fb = nullptr;
    LoadGame([&] { fb = AddFacebook(); });
    // The flag for the cpm video is set, and the one for the ordinary video is left alone.
    fb->VideoisLoaded_cpm = true;
    ui->Reward_Ads_btn("Decrese30Min");
    // The key tells the network what the reward is for. This request carries no level and no
    // coins.
    EXPECT_EQ(fb->Key, "Decrese30Min");
    EXPECT_EQ(fb->levelname, "");
    EXPECT_EQ(fb->temp_Coins, 0);
    // The video is shown a second after the request.
    EXPECT_TRUE(fb->IsScheduled("ShowVideo_cpm"));
    // Passes the one-second delay; the flag goes down once the video has been shown.
    RunFor(1.1);
    EXPECT_FALSE(fb->VideoisLoaded_cpm);

    // The network is changed without reloading the scene, so each press must read the preference
    // afresh.
    PreferenceStore::SetString("Rewarded_Ads", "Vidora");
    ah::CreateObject("Vidora")->AddComponent<VidoraAdsManager>();
    ah::Log::ClearCapture();
    ui->Reward_Ads_btn("1d");
    EXPECT_TRUE(ah::Log::Contains("Show Vidora Ads"));
    EXPECT_TRUE(Shown(ui->Lodding_Panel));
}

// --- settings -----------------------------------------------------------------------------

TEST_F(UiManagerTest, SoundToggleOnAFreshInstallStoresFalseShowsOffAndMutes) {
    LoadGame([] { AddSoundManager(); });
    // With nothing stored the sound counts as on, so the first press turns it off. The setting is
    // kept as the text "true" or "false".
    ui->SoundBtn_Press();
    EXPECT_EQ(PreferenceStore::GetString("Sound"), "false");
    EXPECT_EQ(ui->SoundIcon->sprite.glyph, "S_Off");
    EXPECT_TRUE(SoundManager::IsMuted());
    ui->SoundBtn_Press();
    EXPECT_EQ(PreferenceStore::GetString("Sound"), "true");
    EXPECT_EQ(ui->SoundIcon->sprite.glyph, "S_On");
    EXPECT_FALSE(SoundManager::IsMuted());
}

TEST_F(UiManagerTest, MusicAndVibrationTogglesFlipTheirSettingAndIcon) {
    SoundManager* sm = nullptr;
    LoadGame([&] { sm = AddSoundManager(); });
    ui->MusicBtn_Press();
    EXPECT_EQ(PreferenceStore::GetString("Music"), "false");
    EXPECT_EQ(ui->MusicIcon->sprite.glyph, "M_Off");
    // The manager's state and the source's mute are both checked, since a stored setting alone
    // would not silence the music.
    EXPECT_TRUE(SoundManager::IsMusicOff());
    EXPECT_TRUE(sm->MusicSource()->Mute());
    ui->MusicBtn_Press();
    EXPECT_EQ(ui->MusicIcon->sprite.glyph, "M_On");
    EXPECT_FALSE(sm->MusicSource()->Mute());

    // Drops the sounds played so far, so the history holds just the two vibration presses.
    ah::Audio().ClearOneShotHistory();
    ui->VibrateBtn_Press();
    EXPECT_EQ(PreferenceStore::GetString("Vibration"), "false");
    EXPECT_EQ(ui->VibrationIcon->sprite.glyph, "V_Off");
    ui->VibrateBtn_Press();
    EXPECT_EQ(PreferenceStore::GetString("Vibration"), "true");
    EXPECT_EQ(ui->VibrationIcon->sprite.glyph, "V_On");
    // ASSERT stops the test here if the history is short, before its first entry is read.
    ASSERT_EQ(ah::Audio().OneShotHistory().size(), 2u) << "the vibration button clicks";
    EXPECT_EQ(ah::Audio().OneShotHistory()[0].clipName, "button");
}

// --- links, quitting, scene changes -------------------------------------------------------

TEST_F(UiManagerTest, LinkButtonsOpenTheirStoredUrlAndAnEmptyKeyOpensNothing) {
    LoadGame();
    // Pairs each button with the preference its link is read from.
    struct Case {
        std::function<void()> press;
        const char* key;
    };
    const Case cases[] = {{[this] { ui->MoregameBtn(); }, "MoreGameLink"},
                          {[this] { ui->TermAndCondition_Btn(); }, "TermAndConditionLink"},
                          {[this] { ui->Privacypolicy_Btn(); }, "PrivacyPolicyLink"},
                          {[this] { ui->FAQ_Btn(); }, "FAQLink"},
                          {[this] { ui->GetHelp_Btn(); }, "GetHelpLink"},
                          {[this] { ui->Update_Btn(); }, "UpdateLink"}};
    for (const Case& c : cases) {
        // Forgets the links opened in the row before, so the list holds this button's link alone.
        ah::AppServices::Reset();
        c.press();
        EXPECT_TRUE(ah::AppServices::OpenedUrls().empty()) << c.key;
        const std::string url = std::string("https://example.com/") + c.key;
        PreferenceStore::SetString(c.key, url);
        // The same button works right after its link has been stored, so the link is read on each
        // press.
        c.press();
        EXPECT_EQ(ah::AppServices::OpenedUrls(), std::vector<std::string>{url}) << c.key;
    }
}

TEST_F(UiManagerTest, ExitQuitsAndHomeReturnsToTheHubAfterTheFade) {
    ah::SceneObject* fade = nullptr;
    LoadGame([&] {
        fade = ah::CreateObject("Fade");
        auto* animator = fade->AddComponent<ah::Animator>();
        ah::AnimationClip clip;
        clip.name = "Fade_In";
        // The fade lasts 0.7 s, and the checks at 0.65 s and 0.75 s lie on either side of it.
        clip.length = 0.7f;
        animator->AddState("Fade_In", clip);
    });
    ui->FadeAnim = fade;
    ui->ExitGame();
    // Quitting is recorded as a request, so the test can go on to the Home button.
    EXPECT_TRUE(ah::AppServices::QuitRequested());

    ui->HomeBtn_Press();
    // The fade starts with the press, while the scene change waits for its end.
    EXPECT_EQ(fade->GetComponent<ah::Animator>()->CurrentState(), "Fade_In");
    RunFor(0.65);
    EXPECT_EQ(engine.ActiveSceneName(), "Test");
    RunFor(0.1);
    EXPECT_EQ(engine.ActiveSceneName(), "Hub");
    EXPECT_NE(hubBuilt, nullptr);
}

TEST_F(UiManagerTest, LoadSceneAfterFadeAnimWaitsAndLoadLevelDoesNot) {
    engine.RegisterScene("AvoidBox", 8, [] { ah::CreateObject("AvoidBoxMarker"); });
    LoadGame();
    // Goes to the named scene after the same delay as Home, whereas LoadLevel below needs just the
    // next frame.
    ui->LoadSceneAfterFadeAnim("AvoidBox");
    RunFor(0.65);
    EXPECT_EQ(engine.ActiveSceneName(), "Test");
    RunFor(0.1);
    EXPECT_EQ(engine.ActiveSceneName(), "AvoidBox");

    // The scene has changed, so the game is loaded again to get a live controller for the next
    // step.
    LoadGame();
    ui->LoadLevel("Hub");
    engine.Frame(kFrame);
    EXPECT_EQ(engine.ActiveSceneName(), "Hub");

    LoadGame();
    ui->ReloadAftrGetReward();
    engine.Frame(kFrame);
    EXPECT_EQ(engine.ActiveSceneName(), "Test");
    // The same scene again, recognised by its name as well as by its build index.
    EXPECT_EQ(engine.ActiveSceneIndex(), 1);
}

}  // namespace
