// The game-server client: the device id, the six calls, what each answer changes, and the
// resend rules.
#include <algorithm>
#include <cctype>
#include <mutex>

#include "core/PrefKeys.h"
#include "platform/ui/button.h"
#include "tests/server/server_fixture.h"

namespace {

using ah::Log;
using ah::LogLevel;
using ah::PreferenceStore;

// Default server time and default countdown target, five seconds apart. The strings are parsed as
// dates in some checks and compared as raw text in others, so their format has to stay as it is.
constexpr const char* kNow = "1/5/2025 10:00:00 AM";
constexpr const char* kSoon = "1/5/2025 10:00:05 AM";

// Returns plain JSON, so callers wrap it in Sealed before queueing it. The balance travels in
// junkdata, and both dates can be replaced to test odd or later times.
std::string LoginAnswer(int coins, const std::string& time = kNow,
                        const std::string& endtime = kSoon) {
    Data d;
    d.junkdata = coins;
    d.time = time;
    d.endtime = endtime;
    return d.ToJson();
}

// Also plain JSON. The dates default to empty strings because just the wheel prize test needs an
// upload answer that carries them.
std::string Upload(bool success, int coins, const std::string& time = "",
                   const std::string& endtime = "") {
    return UploadRespond{success, coins, time, endtime}.ToJson();
}

// Hands every request to the test, which completes them in any order it likes.
class ManualTransport : public ah::HttpTransport {
public:
    // Keeps the completion callback and ignores the request itself, so a call stays outstanding
    // until the test passes its index to Complete. Indexes follow the order of the calls.
    void Start(const ah::HttpRequestPtr&, double,
               std::function<void(ah::HttpResponse)> complete) override {
        std::lock_guard lock(m_mutex);
        m_pending.push_back(std::move(complete));
    }
    void Complete(size_t i, ah::HttpResponse response) {
        // The callback is copied out under the lock and run after the lock is released. If it
        // started another request while the lock was held, Start would lock the same non-recursive
        // mutex and hang. Copying, not erasing, keeps the later indexes valid, and at() throws on
        // an index that does not exist.
        std::function<void(ah::HttpResponse)> fn;
        {
            std::lock_guard lock(m_mutex);
            fn = m_pending.at(i);
        }
        fn(std::move(response));
    }
    size_t Count() {
        std::lock_guard lock(m_mutex);
        return m_pending.size();
    }

private:
    std::mutex m_mutex;
    std::vector<std::function<void(ah::HttpResponse)>> m_pending;
};

class BackEndSideTest : public ServerTest {
protected:
    void SetUp() override {
        LoadServerScene();
        // Clearing after the scene has loaded drops the start-up lines, so log checks see what the
        // test itself caused.
        Log::ClearCapture();
    }
    // Matches the level and the whole text of a line. Checks that know just a part of the line use
    // Log::Contains instead.
    static bool Logged(LogLevel level, const std::string& text) {
        const auto lines = Log::Captured();
        return std::any_of(lines.begin(), lines.end(), [&](const ah::LogLine& l) {
            return l.level == level && l.text == text;
        });
    }
    static int Balance() {
        return PreferenceStore::GetInt(PrefKeys::Coins_Counter, PrefKeys::Coins_CounterDefault);
    }
    /// Runs frames until `n` requests have gone out; returns the virtual seconds that took.
    double UntilRequests(size_t n, double maxSeconds = 200) {
        // The result grows in steps of kFrame, so callers widen their time limits by one frame.
        // Reaching maxSeconds ends the loop without failing the test, which is why callers check
        // RequestCount or the request itself afterwards.
        double t = 0;
        while (RequestCount() < n && t < maxSeconds) {
            engine.Frame(kFrame);
            t += kFrame;
        }
        return t;
    }
};

TEST_F(BackEndSideTest, DeviceIdIsTheMacWithoutColonsAndASecondCopyRemovesItself) {
    BackEndSide* first = BackEndSide::inst.Get();
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->MakeAdd, "A1B2C3D4E5F6");
    EXPECT_TRUE(first->Object().IsPersistent());
    EXPECT_FALSE(Shown(ui->Somethingwentwrong_Panel));

