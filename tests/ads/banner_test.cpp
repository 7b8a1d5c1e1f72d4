// The program's own banner: pictures rotate every 5 seconds, alternately into its two elements.
#include <gtest/gtest.h>

#include "ads/AdsBannerManagment.h"
#include "platform/anim/animator.h"
#include "platform/engine/log.h"
#include "platform/ui/image.h"
#include "platform/ui/ui_builder.h"
#include "tests/support/harness.h"

namespace ah::test {
namespace {

// Pointers to the parts of one test banner that the checks read; the scene objects own the
// components.
struct Banner {
    AdsBannerManagment* rotation;
    Image* first;
    Image* second;
    Animator* anim;
};

Banner MakeBanner(std::vector<Sprite> pictures) {
    SceneObject* obj = UiImage(Engine::Get().Find("Canvas"), "TestBanner", {0, 0}, {600, 100},
                               Sprite{"box", Color::Clear(), ""});
    Banner b;
    // Both elements begin with a default sprite, whose glyph is empty, so a test can tell which
    // one has been given a picture.
    b.first = UiImage(obj, "A", {0, 0}, {600, 100}, Sprite{})->GetComponent<Image>();
    b.second = UiImage(obj, "B", {0, 0}, {600, 100}, Sprite{})->GetComponent<Image>();
    b.anim = obj->AddComponent<Animator>();
    b.rotation = obj->AddComponent<AdsBannerManagment>();
    // Set before any frame runs, so the rotation already has its pictures when it starts.
    b.rotation->banners = std::move(pictures);
    return b;
}

TEST(Banner, OnePictureAlternatesBetweenTheTwoElements) {
    Harness h;
    const Sprite only{"rounded_box", Color::Red(), "only"};
    Banner b = MakeBanner({only});
    h.Frame();  // starts, and the first change is due at once
    h.Frame();
    EXPECT_EQ(b.first->sprite.glyph, "only");
    EXPECT_EQ(b.second->sprite.glyph, "");
    // The animator's flag follows the element last filled: true after the first, false after the
    // second.
    EXPECT_TRUE(b.anim->GetBool("Change"));
    h.RunFor(5);
    EXPECT_EQ(b.second->sprite.glyph, "only");
    EXPECT_FALSE(b.anim->GetBool("Change"));
    // With a single picture the index wraps back to 0 after every change.
    EXPECT_EQ(b.rotation->Nummber(), 0);
}

TEST(Banner, PicturesRotateEveryFiveSecondsAndWrap) {
    Harness h;
    Banner b = MakeBanner({Sprite{"box", Color::Red(), "1"}, Sprite{"box", Color::Red(), "2"},
                           Sprite{"box", Color::Red(), "3"}});
    h.Frame();
    h.Frame();
    std::vector<std::string> shown;
    for (int i = 0; i < 4; ++i) {
        // Flag() tells which element received the latest picture, so reading through it follows
        // the rotation across both.
        shown.push_back((b.rotation->Flag() ? b.first : b.second)->sprite.glyph);
        h.RunFor(5);
    }
    EXPECT_EQ(shown, (std::vector<std::string>{"1", "2", "3", "1"}));
    // The loop's last wait has already brought the change after the second "1", so "2" is showing.
    // Another 2.4 seconds is less than the interval and must leave it there.
    h.RunFor(2.4);
    EXPECT_EQ((b.rotation->Flag() ? b.first : b.second)->sprite.glyph, "2") << "not before 5 s";
}

TEST(Banner, TheHubsBannerCrossFadesAndAnEmptyOneStops) {
    Harness h;
    auto* anim = h.Object("AdsBanner")->GetComponent<Animator>();
    ASSERT_TRUE(h.TapUi("CashButton"));  // the banner runs on the cash page
    h.RunFor(1);
    EXPECT_EQ(anim->CurrentState(), "ShowFirst");
    // Opacity is checked as well as the state name, which shows that the fade has finished and
    // only one picture is visible.
    EXPECT_FLOAT_EQ(h.Object("BannerImage1")->GetComponent<Image>()->color.a, 1);
    EXPECT_FLOAT_EQ(h.Object("BannerImage2")->GetComponent<Image>()->color.a, 0);
    h.RunFor(5);
    EXPECT_EQ(anim->CurrentState(), "ShowSecond");
    EXPECT_FLOAT_EQ(h.Object("BannerImage1")->GetComponent<Image>()->color.a, 0);

    Banner empty = MakeBanner({});
    // A short run is enough for the empty banner to start, log its warning and leave no change
    // scheduled.
    h.RunFor(0.1);
    EXPECT_FALSE(empty.rotation->IsScheduled("BannerChange"));
    EXPECT_TRUE(Log::Contains(LogLevel::Warning, "has no pictures"));
}

}  // namespace
}  // namespace ah::test
