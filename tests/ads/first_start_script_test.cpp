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
#include "platform/engine/screen.h"
#include "platform/sdk/social_sdk.h"
#include "platform/store/preference_store.h"
#include "platform/ui/canvas.h"
#include "platform/ui/text.h"
#include "platform/ui/ui_rect.h"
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

// Screen pixels, origin bottom left, of a point `dx` in from the left edge of a UI element, at
// its middle height.
Vec2 OnScreen(Harness& h, const std::string& name, float dx = -1) {
    UiRect::Rect r = h.Object(name)->GetComponent<UiRect>()->ScreenRect();
    return Canvas::ReferenceToScreen({dx < 0 ? r.x + r.w / 2 : r.x + dx, r.y + r.h / 2});
}

std::string Tap(Vec2 p) {
    return "tap " + std::to_string(static_cast<int>(p.x)) + " " +
           std::to_string(static_cast<int>(p.y)) + "\n";
}

std::array<int, 3> PixelOf(const std::string& png, Vec2 p) {
    return PixelAt(png, static_cast<int>(p.x), Screen::Height() - 1 - static_cast<int>(p.y));
}

TEST(FirstStartScript, SignsInAndShowsTheProfileAndTheBalanceOnTheCashTab) {
    Harness h(Harness::Options{.realServer = true, .welcome = true});
    PreferenceStore::SetInt(PrefKeys::Coins_Counter, 0);  // the balance shown must be the server's
    const std::string dir = h.dataDir();
    const Vec2 signIn = OnScreen(h, "SocialLoginButton");
    const Vec2 cashTab = OnScreen(h, "CashButton");
    const Vec2 intro = OnScreen(h, "IntroContinueButton");
    const std::string script =
        "wait 2\n"
        "screenshot " +
        dir + "/welcome.png\n" + Tap(signIn) +
        "wait 0.3\n"
        "screenshot " +
        dir +
        "/dialog.png\n"
        "tap 540 870\n"  // Continue as Arcade Player
        "wait 3\n" +
        Tap(intro) + "wait 0.5\n" +
        "tap 540 940\n"  // Allow, on the permission request that follows the intro
        "wait 0.5\n" +
        Tap(cashTab) +
        "wait 1\n"
        "screenshot " +
        dir + "/cash.png\n";
    std::string error;
    auto commands = ParseInputScript(script, "first start", error);
    ASSERT_TRUE(commands) << error;
    ASSERT_EQ(h.app().RunScript(*commands), 0);

    EXPECT_EQ(FacebookSdkManager::Username, "Arcade Player");
    EXPECT_EQ(MainGameManager::Coins_Counter(), 10);
    // Welcome: the sign-in button's blue; the dialog: its own blue bar; the cash tab: the
    // profile picture drawn from the name.
    const std::array<int, 3> socialBlue{24, 119, 242};
    EXPECT_TRUE(
        Near(PixelOf(dir + "/welcome.png", OnScreen(h, "SocialLoginButton", 12)), socialBlue));
    EXPECT_TRUE(Near(PixelAt(dir + "/dialog.png", 110, 660), socialBlue));
    const SocialPicture photo = SocialSdk::PictureFor("Arcade Player", 128);
    EXPECT_TRUE(Near(
        PixelOf(dir + "/cash.png", OnScreen(h, "UserPhoto", 12)),
        {static_cast<int>(photo.color.r * 255 + 0.5f), static_cast<int>(photo.color.g * 255 + 0.5f),
         static_cast<int>(photo.color.b * 255 + 0.5f)}));
    EXPECT_EQ(h.Object("UserName_txt")->GetComponent<Text>()->text, "Arcade Player");
    EXPECT_EQ(h.Object("BalanceText")->GetComponent<Text>()->text, "10");
}

}  // namespace
}  // namespace ah::test
