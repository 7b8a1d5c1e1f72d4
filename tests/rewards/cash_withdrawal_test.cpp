// The cash tab against the reference server: a pack is redeemed when the balance covers it and
// a day has passed on this phone, after the device check; the form's warnings; the pack labels.
#include <gtest/gtest.h>

#include <memory>
#include <nlohmann/json.hpp>

#include "ads/FacebookSdkManager.h"
#include "core/MainGameManager.h"
#include "core/PrefKeys.h"
#include "gameserver/game_server.h"
#include "platform/crypto/envelope.h"
#include "platform/engine/log.h"
#include "platform/store/preference_store.h"
#include "platform/time/date_time.h"
#include "platform/ui/image.h"
#include "platform/ui/input_field.h"
#include "platform/ui/text.h"
#include "rewards/CashWithdrawal.h"
#include "rewards/Packge_Data.h"
#include "server/BackEndSide.h"
#include "tests/support/harness.h"
#include "tests/support/run_command.h"

namespace ah::test {
namespace {

// Plays the cash tab through the app's own UI, from pressing a pack to the panel that reports the
// outcome. A pack press goes through the balance check, the 24-hour check and the device check
// before the form opens, and sending the form issues the redemption. Start() must run first,
// because it builds the harness the other helpers use. With the real server, balances are earned
// through uploads and read back by a login; without it, tests write the balance to preferences and
// script the replies they need.
class CashTest : public ::testing::Test {
protected:
    std::unique_ptr<Harness> h;

