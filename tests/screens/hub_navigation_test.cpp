// The Hub played as a player would, headless: the tab bar, Back, the rate-us prompt and the
// first-run sign-in by mobile number.
#include <gtest/gtest.h>

#include "app/input_script.h"
#include "core/MainGameManager.h"
#include "core/PrefKeys.h"
#include "platform/anim/animator.h"
#include "platform/device/app_services.h"
#include "platform/device/permissions.h"
#include "platform/engine/input.h"
#include "platform/engine/log.h"
#include "platform/store/preference_store.h"
#include "platform/ui/button.h"
#include "platform/ui/canvas.h"
#include "platform/ui/input_field.h"
#include "platform/ui/slider.h"
#include "platform/ui/ui_rect.h"
#include "screens/ManuBarMangment.h"
#include "screens/PanelManager.h"
#include "screens/RateUs_panel.h"
#include "screens/ScrollSnapRectAuto.h"
#include "screens/WelcomPanel.h"
#include "tests/support/harness.h"

namespace ah::test {
namespace {

using Tab = ManuBarMangment::LastKey;

// Both arrays are indexed by tab number, so their order must match the values of Tab: game 0, cash
// 1, sett 2. The tab test casts a Tab to int to pick the button, and compares the same number with
// a page index.
const char* const kPages[] = {"GamePanel", "CashWPanel", "SettingPanel"};
const char* const kButtons[] = {"GamesButton", "CashButton", "SettingsButton"};

// Each test gets its own Harness and so its own start of the Hub. FirstRunTest derives from this
// class and passes true to start with the welcome option set.
class HubTest : public ::testing::Test {
protected:
    // The 0.2 s let the Hub finish starting before a test body looks at it. The rate-us test
    // relies on this being hub start number one.
    explicit HubTest(bool firstRun = false) : h(Harness::Options{.welcome = firstRun}) {
        h.RunFor(0.2);
    }

    // The component is looked up on each call instead of being kept, so the helper also works
    // after a scene load has replaced the objects.
    ManuBarMangment& Bar() { return *h.Object("TabBar")->GetComponent<ManuBarMangment>(); }
    Animator& PageAnimator(int page) { return *h.Object(kPages[page])->GetComponent<Animator>(); }
    // ActiveInHierarchy also needs every ancestor to be active. Where a test must know that an
    // object itself was switched off, it asks ActiveSelf instead.
    bool Shown(const char* name) { return h.Object(name)->ActiveInHierarchy(); }
    // The key press is queued and handled within the next frame, so its effect can be checked as
    // soon as this returns.
    void Back() {
        Input::QueueBack();
        h.Frame();
    }