    // The address changes before the second copy is made, so its log lines and the warning panel
    // can be told apart from those of the first client.
    ah::MacAddress::SetOverride("02:00:00:00:00:00");
    ah::SceneObject* second = ah::CreateObject("BackEndSide2");
    second->AddComponent<BackEndSide>();
    EXPECT_EQ(CountLog("Old Mac= 02:00:00:00:00:00"), 1) << "the copy still reads the id";
    EXPECT_EQ(CountLog("New Mac= 020000000000"), 1);
    EXPECT_TRUE(Shown(ui->Somethingwentwrong_Panel));
    // The copy is gone after one more frame, while inst still points to the first client.
    engine.Frame(kFrame);
    EXPECT_EQ(BackEndSide::inst.Get(), first);
    EXPECT_EQ(engine.FindIncludingInactive("BackEndSide2"), nullptr);

    // The client outlives scene loads.
    Load([] { ah::CreateObject("Other"); }, "Other", 2);
    engine.Frame(kFrame);
    EXPECT_EQ(BackEndSide::inst.Get(), first);
}

TEST_F(BackEndSideTest, APlaceholderAddressWarnsButCallsStillGoOut) {
    // The client persists across scene loads, so it has to be destroyed here, or the one made
    // below would be a second copy and remove itself.
    ah::Destroy(&Client().Object());  // a fresh process: no client yet
    engine.Frame(kFrame);
    ah::MacAddress::SetOverride("02:00:00:00:00:00");
    // The load brings a new canvas, so ui must be pointed at it before the panel check below reads
    // through it.
    Load([this] {
        ui = BuildServerCanvas();
        ah::CreateObject("BackEndSide")->AddComponent<BackEndSide>();
    });
    engine.Frame(kFrame);
    EXPECT_EQ(Client().MakeAdd, "020000000000");
    EXPECT_TRUE(Shown(ui->Somethingwentwrong_Panel));
    Client().Login();
    EXPECT_EQ(Sent(0)["mac"], "020000000000");
}