    // A signed-in player on the Hub with its cash tab open.
    void Start(bool realServer = true) {
        h = std::make_unique<Harness>(Harness::Options{.realServer = realServer, .signedIn = true});
        // The form later shows this number already filled in.
        MainGameManager::SetUserMobileNumber("9876543210");
        if (realServer) {
            ASSERT_TRUE(SignedInToServer());
        }
        ASSERT_TRUE(h->RunUntil([] { return !FacebookSdkManager::Username.empty(); }, 5));
        ASSERT_TRUE(h->TapUi("CashButton"));
        h->RunFor(0.5);  // the cash tab slides in
    }
    bool SignedInToServer() {
        // Recognises a finished login by its log line, so a line left by an earlier login would
        // count too.
        return h->RunUntil([] { return Log::Contains("<color=Green>Login = "); }, 20);
    }
    // Credits `coins` through plain run uploads, as games would, then reads the balance back.
    void Earn(int coins) {
        const std::string device = BackEndSide::inst->MakeAdd;
        int game = 0;
        while (coins > 0) {
            const int part = std::min(coins, 500);  // the server's cap for one run
            nlohmann::json run = {{"mac", device},
                                  {"game", "DD_Run" + std::to_string(game++)},
                                  {"junkdata", part},
                                  {"ver", "1.0"},
                                  {"flag", true}};
            // Hands the sealed run straight to the server, past the app, so the app's own coin
            // count stays behind until the login below. Earn(990) sends 500 and then 490, each
            // under its own game name.
            ASSERT_EQ(h->server()
                          ->Handle("playGame/", crypto::SealEnvelope(run.dump(), h->protocolKey()))
                          .status,
                      200);
            coins -= part;
        }
        // Start() has already logged a login; without clearing it the wait below would succeed at
        // once, before the new balance arrived.
        Log::ClearCapture();
        BackEndSide::inst->Login();
        ASSERT_TRUE(SignedInToServer());
    }
    std::string Operator(const std::string& command) {
        // Runs the server's program on the harness's data folder for this device. Error output is
        // merged in, so a failed command shows up in the text the tests print.
        return RunCommand(std::string(ARCADEHUB_SERVER_BIN) + " " + command + " " +
                          BackEndSide::inst->MakeAdd + " --data-dir " + h->dataDir() +
                          "/server --config " + h->dataDir() + "/config/arcadehub.toml 2>&1");
    }
    Packge_Data* Pack(int n) {
        return h->Object("Pack" + std::to_string(n) + "Button")->GetComponent<Packge_Data>();
    }
    CashWithdrawal* Cash() { return CashWithdrawal::inst.Get(); }
    bool Shown(const std::string& name) { return h->Object(name)->ActiveInHierarchy(); }
    // `until` names the panel expected as the outcome. False means that the tap failed or that the
    // panel did not come up in time.
    bool PressPack(int n, const std::string& until) {
        if (!h->TapUi("Pack" + std::to_string(n) + "Button")) return false;
        return h->RunUntil([&] { return Shown(until); }, 20);
    }
    void Fill(const std::string& name, const std::string& number) {
        h->Object("UserName")->GetComponent<InputField>()->SetText(name);
        h->Object("User_Paytm_Number")->GetComponent<InputField>()->SetText(number);
    }
    std::string BalanceText() { return h->Object("BalanceText")->GetComponent<Text>()->text; }
};

TEST_F(CashTest, ABalanceEqualToThePriceRedeemsAndTheServerAgrees) {
    Start();
    EXPECT_EQ(h->Object("UserName_txt")->GetComponent<Text>()->text, "Arcade Player");
    EXPECT_EQ(h->Object("UserPhoto")->GetComponent<Image>()->sprite.glyph, "AP");
    EXPECT_EQ(h->Object("Pack1Coins")->GetComponent<Text>()->text, "1000 Coins");
    EXPECT_EQ(h->Object("Pack1Cash")->GetComponent<Text>()->text, "PayTm 10.00");
    Earn(990);  // with the grant of 10: exactly the first pack's price
    ASSERT_EQ(MainGameManager::Coins_Counter(), 1000);

    ASSERT_TRUE(PressPack(1, "PaytmDetaile_Panel")) << "the device check opens the form";
    EXPECT_EQ(Cash()->SelectedValue(), 10);
    EXPECT_EQ(Cash()->SelectedCoins(), 1000);
    EXPECT_EQ(Cash()->SelectedPack(), "1");
    EXPECT_EQ(h->Object("UserName")->GetComponent<InputField>()->GetText(), "Arcade Player");
    EXPECT_EQ(h->Object("User_Paytm_Number")->GetComponent<InputField>()->GetText(), "9876543210");

    // Another pack while the form is open changes nothing.
    ASSERT_TRUE(h->TapUi("Pack2Button"));
    h->RunFor(0.5);
    EXPECT_EQ(Cash()->SelectedPack(), "1");
    EXPECT_EQ(Cash()->SelectedValue(), 10);

    ASSERT_TRUE(h->TapUi("SendButton"));
    ASSERT_TRUE(h->RunUntil([&] { return Shown("SuccefullyComplete_Panel"); }, 20));
    EXPECT_FALSE(Shown("PaytmDetaile_Panel"));
    EXPECT_FALSE(Shown("Lodding_Panel"));
    EXPECT_EQ(MainGameManager::Coins_Counter(), 0);
    EXPECT_EQ(BalanceText(), "0");
    // A successful redemption stores its date in a form that parses back, since the next 24-hour
    // check reads it.
    EXPECT_TRUE(DateTime::Parse(PreferenceStore::GetString(PrefKeys::PlayDate)));
    const std::string report = Operator("balance");
    EXPECT_NE(report.find("Paytm_pack_1"), std::string::npos) << report;
    // The two spaces before the 0 keep a balance such as 10 from matching.
    EXPECT_NE(report.find("balance  0\n"), std::string::npos) << report;

    // Nothing left: the not-enough panel, and the selection is cleared.
    ASSERT_TRUE(h->TapUi("SuccefullyComplete_PanelOkButton"));
    // The last redemption was moments ago, so the 24-hour rule would refuse as well; getting this
    // panel shows that the balance is checked first.
    ASSERT_TRUE(PressPack(1, "SorryYouDontHaveEnoughtStar_Panel"));
    EXPECT_EQ(Cash()->SelectedPack(), "0");
    EXPECT_EQ(Cash()->SelectedValue(), 0);
}

TEST_F(CashTest, TheServersOwnDailyRuleRefusesASecondRedemptionTheFormsAllowed) {
    Start();
    // With the grant of 10 this makes 2010, so 1010 coins remain after one pack and still cover a
    // second at 1000. The later refusal therefore cannot come from the balance.
    Earn(2000);
    ASSERT_TRUE(PressPack(1, "PaytmDetaile_Panel"));
    ASSERT_TRUE(h->TapUi("SendButton"));
    ASSERT_TRUE(h->RunUntil([&] { return Shown("SuccefullyComplete_Panel"); }, 20));
    h->Object("SuccefullyComplete_Panel")->SetActive(false);
    const int after = MainGameManager::Coins_Counter();

    // A "PlayDate" that does not read back counts as no earlier redemption on this phone.
    PreferenceStore::SetString(PrefKeys::PlayDate, "yesterday-ish");
    ASSERT_TRUE(PressPack(1, "PaytmDetaile_Panel"));
    EXPECT_TRUE(Log::Contains(LogLevel::Warning, "\"PlayDate\" holds"));
    ASSERT_TRUE(h->TapUi("SendButton"));
    ASSERT_TRUE(h->RunUntil([&] { return Shown("FailedTransuction_Panel"); }, 20));
    EXPECT_EQ(MainGameManager::Coins_Counter(), after);
    // A refused redemption must leave the stored date as it was.
    EXPECT_EQ(PreferenceStore::GetString(PrefKeys::PlayDate), "yesterday-ish");
    ASSERT_TRUE(h->TapUi("FailedTransuction_PanelOkButton")) << "above the loading cover";
    EXPECT_FALSE(Shown("FailedTransuction_Panel"));
    EXPECT_FALSE(Shown("Lodding_Panel"));
}

TEST_F(CashTest, ABlockedDeviceSeesTheBlockPanelAndNoForm) {
    Start();
    // This is more than the 1000 needed and there was no earlier redemption, so the block is the
    // one thing left to stop the press.
    Earn(1500);
    const std::string blocked = Operator("block");
    ASSERT_TRUE(PressPack(1, "Block_panel")) << blocked;
    EXPECT_FALSE(Shown("PaytmDetaile_Panel"));
    EXPECT_FALSE(Shown("Lodding_Panel"));
}

TEST_F(CashTest, ADayIsTwentyFourHoursToTheSecondByThePhonesClock) {
    Start(false);
    PreferenceStore::SetInt(PrefKeys::Coins_Counter, 5000);
    struct Case {
        double secondsAgo;
        bool allowed;
    };
    // Exactly 86400 seconds is already allowed. The nearest refused case stays 2 seconds short
    // because a little time passes between writing the date and checking it.
    for (Case c :
         {Case{86400, true}, Case{86400 - 2, false}, Case{3600, false}, Case{3 * 86400, true}}) {
        SCOPED_TRACE(c.secondsAgo);
        PreferenceStore::SetString(PrefKeys::PlayDate,
                                   DateTime::Now().AddSeconds(-c.secondsAgo).ToString());
        EXPECT_EQ(Cash()->dayCheck(), c.allowed);
    }
    PreferenceStore::SetString(PrefKeys::PlayDate, DateTime::Now().AddSeconds(-60).ToString());
    ASSERT_TRUE(PressPack(1, "TryAfter24Hours_Panel"));
    // The empty list is tested first because back() needs an element.
    EXPECT_TRUE(h->http().Requests().empty() ||
                !h->http().Requests().back().url.ends_with("getBlock/"))
        << "no device check";
}

TEST_F(CashTest, TheFormChecksTheNameAndTheNumbersLengthOnly) {
    Start(false);
    PreferenceStore::SetInt(PrefKeys::Coins_Counter, 5000);
    // Answers the device check with "not blocked", sealed with the protocol key as the app
    // expects, so that the form can open without the real server.
    h->http().RespondAlways(
        "getBlock/",
        HttpResponse{true, 200, crypto::SealEnvelope(R"({"block":false})", h->protocolKey()), ""});
    ASSERT_TRUE(PressPack(3, "PaytmDetaile_Panel"));
    struct Case {
        std::string name, number;
        bool warn1, warn2, sent;
    };
    // The order of the rows matters: a refused send sets both warnings afresh, but an accepted one
    // leaves them alone, so the last row still shows the two that the row before it turned on.
    const Case cases[] = {
        {"", "9876543210", true, false, false},
        {"Asha", "98765", false, true, false},
        {"", "", true, true, false},
        {"Asha", "abcdefghij", true, true, true},  // ten letters pass; the warnings stay
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name + " / " + c.number);
        Fill(c.name, c.number);
        // Taken before the tap so that an earlier request cannot pass for this row's redemption.
        const size_t before = h->http().Requests().size();
        ASSERT_TRUE(h->TapUi("SendButton"));
        h->Frame();
        EXPECT_EQ(Shown("Warrinig_1"), c.warn1);
        EXPECT_EQ(Shown("Warrinig_2"), c.warn2);
        const auto sent = h->http().Requests();
        const bool redeemed = sent.size() > before && sent.back().url.ends_with("redeem/");
        EXPECT_EQ(redeemed, c.sent);
        if (redeemed) {
            auto opened = crypto::OpenEnvelope(sent.back().body, h->protocolKey());
            ASSERT_TRUE(opened.ok());
            auto record = nlohmann::json::parse(opened.value->plaintext);
            EXPECT_EQ(record["number"], "abcdefghij");
            EXPECT_EQ(record["package"], 50);
            // The name typed in the form was Asha. It is checked for being filled in, but the
            // record does not carry it.
            EXPECT_EQ(record["name"], "Arcade Player") << "the profile's name";
        }
    }
}

TEST_F(CashTest, APackKeepsItsValuesWhileItsKeysAreMissingOrNotWholeNumbers) {
    Start(false);
    Packge_Data* pack = Pack(2);
    h->RunFor(0.1);
    ASSERT_EQ(pack->Coins, 2500);
    // These are an empty text, a trailing letter, an exponent, a leading blank and a number above
    // the 32-bit limit of 2147483647. The cash key holds a valid 30 throughout and still goes
    // unused: the two values change together or not at all.
    for (const char* bad : {"", "12a", "1e3", " 7", "99999999999"}) {
        SCOPED_TRACE(bad);
        PreferenceStore::SetString(PrefKeys::CoinsPack(2), bad);
        PreferenceStore::SetString(PrefKeys::PaytmPack(2), "30");
        h->RunFor(0.1);
        EXPECT_EQ(pack->Coins, 2500);
        EXPECT_EQ(pack->PaytmValue, 25);
        EXPECT_EQ(h->Object("Pack2Cash")->GetComponent<Text>()->text, "PayTm 25.00");
    }
    // The 30 written in the loop is still stored, so a valid coin key is enough to bring both
    // values in.
    PreferenceStore::SetString(PrefKeys::CoinsPack(2), "3000");
    h->RunFor(0.1);
    EXPECT_EQ(pack->Coins, 3000);
    EXPECT_EQ(pack->PaytmValue, 30);
    EXPECT_EQ(h->Object("Pack2Coins")->GetComponent<Text>()->text, "3000 Coins");
    EXPECT_EQ(h->Object("Pack2Cash")->GetComponent<Text>()->text, "PayTm 30.00");

    // A price of 0 cannot be bought, whatever the balance.
    PreferenceStore::SetString(PrefKeys::CoinsPack(2), "0");
    PreferenceStore::SetInt(PrefKeys::Coins_Counter, 5000);
    h->RunFor(0.1);
    // A balance of 5000 covers a price of 0, so comparing the two alone would let this press
    // through. It must end with no selection, no form and no loading cover.
    ASSERT_TRUE(h->TapUi("Pack2Button"));
    h->RunFor(0.5);
    EXPECT_EQ(Cash()->SelectedPack(), "0");
    EXPECT_FALSE(Shown("PaytmDetaile_Panel"));
    EXPECT_FALSE(Shown("Lodding_Panel"));
}

}  // namespace
}  // namespace ah::test