    Harness h;
};

// Every cell of the tab table: the clips each button plays from each tab, and where the pages
// end up once they have slid.
TEST_F(HubTest, EachTabButtonSlidesTheTwoPagesItsCellNames) {
    // A page that has no entry in clips must be left alone by the press; an empty list means that
    // pressing the current tab moves nothing.
    struct Cell {
        Tab from;
        int button;
        std::vector<std::pair<int, std::string>> clips;  // page, state
    };
    // The incoming page enters from the side where its button lies. From game (0) to cash (1) the
    // cash page comes from the right and the game page leaves to the left; from sett (2) to cash
    // (1) both move the other way. Page 0's states begin with GamPanel although its object is
    // GamePanel.
    const std::vector<Cell> cells = {
        {Tab::game, 0, {}},
        {Tab::game, 1, {{1, "CashWPanel_RightToCenter"}, {0, "GamPanel_CenterToLeft"}}},
        {Tab::game, 2, {{2, "SettingPanel_RightToCenter"}, {0, "GamPanel_CenterToLeft"}}},
        {Tab::cash, 0, {{0, "GamPanel_LeftToCenter"}, {1, "CashWPanel_CenterToRight"}}},
        {Tab::cash, 1, {}},
        {Tab::cash, 2, {{2, "SettingPanel_RightToCenter"}, {1, "CashWPanel_CenterToLeft"}}},
        {Tab::sett, 0, {{0, "GamPanel_LeftToCenter"}, {2, "SettingPanel_CenterToRight"}}},
        {Tab::sett, 1, {{1, "CashWPanel_LeftToCenter"}, {2, "SettingPanel_CenterToRight"}}},
        {Tab::sett, 2, {}},
    };
    for (const Cell& cell : cells) {
        SCOPED_TRACE(std::string("from tab ") + std::to_string(static_cast<int>(cell.from)) + ", " +
                     kButtons[cell.button]);
        // Reach the starting tab the way a player does, and let the slide finish.
        ASSERT_TRUE(h.TapUi(kButtons[static_cast<int>(cell.from)]));
        h.RunFor(0.5);
        ASSERT_EQ(Bar().CurrentTab(), cell.from);
        // State name and state time are both recorded, because a page that replays the state it is
        // already in keeps the name and differs just in its time.
        std::string before[3];
        float time[3];
        for (int p = 0; p < 3; ++p) {
            before[p] = PageAnimator(p).CurrentState();
            time[p] = PageAnimator(p).StateTime();
        }

        // Pressing a button changes the current tab at once, while the pages still have their
        // slides ahead of them.
        ASSERT_TRUE(h.TapUi(kButtons[cell.button]));
        EXPECT_EQ(Bar().CurrentTab(), static_cast<Tab>(cell.button));
        for (int p = 0; p < 3; ++p) {
            // The row is searched by page number, so the order of its clips doesn't matter.
            // Reaching the end means this page should not have been touched.
            auto played = std::find_if(cell.clips.begin(), cell.clips.end(),
                                       [p](auto& c) { return c.first == p; });
            if (played != cell.clips.end()) {
                EXPECT_EQ(PageAnimator(p).CurrentState(), played->second) << kPages[p];
                EXPECT_LT(PageAnimator(p).StateTime(), 0.1f) << kPages[p] << " started anew";
            } else {
                EXPECT_EQ(PageAnimator(p).CurrentState(), before[p]) << kPages[p] << " untouched";
                // The time may run on for an untouched page, so it is compared with "at least" and
                // not with equality.
                EXPECT_GE(PageAnimator(p).StateTime(), time[p]) << kPages[p] << " not restarted";
            }
        }
        h.RunFor(0.5);
        // Both sides are booleans: the chosen page must rest at x 0, and the other two must not.
        for (int p = 0; p < 3; ++p)
            EXPECT_EQ(h.Object(kPages[p])->LocalPosition().x == 0, p == cell.button)
                << kPages[p] << " at " << h.Object(kPages[p])->LocalPosition().x;
    }
}

// Follows one carousel through an automatic move, a drag and a tap. The page number is static, so
// it is read from the class and not from the component found here.
TEST_F(HubTest, TheCarouselMovesByItselfSnapsUnderTheFingerAndItsCardsOpenTheirGames) {
    auto& snap = *h.Object("PromoCarousel")->GetComponent<ScrollSnapRectAuto>();
    // The test walks from page 0 to page 2, so it needs three pages.
    ASSERT_GE(snap.PageCount(), 3);
    EXPECT_EQ(ScrollSnapRectAuto::_currentPage, 0);
    h.RunFor(3.5);
    EXPECT_EQ(ScrollSnapRectAuto::_currentPage, 1) << "one page every 3.5 s";
    // Lets the snap to page 1 finish, so that the drag starts from a resting page.
    h.RunFor(1);

    // A quick drag over a card flicks to the next page and opens nothing.
    const float y = 1530;
    h.Hold(540, y);
    // Twelve steps of 12.5 add up to 150 to the left, the distance that flicks one page in the
    // carousel's own tests.
    for (int i = 1; i <= 12; ++i) h.Move(540 - 12.5f * static_cast<float>(i), y);
    h.Release();
    EXPECT_EQ(ScrollSnapRectAuto::_currentPage, 2);
    h.RunFor(1);
    EXPECT_EQ(h.engine().ActiveSceneName(), "Hub");
    EXPECT_FALSE(snap.IsSnapping());

    // The same spot without any movement counts as a press on the card, which opens the game that
    // the drag left closed.
    h.Tap(540, y);
    ASSERT_TRUE(h.RunUntil([&] { return h.engine().ActiveSceneName() != "Hub"; }, 2));
    EXPECT_EQ(h.engine().ActiveSceneName(), "TwoCars") << "the third page's game";
}

// The places other modules fill: named, on their page, as big as agreed, holding what fills
// them.
TEST_F(HubTest, TheSlotsSitOnTheirPagesAtTheirSizes) {
    // page may be any ancestor of the slot, whereas the object named in holds must be its direct
    // child.
    struct Slot {
        const char* name;
        const char* page;
        Vec2 size;
        const char* holds;  ///< nullptr: not filled yet
    };
    const Slot slots[] = {
        {"SpinWheel_Slot", "GamePanel", {1000, 130}, nullptr},
        {"CashWithdrawal_Slot", "CashWPanel", {1000, 1540}, "CashTab"},
        {"SignIn_Slot", "SettingPanel", {300, 130}, "SignInButton"},
        {"SignOut_Slot", "SettingPanel", {300, 130}, "SignOutButton"},
        {"Share_Slot", "SettingPanel", {300, 130}, "ShareButton"},
    };
    for (const Slot& slot : slots) {
        SCOPED_TRACE(slot.name);
        SceneObject* o = h.Object(slot.name);
        ASSERT_TRUE(o);
        ASSERT_TRUE(o->GetComponent<UiRect>());
        // Climbs from the slot's parent until the page's name turns up. If the root is passed
        // first, p ends up null and the check below reports it.
        SceneObject* p = o->Parent();
        while (p && p->Name() != slot.page) p = p->Parent();
        EXPECT_TRUE(p) << "on " << slot.page;
        // The size is what has been agreed with the modules that fill the slot, so the position on
        // the screen is left unchecked.
        const UiRect::Rect r = UiRect::ScreenRectOf(*o);
        EXPECT_EQ((Vec2{r.w, r.h}), slot.size);
        if (slot.holds) {
            EXPECT_EQ(h.Object(slot.holds)->Parent(), o);
        }
    }
}

// Back is pressed three times from different states: with the form open, with nothing open, and
// again after the prompt has been refused.
TEST_F(HubTest, BackClosesTheDetailsFormFirstAndOtherwiseOpensTheExitPrompt) {
    SceneObject* form = h.Object("PaytmDetaile_Panel");
    // Ties the object found by name to the reference PanelManager holds, so the form opened here
    // is the one the screens share.
    ASSERT_EQ(PanelManager::Inst->paytmDetaile_panel.Get(), form);
    form->SetActive(true);
    Back();
    // ActiveSelf is used because a hidden parent would make Shown false even if the form had
    // stayed open.
    EXPECT_FALSE(form->ActiveSelf()) << "the open form closes";
    EXPECT_FALSE(Shown("Exit_panel")) << "and nothing else happens";

    Back();
    EXPECT_TRUE(Shown("Exit_panel"));
    ASSERT_TRUE(h.TapUi("ExitNoButton"));
    EXPECT_FALSE(Shown("Exit_panel"));
    // No has closed the prompt, so Back must open it again before Yes can be tapped.
    Back();
    ASSERT_TRUE(h.TapUi("ExitYesButton"));
    EXPECT_TRUE(AppServices::QuitRequested());
}

// Starts the Hub as on a first run and hands each test a visible welcome panel.
class FirstRunTest : public HubTest {
protected:
    // EXPECT is used because ASSERT returns from its function, which a constructor does not allow.
    // A failure here is recorded, but the test body still runs.
    FirstRunTest() : HubTest(true) {
        // The social sign-in shows the welcome panel once it finds nobody signed in.
        EXPECT_TRUE(h.RunUntil([&] { return Shown("Welcome_Panel"); }, 10));
    }