TEST_F(BackEndSideTest, LoginSetsBalanceAndClockAndRefillsTheAllowance) {
    FacebookSdkManager::Username = "Player";
    // This stored allowance is what the refill copies into UserAdsSpinner, checked further down as
    // "3".
    PreferenceStore::SetString(PrefKeys::GetSpinnerCounter, "3");
    const std::string answer = LoginAnswer(120);
    // Answers are queued before the call that consumes them. The request goes out during Login,
    // but its answer takes effect on the next frame, so the request can be checked in between.
    http->Respond("login/", Sealed(answer));

    Client().Login();
    EXPECT_FALSE(Shown(ui->Lodding_Panel)) << "sign-in shows no loading panel";
    const auto requests = http->Requests();
    // Stops the test here if nothing was sent, since requests[0] is read next.
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0].method, "POST");
    EXPECT_EQ(requests[0].url, std::string(kApi) + "login/");
    EXPECT_EQ(requests[0].headers, (ah::HttpHeaders{{"Content-Type", "application/json"}}));
    // The sealed body is compared as one string, so field order and empty fields matter here. The
    // comparison also relies on SealEnvelope giving the same output for the same text and key.
    const std::string plain =
        R"({"mac":"A1B2C3D4E5F6","game":"","junkdata":0,"name":"Player","number":"","package":0,)"
        R"("ver":"","flag":false,"time":"","endtime":""})";
    const std::string envelope = ah::crypto::SealEnvelope(plain, kKey);
    EXPECT_EQ(requests[0].body, envelope);
    EXPECT_TRUE(Logged(LogLevel::Normal, "login = " + plain));
    EXPECT_TRUE(Logged(LogLevel::Normal, "login = " + envelope));

    // Sign-in does not open this panel, so it is opened by hand to show that the answer closes it.
    ui->Lodding_Panel->SetActive(true);
    engine.Frame(kFrame);
    EXPECT_FALSE(Shown(ui->Lodding_Panel));
    EXPECT_EQ(Balance(), 120);
    EXPECT_EQ(ui->Total_Coins_txt->GetText(), "120");
    EXPECT_EQ(Timer::TargetTime, Date(kSoon));
    const std::string body = Sealed(answer).body;
    const std::string final = nlohmann::json::parse(body)["final"];
    EXPECT_TRUE(Logged(LogLevel::Normal, "<color=Green>Login = " + body + "</color>"));
    EXPECT_TRUE(Logged(LogLevel::Normal, "<color=Green>final = " + final + "</color>"));
    EXPECT_TRUE(Logged(LogLevel::Normal, "<color=Green>decrypted = " + answer + "</color>"));
    EXPECT_TRUE(Logged(LogLevel::Normal, "C = 1/5/2025 10:00:00 AM"));
    EXPECT_TRUE(Logged(LogLevel::Normal, "T = 1/5/2025 10:00:05 AM"));
    EXPECT_TRUE(Logged(LogLevel::Normal, "New Reward!"));
    EXPECT_EQ(PreferenceStore::GetString(PrefKeys::UserAdsSpinner), "3");
    EXPECT_EQ(PreferenceStore::GetString(PrefKeys::ShowAdsForSpinner_Date), kNow);

    // The answer set the clock to 10:00:00, and the countdown it started moves it to 10:00:01 on
    // this next frame.
    engine.Frame(kFrame);
    EXPECT_EQ(Timer::CurrantTime, Date("1/5/2025 10:00:01 AM")) << "the clock was started";

    // A sign-in an hour later does not refill what was spent.
    PreferenceStore::SetString(PrefKeys::UserAdsSpinner, "1");
    // The server time is now 11:00:00 on the same day as the stored refill date. The balance still
    // moves to 125, while the allowance stays at the spent value of 1.
    http->Respond("login/", Sealed(LoginAnswer(125, "1/5/2025 11:00:00 AM", kSoon)));
    Client().Login();
    engine.Frame(kFrame);
    EXPECT_EQ(Balance(), 125);
    EXPECT_EQ(PreferenceStore::GetString(PrefKeys::UserAdsSpinner), "1");

    // Goes through the whole captured log, covering both sign-ins, so a key printed at any level
    // fails the test.
    for (const auto& line : Log::Captured())
        EXPECT_EQ(line.text.find(kKey), std::string::npos) << "the key was logged: " << line.text;
}

TEST_F(BackEndSideTest, LoginWithoutANameSendsAnEmptyOneAndAnErrorStops) {
    http->Respond("login/", NetError("Cannot connect to destination host"));
    Client().Login();
    EXPECT_EQ(Sent(0)["name"], "");
    RunFor(0.5);
    EXPECT_TRUE(Logged(LogLevel::Error, "Cannot connect to destination host"));
    EXPECT_EQ(RequestCount(), 1u) << "no retry";
    EXPECT_EQ(Balance(), 10);
    // MinValue is the unset state of the clock: a failed sign-in leaves both balance and time
    // untouched.
    EXPECT_EQ(Timer::CurrantTime, ah::DateTime::MinValue());
}

