// The daily allowance of wait-shortening videos: the remaining count, its panel and the refill
// rule on server time.
#include "core/PrefKeys.h"
#include "platform/ui/button.h"
#include "rewards/ShowAdsToDecreseTimemanagment.h"
#include "tests/server/server_fixture.h"

namespace {

using ah::PreferenceStore;
using Allowance = ShowAdsToDecreseTimemanagment;

// Checks the count of wait-shortening videos from two sides: what the panel shows for a stored
// count, and when a new day refills it. SetUp builds the panel by hand on the server fixture, and
// Reopen makes it read the stored values again. The refill tests need no panel: they set
// Timer::CurrantTime and the stored date, call dayCheck, and compare its answer, its log lines and
// the date it leaves behind.
class SpinnerAllowanceTest : public ServerTest {
protected:
    Allowance* panel = nullptr;

    void SetUp() override {
        Load([this] {
            ah::SceneObject* obj = ah::CreateObject("Ads_Panel");
            // Inactive until its labels and button are attached, so the component is not switched
            // on while those pointers are still null.
            obj->SetActive(false);
            panel = obj->AddComponent<Allowance>();
            panel->ShowCounter = Label(obj, "ShowCounter");
            panel->Message = Label(obj, "Message");
            panel->Ads_btn = ah::CreateObject("Ads_btn", obj)->AddComponent<ah::Button>();
        });
        engine.Frame(kFrame);
    }
    // The panel refreshes when it becomes active, so a changed count shows only after this.
    // Switching off first matters for a panel that is already open.
    void Reopen() {
        panel->Object().SetActive(false);
        panel->Object().SetActive(true);
    }
    bool MessageShown() const { return panel->Message->Object().ActiveSelf(); }
};

TEST_F(SpinnerAllowanceTest, ThePanelShowsWhatIsLeftAndClosesOnceItIsSpent) {
    PreferenceStore::SetString(PrefKeys::GetSpinnerCounter, "3");
    Allowance::SetSpinnerSkipTime(3);
    EXPECT_EQ(PreferenceStore::GetString(PrefKeys::UserAdsSpinner), "3");
    Reopen();
    EXPECT_EQ(panel->ShowCounter->GetText(), "3");
    EXPECT_FALSE(MessageShown());
    EXPECT_TRUE(panel->Ads_btn->IsInteractable());

    // Reads the stored count back each time, 3 to 2 to 1 to 0, as one video after another would.
    for (int i = 0; i < 3; ++i) Allowance::SetSpinnerSkipTime(Allowance::SpinnerSkipTime() - 1);
    Reopen();
    EXPECT_EQ(panel->ShowCounter->GetText(), "0");
    EXPECT_TRUE(MessageShown());
    // The 3 in the text is the daily limit from GetSpinnerCounter, not the count left, which is 0
    // by now.
    EXPECT_EQ(panel->Message->GetText(), "You can watch ads only 3 time in one day");
    EXPECT_FALSE(panel->Ads_btn->IsInteractable());
}

TEST_F(SpinnerAllowanceTest, AnEmptyOrUnreadableCountReadsAsSpent) {
    PreferenceStore::SetString(PrefKeys::GetSpinnerCounter, "5");
    // The whole text must be a number: "2x" gives 0, not 2, so a damaged value never grants
    // videos.
    for (const char* stored : {"", "abc", "2x", " "}) {
        PreferenceStore::SetString(PrefKeys::UserAdsSpinner, stored);
        EXPECT_EQ(Allowance::SpinnerSkipTime(), 0) << '"' << stored << '"';
        Reopen();
        EXPECT_EQ(panel->ShowCounter->GetText(), "0");
        EXPECT_TRUE(MessageShown());
        EXPECT_FALSE(panel->Ads_btn->IsInteractable());
    }
    PreferenceStore::SetString(PrefKeys::UserAdsSpinner, "-1");
    Reopen();
    EXPECT_FALSE(panel->Ads_btn->IsInteractable()) << "below zero is spent too";
}

TEST_F(SpinnerAllowanceTest, TheFirstCheckRefillsAndStoresTheServerTime) {
    // No date has been stored yet, which counts as a refill that is due.
    Timer::CurrantTime = Date("6/1/2025 8:00:00 AM");
    EXPECT_TRUE(Allowance::dayCheck());
    EXPECT_EQ(CountLog("New Reward!"), 1);
    EXPECT_EQ(PreferenceStore::GetString(PrefKeys::ShowAdsForSpinner_Date), "6/1/2025 8:00:00 AM");
}

TEST_F(SpinnerAllowanceTest, ARefillNeedsTwelveHoursOfServerTime) {
    struct Case {
        const char* current;
        bool refill;
        const char* hoursLine;
    };
    // The total time decides, not the hours part of the log line: two days and one hour logs
    // "Hours = 1" and still refills. Twelve hours exactly is enough, 11 h 59 min is not, and a
    // clock that went back gives a negative span and no refill.
    const Case cases[] = {
        {"6/1/2025 7:59:00 PM", false, "Hours = 11           Day = 0"},  // 11 h 59 min
        {"6/1/2025 8:00:00 PM", true, "Hours = 12           Day = 0"},
        {"6/3/2025 9:00:00 AM", true, "Hours = 1           Day = 2"},    // 2 days 1 hour
        {"6/1/2025 7:00:00 AM", false, "Hours = -1           Day = 0"},  // the server went back
    };
    for (const Case& c : cases) {
        // Restored for each case, because a refill replaces it with the current time.
        PreferenceStore::SetString(PrefKeys::ShowAdsForSpinner_Date, "6/1/2025 8:00:00 AM");
        ah::Log::ClearCapture();
        Timer::CurrantTime = Date(c.current);
        EXPECT_EQ(Allowance::dayCheck(), c.refill) << c.current;
        EXPECT_EQ(CountLog("LastDay: 6/1/2025 8:00:00 AM"), 1);
        EXPECT_EQ(CountLog(std::string("CurrDay: ") + c.current), 1);
        EXPECT_EQ(CountLog(c.hoursLine), 1) << c.current;
        // The date moves only on a refill. If a refused check stored it too, frequent checks would
        // push the next refill away for good.
        EXPECT_EQ(PreferenceStore::GetString(PrefKeys::ShowAdsForSpinner_Date),
                  c.refill ? c.current : "6/1/2025 8:00:00 AM");
    }
}

TEST_F(SpinnerAllowanceTest, AnUnreadableStoredDateIsRepairedByARefill) {
    PreferenceStore::SetString(PrefKeys::ShowAdsForSpinner_Date, "yesterday");
    Timer::CurrantTime = Date("6/1/2025 8:00:00 AM");
    // A refill overwrites the bad text with a valid date, so the next check can measure from it
    // again.
    EXPECT_TRUE(Allowance::dayCheck());
    EXPECT_TRUE(ah::Log::Contains(ah::LogLevel::Warning, "not a date"));
    EXPECT_EQ(PreferenceStore::GetString(PrefKeys::ShowAdsForSpinner_Date), "6/1/2025 8:00:00 AM");
}

}  // namespace
