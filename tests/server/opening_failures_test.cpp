// An answer that cannot be opened ends a call that is not resent at that step: whatever came
// before stays, and nothing after it happens (no balance, no clock, no panel, no resend). The
// calls that resend treat it as a failed request: logged, and sent again after the back-off.
#include <functional>

#include "core/PrefKeys.h"
#include "tests/server/server_fixture.h"

namespace {

using ah::PreferenceStore;

// Feeds BackEndSide answers that break at successive steps of opening, from the outer JSON to the
// members of the decrypted record, and checks how the calls react. Every bad answer is paired with
// every call of a table. Calls that do not resend must end with a logged error and leave store,
// clock and panels untouched, apart from what they did before opening; calls that resend must log,
// wait and succeed on a second answer. All rounds of a test share one scene, so each round first
// resets what it is going to check.
struct BadAnswer {
    const char* what;
    ah::HttpResponse response;
};

std::vector<BadAnswer> BadAnswers() {
    // A valid record, so that under the wrong key the key alone is at fault; its 500 coins would
    // show in the store if it were opened and applied.
    const std::string record =
        Data{"", "", 500, "", "", 0, "", false, "1/5/2025 10:00:00 AM", "1/5/2025 11:00:00 AM"}
            .ToJson();
    // Ordered by the step that fails. Twenty Base64 characters decode to 15 bytes, one short of a
    // 16-byte AES block. The last record spoils junkdata, success and block together, so it is
    // wrong whichever of these members a call reads.
    return {
        {"not an envelope", {true, 200, "<html>Bad Gateway</html>", ""}},
        {"final missing", {true, 200, R"({"data":"x"})", ""}},
        {"final not Base64", {true, 200, R"({"final":"%%%not base64%%%"})", ""}},
        {"not whole blocks", {true, 200, R"({"final":"AAAAAAAAAAAAAAAAAAAA"})", ""}},
        {"wrong key", {true, 200, ah::crypto::SealEnvelope(record, "FEDCBA9876543210"), ""}},
        {"plaintext not JSON",
         {true, 200, ah::crypto::SealEnvelope("junkdata=500", "0123456789ABCDEF"), ""}},
        {"member of the wrong type",
         {true, 200,
          ah::crypto::SealEnvelope(R"({"junkdata":"500","success":"yes","block":1})",
                                   "0123456789ABCDEF"),
          ""}},
    };
}

class OpeningFailureTest : public ServerTest {
protected:
    void SetUp() override { LoadServerScene(); }

    struct Call {
        const char* name;
        const char* path;
        std::function<void(BackEndSide&)> start;
        /// The loading panel's state once the call has failed to open its answer.
        bool loadingAfter;
    };

