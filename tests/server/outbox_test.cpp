// The upload outbox: a coin upload is kept in the preference store until its answer is stored,
// sent again with the same run id after a crash, and resent with a growing back-off.
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cmath>
#include <filesystem>

#include "core/PrefKeys.h"
#include "gameserver/request_handler.h"
#include "tests/server/server_fixture.h"
#include "tests/support/harness.h"

namespace {

using ah::PreferenceStore;

// Hands every request straight to a game server's request handler, in this process; in `kill`
// mode the process dies inside the request, before or after the server saw it.
class HandlerTransport : public ah::HttpTransport {
public:
    enum class Kill { Never, BeforeTheServer, AfterTheServer };
    HandlerTransport(ah::gameserver::RequestHandler& handler, Kill kill)
        : m_handler(handler), m_kill(kill) {}
    void Start(const ah::HttpRequestPtr& request, double,
               std::function<void(ah::HttpResponse)> complete) override {
        if (m_kill == Kill::BeforeTheServer) ::raise(SIGKILL);
        const std::string path = request->Url().substr(BackEndSide::Api.size());
        const auto result = m_handler.Handle(path, request->RequestBody());
        if (m_kill == Kill::AfterTheServer) ::raise(SIGKILL);  // the answer is lost with us
        complete({true, result.status, result.body, ""});
    }

private:
    ah::gameserver::RequestHandler& m_handler;
    Kill m_kill;
};

class OutboxTest : public ServerTest {
protected:
    void SetUp() override {
        options.dataDir = dir.path() + "/server";
        options.protocolKey = kKey;
        LoadServerScene();
    }
    void TearDown() override { PreferenceStore::Close(); }

    /// A new process of the hub on the same preference file: the client is created afresh.
    void Restart(std::shared_ptr<ah::HttpTransport> transport) {
        ah::Destroy(&Client().Object());
        engine.Frame(kFrame);
        ASSERT_TRUE(PreferenceStore::Open(dir.path() + "/hub"));
        ah::HttpClient::SetTransport(std::move(transport));
        LoadServerScene();
    }
    size_t Credits(ah::gameserver::RequestHandler& server) {
        auto tx = server.Books().Begin(false);
        size_t n = 0;
        for (const auto& e : server.Books().Entries(tx, "A1B2C3D4E5F6")) n += e.game != "signup";
        return n;
    }
    static int Balance() {
        return PreferenceStore::GetInt(PrefKeys::Coins_Counter, PrefKeys::Coins_CounterDefault);
    }

    ah::test::TempDir dir;
    ah::gameserver::ServerOptions options;
};

TEST_F(OutboxTest, AProcessKilledDuringTheUploadIsPaidOnceAfterItsRestart) {
    for (auto kill :
         {HandlerTransport::Kill::AfterTheServer, HandlerTransport::Kill::BeforeTheServer}) {
        SCOPED_TRACE(kill == HandlerTransport::Kill::AfterTheServer ? "answer lost" : "never sent");
        std::filesystem::remove_all(dir.path() + "/hub");
        std::filesystem::remove_all(options.dataDir);
        const pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            // The hub's process: its run ends, the upload goes out, and the process is killed.
            ah::gameserver::RequestHandler server;
            std::string error;
            if (!server.Open(options, error) || !PreferenceStore::Open(dir.path() + "/hub"))
                ::_exit(2);
            ah::HttpClient::SetTransport(std::make_shared<HandlerTransport>(server, kill));
            Client().Set_Coins("DD_AvoidBox", 5);
            ::_exit(3);  // not reached
        }
        int status = 0;
        ASSERT_EQ(::waitpid(child, &status, 0), child);
        ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) << status;

        ah::gameserver::RequestHandler server;
        std::string error;
        ASSERT_TRUE(server.Open(options, error)) << error;
        auto transport = std::make_shared<HandlerTransport>(server, HandlerTransport::Kill::Never);
        Restart(transport);
        RunFor(0.5);
        EXPECT_EQ(Credits(server), 1u);
        EXPECT_EQ(Balance(), 15) << "the ten coins of a new device and the run's five, once";
        EXPECT_EQ(PreferenceStore::GetString(PrefKeys::UploadOutbox), "[]");
        EXPECT_FALSE(Shown(ui->Over_Panel)) << "the run's screen is long gone";
        EXPECT_FALSE(Shown(ui->Lodding_Panel));

        Restart(transport);  // and again: nothing is left to send
        RunFor(0.5);
        EXPECT_EQ(Credits(server), 1u);
        PreferenceStore::Close();
    }
}

TEST_F(OutboxTest, ResendsBackOffFromOneSecondDoublingToAMinuteWithJitter) {
    http->RespondAlways("playGame/", NetError("Cannot connect to destination host"));
    Client().Set_Coins("DD_AvoidBox", 5);
    std::vector<double> sentAt = {0};
    double t = 0;
    while (t < 600) {
        const size_t before = RequestCount();
        engine.Frame(kFrame);
        t += kFrame;
        if (RequestCount() > before) sentAt.push_back(t);
    }
    // 1, 2, 4, ... 32, then 60 s each: about 15 requests in ten minutes, not one a frame.
    ASSERT_GE(sentAt.size(), 12u);
    ASSERT_LE(sentAt.size(), 17u);
    bool jittered = false;
    for (size_t i = 1; i < sentAt.size(); ++i) {
        const double base = std::min(60.0, std::ldexp(1.0, static_cast<int>(i) - 1));
        const double gap = sentAt[i] - sentAt[i - 1] - kFrame;  // the failure lands a frame later
        SCOPED_TRACE("resend " + std::to_string(i));
        EXPECT_GE(gap, 0.8 * base - kFrame);
        EXPECT_LE(gap, std::min(60.0, 1.2 * base) + kFrame);
        jittered = jittered || std::abs(gap - base) > 0.05 * base;
    }
    EXPECT_TRUE(jittered) << "hubs that lost the server together must not return together";
    for (size_t i = 0; i < RequestCount(); ++i) EXPECT_EQ(Sent(i)["run"], Sent(0)["run"]);
    for (int failures = 0; failures < 20; ++failures) {
        const double d = BackEndSide::RetryDelay(failures);
        EXPECT_GT(d, 0);
        EXPECT_LE(d, 60);
    }
}

