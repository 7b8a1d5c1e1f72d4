#pragma once
// The program's own promotional banner: every 5 seconds the next picture goes into one of two
// picture elements, alternately, and the animator's bool "Change" says which one to show.
#include <vector>

#include "platform/anim/animator.h"
#include "platform/engine/engine.h"
#include "platform/ui/image.h"
#include "platform/ui/sprite.h"

class AdsBannerManagment : public ah::SceneComponent {
    AH_COMPONENT(AdsBannerManagment)
public:
    /// The pictures, set in the scene; at least one.
    std::vector<ah::Sprite> banners;

    AdsBannerManagment();

    void OnStarted() override;
    void BannerChange();

    /// Which element received the last picture (true: the first).
    bool Flag() const { return flag; }
    int Nummber() const { return nummber; }

private:
    ah::Ref<ah::Image> images1;
    ah::Ref<ah::Image> imeges2;
    ah::Ref<ah::Animator> anim;
    bool flag = false;
    int nummber = 0;
};
