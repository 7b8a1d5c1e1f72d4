// The server's rules, driven through the request handler with a fixed clock.
#include <thread>
#include <vector>

#include "tests/gameserver/server_fixture.h"

namespace ah::gameserver::testing {
namespace {

using Rules = ServerFixture;

// ordered_json keeps members in the order they were written, so comparing this list checks their
// order as well as their names.
std::vector<std::string> Members(const nlohmann::ordered_json& json) {
    std::vector<std::string> names;
    for (const auto& item : json.items()) names.push_back(item.key());
    return names;
}

TEST_F(Rules, SignInCreatesTheDeviceWithTenCoinsAndAnswersDatesThatParseBack) {
    auto first = Record();
    first["name"] = "Player";
    const auto answer = Call("login/", first);
    EXPECT_EQ(Members(answer),
              (std::vector<std::string>{"mac", "game", "junkdata", "name", "number", "package",
                                        "ver", "flag", "time", "endtime"}));
    EXPECT_EQ(answer["junkdata"], 10);
    EXPECT_EQ(ParseDate(answer["time"]), now);
    EXPECT_EQ(ParseDate(answer["endtime"]), now) << "a new device's wheel is due at once";

    // A later sign-in finds the same device; an empty name does not erase the stored one.
    now = now.AddHours(3);
    const auto again = Call("login/", Record());
    EXPECT_EQ(again["junkdata"], 10);
    EXPECT_EQ(again["name"], "Player");
    EXPECT_EQ(ParseDate(again["time"]), now);
    EXPECT_EQ(EntryCount(), 1u) << "the ten coins are one ledger credit, made once";
}

// Both requests use small letters and the balance is asked for in capitals. Were ids stored as
// sent, the capital form would be unknown; instead it has 10 + 5 coins.
TEST_F(Rules, LowercaseDeviceIdsAreTheSameDevice) {
    Call("login/", Record("a1b2c3d4e5f6"));
    Call("playGame/", Upload("DD_AvoidBox", 5, true, "a1b2c3d4e5f6"));
    EXPECT_EQ(Balance("A1B2C3D4E5F6"), 15);
}

TEST_F(Rules, RunUploadCreditsWhenFlaggedAndWithinTheGamesCap) {
    // Set before Open, which is when the handler receives its options. Games without an entry here
    // fall under the default cap of 500.
    options.gameCaps["DD_TwoCars"] = 50;
    Open();
    struct Case {
        const char* game;
        int coins;
        bool flag;
        int credited;
    };
    // A second "DD_" marks a doubled run, whose cap is twice that of the game named after it: 2 x
    // 500 = 1000 lets 1000 through and refuses 1001, and 2 x 50 = 100 holds for DD_TwoCars. An
    // amount over the cap is refused whole, not cut down to it.
    const Case cases[] = {
        {"DD_AvoidBox", 12, true, 12},
        {"DD_AvoidBox", 500, true, 500},  // exactly the default cap
        {"DD_AvoidBox", 501, true, 0},    // over it
        {"DD_AvoidBox", 12, false, 0},    // more coins collected than created
        {"DD_AvoidBox", -5, true, 0},     // never a debit
        {"DD_AvoidBox", 0, true, 0},
        {"DD_DD_AvoidBox + Reward", 1000, true, 1000},  // doubled run: twice the cap
        {"DD_DD_AvoidBox", 1001, true, 0},
        {"DD_TwoCars", 50, true, 50},  // its own cap
        {"DD_TwoCars", 51, true, 0},
        {"DD_DD_TwoCars", 100, true, 100},
        {"", 5, true, 0},
    };
    int n = 0;
    for (const Case& c : cases) {
        // Each row gets its own device, so each starts from ten coins and no row can pass for a
        // resend of another. The digits cover exactly twelve rows, the seventh being 000000000006;
        // a thirteenth row needs a further digit in the string.
        const std::string mac = "00000000000" + std::string(1, "0123456789AB"[n++]);
        SCOPED_TRACE(std::string(c.game) + " " + std::to_string(c.coins));
        const auto answer = Call("playGame/", Upload(c.game, c.coins, c.flag, mac));
        EXPECT_EQ(Members(answer),
                  (std::vector<std::string>{"success", "junkdata", "time", "endtime"}));
        // Refusals are answered with success too, so that the resending client stops.
        EXPECT_EQ(answer["success"], true);
        EXPECT_EQ(answer["junkdata"], 10 + c.credited);
        EXPECT_EQ(Balance(mac), 10 + c.credited);
        // The sign-in credit is one entry, and a credited run adds a second. A refused run,
        // including one of zero coins, leaves no entry.
        EXPECT_EQ(EntryCount(mac), c.credited ? 2u : 1u);
    }
}

TEST_F(Rules, ResendWithinTheWindowGetsTheFirstAnswerAndIsNotPaidTwice) {
    // Sealed once and sent twice, so both requests are identical to the byte, as from a client
    // that got no answer.
    const std::string body = crypto::SealEnvelope(Upload("DD_AvoidBox", 12).dump(), kTestKey);
    const HandlerResult first = H().Handle("playGame/", body);
    ASSERT_EQ(first.status, 200);
    EXPECT_EQ(Balance(), 22);

    now = now.AddSeconds(3);
    const HandlerResult resend = H().Handle("playGame/", body);
    EXPECT_EQ(resend.body, first.body) << "the very same answer, old time included";
    EXPECT_EQ(Balance(), 22);

    // Another amount, or another game, within the window is a new run.
    Call("playGame/", Upload("DD_AvoidBox", 13));
    EXPECT_EQ(Balance(), 35);
    Call("playGame/", Upload("DD_TwoCars", 13));
    EXPECT_EQ(Balance(), 48);

    // Past the window, the same upload is a new run again.
    now = now.AddSeconds(6);
    // Six seconds after the last upload of this game and amount it counts as new, while three
    // seconds after the first one it did not. The balance is 10 + 12 + 13 + 13 + 13 = 61, and the
    // five entries show that the resend wrote none.
    Call("playGame/", Upload("DD_AvoidBox", 13));
    EXPECT_EQ(Balance(), 61);
    EXPECT_EQ(EntryCount(), 5u);
}

TEST_F(Rules, WheelPrizeIsPaidOnlyWhenDueAndStartsTheNextPeriod) {
    Call("login/", Record());
    const auto paid = Call("playGame/", Upload("RPL_Spinner", 20));
    EXPECT_EQ(paid["success"], true);
    EXPECT_EQ(paid["junkdata"], 30);
    const DateTime end = ParseDate(paid["endtime"]);
    EXPECT_EQ(ParseDate(paid["time"]), now);
    // The default period of 24 hours is shortened by one second. A full day would read as 0 hours,
    // 0 minutes and 0 seconds beside its day count; this reads 23:59:59.
    EXPECT_EQ(end, now.AddHours(24).AddSeconds(-1));
    // The hub's countdown reads only hours, minutes and seconds: the wait must not be whole days.
    const TimeSpan wait = end - ParseDate(paid["time"]);
    EXPECT_TRUE(wait.Hours() > 0 || wait.Minutes() > 0 || wait.Seconds() > 0);

    now = now.AddHours(1);
    const auto early = Call("playGame/", Upload("RPL_Spinner", 20));
    EXPECT_EQ(early["success"], true);
    EXPECT_EQ(early["junkdata"], 30);
    EXPECT_EQ(ParseDate(early["endtime"]), end) << "a refused spin does not move the wait";

    // The wheel is due at the very second it ends, not one later. The two refused amounts that
    // follow do not use up the spin, so the 200 is still paid: 30 + 200 = 230.
    now = end;
    EXPECT_EQ(Call("playGame/", Upload("RPL_Spinner", 7))["junkdata"], 30)
        << "7 is no prize of the wheel";
    EXPECT_EQ(Call("playGame/", Upload("RPL_Spinner", -5))["junkdata"], 30);
    const auto due = Call("playGame/", Upload("RPL_Spinner", 200));
    EXPECT_EQ(due["junkdata"], 230);
    EXPECT_EQ(ParseDate(due["endtime"]), now.AddHours(24).AddSeconds(-1));
}

TEST_F(Rules, WheelPeriodIsASetting) {
    options.wheelPeriodHours = 2.5;
    Open();
    const auto paid = Call("playGame/", Upload("RPL_Spinner", 10));
    // 2.5 hours are 150 minutes. No second is taken off, because this period is not a whole number
    // of days.
    EXPECT_EQ(ParseDate(paid["endtime"]), now.AddMinutes(150));
}

TEST_F(Rules, TimeMovesTheWheelEndThirtyMinutesEarlierButNeverBeforeNow) {
    Call("login/", Record());  // the sign-in gives the day's wait-shortening videos
    Call("playGame/", Upload("RPL_Spinner", 10));
    const DateTime end = now.AddHours(24).AddSeconds(-1);

    auto answer = Call("time/", Record());
    EXPECT_EQ(answer["junkdata"], 20);
    EXPECT_EQ(ParseDate(answer["time"]), now);
    EXPECT_EQ(ParseDate(answer["endtime"]), end.AddMinutes(-30));

    // "end" still holds the first value, while the stored one is already 30 minutes earlier; 40
    // minutes before "end" therefore leaves 10. Taking off another 30 would put it 20 minutes in
    // the past, so it stops at now.
    now = end.AddMinutes(-40);  // 10 minutes left
    answer = Call("time/", Record());
    EXPECT_EQ(ParseDate(answer["endtime"]), now);

    // The stored end is now five minutes old and must be neither moved back further nor pulled up
    // to the present. The wheel counts as due, so the prize below brings 20 coins to 30.
    now = now.AddMinutes(5);  // already due: stays as it was
    answer = Call("time/", Record());
    EXPECT_EQ(ParseDate(answer["endtime"]), now.AddMinutes(-5));
    EXPECT_EQ(Call("playGame/", Upload("RPL_Spinner", 10))["junkdata"], 30);
}

TEST_F(Rules, GetBlockAnswersTheDevicesFlag) {
    auto answer = Call("getBlock/", Record());
    EXPECT_EQ(Members(answer), std::vector<std::string>{"block"});
    EXPECT_EQ(answer["block"], false);
    EXPECT_EQ(Balance(), 10) << "an unknown device is created as by sign-in";
    // The flag is changed in the books under an open handler, so each request has to read it
    // afresh.
    SetBlocked(true);
    EXPECT_EQ(Call("getBlock/", Record())["block"], true);
    SetBlocked(false);
    EXPECT_EQ(Call("getBlock/", Record())["block"], false);
}

TEST_F(Rules, RedeemDebitsThePackFoundByItsCashValueAndRecordsIt) {
    Grant(5990);                                          // 6000 coins
    const auto answer = Call("redeem/", Redemption(25));  // pack 2: 2500 coins
    EXPECT_EQ(answer["success"], true);
    EXPECT_EQ(answer["junkdata"], 3500);
    EXPECT_EQ(Balance(), 3500);

    // Entries come oldest first, so back() is the redemption just made. The amount is stored as a
    // positive number, and the kind alone says that it was taken off.
    auto tx = H().Books().Begin(false);
    const auto entries = H().Books().Entries(tx, kDevice);
    ASSERT_FALSE(entries.empty());
    EXPECT_EQ(entries.back().kind, "debit");
    EXPECT_EQ(entries.back().game, "Paytm_pack_2");
    EXPECT_EQ(entries.back().amount, 2500);
    EXPECT_EQ(entries.back().balanceAfter, 3500);
    EXPECT_EQ(H().Books().RedemptionCount(tx, kDevice), 1);
    EXPECT_EQ(H().Books().LastRedemption(tx, kDevice), now);
}

// Every refusal must report the untouched balance of 6000 as well as failing, since the answer
// carries the coins either way.
TEST_F(Rules, RedeemRefusals) {
    Grant(5990);
    struct Case {
        const char* why;
        nlohmann::ordered_json record;
    };
    const Case cases[] = {
        {"no pack is worth 7", Redemption(7)},
        {"not enough coins for pack 6", Redemption(500)},
        {"a number of 9 characters", Redemption(10, "987654321")},
        {"no number", Redemption(10, "")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        const auto answer = Call("redeem/", c.record);
        EXPECT_EQ(answer["success"], false);
        EXPECT_EQ(answer["junkdata"], 6000);
    }
    EXPECT_EQ(Balance(), 6000);

    // This redemption would succeed for a free device: the number is valid, 6000 coins cover the
    // 1000 and nothing has been redeemed yet. Only the block can refuse it.
    SetBlocked(true);
    EXPECT_EQ(Call("redeem/", Redemption(10))["success"], false);
    SetBlocked(false);
    EXPECT_EQ(Balance(), 6000);
    auto tx = H().Books().Begin(false);
    // Refused attempts are not recorded, so they do not use up the day's redemption.
    EXPECT_EQ(H().Books().RedemptionCount(tx, kDevice), 0);
}

TEST_F(Rules, OneRedemptionPerDevicePerDay) {
    Grant(5990);
    EXPECT_EQ(Call("redeem/", Redemption(10))["success"], true);  // 1000 coins
    now = now.AddHours(23).AddMinutes(59);
    const auto early = Call("redeem/", Redemption(10));
    EXPECT_EQ(early["success"], false);
    EXPECT_EQ(early["junkdata"], 5000);
    Grant(0, "0000000000AA");
    EXPECT_EQ(Call("redeem/", Redemption(10, "9876543210", "0000000000AA"))["success"], false)
        << "a new device with 10 coins cannot pay 1000";
    // Exactly 24 hours after the first redemption the next one is allowed. The attempt a minute
    // earlier did not restart the wait. Two payments of 1000 leave 4000 of the 6000.
    now = now.AddMinutes(1);
    EXPECT_EQ(Call("redeem/", Redemption(10))["success"], true);
    EXPECT_EQ(Balance(), 4000);
}

TEST_F(Rules, TenCharacterNumbersMayBeAnyLetters) {
    // Together with the sign-in's ten this is exactly the pack's price of 1000, so a balance equal
    // to the price is enough.
    Grant(990);
    EXPECT_EQ(Call("redeem/", Redemption(10, "abcdéfghij"))["success"], true)
        << "ten characters, eleven bytes";
}

TEST_F(Rules, ConcurrentUploadsAllCount) {
    // Opened before the threads start, so they all share one handler that is ready.
    Open();
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t)
        threads.emplace_back([this, t] {
            const std::string mac = "00000000000" + std::to_string(t);
            for (int i = 1; i <= 10; ++i)  // distinct amounts: none is a resend
                H().Handle("playGame/", crypto::SealEnvelope(
                                            Upload("DD_AvoidBox", i, true, mac).dump(), kTestKey));
        });
    for (auto& thread : threads) thread.join();
    // Read only after every thread has joined. Each device has its ten coins plus 1 + 2 + ... + 10
    // = 55; an update lost between threads would leave less.
    for (int t = 0; t < 4; ++t) EXPECT_EQ(Balance("00000000000" + std::to_string(t)), 10 + 55);
}

}  // namespace
}  // namespace ah::gameserver::testing
