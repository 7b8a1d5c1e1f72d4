// The remote configuration: the fetch at hub start, storing the pairs, applying the stored
// values and the update prompt.
#include "core/PrefKeys.h"
#include "platform/device/app_services.h"
#include "server/RootObjectAPIJsonResponse.h"
#include "tests/server/server_fixture.h"

namespace {

using ah::PreferenceStore;

// Runs the hub's configuration fetcher against scripted answers and checks the preference store,
// the static ad ids and the panels. A hub test queues an answer for kPath, calls StartHub, whose
// frame sends the request, and runs one more frame in which the answer is handled. Pairs pass
// through the preference store on their way to the ad classes, so values left by an earlier run
// serve when a fetch fails. DataAlredyGet and skyedForupdate are static and outlive a hub: the
// first stops further fetches, the second further prompts.
constexpr const char* kPath = "/v1/admin/public/Tandimo_Game";
// Counted to see that start-up got as far as the social SDK instance, and did so once; without an
// instance the count stays 0.
constexpr const char* kInit = "FacebookSdkManager: Init";

class ConfigTest : public ServerTest {
protected:
    // Null until StartHub and replaced by each further StartHub, so the helpers below speak of the
    // newest hub and must not be called before the first one.
    GetDataFromeJson* config = nullptr;

    void SetUp() override {
        auto* sdk = ah::CreateObject("FacebookSdk")->AddComponent<FacebookSdkManager>();
        // StartHub loads a scene, in some tests repeatedly, while this object is made once per
        // test; it has to outlive those loads for inst to stay usable.
        ah::KeepAcrossScenes(&sdk->Object());
        FacebookSdkManager::inst = sdk;
    }

    /// The hub: its controller and the fetcher with its panels; its OnStarted runs in the frame.
    void StartHub() {
        Load(
            [this] {
                ui = BuildServerCanvas();
                ah::SceneObject* holder = ah::CreateObject("GetDataFromeJson");
                config = holder->AddComponent<GetDataFromeJson>();
                config->Loding_Panel = Panel(holder, "Loding_Panel");
                config->Update_Panel = Panel(holder, "Update_Panel");
                config->UpdateMessage_Text = Label(holder, "UpdateMessage_Text");
                config->Adsmanager = Panel(holder, "Adsmanager");
            },
            "Hub", 0);
        // Sends the request but does not yet handle the answer; callers run another frame before
        // they look at the results.
        engine.Frame(kFrame);
    }