TEST_F(BackEndSideTest, LoginKeepsTheBalanceWhenItsDatesDoNotParse) {
    // The first date is in a form the client cannot parse, while kSoon is valid. The balance is
    // stored before the dates are read, and the parse error ends the routine before either date,
    // the countdown or the refill date is set.
    http->Respond("login/", Sealed(LoginAnswer(80, "2025-01-05 10:00", kSoon)));
    Client().Login();
    RunFor(0.5);
    EXPECT_EQ(Balance(), 80);
    EXPECT_EQ(Timer::CurrantTime, ah::DateTime::MinValue());
    EXPECT_EQ(Timer::TargetTime, ah::DateTime::MinValue()) << "neither date is stored";
    EXPECT_FALSE(Timer::Inst->IsScheduled("CountDoun"));
    EXPECT_FALSE(PreferenceStore::HasKey(PrefKeys::ShowAdsForSpinner_Date));
    EXPECT_TRUE(Log::Contains(LogLevel::Error, "A routine of BackEndSide ended with an error"));
}

TEST_F(BackEndSideTest, RunUploadShowsTheRunOverPanelOnSuccess) {
    ah::AppServices::SetVersion("1.4");
    // With 5 claimed and 8 created the upload carries flag true. The next test lowers the 8 to 3
    // before a resend and gets false.
    Actionmanagment::gm_c = 5;
    TempData::HowMuchCreated_Data_c = 8;
    const std::string answer = Upload(true, 215);
    http->Respond("playGame/", Sealed(answer));
    Client().Set_Coins("DD_AvoidBox", 5);
    EXPECT_TRUE(Shown(ui->Lodding_Panel));
    EXPECT_EQ(http->Requests()[0].url, std::string(kApi) + "playGame/");
    // The id differs from run to run, so the test checks its form, 32 hex digits, and then splices
    // the value it read into the expected JSON.
    const std::string run = Sent(0)["run"];
    EXPECT_TRUE(std::all_of(run.begin(), run.end(), [](char c) { return std::isxdigit(c); }) &&
                run.size() == 32)
        << run;
    // Both sides are parsed JSON, so unlike the sign-in check this one does not depend on field
    // order.
    EXPECT_EQ(Sent(0),
              nlohmann::json::parse(
                  R"({"mac":"A1B2C3D4E5F6","game":"DD_AvoidBox","junkdata":5,"name":"",)"
                  R"("number":"","package":0,"ver":"1.4","flag":true,"time":"","endtime":"",)"
                  R"("run":")" +
                  run + R"("})"));
    // No frame has run since the call, so the answer has not been handled and the entry must come
    // from the sending side.
    EXPECT_NE(PreferenceStore::GetString(PrefKeys::UploadOutbox).find(run), std::string::npos)
        << "queued before it is sent";
    EXPECT_TRUE(Log::Contains("SetCoins = {\"final\":"));

    engine.Frame(kFrame);
    const std::string body = Sealed(answer).body;
    EXPECT_EQ(Balance(), 215);
    EXPECT_FALSE(Shown(ui->Lodding_Panel));
    EXPECT_TRUE(Shown(ui->Over_Panel));
    EXPECT_TRUE(Logged(LogLevel::Normal, "<color=green>Setdata  = " + body + "</color>"));
    EXPECT_TRUE(Logged(LogLevel::Normal, "Form upload complete!"));
    EXPECT_TRUE(Logged(LogLevel::Normal, body));
    EXPECT_TRUE(Logged(LogLevel::Normal, "<color=Green>Set Coins  = " + body + "</color>"));
    EXPECT_EQ(RequestCount(), 1u);
    // Success takes the run out of the outbox and leaves an empty JSON array, so nothing is left
    // to resend.
    EXPECT_EQ(PreferenceStore::GetString(PrefKeys::UploadOutbox), "[]");

    // The next run is another run: a new id.
    http->Respond("playGame/", Sealed(Upload(true, 220)));
    Client().Set_Coins("DD_AvoidBox", 5);
    EXPECT_NE(Sent(1)["run"], run);
}

