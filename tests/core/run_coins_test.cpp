// Run coins: the pickup event, the listener that counts and shows it, and the coin trigger.
#include "core/JunkDataCollact.h"
#include "platform/anim/animator.h"
#include "tests/core/program_fixture.h"

namespace {

// Follows a run coin from the touch to the counter on screen. Actionmanagment::temp logs a line
// and reaches the listener on the "RunCoins" object, which raises the static gm_c and updates the
// canvas text. The listener counts only while its object is active and its scene is loaded, but
// gm_c itself survives scene changes. LoadGameScene has to run first in tests that use ui or
// runCoins, since it fills both.
class RunCoinsTest : public ProgramTest {
protected:
    UiManager* ui = nullptr;
    // A Ref tests false once its object is destroyed, which the raw ui pointer cannot show.
    ah::Ref<ah::SceneObject> runCoins;

    void LoadGameScene() {
        Load([&] {
            ui = BuildCanvas();
            BuildRunCoins();
            // BuildRunCoins returns nothing, so the object is looked up by name while the scene is
            // being built.
            runCoins = ah::Engine::Get().FindIncludingInactive("RunCoins");
        });
        // Start-up resets the counters, so pickups are raised only after this frame.
        engine.Frame(kFrame);
    }
};

TEST_F(RunCoinsTest, SceneStartResetsBothCountersAndTwoPickupsInOneFrameAddTwo) {
    // The fixture already zeroed both counters; other values are needed to show that the scene
    // start resets them.
    Actionmanagment::gm_c = 17;
    TempData::HowMuchCreated_Data_c = 9;
    LoadGameScene();
    EXPECT_EQ(Actionmanagment::gm_c, 0);
    EXPECT_EQ(TempData::HowMuchCreated_Data_c, 0);

    ah::Log::ClearCapture();
    // Two calls with no frame between them must both count, so pickups may not be merged per
    // frame.
    Actionmanagment::temp();
    Actionmanagment::temp();
    EXPECT_EQ(Actionmanagment::gm_c, 2);
    EXPECT_EQ(ui->gm_c_txt->GetText(), "2");
    EXPECT_EQ(CountLog("<color=Yellow>Call</color>"), 2);
}

TEST_F(RunCoinsTest, InactiveListenerLogsButDoesNotCountAndReactivationSubscribesOnce) {
    LoadGameScene();
    runCoins->SetActive(false);
    ah::Log::ClearCapture();
    Actionmanagment::temp();
    // The line is logged even with no active listener, so a logged pickup is not proof of a
    // counted one.
    EXPECT_EQ(CountLog("<color=Yellow>Call</color>"), 1);
    EXPECT_EQ(Actionmanagment::gm_c, 0);

    // Switching on twice would leave two subscriptions if switching off did not remove the first,
    // and the single pickup below would then count 2.
    runCoins->SetActive(true);
    runCoins->SetActive(false);
    runCoins->SetActive(true);
    Actionmanagment::temp();
    EXPECT_EQ(Actionmanagment::gm_c, 1);
}

TEST_F(RunCoinsTest, PickupWithoutCanvasStillCountsAndAnUnloadedSceneStopsListening) {
    Load([] { BuildRunCoins(); });
    engine.Frame(kFrame);
    Actionmanagment::temp();
    EXPECT_EQ(Actionmanagment::gm_c, 1);

    // The counter outlives its scene; a scene without the components leaves it alone.
    Load([] {}, "Hub", 0);
    engine.Frame(kFrame);
    Actionmanagment::temp();
    EXPECT_EQ(Actionmanagment::gm_c, 1);
    // The unloaded listener must leave the event, or a later pickup would call into a destroyed
    // component.
    EXPECT_EQ(Actionmanagment::Gm.Count(), 0u);
}

// Adds coins to the loaded game scene. The tests call OnOverlapBegin directly, so no colliders or
// physics steps are needed to produce a touch.
class JunkDataCollactTest : public RunCoinsTest {
protected:
    /// A coin under a holder with `holderTag`; the holder carries the pickup animator.
    JunkDataCollact* Coin(const std::string& holderTag, ah::SceneObject** holderOut) {
        ah::SceneObject* holder = ah::CreateObject("Holder");
        holder->SetTag(holderTag);
        holder->AddComponent<ah::Animator>();
        ah::SceneObject* coin = ah::CreateObject("Coin", holder);
        coin->SetTag("Junk");
        *holderOut = holder;
        return coin->AddComponent<JunkDataCollact>();
    }
};

TEST_F(JunkDataCollactTest, OnlySnackOrBallCountsAndTheUntaggedHolderGoesAfterOneSecond) {
    LoadGameScene();
    ah::SceneObject* holder = nullptr;
    // The holder's tag decides what is removed: an "Untagged" holder goes together with its coin,
    // while a holder with another tag, such as "Platform", loses only the coin.
    JunkDataCollact* junk = Coin("Untagged", &holder);
    ah::Ref<ah::SceneObject> holderRef = holder;
    ah::Ref<ah::SceneObject> coinRef = junk->ObjectPtr();
    ah::SceneObject* ball = ah::CreateObject("Ball");
    ball->SetTag("Ball");
    ah::SceneObject* wall = ah::CreateObject("Wall");
    wall->SetTag("Wall");

    // A tag other than "Snack" or "Ball" must leave both the counter and the holder's "IsCan" flag
    // unchanged.
    junk->OnOverlapBegin(*wall);
    EXPECT_EQ(Actionmanagment::gm_c, 0);
    EXPECT_FALSE(holder->GetComponent<ah::Animator>()->GetBool("IsCan"));

    junk->OnOverlapBegin(*ball);
    EXPECT_EQ(Actionmanagment::gm_c, 1);
    EXPECT_TRUE(holder->GetComponent<ah::Animator>()->GetBool("IsCan"));
    // A second touch inside the delay counts again.
    junk->OnOverlapBegin(*ball);
    EXPECT_EQ(Actionmanagment::gm_c, 2);

    // At 60 frames a second this is 57 frames, just short of the one-second delay. The next 6
    // bring the total to 1.05 seconds, just past it.
    RunFor(0.95);
    EXPECT_TRUE(holderRef);
    RunFor(0.1);
    EXPECT_FALSE(holderRef);
    EXPECT_FALSE(coinRef);
}

TEST_F(JunkDataCollactTest, ATaggedHolderStaysAndTheCoinGoesAlone) {
    LoadGameScene();
    ah::SceneObject* holder = nullptr;
    JunkDataCollact* junk = Coin("Platform", &holder);
    ah::Ref<ah::SceneObject> holderRef = holder;
    ah::Ref<ah::SceneObject> coinRef = junk->ObjectPtr();
    ah::SceneObject* snack = ah::CreateObject("Snack");
    snack->SetTag("Snack");
    junk->OnOverlapBegin(*snack);
    RunFor(1.05);
    EXPECT_TRUE(holderRef);
    EXPECT_FALSE(coinRef);
    EXPECT_EQ(Actionmanagment::gm_c, 1);
}

TEST_F(JunkDataCollactTest, ACoinWithoutParentCountsAndStays) {
    LoadGameScene();
    ah::SceneObject* coin = ah::CreateObject("Coin");
    auto* junk = coin->AddComponent<JunkDataCollact>();
    ah::Ref<ah::SceneObject> coinRef = coin;
    ah::SceneObject* snack = ah::CreateObject("Snack");
    snack->SetTag("Snack");
    junk->OnOverlapBegin(*snack);
    // Twice the usual delay, to show that a coin without a holder is never scheduled for removal.
    RunFor(2);
    EXPECT_TRUE(coinRef);
    EXPECT_EQ(Actionmanagment::gm_c, 1);
}

}  // namespace
