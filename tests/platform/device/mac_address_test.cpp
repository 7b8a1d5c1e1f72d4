/*
 * Checks how MacAddress::Read picks an address from a folder laid out like /sys/class/net, and
 * what it answers when no interface qualifies. Tests write their interfaces with Make and pass
 * Root() to Read. The override is shared by the process, so TearDown clears it along with the
 * folder.
 */
#include "platform/device/mac_address.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <map>

namespace ah {
namespace {

namespace fs = std::filesystem;

// A throw-away /sys/class/net look-alike: interface name -> content of its `address` file
// (nullopt: the interface has no address file).
class FakeSysClassNet : public ::testing::Test {
protected:
    void SetUp() override {
        // The process id and test name keep parallel runs out of each other's folder.
        m_root = fs::temp_directory_path() /
                 ("ah_mac_" + std::to_string(::getpid()) + "_" +
                  ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(m_root);
        fs::create_directories(m_root);
    }
    void TearDown() override {
        fs::remove_all(m_root);
        MacAddress::SetOverride(std::nullopt);
    }
    void Make(const std::map<std::string, std::optional<std::string>>& interfaces) {
        for (const auto& [name, address] : interfaces) {
            fs::create_directories(m_root / name);
            if (address) std::ofstream(m_root / name / "address") << *address;
        }
    }
    std::string Root() const { return m_root.string(); }

    fs::path m_root;
};

TEST_F(FakeSysClassNet, PicksFirstUsableInterfaceByName) {
    // In name order bond0, can0 and docker0 are rejected, so enp3s0 wins ahead of eth0 and wlan0.
    // The result loses its newline and is upper-cased.
    Make({{"wlan0", "11:22:33:44:55:66\n"},
          {"lo", "aa:aa:aa:aa:aa:aa\n"},               // loopback is skipped by name
          {"docker0", "00:00:00:00:00:00\n"},          // all-zero is skipped
          {"bond0", std::nullopt},                     // no address file
          {"can0", "\n"},                              // empty
          {"ib0", "80:00:02:08:fe:80:00:00:00:00\n"},  // not six bytes
          {"enp3s0", "0a:1b:2c:3d:4e:5f\n"},
          {"eth0", "ff:ee:dd:cc:bb:aa\n"}});
    EXPECT_EQ(MacAddress::Read(Root()), "0A:1B:2C:3D:4E:5F");
}

TEST_F(FakeSysClassNet, PlaceholderWhenNothingUsable) {
    EXPECT_EQ(MacAddress::Read(Root()), "02:00:00:00:00:00");
    // The x0 text has the right length and colons but no hex digits, so shape alone is not enough.
    Make({{"lo", "00:00:00:00:00:00\n"},
          {"sit0", "00:00:00:00:00:00\n"},
          {"x0", "zz:zz:zz:zz:zz:zz"}});
    EXPECT_EQ(MacAddress::Read(Root()), MacAddress::kPlaceholder);
    EXPECT_EQ(MacAddress::Read(Root() + "/missing"), MacAddress::kPlaceholder);
}

TEST_F(FakeSysClassNet, OverrideAnswersReadUntilCleared) {
    Make({{"eth0", "ff:ee:dd:cc:bb:aa"}});
    MacAddress::SetOverride("a1:b2:c3:d4:e5:f6");
    EXPECT_EQ(MacAddress::Read(), "A1:B2:C3:D4:E5:F6");
    EXPECT_EQ(MacAddress::Read(Root()), "FF:EE:DD:CC:BB:AA");  // explicit folder ignores it
    MacAddress::SetOverride(std::nullopt);
    // The real address depends on the machine, so it is compared with an explicit read. Six digit
    // pairs and five colons give 17 characters, which the placeholder has as well.
    const std::string real = MacAddress::Read();
    EXPECT_EQ(real, MacAddress::Read("/sys/class/net"));
    EXPECT_EQ(real.size(), 17u);
}

}  // namespace
}  // namespace ah