    // The status goes in without quotes, so it must be a JSON literal such as true.
    // Document(Pair("A", "1")) has the body
    // {"status":true,"message":"","data":[{"KEYWORD":"A","VALUE":"1"}]}.
    static ah::HttpResponse Document(const std::string& data, const char* status = "true") {
        return Body(std::string(R"({"status":)") + status + R"(,"message":"","data":[)" + data +
                    "]}");
    }
    // Nothing is escaped: a quote or backslash in either argument would break the document.
    static std::string Pair(const std::string& key, const std::string& value) {
        return R"({"KEYWORD":")" + key + R"(","VALUE":")" + value + R"("})";
    }
    bool Loading() const { return Shown(config->Loding_Panel); }
    bool UpdateShown() const { return Shown(config->Update_Panel); }
    bool AdsOn() const { return Shown(config->Adsmanager); }
};

TEST_F(ConfigTest, AFetchedDocumentIsStoredAndAppliedOncePerProcess) {
    PreferenceStore::SetInt(PrefKeys::Coins_Counter, 75);
    // Seeded with another value than the document's, so that the overwrite can be seen.
    PreferenceStore::SetString("FirstTime", "Yes");
    const ah::HttpResponse doc = Document(
        Pair("Rewarded_Ads", "Facebook") + "," + Pair("Facebook_interstitial_id", "fb-int") + "," +
        Pair("Facebook_interstitial_id2", "fb-int2") + "," + Pair("Facebook_Rewarded_id", "fb-rv") +
        "," + Pair("Facebook_Rewarded_cpm_id", "fb-cpm") + "," +
        Pair("Admob_Interstitial_Id", "ca-app-pub-1") + "," + Pair("Vidora_id", "1234567") + "," +
        Pair("FirstTime", "No") + "," + Pair("Version_code", "1.0"));
    http->Respond(kPath, doc);
    StartHub();

    EXPECT_TRUE(ah::Log::Contains("DataAlredyGet = False"));
    EXPECT_EQ(ui->Total_Coins_txt->GetText(), "75");
    ASSERT_EQ(RequestCount(), 1u);
    EXPECT_EQ(http->Requests()[0].method, "GET");
    EXPECT_EQ(http->Requests()[0].url, GetDataFromeJson::ConfigUrl);
    EXPECT_TRUE(Loading()) << "the cover is up while the fetch runs";
    EXPECT_FALSE(AdsOn());

    engine.Frame(kFrame);
    EXPECT_EQ(GetDataFromeJson::resultAPI, doc.body);
    EXPECT_EQ(CountLog("<color=orange>Game Data = " + doc.body + "</color>"), 1);
    EXPECT_EQ(CountLog("jsonObject.status=True"), 1);
    EXPECT_EQ(PreferenceStore::GetString("Rewarded_Ads"), "Facebook");
    EXPECT_EQ(PreferenceStore::GetString("FirstTime"), "No") << "the document overwrites it";
    EXPECT_FALSE(Loading());
    EXPECT_TRUE(GetDataFromeJson::DataAlredyGet);
    EXPECT_EQ(FacebookAdsManager::InterstitialId, "fb-int");
    EXPECT_EQ(FacebookAdsManager::InterstitialId2, "fb-int2");
    EXPECT_EQ(FacebookAdsManager::RewadedId, "fb-rv");
    EXPECT_EQ(FacebookAdsManager::RewadedId_cpm, "fb-cpm");
    EXPECT_EQ(AdmobManger::IntertitialID, "ca-app-pub-1");
    EXPECT_EQ(VidoraAdsManager::gameID, "1234567");
    // The versions are logged as numbers, so the text 1.0 appears as 1.
    EXPECT_EQ(CountLog("newvertion =1"), 1);
    EXPECT_EQ(CountLog("currantvertion =1"), 1);
    EXPECT_FALSE(UpdateShown()) << "equal versions";
    EXPECT_TRUE(AdsOn());
    EXPECT_EQ(CountLog(kInit), 1);

    // The hub again: no fetch, nothing applied again, the balance shown.
    PreferenceStore::SetInt(PrefKeys::Coins_Counter, 90);
    // Requests and log lines keep counting across hubs, so totals that are still 1 below prove
    // that the second hub added none.
    StartHub();
    engine.Frame(kFrame);
    EXPECT_TRUE(ah::Log::Contains("DataAlredyGet = True"));
    EXPECT_EQ(RequestCount(), 1u);
    EXPECT_FALSE(Loading());
    EXPECT_FALSE(AdsOn()) << "a new hub's ads object is not switched on again";
    EXPECT_EQ(CountLog(kInit), 1);
    EXPECT_EQ(ui->Total_Coins_txt->GetText(), "90");
}

// A failed request leaves DataAlredyGet false, and that is what lets the second hub fetch. The
// applying step runs both times, first on the stored id and then on the fresh one.
TEST_F(ConfigTest, ANetworkErrorAppliesTheStoredValuesAndTheNextHubFetchesAgain) {
    PreferenceStore::SetString("Facebook_Rewarded_id", "from-last-run");
    PreferenceStore::SetString("Version_code", "1.0");
    http->Respond(kPath, NetError("Cannot resolve destination host"));
    StartHub();
    engine.Frame(kFrame);
    EXPECT_TRUE(ah::Log::Contains("Cannot resolve destination host"));
    EXPECT_TRUE(Loading()) << "the cover stays";
    EXPECT_FALSE(GetDataFromeJson::DataAlredyGet);
    EXPECT_EQ(FacebookAdsManager::RewadedId, "from-last-run");
    EXPECT_TRUE(AdsOn());
    EXPECT_EQ(CountLog(kInit), 1);

    http->Respond(kPath, Document(Pair("Facebook_Rewarded_id", "fresh")));
    StartHub();
    engine.Frame(kFrame);
    EXPECT_EQ(RequestCount(), 2u);
    EXPECT_TRUE(GetDataFromeJson::DataAlredyGet);
    EXPECT_EQ(FacebookAdsManager::RewadedId, "fresh");
    EXPECT_FALSE(Loading());
}

// Unlike a network error, a readable answer with a false status counts as the fetch being done:
// its pairs are dropped, but DataAlredyGet is set and the cover comes down.
TEST_F(ConfigTest, AFalseStatusStoresNothingButStillApplies) {
    PreferenceStore::SetString("Vidora_id", "7654321");
    http->Respond(kPath, Document(Pair("Vidora_id", "1111111"), "false"));
    StartHub();
    engine.Frame(kFrame);
    EXPECT_EQ(CountLog("jsonObject.status=False"), 1);
    EXPECT_EQ(PreferenceStore::GetString("Vidora_id"), "7654321");
    EXPECT_EQ(VidoraAdsManager::gameID, "7654321");
    EXPECT_TRUE(GetDataFromeJson::DataAlredyGet);
    EXPECT_FALSE(Loading());
    EXPECT_TRUE(AdsOn());
}

TEST_F(ConfigTest, AMalformedDocumentKeepsThePairsBeforeTheFault) {
    struct Case {
        const char* what;
        std::string text;
    };
    // A stands before the fault in each text, and C, where present, after it; C is well formed and
    // must be dropped all the same.
    const std::string a = Pair("A", "1"), c = Pair("C", "3");
    // In the last case the status follows the fault, so the reader has to go on past the bad
    // element to find it, although it collects no more pairs.
    const Case cases[] = {
        {"pair without a key", R"({"status":true,"data":[)" + a + R"(,{"VALUE":"2"},)" + c + "]}"},
        {"empty key",
         R"({"status":true,"data":[)" + a + R"(,{"KEYWORD":"","VALUE":"2"},)" + c + "]}"},
        {"value not text",
         R"({"status":true,"data":[)" + a + R"(,{"KEYWORD":"B","VALUE":2},)" + c + "]}"},
        {"element not an object", R"({"status":true,"data":[)" + a + R"(,"B",)" + c + "]}"},
        {"cut off", R"({"status":true,"data":[)" + a + R"(,{"KEYWORD":"B","VAL)"},
        {"status after the fault",
         R"({"data":[)" + a + R"(,{"VALUE":"2"},)" + c + R"(],"status":true})"},
    };
    for (const Case& k : cases) {
        PreferenceStore::DeleteAll();
        EXPECT_TRUE(GetDataFromeJson::StoreDocument(k.text)) << k.what;
        EXPECT_EQ(PreferenceStore::GetString("A"), "1") << k.what;
        EXPECT_FALSE(PreferenceStore::HasKey("B")) << k.what;
        EXPECT_FALSE(PreferenceStore::HasKey("C")) << k.what;
    }
    // Not such a document at all, or a status that cannot be read: nothing is stored.
    for (const char* text :
         {"", "<html>", "[1]", "true", R"({"status":"true","data":[{"KEYWORD":"A","VALUE":"1"}]})",
          R"({"data":[{"KEYWORD":"A","VALUE":"1"}],"status)"}) {
        PreferenceStore::DeleteAll();
        // The last two texts hold a complete pair A, but one has its status as a string and the
        // other ends right after the status name; without a readable status the pair must not be
        // stored.
        EXPECT_FALSE(GetDataFromeJson::StoreDocument(text)) << text;
        EXPECT_FALSE(PreferenceStore::HasKey("A")) << text;
    }

    // Through the fetch: the cover comes down and the hub goes on.
    PreferenceStore::DeleteAll();
    http->Respond(kPath, Body(cases[0].text));
    StartHub();
    engine.Frame(kFrame);
    EXPECT_EQ(PreferenceStore::GetString("A"), "1");
    EXPECT_TRUE(GetDataFromeJson::DataAlredyGet);
    EXPECT_FALSE(Loading());
    EXPECT_TRUE(AdsOn());
}

TEST_F(ConfigTest, TheDocumentReaderKeepsDocumentOrderAndIgnoresOtherMembers) {
    // The inner data array and the inner KEYWORD of 5 are decoys inside members to be skipped, so
    // names may match only at their own level. The second pair has VALUE first: the order within a
    // pair is free.
    const auto doc = RootObjectAPIJsonResponse::Read(
        R"({"extra":{"data":[1]},"message":"hi","status":true,"data":[)"
        R"({"KEYWORD":"X","VALUE":"2","note":[{"KEYWORD":5}]},{"VALUE":"1","KEYWORD":"Y"}]})");
    EXPECT_TRUE(doc.readable);
    EXPECT_TRUE(doc.complete);
    EXPECT_TRUE(doc.status);
    EXPECT_EQ(doc.message, "hi");
    ASSERT_EQ(doc.data.size(), 2u);
    EXPECT_EQ(doc.data[0].KEYWORD, "X");
    EXPECT_EQ(doc.data[1].KEYWORD, "Y");
    EXPECT_EQ(doc.data[1].VALUE, "1");
}

TEST_F(ConfigTest, VersionsCompareAsDecimalNumbers) {
    struct Case {
        const char* latest;
        const char* installed;
        bool prompt;
    };
    const Case cases[] = {
        {"1.10", "1.9", false},  // 1.1 < 1.9
        {"1.9", "1.10", true},
        {"2", "1.9", true},
        {"1.5", "1.5", false},
        {"1.50", "1.5", false},
        {"abc", "1.0", false},  // unreadable: no newer version, start-up
                                // goes on
        {"", "1.0", false},     // a fresh install whose fetch failed
        {"2.0", "1.2.3", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.latest) + " vs " + c.installed);
        // Both flags survive the previous round: a prompt shown there would suppress this one, and
        // a finished fetch would keep the hub from asking again.
        GetDataFromeJson::skyedForupdate = false;
        GetDataFromeJson::DataAlredyGet = false;
        ah::Log::ClearCapture();
        ah::AppServices::SetVersion(c.installed);
        // The fetch fails on purpose, so the version under test reaches the comparison from the
        // store.
        PreferenceStore::SetString("Version_code", c.latest);
        http->Respond(kPath, NetError("offline"));
        StartHub();
        engine.Frame(kFrame);
        EXPECT_EQ(UpdateShown(), c.prompt);
        EXPECT_EQ(GetDataFromeJson::skyedForupdate, c.prompt);
        EXPECT_TRUE(AdsOn());
        EXPECT_EQ(CountLog(kInit), 1);
    }
    // Common float parsers accept infinity and exponents, but here they are refused, while blanks
    // around the number are allowed. 1.25 is exact in binary, so comparing for equality holds.
    EXPECT_FALSE(GetDataFromeJson::ReadVersion("inf"));
    EXPECT_FALSE(GetDataFromeJson::ReadVersion("1e3"));
    EXPECT_EQ(GetDataFromeJson::ReadVersion(" 1.25 "), 1.25f);
}