TEST_F(BackEndSideTest, ARefusedRunUploadStoresTheBalanceAndResendsWithAFreshFlag) {
    Actionmanagment::gm_c = 5;
    TempData::HowMuchCreated_Data_c = 8;
    // The three answers are used in order: a refusal with balance 40, a network error, then
    // success with 45. Each of the first two must lead to one more request.
    http->Respond("playGame/", Sealed(Upload(false, 40)));
    http->Respond("playGame/", NetError("HTTP/1.1 503 Service Unavailable"));
    http->Respond("playGame/", Sealed(Upload(true, 45)));
    Client().Set_Coins("DD_DipDop", 5);
    EXPECT_TRUE(Sent(0)["flag"]);

    TempData::HowMuchCreated_Data_c = 3;  // the run now claims more than was created
    engine.Frame(kFrame);
    EXPECT_EQ(Balance(), 40) << "a refusal still stores the server's balance";
    EXPECT_TRUE(Shown(ui->Lodding_Panel));
    EXPECT_FALSE(Shown(ui->Over_Panel));
    EXPECT_EQ(RequestCount(), 1u) << "not sent again at once";
    // Counting starts after the refusal was handled. The accepted range of 0.8 to 1.2 seconds is
    // one second give or take 20 percent, plus a frame at each end.
    const double first = UntilRequests(2);
    EXPECT_GE(first, 0.8 - kFrame);
    EXPECT_LE(first, 1.2 + kFrame);
    EXPECT_EQ(Sent(1)["game"], "DD_DipDop");
    EXPECT_EQ(Sent(1)["junkdata"], 5);
    EXPECT_EQ(Sent(1)["run"], Sent(0)["run"]) << "the same run however often it is sent";
    // The flag is worked out again for the resend, 5 against 3, while game, amount and run id stay
    // those of the first request.
    EXPECT_FALSE(Sent(1)["flag"]);

    engine.Frame(kFrame);  // the network error: sent again, later still
    EXPECT_TRUE(Logged(LogLevel::Error, "HTTP/1.1 503 Service Unavailable"));
    // A network error has no body, so the log line ends in an empty string.
    EXPECT_TRUE(Logged(LogLevel::Normal, "<color=green>Setdata  = </color>"));
    const double second = UntilRequests(3);
    // The second wait is double the first: two seconds give or take 20 percent, so 1.6 to 2.4.
    EXPECT_GE(second, 1.6 - kFrame);
    EXPECT_LE(second, 2.4 + kFrame);
    EXPECT_EQ(Balance(), 40);

    engine.Frame(kFrame);
    EXPECT_EQ(Balance(), 45);
    EXPECT_TRUE(Shown(ui->Over_Panel));
    EXPECT_FALSE(Shown(ui->Lodding_Panel));
    // Doubling once more would give a wait of at most 4.8 seconds, so five seconds is long enough
    // to show that no fourth request follows.
    RunFor(5);
    EXPECT_EQ(RequestCount(), 3u);
}

TEST_F(BackEndSideTest, WithTwoUploadsOutstandingTheLastAnswerWins) {
    auto manual = std::make_shared<ManualTransport>();
    // Replaces the fixture's transport, so requests are counted through manual here and not
    // through http.
    ah::HttpClient::SetTransport(manual);
    Client().Set_Coins("DD_AvoidBox", 3);
    Client().Set_Coins("DD_TwoCars", 4);
    ASSERT_EQ(manual->Count(), 2u);
    // The second upload is answered first, and its balance is stored without waiting for the first
    // one.
    manual->Complete(1, Sealed(Upload(true, 70)));
    engine.Frame(kFrame);
    EXPECT_EQ(Balance(), 70);
    manual->Complete(0, Sealed(Upload(true, 60)));
    engine.Frame(kFrame);
    EXPECT_EQ(Balance(), 60) << "the answer that arrived last";
}

