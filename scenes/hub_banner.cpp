// The Hub's promotional banner: two picture elements that cross-fade as the pictures rotate.
#include "ads/AdsBannerManagment.h"
#include "platform/anim/animator.h"
#include "platform/ui/image.h"
#include "platform/ui/ui_builder.h"
#include "scenes/hub_panels.h"

using namespace ah;

namespace scenes {

// Stacks two equally sized images under a transparent box and gives the box an animator that fades
// one in while the other fades out. A rotation component on the same box holds the list of
// pictures to show.
SceneObject* BuildHubBanner(SceneObject* parent, Vec2 pos, Vec2 size) {
    SceneObject* banner =
        UiImage(parent, "AdsBanner", pos, size, Sprite{"box", Color::Clear(), ""});
    const Sprite blank{"rounded_box", Color::Clear(), ""};
    // The animation tracks below address these two children by name, so renaming one here means
    // renaming it there.
    UiImage(banner, "BannerImage1", {0, 0}, size, blank);
    UiImage(banner, "BannerImage2", {0, 0}, size, blank);

    auto* anim = banner->AddComponent<Animator>();
    const float fade = 0.4f;
    // The arguments are the final opacities, and each track starts from the opposite value.
    // `ShowFirst` passes 1 and 0, so `BannerImage1` goes from 0 to 1 over 0.4 seconds while
    // `BannerImage2` goes from 1 to 0.
    auto crossFade = [&](const char* name, float first, float second) {
        anim->AddState(
            name, AnimationClip{
                      name,
                      fade,
                      false,
                      {{"BannerImage1", TrackProperty::Alpha, {{0, 1 - first}, {fade, first}}},
                       {"BannerImage2", TrackProperty::Alpha, {{0, 1 - second}, {fade, second}}}},
                      {}});
    };
    crossFade("ShowFirst", 1, 0);
    crossFade("ShowSecond", 0, 1);
    anim->AddTransition({"", "ShowFirst", "Change", true, false});
    anim->AddTransition({"", "ShowSecond", "Change", false, false});

    auto* rotation = banner->AddComponent<AdsBannerManagment>();
    rotation->banners = {
        Sprite{"rounded_box", Color::Rgb8(255, 140, 66), "Daily spin!"},
        Sprite{"rounded_box", Color::Rgb8(72, 160, 255), "Coins to cash"},
        Sprite{"rounded_box", Color::Rgb8(120, 200, 96), "9 games, 1 wallet"},
    };
    return banner;
}

}  // namespace scenes