// The message is split at commas and each part becomes "=> part." on its own line. Empty parts are
// kept, so an empty message still gives one line.
TEST_F(ConfigTest, TheUpdatePromptListsTheMessageLinesOncePerProcess) {
    EXPECT_EQ(GetDataFromeJson::UpdateMessageLines("a,b"), "=> a.\n=> b.\n");
    EXPECT_EQ(GetDataFromeJson::UpdateMessageLines(""), "=> .\n");
    EXPECT_EQ(GetDataFromeJson::UpdateMessageLines("Faster wheel,,New game"),
              "=> Faster wheel.\n=> .\n=> New game.\n");

    ah::AppServices::SetVersion("1.0");
    PreferenceStore::SetString("Version_code", "1.1");
    PreferenceStore::SetString("Update_Message", "Bug fixes,New games");
    http->Respond(kPath, NetError("offline"));
    StartHub();
    engine.Frame(kFrame);
    EXPECT_TRUE(UpdateShown());
    EXPECT_EQ(config->UpdateMessage_Text->GetText(), "=> Bug fixes.\n=> New games.\n");
    EXPECT_EQ(CountLog("newvertion =1.1"), 1);
    EXPECT_EQ(CountLog("currantvertion =1"), 1);

    // A later successful fetch applies again but does not prompt again.
    http->Respond(kPath, Document(Pair("Version_code", "1.2")));
    // The failed fetch left DataAlredyGet false, so this hub does fetch. Its 1.2 is newer than the
    // installed 1.0 and would prompt, had the first prompt not set skyedForupdate.
    StartHub();
    engine.Frame(kFrame);
    EXPECT_TRUE(GetDataFromeJson::DataAlredyGet);
    EXPECT_FALSE(UpdateShown());
}

TEST_F(ConfigTest, WithoutASocialSdkInstanceStartUpStillFinishes) {
    ah::Destroy(FacebookSdkManager::inst.Get());
    // Lets the destruction take effect before the hub starts, so that start-up finds the instance
    // gone.
    engine.Frame(kFrame);
    http->Respond(kPath, Document(Pair("A", "1")));
    StartHub();
    engine.Frame(kFrame);
    EXPECT_TRUE(AdsOn());
    EXPECT_EQ(CountLog(kInit), 0);
}

}  // namespace
