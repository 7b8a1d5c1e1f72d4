// The daily spin wheel: the Hub's button with its countdown, the spinner panel (15 slots
// labelled with the prizes, the pointer at the top, spin / video / close buttons) and the
// wait-shortening offer panel.
#include "scenes/hub_wheel.h"

#include <cmath>

#include "platform/engine/engine.h"
#include "platform/engine/time.h"
#include "platform/ui/button.h"
#include "platform/ui/canvas.h"
#include "platform/ui/image.h"
#include "platform/ui/text.h"
#include "platform/ui/ui_builder.h"
#include "platform/ui/ui_rect.h"
#include "rewards/ManageDailySpinner.h"
#include "rewards/ShowAdsToDecreseTimemanagment.h"
#include "rewards/SpinWheel.h"
#include "scenes/shared_canvas.h"
#include "screens/UiManager.h"

using namespace ah;

namespace scenes {
namespace {

// In canvas units: the wheel picture is 760 across, and the wedges, prize labels and pointer are
// all placed from this radius.
constexpr float kWheelRadius = 380;
// One slot's share of the circle, 360 / 15. It must change together with SpinWheel::kSlots, or the
// drawn wedges and the stops worked out in WheelSpeeds no longer agree.
constexpr double kSlotDegrees = 24;
// A stop this far inside a slot's borders survives the rounding of many small turns.
constexpr double kBorderMargin = 4;
// Full turns before a stop is accepted, so that even the slowest spin covers 1080 degrees.
constexpr double kMinimumTurns = 3;

// Dark figures read on every bright wedge.
constexpr Color kPrizeInk{0.08f, 0.09f, 0.16f, 1};
// Picked by i % 3. With 15 slots the pattern closes cleanly: slot 14 takes the third colour and
// its neighbour slot 0 the first, so no two touching wedges match.
const Color kSlotColours[] = {Color::Rgb8(255, 112, 98), Color::Rgb8(255, 196, 80),
                              Color::Rgb8(98, 182, 255)};

// The wheel's panels go on the slot's canvas, under the shared panels that must still show over
// them (the reward of a spin, errors, the loading cover): those are moved after the new panels.
struct PanelPlace {
    // The canvas object, or the slot itself when it stands on no canvas.
    SceneObject* parent = nullptr;
    // Shared panels to lift again after building. Their order here becomes their stacking order,
    // so the loading cover, added last, ends on top.
    std::vector<SceneObject*> above;
};

// Has to run before the wheel's panels are created. It just notes the shared panels;
// BuildSpinWheel moves them at its end. A panel that is unset, or that hangs under another parent,
// is skipped, so the later move never pulls one out of a different place.
PanelPlace PanelParent(SceneObject& slot) {
    PanelPlace place;
    Canvas* canvas = Canvas::Of(slot);
    place.parent = canvas ? &canvas->Object() : &slot;
    if (UiManager* ui = canvas ? canvas->Object().GetComponent<UiManager>() : nullptr)
        for (const Ref<SceneObject>& shared :
             {ui->GetRewarded_Panel, ui->Somethingwentwrong_Panel, ui->Lodding_Panel})
            if (SceneObject* p = shared.Get(); p && p->Parent() == place.parent)
                place.above.push_back(p);
    return place;
}

// Builds the disc with its 15 slots and returns the object, handing the SpinWheel component back
// through wheelOut. The slots are children of the disc, so turning the disc carries wedges and
// prize labels along.
SceneObject* WheelObject(SceneObject* parent, SpinWheel*& wheelOut) {
    SceneObject* wheel = UiImage(parent, "Wheel", {0, 130}, {2 * kWheelRadius, 2 * kWheelRadius},
                                 Sprite{"circle", Color::Rgb8(40, 44, 80), ""});
    for (int i = 0; i < SpinWheel::kSlots; ++i) {
        // Slot i is under the top pointer while the wheel's angle lies in [24 i, 24 (i + 1)].
        SceneObject* slot = CreateObject("Slot" + std::to_string(i), wheel);
        auto* rect = slot->AddComponent<UiRect>();
        rect->sizeDelta = {0, 0};
        // Turns the slot clockwise to the middle of its range. Slot 3 sits at -12 - 72 = -84
        // degrees, so a wheel angle of 84, the middle of 72 to 96, brings it upright under the
        // pointer.
        slot->SetLocalEulerAngles({0, 0, static_cast<float>(-kSlotDegrees / 2 - kSlotDegrees * i)});
        const float halfWidth =
            kWheelRadius * std::tan(static_cast<float>(kSlotDegrees / 2 * M_PI / 180));
        // The triangle is as high as the radius and centred halfway out, so it reaches from the
        // hub to the rim. Its base is 2 * 380 * tan(12°), about 161.5, which makes neighbouring
        // wedges meet without gaps.
        SceneObject* wedge =
            UiImage(slot, "Wedge", {0, kWheelRadius / 2}, {2 * halfWidth, kWheelRadius},
                    Sprite{"triangle", kSlotColours[i % 3], ""});
        wedge->SetLocalEulerAngles({0, 0, 180});  // apex at the hub
        UiText(slot, "Prize", {0, kWheelRadius * 0.72f}, {150, 70}, "-", 46, kPrizeInk);
    }
    UiImage(wheel, "WheelHub", {0, 0}, {120, 120}, Sprite{"circle", look::kAccent, ""});
    wheelOut = wheel->AddComponent<SpinWheel>();
    return wheel;
}

}  // namespace

// Tries whole speeds upwards for each slot and keeps the first that fits, so entry i belongs to
// slot i. stepSeconds must be above zero: the turn would otherwise stay at 0 and the search would
// not end.
std::vector<int> WheelSpeeds(float stepSeconds) {
    std::vector<int> speeds;
    for (int slot = 0; slot < SpinWheel::kSlots; ++slot) {
        for (long s = 1;; ++s) {
            // A wheel that loses one unit per step turns by (s - 1) + (s - 2) + ... + 0 units,
            // times the step length. With a step of 0.02 and s = 330 that is 0.01 * 330 * 329 =
            // 1085.7 degrees.
            const double turned = stepSeconds * static_cast<double>(s) * (s - 1) / 2;
            const double angle = std::fmod(turned, 360);
            // 1085.7 is past 1080 and leaves an angle of 5.7, inside slot 0's accepted 4 to 20, so
            // slot 0 gets 330. Slot 1 accepts 28 to 44 and gets 334, which stops at 32.22.
            if (turned >= 360 * kMinimumTurns && angle >= kSlotDegrees * slot + kBorderMargin &&
                angle <= kSlotDegrees * (slot + 1) - kBorderMargin) {
                speeds.push_back(static_cast<int>(s));
                break;
            }
        }
    }
    return speeds;
}

void BuildSpinWheel(SceneObject& slot) {
    const PanelPlace place = PanelParent(slot);
    SceneObject* panels = place.parent;
    auto* spinner = slot.AddComponent<ManageDailySpinner>();
    // The button callbacks hold Refs and check them on each press, so a press after the component
    // is gone does nothing.
    Ref<ManageDailySpinner> spinnerRef = spinner;
    Canvas* canvas = Canvas::Of(slot);
    UiManager* ui = canvas ? canvas->Object().GetComponent<UiManager>() : nullptr;
    Ref<UiManager> uiRef = ui;

    // The Hub's button and countdown.
    // A bar across the slot: the button, with the countdown at its right end.
    const Vec2 size =
        slot.GetComponent<UiRect>() ? slot.GetComponent<UiRect>()->Size() : Vec2{760, 130};
    SceneObject* hubButton =
        UiButton(&slot, "SpinWheelButton", {0, 0}, size, look::ButtonSprite(look::kAccent),
                 "Daily spin", [spinnerRef] {
                     if (ManageDailySpinner* s = spinnerRef.Get()) s->SpinWheelBtn_press();
                 });
    spinner->Spin_btn = hubButton->GetComponent<Button>();
    // Centred 150 in from the right end and 260 wide: on a bar of 760 it covers x 100 to 360,
    // leaving 20 free at the edge.
    spinner->Timer_txt =
        UiText(&slot, "Timer_txt", {size.x / 2 - 150, 0}, {260, size.y}, "", 38, look::kCard)
            ->GetComponent<Text>();

    // The wheel's panel.
    SceneObject* panel =
        UiPanel(panels, "Spinner_Panel", {0, 0}, {1, 1}, look::kPanelDim.WithAlpha(0.97f));
    panel->GetComponent<Image>()->raycastTarget = true;
    Label(panel, "SpinnerTitle", {0, 720}, "Daily spin", 88);
    SpinWheel* wheel = nullptr;
    WheelObject(panel, wheel);
    // The table is valid for this fixed step length alone. A different physics step needs it
    // rebuilt, or the wheel stops in other slots than the ones asked for.
    wheel->Speeds = WheelSpeeds(Time::FixedDeltaTime());
    Ref<SpinWheel> wheelRef = wheel;
    // A child of the panel, not of the wheel, so it stays put while the wheel turns. Turned upside
    // down, its tip reaches y 465, which is 45 inside the rim at 510.
    UiImage(panel, "Pointer", {0, 130 + kWheelRadius + 10}, {90, 110},
            Sprite{"triangle", look::kText, ""})
        ->SetLocalEulerAngles({0, 0, 180});
    SceneObject* countdown =
        UiText(panel, "TimerInSpinerPanel_txt", {0, -420}, {600, 110}, "", 80, look::kAccent);
    spinner->TimerInSpinerPanel_txt = countdown->GetComponent<Text>();
    // Spinner and wheel share this one text, so a write by either replaces what the other put
    // there.
    wheel->TimerInSpinerPanel_txt = spinner->TimerInSpinerPanel_txt;
    wheel->Message_txt = Label(panel, "WheelMessage", {0, -330}, "", 40, look::kMuted);
    wheel->Spin_Btn = UiButton(panel, "Spin_Btn", {0, -560}, {560, 150},
                               look::ButtonSprite(look::kButton), "SPIN",
                               [wheelRef] {
                                   if (SpinWheel* w = wheelRef.Get()) w->Spin_btn();
                               })
                          ->GetComponent<Button>();

    // The offer to shorten the wait, opened by the wheel's video button.
    SceneObject* offer = nullptr;
    SceneObject* card = ModalPanel(panels, "Ads_Panel", {860, 820}, &offer);
    Ref<SceneObject> offerRef = offer;
    // Takes the same spot as Spin_Btn and is created after it, so it lies on top whenever both are
    // active.
    wheel->Ads_Btn = UiButton(panel, "Ads_Btn", {0, -560}, {640, 150},
                              look::ButtonSprite(look::kButtonAlt), "Spin sooner",
                              [offerRef] {
                                  if (SceneObject* o = offerRef.Get()) o->SetActive(true);
                              })
                         ->GetComponent<Button>();
    // Spinner_Panel is read at the moment of the press, which is why this callback can be made
    // before the field is set further down.
    wheel->Close_Btn =
        UiButton(
            panel, "Close_Btn", {430, 820}, {120, 120}, Sprite{"circle", look::kOff, "X"}, "",
            [spinnerRef] {
                if (ManageDailySpinner* s = spinnerRef.Get())
                    if (s->Spinner_Panel) s->Spinner_Panel->SetActive(false);
            },
            look::kText)
            ->GetComponent<Button>();

    // Sits on the outer offer object, the one that is switched on and off, and not on the card
    // inside it.
    auto* allowance = offer->AddComponent<ShowAdsToDecreseTimemanagment>();
    Label(card, "AdsTitle", {0, 290}, "Spin sooner", 72);
    Label(card, "AdsHint", {0, 190}, "Each video brings the next spin closer", 38, look::kMuted);
    Label(card, "AdsLeftLabel", {-60, 70}, "Videos left:", 44);
    allowance->ShowCounter =
        UiText(card, "ShowCounter", {190, 70}, {160, 90}, "0", 64, look::kAccent)
            ->GetComponent<Text>();
    allowance->Message = Label(card, "Message", {0, -40}, "", 36, look::kAccent);
    allowance->Ads_btn = UiButton(card, "Ads_btn", {0, -180}, {600, 140},
                                  look::ButtonSprite(look::kButton), "Watch video",
                                  [uiRef] {
                                      if (UiManager* u = uiRef.Get())
                                          u->Reward_Ads_btn("Decrese30Min");
                                  })
                             ->GetComponent<Button>();
    UiButton(card, "AdsCloseButton", {0, -330}, {420, 110}, look::ButtonSprite(look::kButtonAlt),
             "Not now", [wheelRef] {
                 if (SpinWheel* w = wheelRef.Get()) w->AdsBtn_press();
             });

    offer->SetActive(false);
    panel->SetActive(false);
    spinner->Spinner_Panel = panel;
    spinner->Ads_Panel = offer;
    // Detaching and attaching again puts each panel behind its siblings in the child list, and so
    // in front on screen. This must stay after the creation of both wheel panels, or they would
    // cover the reward, error and loading panels.
    for (SceneObject* shared : place.above) {
        shared->SetParent(nullptr, false);
        shared->SetParent(panels, false);
    }
}

}  // namespace scenes
