// Internet reachability from the system's network state, and the override that tests and the
// settings file use.
#include "platform/device/network_state.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "platform/device/app_services.h"

namespace ah {
namespace {

namespace fs = std::filesystem;

// Column titles of /proc/net/route. The IPv4 rows built below use the same tab-separated order.
constexpr const char* kRouteHeader =
    "Iface\tDestination\tGateway \tFlags\tRefCnt\tUse\tMetric\tMask\t\tMTU\tWindow\tIRTT\n";

// A /sys/class/net and /proc/net look-alike.
class FakeNetwork : public ::testing::Test {
protected:
    void SetUp() override {
        m_root = fs::temp_directory_path() /
                 ("ah_net_" + std::to_string(::getpid()) + "_" +
                  ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(m_root);
        fs::create_directories(m_root / "sys");
        fs::create_directories(m_root / "proc");
        // Loopback is present in each test with a carrier of 1, so a reader that counted it would
        // report a network where none is expected.
        Interface("lo", "unknown", "1");
        m_v4 = kRouteHeader;
        m_v6.clear();
    }
    void TearDown() override {
        fs::remove_all(m_root);
        AppServices::Reset();
    }

public:
    // Opening the files truncates them, so a second call with the same name replaces the
    // interface's state.
    void Interface(const std::string& name, const std::string& operstate,
                   const std::string& carrier) {
        fs::create_directories(m_root / "sys" / name);
        std::ofstream(m_root / "sys" / name / "operstate") << operstate << "\n";
        std::ofstream(m_root / "sys" / name / "carrier") << carrier << "\n";
    }
    // Destination and mask are both zero, which makes the row a default route. Flags are hex bits:
    // 0003 is up (1) plus gateway (2), so passing 0002 gives a route that is not up.
    void DefaultRouteV4(const std::string& iface, const std::string& flags = "0003") {
        m_v4 += iface + "\t00000000\t010200C0\t" + flags + "\t0\t0\t0\t00000000\t0\t0\t0\n";
    }
    // The mask 00FFFFFF has its low-order byte first and covers 24 bits. With a non-zero
    // destination the row reaches one subnet and is no default route.
    void LocalRouteV4(const std::string& iface) {
        m_v4 += iface + "\t000200C0\t00000000\t0001\t0\t0\t0\t00FFFFFF\t0\t0\t0\n";
    }
    // Thirty-two zeros with prefix length 00 are the IPv6 default destination. In this table the
    // flags come next to last and the interface name ends the row.
    void DefaultRouteV6(const std::string& iface, const std::string& flags = "00000003") {
        m_v6 += std::string(32, '0') + " 00 " + std::string(32, '0') + " 00 " +
                "fd000000000000000000000000000001 00000400 00000002 00000000 " + flags + " " +
                iface + "\n";
    }
    // Route tables reach the disk here, not in the helpers, so a test can add a route and read
    // again. Rows pile up in m_v4 and m_v6 until SetUp resets them.
    Reachability Read() {
        std::ofstream(m_root / "proc" / "route") << m_v4;
        std::ofstream(m_root / "proc" / "ipv6_route") << m_v6;
        return NetworkState::Read((m_root / "sys").string(), (m_root / "proc").string());
    }

    fs::path m_root;
    std::string m_v4, m_v6;
};

TEST_F(FakeNetwork, AnInterfaceThatIsUpAndCarriesTheDefaultRouteIsANetwork) {
    Interface("eth0", "up", "1");
    DefaultRouteV4("eth0");
    LocalRouteV4("eth0");
    EXPECT_EQ(Read(), Reachability::ViaLocalAreaNetwork);
}

TEST_F(FakeNetwork, MobileDataCountsAsTheCarrier) {
    Interface("wwan0", "up", "1");
    DefaultRouteV4("wwan0");
    EXPECT_EQ(Read(), Reachability::ViaCarrier);
    // The wwan0 route stays first in the table, so the changed answer comes from preferring the
    // local network and not from row order.
    Interface("wlan0", "up", "1");
    DefaultRouteV4("wlan0");
    EXPECT_EQ(Read(), Reachability::ViaLocalAreaNetwork) << "a local network wins over data";
}

TEST_F(FakeNetwork, NoUsableDefaultRouteMeansNoInternet) {
    struct Case {
        const char* what;
        // The functions reach the fixture through a FakeNetwork&. A derived test class may not use
        // protected members through a base reference, which is why the helpers are public.
        std::function<void(FakeNetwork&)> make;
    };
    const Case cases[] = {
        {"only loopback", [](FakeNetwork&) {}},
        {"cable pulled: the route stays, the link is down",
         [](FakeNetwork& n) {
             n.Interface("eth0", "down", "0");
             n.DefaultRouteV4("eth0");
         }},
        {"up, but only a local route",
         [](FakeNetwork& n) {
             n.Interface("eth0", "up", "1");
             n.LocalRouteV4("eth0");
         }},
        {"a default route that is not up",
         [](FakeNetwork& n) {
             n.Interface("eth0", "up", "1");
             n.DefaultRouteV4("eth0", "0002");
         }},
        {"an IPv6 reject route",
         [](FakeNetwork& n) {
             n.Interface("eth0", "up", "1");
             // Bit 1 (up) is set here, so the reject bit 0200 has to rule the route out.
             n.DefaultRouteV6("eth0", "00200201");
         }},
        {"a route through an interface that does not exist",
         [](FakeNetwork& n) { n.DefaultRouteV4("eth9"); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // GoogleTest runs these hooks once per test, so they are called by hand to give each case
        // empty folders and route tables.
        TearDown();
        SetUp();
        c.make(*this);
        EXPECT_EQ(Read(), Reachability::NotReachable);
    }
}

TEST_F(FakeNetwork, IPv6AloneAndTunnelsWithACarrierCount) {
    Interface("eth0", "up", "1");
    DefaultRouteV6("eth0");
    EXPECT_EQ(Read(), Reachability::ViaLocalAreaNetwork);

    TearDown();
    SetUp();
    // The state reads "unknown", as loopback's does, so that word alone must not disqualify an
    // interface that has a carrier and a default route.
    Interface("tun0", "unknown", "1");
    DefaultRouteV4("tun0");
    EXPECT_EQ(Read(), Reachability::ViaLocalAreaNetwork);
}

TEST_F(FakeNetwork, UnreadableFoldersMeanNoInternet) {
    EXPECT_EQ(NetworkState::Read((m_root / "missing").string(), (m_root / "missing").string()),
              Reachability::NotReachable);
}

TEST(Reachability, TheOverrideWinsUntilClearedThenTheSystemAnswers) {
    AppServices::Reset();
    EXPECT_EQ(AppServices::InternetReachability(), Reachability::ViaLocalAreaNetwork)
        << "tests start pinned online";
    AppServices::SetInternetReachability(Reachability::NotReachable);
    EXPECT_EQ(AppServices::InternetReachability(), Reachability::NotReachable);
    AppServices::ClearInternetReachabilityOverride();
    // The answer depends on the machine, so it is compared with a direct read of the system
    // folders and not with a fixed value.
    EXPECT_EQ(AppServices::InternetReachability(), NetworkState::Read());
    AppServices::Reset();
}

}  // namespace
}  // namespace ah
