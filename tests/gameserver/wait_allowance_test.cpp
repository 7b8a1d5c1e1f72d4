// The wheel's wait-shortening videos on the server: the allowance a sign-in refills (at most
// once per 12 hours of server time) is what "time/" accepts, and no more.
#include <fstream>
#include <string>

#include "gameserver/default_config.h"
#include "tests/gameserver/server_fixture.h"

namespace ah::gameserver::testing {
namespace {

class WaitAllowance : public ServerFixture {
protected:
    void SetUp() override {
        ServerFixture::SetUp();
        std::string document = DefaultConfigDocument();
        const std::string five = R"("GetSpinnerCounter", "VALUE": "5")";
        document.replace(document.find(five), five.size(), R"("GetSpinnerCounter", "VALUE": "3")");
        std::ofstream(options.configDocumentPath) << document;
        Open();
        Call("playGame/", Upload("RPL_Spinner", 10));  // the wheel now waits a day
    }
    DateTime WheelEnd() {
        auto tx = H().Books().Begin(false);
        const DateTime end = H().Books().FindDevice(tx, kDevice)->wheelEnd;
        tx.Commit();
        return end;
    }
};

TEST_F(WaitAllowance, ASignInGivesTheConfiguredCountAndTimeAcceptsNoMore) {
    auto shorten = [&] {
        const DateTime before = WheelEnd();
        return (before - ParseDate(Call("time/", Record())["endtime"])).TotalMinutes();
    };
    EXPECT_EQ(shorten(), 0) << "no sign-in yet, no allowance";
    Call("login/", Record());
    for (int i = 0; i < 3; ++i) EXPECT_EQ(shorten(), 30) << "video " << i + 1;
    EXPECT_EQ(shorten(), 0);
    EXPECT_TRUE(Log::Contains("no wait-shortening left"));

    // Signing in again within 12 hours of the refill gives nothing back.
    now = now.AddHours(11).AddMinutes(59);
    Call("login/", Record());
    EXPECT_EQ(shorten(), 0);
    now = now.AddMinutes(1);
    Call("login/", Record());
    EXPECT_EQ(shorten(), 30);
    // Two days and an hour later, a sign-in refills as well; unused videos do not add up.
    now = now.AddDays(2).AddHours(1);
    Call("playGame/", Upload("RPL_Spinner", 10));
    Call("login/", Record());
    for (int i = 0; i < 3; ++i) EXPECT_EQ(shorten(), 30);
    EXPECT_EQ(shorten(), 0);
}

TEST_F(WaitAllowance, AShorteningWhileTheWheelIsDueSpendsNothing) {
    Call("login/", Record());
    now = now.AddDays(1);  // the wait is over
    for (int i = 0; i < 5; ++i) Call("time/", Record());
    Call("playGame/", Upload("RPL_Spinner", 10));
    const DateTime before = WheelEnd();
    Call("time/", Record());
    EXPECT_EQ((before - WheelEnd()).TotalMinutes(), 30);
}

}  // namespace
}  // namespace ah::gameserver::testing