TEST_F(BackEndSideTest, UploadWithRewardShowsTheRewardPanelOnlyOnSuccess) {
    std::string title;
    int prize = 0;
    bool reload = false;
    // Stands in for the code that fills the panel and records its arguments. It captures locals by
    // reference, so it must not be called once this test has returned.
    UiManager::FillRewardPanel = [&](ah::SceneObject&, const std::string& t, int p, bool r) {
        title = t;
        prize = p;
        reload = r;
    };
    // A starting balance of 100 differs from both the refused 999 and the accepted 160, so the
    // checks show which answer was stored.
    PreferenceStore::SetInt(PrefKeys::Coins_Counter, 100);
    http->Respond("playGame/", Sealed(Upload(false, 999)));
    http->Respond("playGame/", NetError("Request timed out"));
    http->Respond("playGame/", Sealed(Upload(true, 160)));
    Client().Set_Coins_AndReward("DD_DD_AvoidBox", 30, 30, true);
    // The two amounts are added before sending: 30 + 30 gives 60.
    EXPECT_EQ(Sent(0)["junkdata"], 60);
    EXPECT_EQ(Sent(0)["game"], "DD_DD_AvoidBox");

    engine.Frame(kFrame);
    // Here a refusal differs from the one in Set_Coins, which stores the balance that came with
    // it.
    EXPECT_EQ(Balance(), 100) << "a refusal leaves the balance alone";
    UntilRequests(2);
    EXPECT_EQ(RequestCount(), 2u);
    EXPECT_TRUE(Logged(LogLevel::Error, "SetData & Reward = " + Sealed(Upload(false, 999)).body));
    engine.Frame(kFrame);
    EXPECT_TRUE(Logged(LogLevel::Normal, "Request timed out")) << "logged at the normal level";
    UntilRequests(3);
    EXPECT_EQ(RequestCount(), 3u);
    EXPECT_EQ(Sent(2)["junkdata"], 60);
    EXPECT_EQ(Sent(2)["run"], Sent(0)["run"]);

    engine.Frame(kFrame);
    EXPECT_EQ(Balance(), 160);
    EXPECT_FALSE(Shown(ui->Lodding_Panel));
    EXPECT_TRUE(Shown(ui->GetRewarded_Panel));
    EXPECT_EQ(title, "Get Reward");
    // The panel shows the prize that was sent, 60, and not the new balance of 160.
    EXPECT_EQ(prize, 60);
    EXPECT_TRUE(reload);
}

TEST_F(BackEndSideTest, ARefusedWheelPrizeStillSetsTheClockBeforeItIsResent) {
    // The refusal carries both a balance and dates, to show that they are handled apart: the dates
    // are applied, but the balance stays at 10 and does not become 5.
    http->Respond("playGame/", Sealed(Upload(false, 5, kNow, "1/5/2025 2:00:00 PM")));
    http->Respond("playGame/",
                  Sealed(Upload(true, 25, "1/5/2025 10:00:02 AM", "1/6/2025 9:00:00 AM")));
    Client().Set_Coins_AndReward("RPL_Spinner", 20, 0, false);
    engine.Frame(kFrame);
    EXPECT_EQ(Timer::CurrantTime, Date(kNow));
    EXPECT_EQ(Timer::TargetTime, Date("1/5/2025 2:00:00 PM"));
    EXPECT_TRUE(Timer::Inst->IsScheduled("CountDoun"));
    EXPECT_EQ(Balance(), 10);
    UntilRequests(2);
    EXPECT_EQ(RequestCount(), 2u);

    engine.Frame(kFrame);
    EXPECT_EQ(Balance(), 25);
    // The accepted answer replaces the target set by the refusal, moving it from 2 PM that day to
    // 9 AM the next.
    EXPECT_EQ(Timer::TargetTime, Date("1/6/2025 9:00:00 AM"));
    EXPECT_TRUE(Shown(ui->GetRewarded_Panel));
}

