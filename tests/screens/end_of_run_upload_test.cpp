// The end-of-run upload through a live game-server client, on the scripted transport.
#include <nlohmann/json.hpp>

#include "platform/crypto/envelope.h"
#include "platform/device/mac_address.h"
#include "platform/net/http_client.h"
#include "platform/net/scripted_transport.h"
#include "server/BackEndSide.h"
#include "tests/core/program_fixture.h"

namespace {

// The end of a run is driven by hand on a canvas built in code, with a scripted transport
// recording what the game sends. The fixture points the static client settings at that transport
// and undoes most of them afterwards. A test loads the scene, counts coins, sets the mode to Over
// and presses Retry; Sent then opens a recorded body with the shared key.
constexpr const char* kKey = "0123456789ABCDEF";

class EndOfRunUploadTest : public ProgramTest {
protected:
    // These settings are static and must be in place before LoadAvoidBoxScene creates the
    // BackEndSide component.
    EndOfRunUploadTest() : http(std::make_shared<ah::ScriptedTransport>()) {
        ah::HttpClient::SetTransport(http);
        ah::MacAddress::SetOverride("a1:b2:c3:d4:e5:f6");
        BackEndSide::inst.Reset();
        BackEndSide::Api = "http://127.0.0.1:5000/";
        BackEndSide::ProtocolKey = kKey;
    }
    ~EndOfRunUploadTest() override {
        ah::HttpClient::SetTransport(nullptr);
        ah::MacAddress::SetOverride(std::nullopt);
        BackEndSide::ProtocolKey.clear();
    }

    // The canvas is built inside the callback given to Load, so ui stays null until this has been
    // called.
    void LoadAvoidBoxScene() {
        Load(
            [this] {
                ui = BuildCanvas();
                BuildRunCoins();
                ah::CreateObject("BackEndSide")->AddComponent<BackEndSide>();
            },
            "AvoidBox", 8);
        engine.Frame(kFrame);
    }
    // An index without a request, or a body that does not open with the key, gives a null value.
    nlohmann::json Sent(size_t i) const {
        const auto requests = http->Requests();
        if (i >= requests.size()) return {};
        const auto opened = ah::crypto::OpenEnvelope(requests[i].body, kKey);
        return opened.ok() ? nlohmann::json::parse(opened.value->plaintext) : nlohmann::json{};
    }

    std::shared_ptr<ah::ScriptedTransport> http;
    UiManager* ui = nullptr;
};

TEST_F(EndOfRunUploadTest,
       CoinsAtTheThresholdAreUploadedAsTheScenesGameAndTheAnswerSetsTheBalance) {
    // The five coins counted below exactly meet this value.
    ah::PreferenceStore::SetString("GetIntwoValue", "5");
    LoadAvoidBoxScene();
    // Seven coins created leaves room for the five picked up.
    TempData::HowMuchCreated_Data_c = 7;
    for (int i = 0; i < 5; ++i) Actionmanagment::temp();
    MainGameManager::gameMode = GameMode::Over;
    ui->Retry_Btn_Press();
    RunFor(0.8);

    ASSERT_EQ(http->Requests().size(), 1u);
    EXPECT_EQ(http->Requests()[0].url, "http://127.0.0.1:5000/playGame/");
    const nlohmann::json sent = Sent(0);
    EXPECT_EQ(sent.value("game", ""), "DD_AvoidBox");
    EXPECT_EQ(sent.value("junkdata", 0), 5);
    EXPECT_TRUE(ui->Lodding_Panel->ActiveSelf()) << "pending";
    EXPECT_FALSE(ui->Over_Panel->ActiveSelf());

    // The answer's 115 is expected as it stands, not with the run's 5 added.
    const std::string answer =
        nlohmann::json{{"success", true}, {"junkdata", 115}, {"time", ""}, {"endtime", ""}}.dump();
    http->Respond("playGame/", {true, 200, ah::crypto::SealEnvelope(answer, kKey), ""});
    RunFor(0.1);
    EXPECT_EQ(MainGameManager::Coins_Counter(), 115);
    EXPECT_EQ(ui->Total_Coins_txt->GetText(), "115");
    EXPECT_TRUE(ui->Over_Panel->ActiveSelf());
    EXPECT_FALSE(ui->Lodding_Panel->ActiveSelf());
    EXPECT_FALSE(ah::Log::Contains("No game-server client"));
}

TEST_F(EndOfRunUploadTest, ARunWithoutCoinsSendsNothing) {
    LoadAvoidBoxScene();
    MainGameManager::gameMode = GameMode::Over;
    ui->Retry_Btn_Press();
    // This waits longer than the 0.8 s within which the upload above had gone out, so an empty
    // request list means something.
    RunFor(1);
    EXPECT_TRUE(http->Requests().empty());
    EXPECT_TRUE(ui->Over_Panel->ActiveSelf());
}

}  // namespace
