// A first start played from one input script, as an operator would run it headless: the welcome
// panel, the sign-in dialog, the profile and the server's balance on the cash tab, each one
// looked at in the screenshot it leaves.
#include <SDL_image.h>
#include <gtest/gtest.h>

#include <array>
#include <filesystem>

#include "ads/FacebookSdkManager.h"
#include "app/input_script.h"
#include "core/MainGameManager.h"
#include "core/PrefKeys.h"
#include "platform/sdk/social_sdk.h"
#include "platform/store/preference_store.h"
#include "platform/ui/text.h"
#include "tests/support/harness.h"

namespace ah::test {
namespace {

// The colour of the screenshot's pixel at (x, y), counted from the top left.
std::array<int, 3> PixelAt(const std::string& png, int x, int y) {
    SDL_Surface* loaded = IMG_Load(png.c_str());
    if (!loaded) return {-1, -1, -1};
    SDL_Surface* rgba = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_RGBA32, 0);
    SDL_FreeSurface(loaded);
    if (!rgba) return {-1, -1, -1};
    const auto* p = static_cast<const uint8_t*>(rgba->pixels) + y * rgba->pitch + x * 4;
    std::array<int, 3> out{p[0], p[1], p[2]};
    SDL_FreeSurface(rgba);
    return out;
}

bool Near(std::array<int, 3> got, std::array<int, 3> want) {
    for (int i = 0; i < 3; ++i)
        if (std::abs(got[i] - want[i]) > 12) return false;
    return true;
}

TEST(FirstStartScript, SignsInAndShowsTheProfileAndTheBalanceOnTheCashTab) {
    Harness h(Harness::Options{.realServer = true, .welcome = true});
    PreferenceStore::SetInt(PrefKeys::Coins_Counter, 0);  // the balance shown must be the server's
    const std::string dir = h.dataDir();
    const std::string script =
        "wait 2\n"
        "screenshot " +
        dir +
        "/welcome.png\n"
        "tap 540 920\n"  // Continue with Facebook
        "wait 0.3\n"
        "screenshot " +
        dir +
        "/dialog.png\n"
        "tap 540 870\n"  // Continue as Arcade Player
        "wait 3\n"
        "tap 520 1820\n"  // Cash
        "wait 0.5\n"
        "screenshot " +
        dir + "/cash.png\n";
    std::string error;
    auto commands = ParseInputScript(script, "first start", error);
    ASSERT_TRUE(commands) << error;
    ASSERT_EQ(h.app().RunScript(*commands), 0);

    EXPECT_EQ(FacebookSdkManager::Username, "Arcade Player");
    EXPECT_EQ(MainGameManager::Coins_Counter(), 10);
    // Welcome: the sign-in button's blue; the dialog: its own blue bar; the cash tab: the
    // profile picture drawn from the name, beside a page that is not the Hub's background.
    const std::array<int, 3> socialBlue{24, 119, 242};
    EXPECT_TRUE(Near(PixelAt(dir + "/welcome.png", 195, 1000), socialBlue));
    EXPECT_TRUE(Near(PixelAt(dir + "/dialog.png", 110, 660), socialBlue));
    const SocialPicture photo = SocialSdk::PictureFor("Arcade Player", 128);
    EXPECT_TRUE(Near(
        PixelAt(dir + "/cash.png", 210, 470),
        {static_cast<int>(photo.color.r * 255 + 0.5f), static_cast<int>(photo.color.g * 255 + 0.5f),
         static_cast<int>(photo.color.b * 255 + 0.5f)}));
    EXPECT_EQ(h.Object("UserName_txt")->GetComponent<Text>()->text, "Arcade Player");
    EXPECT_EQ(h.Object("BalanceText")->GetComponent<Text>()->text, "10");
}

}  // namespace
}  // namespace ah::test