TEST_F(BackEndSideTest, DeviceCheckOpensTheBlockOrTheWalletForm) {
    // The answers are served in order, and their number is also the number of requests expected,
    // so an error in the list stands for one resend.
    struct Case {
        std::vector<ah::HttpResponse> answers;
        bool blocked;
    };
    // The last case answers an error and then an empty object: a missing block field counts as not
    // blocked and opens the wallet form.
    const Case cases[] = {
        {{Sealed(R"({"block":true})")}, true},
        {{Sealed(R"({"block":false})")}, false},
        {{NetError("Cannot connect to destination host"), Sealed("{}")}, false},
    };
    for (const Case& c : cases) {
        // The cases share one scene, so both result panels are closed again before each case.
        ui->Block_panel->SetActive(false);
        ui->PaytmDetaile_Panel->SetActive(false);
        // Requests pile up over the cases, so this count is the index of the case's first request.
        const size_t before = RequestCount();
        for (const auto& a : c.answers) http->Respond("getBlock/", a);
        Client().CheckMake();
        EXPECT_TRUE(Shown(ui->Lodding_Panel));
        EXPECT_EQ(http->Requests().back().url, std::string(kApi) + "getBlock/");
        EXPECT_EQ(Sent(before)["mac"], "A1B2C3D4E5F6");
        // Long enough for a first resend wait of up to 1.2 seconds and the answer after it.
        RunFor(1.5);
        EXPECT_EQ(RequestCount() - before, c.answers.size()) << "an error is sent again";
        EXPECT_FALSE(Shown(ui->Lodding_Panel));
        EXPECT_EQ(Shown(ui->Block_panel), c.blocked);
        EXPECT_EQ(Shown(ui->PaytmDetaile_Panel), !c.blocked);
    }
    EXPECT_TRUE(Logged(LogLevel::Error, "Cannot connect to destination host"));
}

TEST_F(BackEndSideTest, RedemptionSendsTheProfileNameAndRecordsTheDate) {
    FacebookSdkManager::Username = "Player";
    ah::AppServices::SetVersion("1.4");
    ui->PaytmDetaile_Panel->SetActive(true);
    http->Respond("redeem/", Sealed(Upload(true, 15)));
    // The name passed in differs from the profile name on purpose: the request must carry
    // "Player", while number and package come from the arguments.
    Client().Buy_Pack("Someone Else", "9876543210", 50);
    EXPECT_EQ(http->Requests()[0].url, std::string(kApi) + "redeem/");
    const auto sent = Sent(0);
    EXPECT_EQ(sent["name"], "Player");
    EXPECT_EQ(sent["number"], "9876543210");
    EXPECT_EQ(sent["package"], 50);
    EXPECT_EQ(sent["ver"], "1.4");
    EXPECT_EQ(sent["game"], "");
    EXPECT_TRUE(Log::Contains("login = {\"final\":"));

    engine.Frame(kFrame);
    EXPECT_EQ(Balance(), 15);
    EXPECT_FALSE(Shown(ui->Lodding_Panel));
    EXPECT_TRUE(Shown(ui->SuccefullyComplete_Panel));
    EXPECT_FALSE(Shown(ui->PaytmDetaile_Panel));
    // The answer holds no date, so PlayDate is compared with the device's current time, with a
    // minute of tolerance. The parse result is asserted first because it is dereferenced
    // afterwards.
    const auto played = ah::DateTime::Parse(PreferenceStore::GetString(PrefKeys::PlayDate));
    ASSERT_TRUE(played.has_value());
    EXPECT_LT(std::abs((ah::DateTime::Now() - *played).TotalSeconds()), 60.0);
}

