// The wallet end to end: a run's coins reach the game server and the balance comes back; the Hub
// fetches the configuration once per process.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "core/Actionmanagment.h"
#include "core/MainGameManager.h"
#include "platform/crypto/envelope.h"
#include "platform/store/preference_store.h"
#include "server/GetDataFromeJson.h"
#include "tests/support/avoidbox_pilot.h"
#include "tests/support/harness.h"

namespace ah::test {
namespace {

// Coins are followed from a finished run to the server and back. One test holds the scripted
// transport so the upload can be opened and the loading panel seen before the answer arrives;
// another plays the same run against the reference server; the last counts the Hub's configuration
// requests. Scripted answers are sealed with the harness's own protocol key, the one the test also
// uses to open the upload.
HttpResponse SealedAnswer(const Harness& h, const std::string& record) {
    return HttpResponse{true, 200, crypto::SealEnvelope(record, h.protocolKey()), ""};
}

TEST(ServerFlow, ARunUploadsItsCoinsBehindTheLoadingPanelAndStoresTheServersBalance) {
    Harness h(Harness::Options{.scene = "AvoidBox", .seed = 1});
    // Answers are held from before the run starts until Release, which keeps the upload pending
    // while the panels are checked.
    h.http().HoldAll(true);
    h.http().RespondAlways(
        "playGame/", SealedAnswer(h, R"({"success":true,"junkdata":77,"time":"","endtime":""})"));
    AvoidBoxPilot(h).PlayRun();
    ASSERT_GT(Actionmanagment::gm_c, 0);
    ASSERT_TRUE(h.RunUntil([&] { return h.http().Held() > 0; }, 5)) << "the upload went out";

    EXPECT_TRUE(h.Object("Lodding_Panel")->ActiveSelf())
        << "loading is shown while the upload is pending";
    EXPECT_FALSE(h.Object("Over_Panel")->ActiveSelf());
    auto sent = h.http().Requests();
    // Other requests may have gone out as well, so the upload is found by the end of its address.
    // The iterator points into the local list, which must outlive it.
    auto upload = std::find_if(sent.begin(), sent.end(),
                               [](auto& r) { return r.url.ends_with("/playGame/"); });
    ASSERT_NE(upload, sent.end());
    auto opened = crypto::OpenEnvelope(upload->body, h.protocolKey());
    ASSERT_TRUE(opened.ok());
    auto record = nlohmann::json::parse(opened.value->plaintext);
    EXPECT_EQ(record["game"], "DD_AvoidBox");
    // The upload carries the run's own coins, whereas the 77 in the answer is the balance expected
    // after Release.
    EXPECT_EQ(record["junkdata"], Actionmanagment::gm_c);
    EXPECT_EQ(record["flag"], true);

    h.http().Release();
    h.RunFor(0.1);
    EXPECT_EQ(MainGameManager::Coins_Counter(), 77);
    EXPECT_FALSE(h.Object("Lodding_Panel")->ActiveSelf());
    EXPECT_TRUE(h.Object("Over_Panel")->ActiveSelf());
    EXPECT_EQ(h.Object("TotalCoinsText")->GetComponent<Text>()->text, "77");
}

TEST(ServerFlow, AgainstTheReferenceServerTheRunIsCreditedToTheWallet) {
    Harness h(Harness::Options{.scene = "AvoidBox", .seed = 1, .realServer = true});
    AvoidBoxPilot(h).PlayRun();
    const int coins = Actionmanagment::gm_c;
    ASSERT_GT(coins, 0);
    // The panel's appearance is the signal that the balance can be read; reading it straight after
    // the run could be too early.
    ASSERT_TRUE(h.RunUntil([&] { return h.Object("Over_Panel")->ActiveSelf(); }, 60));
    EXPECT_EQ(MainGameManager::Coins_Counter(), 10 + coins)
        << "a new device starts with 10 on the server";
}

TEST(ServerFlow, TheHubFetchesTheConfigurationOncePerProcessAndAppliesIt) {
    // As in a fresh process.
    GetDataFromeJson::DataAlredyGet = false;
    // These flags are static and outlive a Harness, so they are cleared before one is built;
    // otherwise an earlier test could have left the configuration marked as fetched.
    GetDataFromeJson::skyedForupdate = false;
    Harness h;
    h.RunFor(0.5);
    EXPECT_TRUE(GetDataFromeJson::DataAlredyGet);
    EXPECT_EQ(PreferenceStore::GetString("Rewarded_Ads"), "Facebook");
    EXPECT_FALSE(PreferenceStore::GetString("Spinner_Prizes").empty());
    EXPECT_TRUE(h.Object("Adsmanager")->ActiveSelf())
        << "the ads object is activated after the configuration";
    EXPECT_FALSE(h.Object("Lodding_Panel")->ActiveSelf());

    // Leaving the Hub and coming back gives it a second chance to fetch; the count below must
    // still be 1.
    h.engine().LoadScene("AvoidBox");
    h.RunFor(0.5);
    h.engine().LoadScene("Hub");
    h.RunFor(0.5);
    auto sent = h.http().Requests();
    EXPECT_EQ(std::count_if(sent.begin(), sent.end(),
                            [](auto& r) { return r.url.ends_with("Tandimo_Game"); }),
              1);
}

}  // namespace
}  // namespace ah::test
