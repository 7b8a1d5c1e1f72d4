// What reaches the rules and what does not: opening failures, sizes, paths, the log, the
// configuration document and the database's durability.
#include <sqlite3.h>

#include <fstream>
#include <sstream>

#include "gameserver/default_config.h"
#include "tests/gameserver/server_fixture.h"

namespace ah::gameserver::testing {
namespace {

using Protocol = ServerFixture;

// Wraps the text as it is, without encrypting it, so a case can put any value in "final" and still
// get past the JSON step.
std::string Envelope(const std::string& final) {
    return nlohmann::json{{"final", final}}.dump();
}

// Reads in binary so that comparisons are byte for byte. A file that cannot be opened reads as an
// empty string, so a missing file shows up as a mismatch in the caller's comparison.
std::string ReadFile(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// The sign-in first gives the device its ten coins and one ledger entry, a known state that the
// two checks at the end compare against.
TEST_F(Protocol, EveryRequestThatDoesNotOpenIs400AndChangesNothing) {
    Call("login/", Record());
    // Starts from a well-formed upload, changes one member and seals it with the right key. The
    // envelope therefore opens, and only the edited member can be the reason for the 400.
    auto upload = [](auto edit) {
        auto r = Upload("DD_AvoidBox", 12);
        edit(r);
        return crypto::SealEnvelope(r.dump(), kTestKey);
    };
    struct Case {
        const char* why;
        std::string body;
    };
    // The rows follow the order in which a request is opened: envelope, Base64, whole blocks, key,
    // plaintext, then members. "QUI" is "AB" in Base64 without its closing "=". 4294967308 is 2^32
    // + 12, so cutting it to 32 bits would turn it into an acceptable 12 coins; 12.5 would
    // likewise become 12 if it were truncated.
    const Case cases[] = {
        {"empty body", ""},
        {"not JSON", "hello"},
        {"JSON but no object", "[1,2]"},
        {"no final", R"({"other":"x"})"},
        {"final not a text", R"({"final":12})"},
        {"final not Base64", Envelope("@@@@")},
        {"Base64 without padding", Envelope("QUI")},
        {"not whole blocks", Envelope(crypto::Base64Encode("0123456789"))},
        {"wrong key", crypto::SealEnvelope(Upload("DD_AvoidBox", 12).dump(), "FEDCBA9876543210")},
        {"plaintext not JSON", crypto::SealEnvelope("coins please", kTestKey)},
        {"plaintext not an object", crypto::SealEnvelope("[12]", kTestKey)},
        {"no mac", upload([](auto& r) { r.erase("mac"); })},
        {"short mac", upload([](auto& r) { r["mac"] = "A1B2C3D4E5F"; })},
        {"mac with separators", upload([](auto& r) { r["mac"] = "A1:B2:C3:D4:E5:F6"; })},
        {"mac not hex", upload([](auto& r) { r["mac"] = "A1B2C3D4E5FG"; })},
        {"coins as text", upload([](auto& r) { r["junkdata"] = "12"; })},
        {"coins past 32 bits", upload([](auto& r) { r["junkdata"] = 4294967308LL; })},
        {"coins not whole", upload([](auto& r) { r["junkdata"] = 12.5; })},
        {"flag as text", upload([](auto& r) { r["flag"] = "true"; })},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        const HandlerResult result = H().Handle("playGame/", c.body);
        EXPECT_EQ(result.status, 400);
        EXPECT_EQ(result.contentType, "text/plain");
        EXPECT_FALSE(result.body.empty());
    }
    // Checked once after all rows: a single row credited by mistake, such as the 2^32 + 12 one cut
    // down to 12, would leave 22 coins and a second entry.
    EXPECT_EQ(Balance(), 10);
    EXPECT_EQ(EntryCount(), 1u);
}

// Most members are left out, "name" is null and "extra" is an array no rule knows; none of this
// may refuse the run. The device is new, so its balance is the ten sign-in coins plus 4. The path
// has a leading slash here and none in other tests, and both forms must work.
TEST_F(Protocol, UnsetMembersReadAsEmptyAndUnknownOnesAreIgnored) {
    nlohmann::json sparse{{"mac", kDevice}, {"game", "DD_AvoidBox"}, {"junkdata", 4},
                          {"flag", true},   {"name", nullptr},       {"extra", {1, 2}}};
    const HandlerResult result =
        H().Handle("/playGame/", crypto::SealEnvelope(sparse.dump(), kTestKey));
    EXPECT_EQ(result.status, 200);
    EXPECT_EQ(Balance(), 14);
}

TEST_F(Protocol, TooLargeBodyIs400BeforeAnythingElse) {
    // The limit has to be set before Open, which is where the handler is given its options.
    options.maxBodyBytes = 1024;
    Open();
    auto record = Record();
    // 800 characters take at least 1068 in Base64, which already exceeds the limit of 1024
    // whatever the other members add. The assertion below guards that premise if the record
    // changes.
    record["name"] = std::string(800, 'x');
    const std::string body = crypto::SealEnvelope(record.dump(), kTestKey);
    ASSERT_GT(body.size(), 1024u);
    const HandlerResult result = H().Handle("login/", body);
    EXPECT_EQ(result.status, 400);
    EXPECT_EQ(result.body, "request too large");
    // A balance of -1 stands for a device the books do not know.
    EXPECT_EQ(Balance(), -1) << "no device was created";
}

// An unknown path is 404 even with an empty body, which on a known path would be 400, so the path
// is judged before the envelope. A GET for a path that takes envelopes is 400, while one for a
// path nobody serves is 404.
TEST_F(Protocol, PathsAndMethods) {
    EXPECT_EQ(H().Handle("logout/", "").status, 404);
    EXPECT_EQ(H().Handle("/v1/admin/public/Tandimo_Game", "").status, 404)
        << "the document is for GET";
    EXPECT_EQ(H().HandleGet("/login/").status, 400);
    EXPECT_EQ(H().HandleGet("/nothing").status, 404);
    EXPECT_EQ(H().HandleGet("/v1/admin/public/Tandimo_Game").status, 200);
}

// The I/O threads answer what needs no commit and hand the rest on untouched.
TEST_F(Protocol, AtOnceAnswersOnlyWhatNeedsNoWrite) {
    const auto seal = [](const nlohmann::ordered_json& r) {
        return crypto::SealEnvelope(r.dump(), kTestKey);
    };
    // H() comes before the clearing, so the captured log holds only what the calls below write.
    H();
    Log::ClearCapture();
    // An empty result means "not answered here". Such a call must leave neither a device nor a log
    // line behind, or the worker that handles the request afterwards would find its work half done
    // or log it twice.
    EXPECT_FALSE(H().AnswerAtOnce("/login/", seal(Record()))) << "a new device is a write";
    EXPECT_FALSE(H().AnswerAtOnce("/getBlock/", seal(Record())));
    EXPECT_EQ(Balance(), -1);
    EXPECT_TRUE(Log::Captured().empty()) << "the worker that makes the answer logs it";

    Call("login/", Record());
    // The same record now finds its device, and neither the name nor anything else has to be
    // stored, so the answer can be given without a commit.
    const auto known = H().AnswerAtOnce("/login/", seal(Record()));
    ASSERT_TRUE(known);
    EXPECT_EQ(known->status, 200);
    EXPECT_TRUE(H().AnswerAtOnce("getBlock/", seal(Record())));
    auto renamed = Record();
    renamed["name"] = "Asha";
    EXPECT_FALSE(H().AnswerAtOnce("/login/", seal(renamed))) << "a new name is a write";
    EXPECT_FALSE(H().AnswerAtOnce("/playGame/", seal(Upload("DD_AvoidBox", 12))));
    // The record is the one answered at once above; only the clock has moved. Whether a request
    // needs a write thus depends on the time as well as on its contents, and a new time-based rule
    // must be considered here too.
    now = now.AddSeconds(12 * 3600);
    EXPECT_FALSE(H().AnswerAtOnce("/login/", seal(Record()))) << "a refill is a write";
    // Refusals write nothing, so they are final answers here and are not handed on.
    EXPECT_EQ(H().AnswerAtOnce("/login/", "junk")->status, 400);
    EXPECT_EQ(H().AnswerAtOnce("/logout/", "")->status, 404);
    // Still ten coins: the upload of 12 was offered to AnswerAtOnce above and must not have been
    // credited on the way.
    EXPECT_EQ(Balance(), 10);
}

// One request that opens and one that does not. The second has no readable device, so the log
// shows "-" in its place.
TEST_F(Protocol, TheLogNamesPathDeviceAndOutcomeButNeverTheKeyOrABody) {
    auto record = Upload("DD_AvoidBox", 12);
    record["name"] = "SecretName";
    const std::string body = crypto::SealEnvelope(record.dump(), kTestKey);
    H().Handle("playGame/", body);
    H().Handle("playGame/", "junk");
    EXPECT_TRUE(Log::Contains("playGame/ device=A1B2C3D4E5F6 -> DD_AvoidBox credited 12"));
    EXPECT_TRUE(Log::Contains("playGame/ device=- -> 400 not an envelope"));
    // The sealed text is searched for as well as the name inside it, so neither the encrypted nor
    // the decrypted form of a body may reach any captured line.
    const std::string final = nlohmann::json::parse(body)["final"];
    for (const LogLine& line : Log::Captured()) {
        EXPECT_EQ(line.text.find(kTestKey), std::string::npos) << line.text;
        EXPECT_EQ(line.text.find(final), std::string::npos) << line.text;
        EXPECT_EQ(line.text.find("SecretName"), std::string::npos) << line.text;
    }
}

TEST_F(Protocol, OpenRefusesABadKeyWithoutShowingIt) {
    // The same sixteen characters with capital letters are accepted as a key elsewhere in these
    // tests, so it is the lowercase letters that make this one bad.
    options.protocolKey = "0123456789abcdef";
    // A local handler hides the fixture's member of the same name, because this one is expected to
    // fail to open.
    RequestHandler handler;
    std::string error;
    EXPECT_FALSE(handler.Open(options, error));
    EXPECT_EQ(error.find("0123456789abcdef"), std::string::npos);
    EXPECT_FALSE(error.empty());
}

TEST_F(Protocol, TheDatabaseKeepsItsBooksAcrossARestart) {
    Call("playGame/", Upload("DD_AvoidBox", 12));
    Call("playGame/", Upload("RPL_Spinner", 50));
    // The old handler must be gone before Open, so that the balance below is read back from the
    // file and not from memory. It is 10 + 12 + 50 = 72, in three entries: sign-in, run and wheel.
    handler.reset();  // the process ends

    Open();
    EXPECT_EQ(Balance(), 72);
    EXPECT_EQ(EntryCount(), 3u);
    const auto early = Call("playGame/", Upload("RPL_Spinner", 50));
    EXPECT_EQ(early["junkdata"], 72) << "the wheel's wait survived too";

    // A separate connection can see this because SQLite stores WAL mode in the database file
    // itself. The text belongs to the statement, so it is compared before finalize, and the
    // statement is finalized before the connection closes.
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open((m_dir / "data" / kDatabaseFileName).string().c_str(), &db), SQLITE_OK);
    sqlite3_stmt* st = nullptr;
    sqlite3_prepare_v2(db, "PRAGMA journal_mode", -1, &st, nullptr);
    ASSERT_EQ(sqlite3_step(st), SQLITE_ROW);
    EXPECT_STREQ(reinterpret_cast<const char*>(sqlite3_column_text(st, 0)), "wal");
    sqlite3_finalize(st);
    sqlite3_close(db);
}

TEST_F(Protocol, ADamagedDatabaseStopsTheServerInsteadOfStartingAfresh) {
    std::filesystem::create_directories(options.dataDir);
    // The temporary stream closes at the end of the statement, so all 4096 bytes are on disk
    // before Open. They lack the SQLite header, so the file is no database. The folder has to
    // exist first, since ofstream creates none.
    std::ofstream(std::filesystem::path(options.dataDir) / kDatabaseFileName)
        << std::string(4096, 'x');
    RequestHandler handler;
    std::string error;
    EXPECT_FALSE(handler.Open(options, error));
    EXPECT_NE(error.find(kDatabaseFileName), std::string::npos) << error;
}

using ConfigDoc = ServerFixture;

TEST_F(ConfigDoc, TheExampleFileIsTheBuiltInDocument) {
    // The three parent_path calls drop the file name, "gameserver" and "tests", leaving the source
    // root. Moving this test to another depth breaks the path.
    const auto source = std::filesystem::path(__FILE__).parent_path().parent_path().parent_path() /
                        "gameserver" / "remote-config.default.json";
    ASSERT_TRUE(std::filesystem::exists(source)) << source;
    EXPECT_EQ(ReadFile(source), DefaultConfigDocument());
}

TEST_F(ConfigDoc, AMissingFileIsWrittenWithTheDefaultsAndServed) {
    H();
    EXPECT_EQ(ReadFile(options.configDocumentPath), DefaultConfigDocument());
    const HandlerResult result = H().HandleGet("/v1/admin/public/Tandimo_Game");
    ASSERT_EQ(result.status, 200);
    EXPECT_EQ(result.contentType, "application/json");
    const auto doc = nlohmann::json::parse(result.body);
    EXPECT_EQ(doc["status"], true);
    EXPECT_EQ(doc["message"], "");
    EXPECT_EQ(doc["data"][0]["KEYWORD"], "Rewarded_Ads");
    EXPECT_EQ(doc["data"][0]["VALUE"], "Facebook");
}

TEST_F(ConfigDoc, TheDefaultsCoverEveryRemoteKey) {
    const ConfigDocument doc = ConfigDocument::Default();
    EXPECT_TRUE(doc.MissingKeys().empty());
    EXPECT_EQ(doc.SpinnerPrizes().size(), 15u);
    // The value is a comma-separated list of positions among the 15 prizes, so each must lie from
    // 0 to 14.
    const std::string slots = *doc.Get("Spinner_P_Index");
    std::stringstream list(slots);
    for (std::string slot; std::getline(list, slot, ',');) {
        const auto index = ParseInt(slot);
        ASSERT_TRUE(index) << slot;
        EXPECT_TRUE(*index >= 0 && *index < 15) << slot;
    }
    // Looks each pack up again by its own cash value. If two packs shared a value, the lookup
    // would return the same pack for both and one number would not match.
    for (int n = 1; n <= 6; ++n) {
        const auto cash = ParseInt(doc.Get("Paytm_pack_" + std::to_string(n)).value_or(""));
        ASSERT_TRUE(cash) << n;
        const auto pack = doc.FindPackByCash(*cash);
        ASSERT_TRUE(pack);
        EXPECT_EQ(pack->number, n) << "cash values are distinct";
        EXPECT_GT(pack->coins, 0);
    }
    EXPECT_EQ(doc.Get("Vidora_id")->size(), 7u);
    EXPECT_EQ(*doc.Get("Version_code"), "1.0");
    EXPECT_NE(doc.Get("Update_Message")->find(','), std::string::npos);
    EXPECT_TRUE(ParseInt(*doc.Get("GetIntwoValue")));
    EXPECT_TRUE(ParseInt(*doc.Get("GetSpinnerCounter")));
    for (const char* link : {"MoreGameLink", "TermAndConditionLink", "PrivacyPolicyLink", "FAQLink",
                             "GetHelpLink", "UpdateLink"})
        EXPECT_EQ(doc.Get(link)->rfind("https://", 0), 0u) << link;
}

TEST_F(ConfigDoc, DocumentsTheHubCouldNotReadAreRefused) {
    const char* bad[] = {
        "not json",
        R"({"message":"","data":[]})",
        R"({"status":true,"data":{}})",
        R"({"status":true,"data":[{"KEYWORD":"Coins_pack_1","VALUE":1000}]})",
        R"({"status":true,"data":[{"VALUE":"x"}]})",
    };
    for (const char* text : bad) {
        std::string error;
        EXPECT_FALSE(ConfigDocument::FromText(text, error)) << text;
        EXPECT_FALSE(error.empty());
    }
    // bad[3] is well-formed JSON, so it is the document check that refuses it, not the parser. A
    // missing file is replaced by the defaults, but an unusable one stops the opening and is named
    // in the error.
    std::ofstream(options.configDocumentPath) << bad[3];
    RequestHandler refused;
    std::string error;
    EXPECT_FALSE(refused.Open(options, error));
    EXPECT_NE(error.find("remote-config.json"), std::string::npos) << error;
}

// Both "_01" and "_12" are worth 10. If "01" were read as the number 1, pack 1 at 5 coins would
// compete with pack 12 at 700. Pack 3 has a cash value but no "Coins_pack_3", so it is not found.
TEST_F(ConfigDoc, PackNumbersAreExactDecimalKeys) {
    std::string error;
    const auto doc = ConfigDocument::FromText(
        R"({"status":true,"message":"","data":[
            {"KEYWORD":"Paytm_pack_01","VALUE":"10"},{"KEYWORD":"Coins_pack_01","VALUE":"5"},
            {"KEYWORD":"Paytm_pack_12","VALUE":"10"},{"KEYWORD":"Coins_pack_12","VALUE":"700"},
            {"KEYWORD":"Paytm_pack_3","VALUE":"30"}]})",
        error);
    ASSERT_TRUE(doc) << error;
    const auto pack = doc->FindPackByCash(10);
    ASSERT_TRUE(pack);
    EXPECT_EQ(pack->number, 12);
    EXPECT_EQ(pack->coins, 700);
    EXPECT_FALSE(doc->FindPackByCash(30)) << "a pack without a price cannot be bought";
}