TEST_F(OutboxTest, EveryKindOfUploadIsQueuedUntilAnswered) {
    ah::HttpClient::SetTransport(std::make_shared<ah::ScriptedTransport>());  // never answers
    Client().Set_Coins("DD_AvoidBox", 5);
    Client().Set_Coins_AndReward("RPL_Spinner", 20, 0, false);
    Client().Set_Coins_AndReward("DD_DD_TwoCars", 7, 7, true);
    const auto queued = UploadOutbox::Pending();
    ASSERT_EQ(queued.size(), 3u);
    EXPECT_EQ(queued[0].name, "DD_AvoidBox");
    EXPECT_FALSE(queued[0].withReward);
    EXPECT_EQ(queued[1].name, "RPL_Spinner");
    EXPECT_TRUE(queued[2].withReward);
    EXPECT_EQ(queued[2].reward, 7);
    EXPECT_TRUE(queued[2].ReloadLevel);
    EXPECT_NE(queued[0].run, queued[1].run);
    EXPECT_NE(queued[1].run, queued[2].run);

    // A damaged entry is skipped, not fatal; the others still go.
    PreferenceStore::SetString(PrefKeys::UploadOutbox,
                               R"([{"run":1},{"run":"ab","withReward":false,"name":"DD_X",)"
                               R"("Coins":1,"reward":0,"ReloadLevel":false,"flag":true}])");
    EXPECT_EQ(UploadOutbox::Pending().size(), 1u);
    PreferenceStore::SetString(PrefKeys::UploadOutbox, "not a list");
    EXPECT_TRUE(UploadOutbox::Pending().empty());
    EXPECT_TRUE(ah::Log::Contains(ah::LogLevel::Error, "queued uploads are unreadable"));
}

TEST_F(OutboxTest, AWheelPrizesLateFirstAnswerDoesNotTurnTheServerClockBack) {
    Timer::CurrantTime = *ah::DateTime::Parse("1/5/2025 10:07:00 AM");  // from a later sign-in
    const UploadRespond first{true, 60, "1/5/2025 10:00:00 AM", "1/6/2025 10:00:00 AM"};
    http->Respond("playGame/", Sealed(first.ToJson()));
    Client().Set_Coins_AndReward("RPL_Spinner", 50, 0, false);
    RunFor(0.1);
    EXPECT_GE(Timer::CurrantTime, *ah::DateTime::Parse("1/5/2025 10:07:00 AM"))
        << "still ticking on";
    EXPECT_EQ(Timer::TargetTime, *ah::DateTime::Parse("1/6/2025 10:00:00 AM"));
    EXPECT_EQ(Balance(), 60);
}

// The loading overlay on a real game scene: after ten seconds without an answer it offers
// "Continue", which lets the player go on while the coins stay queued.
TEST(OutboxOverlay, ContinueAfterTenSecondsAndTheCoinsStayQueued) {
    ah::test::Harness::Options o;
    o.scene = "AvoidBox";
    ah::test::Harness h(o);
    h.http().RespondAlways("playGame/", {false, 0, "", "Cannot connect to destination host"});
    ASSERT_TRUE(BackEndSide::inst);
    BackEndSide::inst->Set_Coins("DD_AvoidBox", 4);
    h.RunFor(1);
    ah::SceneObject* loading = h.Object("Lodding_Panel");
    ah::SceneObject* goOn = h.Object("LoadingContinueButton");
    ASSERT_TRUE(loading && goOn);
    EXPECT_TRUE(loading->ActiveInHierarchy());
    EXPECT_FALSE(goOn->ActiveInHierarchy());
    h.RunFor(8.5);
    EXPECT_FALSE(goOn->ActiveInHierarchy()) << "not before ten seconds";
    h.RunFor(1);
    ASSERT_TRUE(goOn->ActiveInHierarchy());

    ASSERT_TRUE(h.TapUi("LoadingContinueButton"));
    EXPECT_FALSE(loading->ActiveInHierarchy());
    EXPECT_TRUE(h.Object("Over_Panel")->ActiveInHierarchy()) << "the run-over screen, to go on";
    ASSERT_EQ(UploadOutbox::Pending().size(), 1u);

    // The server comes back: the coins arrive, and the screen the player is on stays as it is.
    UploadRespond answer{true, 14, "", ""};
    h.http().Respond("playGame/",
                     {true, 200, ah::crypto::SealEnvelope(answer.ToJson(), h.protocolKey()), ""});
    EXPECT_TRUE(h.RunUntil([] { return UploadOutbox::Pending().empty(); }, 120));
    EXPECT_EQ(PreferenceStore::GetInt(PrefKeys::Coins_Counter), 14);
    EXPECT_FALSE(loading->ActiveInHierarchy());
    EXPECT_TRUE(h.Object("Over_Panel")->ActiveInHierarchy());
}

}  // namespace
