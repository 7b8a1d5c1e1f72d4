// App-wide state: stored settings and balance, the hub's start-up rule, vibration and events.
#include "core/EventList.h"
#include "core/PrefKeys.h"
#include "core/Vibration.h"
#include "screens/PanelManager.h"
#include "tests/core/program_fixture.h"

namespace {

using ah::PreferenceStore;

// Covers the static settings properties, the hub's start counter and rate-us rule, the live coin
// text, vibration and the event list. The base fixture empties the preference store before each
// test, so a test starts as a fresh install unless it writes values first. StartHub loads a small
// "Hub" scene and runs one frame, after which the tests compare the properties with the raw store.
// Hub starts within one test share the store, so their count adds up. The EventList and PrefKeys
// tests need no engine and use no fixture.
class MainGameManagerTest : public ProgramTest {
protected:
    /// One start of the hub scene: a MainGameManager and the panel holder's rate-us panel,
    /// hidden.
    ah::Ref<ah::SceneObject> StartHub() {
        ah::Ref<ah::SceneObject> rateUs;
        // Each call registers the "Hub" build again, because the lambda fills this call's local
        // reference.
        Load(
            [&] {
                ah::CreateObject("GameManager")->AddComponent<MainGameManager>();
                rateUs = Panel(nullptr, "RateUS_panel");
                ah::CreateObject("PanelManager")->AddComponent<PanelManager>()->RateUS_panel =
                    rateUs;
            },
            "Hub", 0);
        // One frame passes before the panel is returned, so callers see the state after start-up.
        engine.Frame(kFrame);
        return rateUs;
    }
};

TEST_F(MainGameManagerTest, FreshInstallReadsDefaultsAndTheFirstHubStartCountsOne) {
    // With an empty store these values can only be the getters' defaults. The three switches are
    // the text "true", not booleans.
    EXPECT_EQ(MainGameManager::Coins_Counter(), 10);
    EXPECT_EQ(MainGameManager::VibrationStats(), "true");
    EXPECT_EQ(MainGameManager::MusicStats(), "true");
    EXPECT_EQ(MainGameManager::SoundStats(), "true");
    EXPECT_EQ(MainGameManager::UserMobileNumber(), "");
    EXPECT_EQ(MainGameManager::HowMuchTimePlayGame_Couter(), 0);
    EXPECT_EQ(MainGameManager::gameMode, GameMode::Start);

    // Set to 30 first, so the 60 expected below must come from the hub start and not from an
    // earlier value.
    ah::AppServices::SetTargetFrameRate(30);
    StartHub();
    EXPECT_EQ(MainGameManager::HowMuchTimePlayGame_Couter(), 1);
    EXPECT_EQ(ah::AppServices::TargetFrameRate(), 60);
    EXPECT_TRUE(ah::AppServices::ScreenNeverSleeps());
    ASSERT_TRUE(MainGameManager::inst);
    EXPECT_EQ(MainGameManager::inst->ObjectPtr()->Name(), "GameManager");
}

TEST_F(MainGameManagerTest, PropertiesGoStraightToTheStoreUnderTheirKeys) {
    MainGameManager::SetVibrationStats("false");
    MainGameManager::SetMusicStats("false");
    MainGameManager::SetSoundStats("false");
    MainGameManager::SetUserMobileNumber("9876543210");
    MainGameManager::SetCoins_Counter(42);
    EXPECT_EQ(PreferenceStore::GetString("Vibration"), "false");
    EXPECT_EQ(PreferenceStore::GetString("Music"), "false");
    EXPECT_EQ(PreferenceStore::GetString("Sound"), "false");
    EXPECT_EQ(PreferenceStore::GetString("MobileNumber"), "9876543210");
    // The balance lives under this exact key. Changing it would leave balances already stored
    // unread.
    EXPECT_EQ(PreferenceStore::GetInt("Wq5Hn2Ze7Bk9#Tc4Mv6Lp"), 42);
    // Nothing is cached: a write behind the property's back is read at once.
    PreferenceStore::SetString("Vibration", "true");
    EXPECT_EQ(MainGameManager::VibrationStats(), "true");
}

TEST_F(MainGameManagerTest, RateUsShowsFromTheSixthHubStartUntilAnswered) {
    // Every pass builds a new hidden panel, so its visibility comes from that start alone, while
    // the count carries on in the store: starts 1 to 5 stay hidden, 6 and 7 show.
    for (int start = 1; start <= 7; ++start) {
        ah::Ref<ah::SceneObject> panel = StartHub();
        ASSERT_TRUE(panel);
        EXPECT_EQ(panel->ActiveSelf(), start >= 6) << "hub start " << start;
    }
    // An answer hides the panel but does not stop the counting, so this eighth start still brings
    // the counter to 8.
    PreferenceStore::SetString("RateUs", "Yes");
    EXPECT_FALSE(StartHub()->ActiveSelf());
    EXPECT_EQ(MainGameManager::HowMuchTimePlayGame_Couter(), 8);
}

TEST_F(MainGameManagerTest, RateUsWithoutAPanelHolderShowsNothing) {
    // A stored 9 makes the next start the tenth, past the threshold of six, so the rule applies
    // while no PanelManager exists.
    PreferenceStore::SetInt("HowMuchTimePlayGame_Couter", 9);
    Load([&] { ah::CreateObject("GameManager")->AddComponent<MainGameManager>(); }, "Hub", 0);
    engine.Frame(kFrame);
    EXPECT_EQ(MainGameManager::HowMuchTimePlayGame_Couter(), 10);
    EXPECT_FALSE(ah::Log::Contains(ah::LogLevel::Error, ""));
}

TEST_F(MainGameManagerTest, CoinWriteUpdatesTheLoadedScenesBalanceText) {
    UiManager* ui = nullptr;
    Load([&] { ui = BuildCanvas(); });
    engine.Frame(kFrame);
    EXPECT_EQ(ui->Total_Coins_txt->GetText(), "10") << "the scene start shows the balance";
    // No frame runs between the write and the check, so the setter itself must refresh the text.
    MainGameManager::SetCoins_Counter(250);
    EXPECT_EQ(ui->Total_Coins_txt->GetText(), "250");

    // A controller without the text, or no controller at all: stored, nothing else.
    ui->Total_Coins_txt.Reset();
    MainGameManager::SetCoins_Counter(7);
    // Loading another scene ends the life of the first one's objects, so ui must not be used from
    // here on.
    Load([] {}, "Empty", 2);
    MainGameManager::SetCoins_Counter(8);
    EXPECT_EQ(MainGameManager::Coins_Counter(), 8);
}

TEST_F(MainGameManagerTest, VibrateHonoursOnlyTheExactTextTrue) {
    struct Case {
        const char* setting;
        bool vibrates;
    };
    // The comparison is case-sensitive: "True" counts as off, just like "false".
    for (Case c :
         {Case{"true", true}, Case{"false", false}, Case{"True", false}, Case{"", false}}) {
        // Forgets earlier requests, so each case is compared with its own request only.
        ah::Vibrator::Clear();
        MainGameManager::SetVibrationStats(c.setting);
        Vibration::Vibrate(200);
        EXPECT_EQ(ah::Vibrator::Requests(),
                  c.vibrates ? std::vector<int64_t>{200} : std::vector<int64_t>{})
            << "setting \"" << c.setting << "\"";
    }
    ah::Vibrator::Clear();
    // Removes the setting the last case stored, so the getter falls back to its default "true".
    PreferenceStore::DeleteAll();
    Vibration::Vibrate(10);
    EXPECT_EQ(ah::Vibrator::Requests(), std::vector<int64_t>{10}) << "fresh install vibrates";
}

TEST(EventListTest, UnsubscribeRemovesExactlyThatHandler) {
    EventList<int> event;
    std::vector<std::string> calls;
    auto a = event.Subscribe([&](int v) { calls.push_back("a" + std::to_string(v)); });
    auto b = event.Subscribe([&](int v) { calls.push_back("b" + std::to_string(v)); });
    event.Raise(1);
    event.Unsubscribe(a);
    // A token that was already removed, and the token 0, must be ignored without touching b. The
    // second raise therefore adds only "b2".
    event.Unsubscribe(a);
    event.Unsubscribe(0);
    event.Raise(2);
    EXPECT_EQ(calls, (std::vector<std::string>{"a1", "b1", "b2"}));
    EXPECT_FALSE(event.IsSubscribed(a));
    EXPECT_TRUE(event.IsSubscribed(b));
}

TEST(EventListTest, AHandlerRemovedDuringARaiseIsSkippedAndOneAddedWaits) {
    EventList<> event;
    int second = 0, added = 0;
    // Declared ahead of the first handler, which captures it by reference; the real token arrives
    // only when the second handler subscribes.
    EventList<>::Token secondToken = 0;
    event.Subscribe([&] {
        event.Unsubscribe(secondToken);
        event.Subscribe([&] { ++added; });
    });
    secondToken = event.Subscribe([&] { ++second; });
    // The first handler removes the second before its turn and adds a new one that must wait, so
    // both counts stay 0.
    event.Raise();
    EXPECT_EQ(second, 0);
    EXPECT_EQ(added, 0);
    // Now the handler added in the first raise runs once. The one added during this raise waits in
    // turn, so added is 1 and not 2.
    event.Raise();
    EXPECT_EQ(added, 1);
}

TEST(PrefKeysTest, CoinKeyAndPackKeys) {
    EXPECT_EQ(PrefKeys::Coins_Counter.size(), 21u);
    // The pack number is appended without padding, so 1 and 12 give keys of different length.
    EXPECT_EQ(PrefKeys::CoinsPack(1), "Coins_pack_1");
    EXPECT_EQ(PrefKeys::CoinsPack(12), "Coins_pack_12");
    EXPECT_EQ(PrefKeys::PaytmPack(3), "Paytm_pack_3");
}

}  // namespace