TEST_F(BackEndSideTest, RefusedOrFailedRedemptionKeepsTheLoadingPanelAndTheBalance) {
    ui->PaytmDetaile_Panel->SetActive(true);
    // The refusal carries a balance of 0, so the unchanged 10 below shows that it is not stored.
    http->Respond("redeem/", Sealed(Upload(false, 0)));
    Client().Buy_Pack("", "9876543210", 50);
    RunFor(0.2);
    EXPECT_TRUE(Shown(ui->FailedTransuction_Panel));
    EXPECT_TRUE(Shown(ui->Lodding_Panel));
    EXPECT_TRUE(Shown(ui->PaytmDetaile_Panel));
    EXPECT_EQ(Balance(), 10);
    EXPECT_FALSE(PreferenceStore::HasKey(PrefKeys::PlayDate));

    // Closed by hand so that the last check shows a network error does not open it, unlike a
    // refusal.
    ui->FailedTransuction_Panel->SetActive(false);
    http->Respond("redeem/", NetError("Request timed out"));
    Client().Buy_Pack("", "9876543210", 50);
    RunFor(0.2);
    EXPECT_TRUE(Logged(LogLevel::Normal, "Request timed out"));
    EXPECT_EQ(RequestCount(), 2u) << "no retry";
    EXPECT_TRUE(Shown(ui->Lodding_Panel));
    EXPECT_FALSE(Shown(ui->FailedTransuction_Panel));
}

TEST_F(BackEndSideTest, WaitShorteningMovesOnlyTheTargetAndReopensTheWheel) {
    // The wheel is built by hand and registered in inst, which is how the answer finds it. Its
    // button starts disabled, so the later check shows that the answer enabled it.
    ah::SceneObject* spinnerObj = ah::CreateObject("Spinner");
    auto* spinner = spinnerObj->AddComponent<ManageDailySpinner>();
    ManageDailySpinner::inst = spinner;
    spinner->Ads_Panel = ah::CreateObject("Ads_Panel", spinnerObj);
    spinner->Spin_btn = ah::CreateObject("Spin_btn", spinnerObj)->AddComponent<ah::Button>();
    spinner->Spin_btn->SetInteractable(false);
    // The clock and target are preset, so the answer must move the target from 2:00 PM to 1:30 PM
    // and leave the clock at 10:00 AM, not at the 2030 time it also carries.
    Timer::CurrantTime = Date(kNow);
    Timer::TargetTime = Date("1/5/2025 2:00:00 PM");

    Data answer;
    answer.time = "1/1/2030 1:00:00 AM";  // not read by this call
    answer.endtime = "1/5/2025 1:30:00 PM";
    http->Respond("time/", Sealed(answer.ToJson()));
    Client().TargetTimeDecrese();
    EXPECT_TRUE(Shown(ui->Lodding_Panel));
    EXPECT_TRUE(Log::Contains("time = {\"final\":"));
    engine.Frame(kFrame);
    EXPECT_EQ(Timer::TargetTime, Date("1/5/2025 1:30:00 PM"));
    EXPECT_EQ(Timer::CurrantTime, Date(kNow));
    EXPECT_TRUE(Timer::Inst->IsScheduled("CountDoun"));
    EXPECT_FALSE(spinner->Ads_Panel->ActiveSelf());
    EXPECT_TRUE(spinner->Spin_btn->IsInteractable());
    EXPECT_TRUE(Logged(LogLevel::Normal, "T = 1/5/2025 1:30:00 PM"));
    EXPECT_FALSE(Shown(ui->Lodding_Panel));

    // Without a wheel, and on an error, nothing breaks; an error leaves the loading panel.
    ah::Destroy(spinnerObj);
    // Runs a frame so that the destroyed wheel is gone before the next call.
    engine.Frame(kFrame);
    http->Respond("time/", NetError("HTTP/1.1 500 Internal Server Error"));
    Client().TargetTimeDecrese();
    RunFor(0.2);
    EXPECT_TRUE(Logged(LogLevel::Error, "HTTP/1.1 500 Internal Server Error"));
    // The earlier success closed this panel, so it is the second call that opened it and the error
    // that left it open.
    EXPECT_TRUE(Shown(ui->Lodding_Panel));
    EXPECT_EQ(RequestCount(), 2u);
}

}  // namespace
