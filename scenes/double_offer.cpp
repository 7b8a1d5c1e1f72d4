// The double-reward offer and the reward panel of the shared "Canvas": the run's coins with a
// countdown, decline and watch buttons; the confirmed reward with Continue.
#include "platform/engine/engine.h"
#include "platform/ui/image.h"
#include "platform/ui/text.h"
#include "platform/ui/ui_builder.h"
#include "rewards/DobleRewar.h"
#include "rewards/GetReward.h"
#include "scenes/shared_canvas.h"
#include "screens/UiManager.h"

using namespace ah;

namespace scenes {

// Builds two modal panels, leaves both inactive and hands them to the `UiManager`, which holds the
// references through which they can be shown later. In each, the controller component sits on the
// panel object, while the texts and buttons it works with sit on the card inside. The builder
// fills the controller's text fields, and the buttons call back into it through a `Ref`. The
// reward panel also installs a static callback, so that other code can fill it without knowing its
// component type.
void BuildDoubleOffer(SceneObject* canvas, UiManager& ui) {
    SceneObject* offer = nullptr;
    SceneObject* card = ModalPanel(canvas, "GetDoble_Panel", {900, 1100}, &offer);
    auto* doble = offer->AddComponent<DobleRewar>();
    Ref<DobleRewar> dobleRef = doble;
    // Turns a `DobleRewar` method into a button action. The `Ref` is resolved at each press, so a
    // press after the component is gone does nothing instead of using a dead pointer.
    auto bind = [dobleRef](void (DobleRewar::*op)()) {
        return [dobleRef, op] {
            if (DobleRewar* d = dobleRef.Get()) (d->*op)();
        };
    };

    Label(card, "OfferTitle", {0, 440}, "Double your coins?", 72);
    Label(card, "OfferHint", {0, 350}, "Watch a short video for twice the coins", 36, look::kMuted);
    UiImage(card, "OfferCoinIcon", {-170, 200}, {110, 110}, Sprite{"coin", look::kAccent, ""});
    doble->total_Coins_Text =
        UiText(card, "total_Coins_Text", {40, 200}, {300, 140}, "0", 110, look::kAccent)
            ->GetComponent<Text>();
    Label(card, "OfferTimes", {0, 70}, "x 2", 64, look::kButton);
    SceneObject* ring =
        UiImage(card, "OfferTimer", {0, -110}, {210, 210}, Sprite{"circle", look::kButtonAlt, ""});
    // Parented to the ring rather than the card, so {0, 0} is the ring's centre and the number
    // moves with it.
    doble->TimeText =
        UiText(ring, "TimeText", {0, 0}, {200, 200}, "7", 110, Color{0.08f, 0.09f, 0.16f, 1})
            ->GetComponent<Text>();
    UiButton(card, "WatchVideoButton", {0, -310}, {640, 150}, look::ButtonSprite(look::kButton),
             "Watch video", bind(&DobleRewar::GetDobleReward));
    UiButton(card, "NoThanksButton", {0, -470}, {640, 120}, look::ButtonSprite(look::kButtonAlt),
             "No, thanks", bind(&DobleRewar::NoGetDobleReward));
    offer->SetActive(false);
    ui.GetDoble_Panel = offer;
}

void BuildRewardPanel(SceneObject* canvas, UiManager& ui) {
    SceneObject* reward = nullptr;
    SceneObject* card = ModalPanel(canvas, "GetRewarded_Panel", {840, 800}, &reward);
    auto* get = reward->AddComponent<GetReward>();
    Ref<GetReward> getRef = get;
    get->Title_txt = Label(card, "Title_txt", {0, 280}, "Get Reward", 80);
    UiImage(card, "RewardCoinIcon", {-150, 60}, {120, 120}, Sprite{"coin", look::kAccent, ""});
    get->Value_txt = UiText(card, "Value_txt", {60, 60}, {300, 150}, "0", 120, look::kAccent)
                         ->GetComponent<Text>();
    UiButton(card, "RewardContinueButton", {0, -250}, {560, 150}, look::ButtonSprite(look::kButton),
             "Continue", [getRef] {
                 if (GetReward* g = getRef.Get()) g->ContinueBtn_press();
             });
    reward->SetActive(false);
    ui.GetRewarded_Panel = reward;
    // Captures nothing and finds the component on the panel it is given, so building the scene
    // again just replaces it with an equivalent. Pass the panel object stored above, not its card:
    // a panel without a `GetReward` is silently left unfilled.
    UiManager::FillRewardPanel = [](SceneObject& panel, const std::string& Title, int prize,
                                    bool ReloadLevel) {
        if (auto* g = panel.GetComponent<GetReward>()) g->Fill(Title, prize, ReloadLevel);
    };
}

}  // namespace scenes