TEST_F(ConfigDoc, EditsAreReadWhileServingAndABrokenEditKeepsThePreviousDocument) {
    // With the sign-in's ten this makes 1000 coins, exactly the price of pack 1.
    Grant(990);
    std::string text = DefaultConfigDocument();
    const std::string from = R"({"KEYWORD": "Paytm_pack_1", "VALUE": "10"})";
    // If the default document's spelling or spacing of this entry changes, find returns npos and
    // replace throws, so the test cannot go on with an unedited document.
    text.replace(text.find(from), from.size(), R"({"KEYWORD": "Paytm_pack_1", "VALUE": "105"})");
    std::ofstream(options.configDocumentPath) << text;
    EXPECT_TRUE(H().ReloadConfig());
    EXPECT_EQ(Call("redeem/", Redemption(10))["success"], false);

    std::ofstream(options.configDocumentPath) << "{ half saved";
    EXPECT_FALSE(H().ReloadConfig());
    EXPECT_EQ(H().HandleGet("/v1/admin/public/Tandimo_Game").status, 200);
    // 105 exists only in the first edit, so this succeeds only if that document is still in use.
    // Falling back to the built-in defaults after the broken edit would fail here.
    EXPECT_EQ(Call("redeem/", Redemption(105))["success"], true);
}

}  // namespace
}  // namespace ah::gameserver::testing