    // Puts panels, store, log and clock into a known state, makes the call with one bad answer
    // waiting, and checks that the state is as before. The loading panel is the exception: it is
    // compared with loadingAfter, since a call may hide it before opening the answer.
    void ExpectNothingAfterTheFailure(const Call& call, const BadAnswer& bad) {
        SCOPED_TRACE(std::string(call.name) + " / " + bad.what);
        PreferenceStore::DeleteAll();
        ah::Log::ClearCapture();
        for (auto* p :
             {&ui->Lodding_Panel, &ui->Over_Panel, &ui->GetRewarded_Panel, &ui->Block_panel,
              &ui->PaytmDetaile_Panel, &ui->FailedTransuction_Panel, &ui->SuccefullyComplete_Panel})
            (*p)->SetActive(false);
        ui->Lodding_Panel->SetActive(true);  // as a caller would have left it
        // MinValue marks the clock as unset, so any time taken from an answer would show.
        Timer::CurrantTime = Timer::TargetTime = ah::DateTime::MinValue();
        Timer::Inst->CancelScheduled("CountDoun");

        // The count runs on through all rounds, so only the difference belongs to this call.
        const size_t before = RequestCount();
        http->Respond(call.path, bad.response);
        call.start(Client());
        RunFor(0.25);

        EXPECT_EQ(RequestCount(), before + 1) << "no resend";
        EXPECT_TRUE(
            ah::Log::Contains(ah::LogLevel::Error, "A routine of BackEndSide ended with an error"));
        EXPECT_FALSE(ah::Log::Contains("<color=Green>final = ")) << "no answer logs";
        EXPECT_FALSE(PreferenceStore::HasKey(PrefKeys::Coins_Counter));
        EXPECT_EQ(Timer::CurrantTime, ah::DateTime::MinValue());
        EXPECT_EQ(Timer::TargetTime, ah::DateTime::MinValue());
        EXPECT_FALSE(Timer::Inst->IsScheduled("CountDoun"));
        EXPECT_FALSE(PreferenceStore::HasKey(PrefKeys::ShowAdsForSpinner_Date));
        EXPECT_FALSE(PreferenceStore::HasKey(PrefKeys::PlayDate));
        EXPECT_EQ(Shown(ui->Lodding_Panel), call.loadingAfter);
        for (auto* p :
             {&ui->Over_Panel, &ui->GetRewarded_Panel, &ui->Block_panel, &ui->PaytmDetaile_Panel,
              &ui->FailedTransuction_Panel, &ui->SuccefullyComplete_Panel})
            EXPECT_FALSE(Shown(*p));
    }
};

TEST_F(OpeningFailureTest, EachCallEndsAtTheOpeningStep) {
    const Call calls[] = {
        // Sign-in hides the loading panel before it opens the answer.
        {"Login", "login/", [](BackEndSide& b) { b.Login(); }, false},
        {"Buy_Pack", "redeem/", [](BackEndSide& b) { b.Buy_Pack("", "9876543210", 50); }, true},
        {"TargetTimeDecrese", "time/", [](BackEndSide& b) { b.TargetTimeDecrese(); }, true},
    };
    for (const BadAnswer& bad : BadAnswers())
        for (const Call& call : calls) ExpectNothingAfterTheFailure(call, bad);
}

TEST_F(OpeningFailureTest, ResentCallsRetryABadAnswerAndNeverStrandThePlayer) {
    struct Resent {
        const char* name;
        const char* path;
        std::function<void(BackEndSide&)> start;
        std::string good;  // the answer that finally opens
        // The panel that shows the call got through. A pointer to member keeps the table free of
        // the scene's objects; it is resolved against ui in each round.
        ah::Ref<ah::SceneObject> UiManager::*after;
    };
    const Resent calls[] = {
        {"Set_Coins", "playGame/", [](BackEndSide& b) { b.Set_Coins("DD_AvoidBox", 3); },
         UploadRespond{true, 13, "", ""}.ToJson(), &UiManager::Over_Panel},
        {"Set_Coins_AndReward", "playGame/",
         [](BackEndSide& b) { b.Set_Coins_AndReward("RPL_Spinner", 20, 0, false); },
         UploadRespond{true, 30, "1/5/2025 10:00:00 AM", "1/6/2025 10:00:00 AM"}.ToJson(),
         &UiManager::GetRewarded_Panel},
        {"CheckMake", "getBlock/", [](BackEndSide& b) { b.CheckMake(); }, R"({"block":false})",
         &UiManager::PaytmDetaile_Panel},
    };
    for (const BadAnswer& bad : BadAnswers()) {
        for (const Resent& call : calls) {
            SCOPED_TRACE(std::string(call.name) + " / " + bad.what);
            PreferenceStore::DeleteAll();
            ah::Log::ClearCapture();
            (ui->*call.after)->SetActive(false);
            const size_t before = RequestCount();
            // Answers for one path are used in the order queued: the first request gets the bad
            // one, the resend the good one.
            http->Respond(call.path, bad.response);
            http->Respond(call.path, {true, 200, ah::crypto::SealEnvelope(call.good, kKey), ""});
            call.start(Client());
            // The first back-off is one second with up to a fifth of jitter, so 0.8 to 1.2
            // seconds. At 0.25 no resend can be due; after the further 1.25, at 1.5 in all, it has
            // gone out and been answered.
            RunFor(0.25);
            EXPECT_EQ(RequestCount(), before + 1) << "not at once";
            EXPECT_TRUE(ah::Log::Contains(ah::LogLevel::Error, "answer cannot be read"));
            EXPECT_TRUE(Shown(ui->Lodding_Panel));
            RunFor(1.25);
            EXPECT_EQ(RequestCount(), before + 2);
            EXPECT_FALSE(Shown(ui->Lodding_Panel));
            EXPECT_TRUE(Shown(ui->*call.after));
            // The default covers CheckMake, which is no coin upload: after DeleteAll the key may
            // not exist at all.
            EXPECT_EQ(PreferenceStore::GetString(PrefKeys::UploadOutbox, "[]"), "[]");
        }
    }
}

TEST_F(OpeningFailureTest, WithoutAProtocolKeyNothingIsSent) {
    // The client already exists here, so this also shows that the key is looked up when a request
    // is sealed, not when the client is made.
    BackEndSide::ProtocolKey.clear();
    Client().Set_Coins("DD_AvoidBox", 3);
    RunFor(0.1);
    EXPECT_EQ(RequestCount(), 0u);
    EXPECT_TRUE(ah::Log::Contains(ah::LogLevel::Error, "The protocol key is not set up"));
}

}  // namespace