    InputField& Number() { return *h.Object("MobileNumber_input")->GetComponent<InputField>(); }
    // The 2.1 s outlast the two seconds of the sign-in. A failed ASSERT leaves this helper and not
    // the calling test.
    void SignInByNumber() {
        Number().SetText("9876543210");
        ASSERT_TRUE(h.TapUi("Login_btn"));
        h.RunFor(2.1);
    }
};

// The two panels are removed one after the other, and Back is tried at each stage, to show that
// either of them is enough to hold it off.
TEST_F(FirstRunTest, BackDoesNothingWhileTheWelcomePanelOrTheIntroIsUp) {
    ASSERT_TRUE(Shown("Intro_panel")) << "a first start shows the intro, under the welcome panel";
    Back();
    EXPECT_FALSE(Shown("Exit_panel"));

    SignInByNumber();
    EXPECT_FALSE(Shown("Welcome_Panel"));
    ASSERT_TRUE(Shown("Intro_panel"));
    Back();
    EXPECT_FALSE(Shown("Exit_panel"));

    // The intro's button asks for the microphone on the way into the Hub.
    ASSERT_TRUE(h.TapUi("IntroContinueButton"));
    ASSERT_TRUE(h.TapUi("PermissionAllow"));
    h.Frame();
    EXPECT_TRUE(Permissions::HasUserAuthorizedPermission(Permissions::kMicrophone));
    EXPECT_FALSE(Shown("Intro_panel"));
    EXPECT_FALSE(Shown("Welcome_Panel")) << "signed in: the welcome panel stays away";
    // With both panels gone, the same key now reaches the exit prompt.
    Back();
    EXPECT_TRUE(Shown("Exit_panel"));
}

TEST_F(FirstRunTest, AScriptTypesTheNumberIntoTheFieldItTapped) {
    // The tap and the typing in one script, as a player's finger and keyboard.
    const UiRect::Rect r = h.Object("MobileNumber_input")->GetComponent<UiRect>()->ScreenRect();
    // The centre of the field is worked out in reference units and converted, since the script's
    // tap takes screen coordinates.
    const Vec2 field = Canvas::ReferenceToScreen({r.x + r.w / 2, r.y + r.h / 2});
    std::string error;
    // The number comes in two halves with a pause between them. The second half must be appended,
    // which shows that the field keeps the focus and its text across frames.
    auto script =
        ParseInputScript("tap " + std::to_string(field.x) + " " + std::to_string(field.y) +
                             "\ntype 98765\nwait 0.1\ntype 43210\nwait 0.1\n",
                         "typing", error);
    ASSERT_TRUE(script) << error;
    ASSERT_EQ(h.app().RunScript(*script), 0);
    EXPECT_EQ(Number().GetText(), "9876543210");
    ASSERT_TRUE(h.TapUi("Login_btn"));
    h.RunFor(2.1);
    EXPECT_EQ(MainGameManager::UserMobileNumber(), "9876543210");
}

// The counterpart of the signed-in case, where the welcome panel stays away after the same button.
TEST_F(FirstRunTest, TheIntrosButtonBringsTheWelcomePanelBackBeforeTheSignIn) {
    h.Object("Welcome_Panel")->SetActive(false);
    // The answer is scripted before the tap that asks for it. Refusing the microphone does not
    // keep the player in the intro.
    Permissions::ScriptNextAnswer(Permissions::Answer::Deny);
    ASSERT_TRUE(h.TapUi("IntroContinueButton"));
    h.Frame();
    EXPECT_FALSE(Shown("Intro_panel"));
    EXPECT_TRUE(Shown("Welcome_Panel"));
}

TEST_F(FirstRunTest, ANumberOfExactlyTenCharactersSignsInTwoSecondsLater) {
    struct Case {
        std::string number;
        bool accepted;
    };
    // Nine and eleven characters lie on either side of the limit. The last row has ten digits of
    // three UTF-8 bytes each, so it passes when characters are counted and would fail if bytes
    // were.
    const Case cases[] = {
        {"", false},
        {"987654321", false},
        {"98765432101", false},
        {"98765abcde", true},  // letters are accepted
        {"\u0966\u0967\u0968\u0969\u096A\u096B\u096C\u096D\u096E\u096F", true},  // 30 bytes
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("number \"" + c.number + "\"");
        // An accepted number closes the panel and a refused one leaves the warning up, so both are
        // put back before each row.
        h.Object("Welcome_Panel")->SetActive(true);
        h.Object("Warning")->SetActive(false);
        Number().SetText(c.number);
        ASSERT_TRUE(h.TapUi("Login_btn"));
        EXPECT_EQ(Shown("Warning"), !c.accepted);
        EXPECT_EQ(Shown("Loading_panel"), c.accepted);
        EXPECT_EQ(MainGameManager::UserMobileNumber(), c.accepted ? c.number : "")
            << "a refused number is not stored";
        // A refused number starts no sign-in, so there is no wait to follow.
        if (!c.accepted) continue;
        // The checks at 1.9 s and 2.1 s enclose the two-second wait from both sides.
        h.RunFor(1.9);
        EXPECT_TRUE(Shown("Welcome_Panel")) << "still signing in";
        h.RunFor(0.2);
        EXPECT_FALSE(Shown("Welcome_Panel"));
        // The overlay's own flag is checked, because the hidden panel around it could make Shown
        // false by itself.
        EXPECT_FALSE(h.Object("Loading_panel")->ActiveSelf()) << "the overlay goes with the panel";
        EXPECT_EQ(PreferenceStore::GetString(PrefKeys::FirstTime), "No");
        // Restores the first-run state, and the empty number lets the next row tell whether its
        // own press stored something.
        PreferenceStore::SetString(PrefKeys::FirstTime, "Yes");
        PreferenceStore::SetString(PrefKeys::MobileNumber, "");
    }
}

TEST_F(FirstRunTest, ASecondPressStartsTheWaitAgainAndCompletesOnce) {
    Number().SetText("9876543210");
    ASSERT_TRUE(h.TapUi("Login_btn"));
    h.RunFor(1.5);
    // The overlay covers the button, so the tap does nothing; a second call restarts the wait.
    h.TapUi("Login_btn");
    // Calling the handler directly gets past the overlay that blocks the tap.
    WelcomPanel::inst->Login_btn();
    // Now 2.5 s have passed since the first press but 1 s since the second; an unrestarted wait
    // would already have closed the panel.
    h.RunFor(1.0);
    EXPECT_TRUE(Shown("Welcome_Panel")) << "2.5 s after the first press, 1 s after the second";
    h.RunFor(1.2);
    EXPECT_FALSE(Shown("Welcome_Panel"));
    // Reopened later (a sign-out), the panel comes back without its loading overlay.
    h.Object("Welcome_Panel")->SetActive(true);
    // Three seconds are longer than the wait, so a leftover completion would have closed the
    // reopened panel by now.
    h.RunFor(3);
    EXPECT_FALSE(Shown("Loading_panel"));
    EXPECT_TRUE(Shown("Welcome_Panel")) << "no second completion was pending";
}

TEST_F(FirstRunTest, LeavingTheHubBeforeTheSignInCompletesLeavesTheFirstRunPending) {
    Number().SetText("9876543210");
    ASSERT_TRUE(h.TapUi("Login_btn"));
    // The Hub is replaced while the two-second wait is still running, and the 3 s that follow go
    // past its end.
    h.engine().LoadScene("AvoidBox");
    h.RunFor(3);
    ASSERT_EQ(h.engine().ActiveSceneName(), "AvoidBox");
    // The default "Yes" makes a missing key count the same as a first run that is still pending.
    EXPECT_EQ(PreferenceStore::GetString(PrefKeys::FirstTime, "Yes"), "Yes");
    EXPECT_FALSE(Log::Contains(LogLevel::Error, ""));
}

TEST_F(HubTest, RateUsComesOnTheSixthHubStartAndItsButtonNeedsThreeStars) {
    // The fixture has already made start one. Each pass checks the start before it and then loads
    // the next, so starts one to five are seen without the prompt.
    for (int start = 2; start <= 6; ++start) {
        EXPECT_FALSE(Shown("RateUS_panel")) << "before hub start " << start;
        h.engine().LoadScene("Hub");
        h.RunFor(0.2);
    }
    ASSERT_TRUE(Shown("RateUS_panel")) << "the sixth start";
    auto& prompt = *h.Object("RateUS_panel")->GetComponent<RateUs_panel>();
    Button& rate = *h.Object("RateUsButton")->GetComponent<Button>();
    EXPECT_FALSE(rate.IsInteractable()) << "no stars yet";
    // 2.9 is just under the limit: the third star stays off and the button disabled until the
    // slider reaches 3.0.
    prompt.slider->SetValue(2.9f);
    EXPECT_FALSE(rate.IsInteractable());
    EXPECT_EQ(h.Object("Star3")->GetComponent<Image>()->sprite.color, prompt.StarOff.color);
    prompt.slider->SetValue(3.0f);
    EXPECT_TRUE(rate.IsInteractable());
    EXPECT_EQ(h.Object("Star3")->GetComponent<Image>()->sprite.color, prompt.StarOn.color);

    ASSERT_TRUE(h.TapUi("RateUsButton"));
    // The whole list is compared, so one tap must open exactly one page.
    EXPECT_EQ(AppServices::OpenedUrls(),
              std::vector<std::string>{
                  "https://play.google.com/store/apps/details?id=com.arcadehub.games"});
    EXPECT_EQ(PreferenceStore::GetString(PrefKeys::RateUs), "Yes");
    EXPECT_FALSE(Shown("RateUS_panel"));
    // A seventh start, which would show the prompt again if the stored "Yes" were ignored.
    h.engine().LoadScene("Hub");
    h.RunFor(0.2);
    EXPECT_FALSE(Shown("RateUS_panel")) << "answered once, never again";
}

TEST_F(HubTest, RateUsLaterComesBackOnTheNextStart) {
    // Setting the counter to 5 makes the next load the sixth start without playing through the
    // ones before it.
    PreferenceStore::SetInt(PrefKeys::HowMuchTimePlayGame_Couter, 5);
    h.engine().LoadScene("Hub");
    h.RunFor(0.2);
    ASSERT_TRUE(h.TapUi("RateLaterButton"));
    EXPECT_FALSE(Shown("RateUS_panel"));
    EXPECT_TRUE(AppServices::OpenedUrls().empty());
    // Putting the prompt off stores no answer, so it is back on the following start.
    h.engine().LoadScene("Hub");
    h.RunFor(0.2);
    EXPECT_TRUE(Shown("RateUS_panel"));
}

}  // namespace
}  // namespace ah::test
