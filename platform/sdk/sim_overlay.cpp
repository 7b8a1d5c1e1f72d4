/*
 * Builds the full-screen card of a simulated service as a tree of engine objects and hands back a
 * reference to its root. The other calls look the root up through that reference and do nothing
 * once it is gone. Small components on the root run the countdown and keep touches from the game.
 */
#include "platform/sdk/sim_overlay.h"

#include <cmath>

#include "platform/engine/engine.h"
#include "platform/engine/input.h"
#include "platform/engine/scene_component.h"
#include "platform/sdk/sim_clock.h"
#include "platform/ui/image.h"
#include "platform/ui/text.h"
#include "platform/ui/ui_builder.h"

namespace ah::sdk {
namespace {

constexpr Color kDim{0.0f, 0.0f, 0.0f, 0.88f};
constexpr Color kCard{0.08f, 0.09f, 0.12f, 1};
constexpr Color kScreen{0.18f, 0.22f, 0.34f, 1};
constexpr Color kText{0.95f, 0.95f, 0.98f, 1};
constexpr Color kMuted{0.62f, 0.65f, 0.72f, 1};
constexpr Color kButton{0.90f, 0.90f, 0.94f, 1};

// Counts the label down in whole seconds of the simulators' clock.
class OverlayCountdown : public SceneComponent {
    AH_COMPONENT(OverlayCountdown)
public:
    Ref<Text> label;
    // A moment on the simulators' clock, not a length of time.
    double endsAt = 0;
    bool counting = true;

    void OnFrame() override {
        if (!counting || !label) return;
        const double left = std::max(0.0, endsAt - SimClock::Now());
        // Rounds up, so 4.2 seconds left shows 5 and 0 appears only at the end. The small
        // subtraction keeps rounding noise from adding a second: 3.0000005 shows 3, not 4.
        label->SetText(std::to_string(static_cast<int>(std::ceil(left - 1e-6))));
    }
};

// A service's screen takes every touch: after the widgets (its buttons) have seen the pointer,
// the game beneath sees none, as it would not behind the real service's own screen.
class OverlayTakesPointer : public SceneComponent {
    AH_COMPONENT(OverlayTakesPointer)
public:
    void OnPlatformEvents() override { Input::TakePointer(); }
};

SceneObject* Child(const Ref<SceneObject>& overlay, const std::string& name) {
    SceneObject* root = overlay.Get();
    return root ? root->FindChild(name) : nullptr;
}

}  // namespace

Ref<SceneObject> SimOverlay::Show(const OverlayLayout& layout) {
    SceneObject* root = UiCanvas("SdkOverlay", kSortingOrder);
    // Lets the overlay outlive a scene load; only Close takes it away.
    Engine::Get().KeepAcrossScenes(root);
    // After every canvas has handled the pointer.
    root->AddComponent<OverlayTakesPointer>()->executionOrder = 1 << 20;
    SceneObject* dim = UiPanel(root, "SdkOverlay_Dim", {0, 0}, {1, 1}, kDim);
    dim->GetComponent<Image>()->raycastTarget = true;  // nothing behind the advert gets taps
    SceneObject* card =
        UiImage(dim, "SdkOverlay_Card", {0, 0}, {960, 1500}, Sprite{"rounded_box", kCard, ""});
    UiText(card, "SdkOverlay_Title", {0, 640}, {880, 100}, layout.title, 64, kText);
    UiText(card, "SdkOverlay_Subtitle", {0, 550}, {880, 70}, layout.subtitle, 40, kMuted);
    if (layout.media) {
        SceneObject* screen =
            UiImage(card, "SdkOverlay_Video", {0, 120}, {880, 640}, Sprite{"box", kScreen, ""});
        UiImage(screen, "SdkOverlay_Play", {0, 0}, {200, 200}, Sprite{"triangle", kMuted, ""})
            ->SetLocalEulerAngles({0, 0, -90});
    }
    if (layout.countdownSeconds > 0) {
        SceneObject* label =
            UiText(card, "SdkOverlay_Countdown", {0, -300}, {600, 140}, "", 110, kText);
        auto* countdown = root->AddComponent<OverlayCountdown>();
        countdown->label = label->GetComponent<Text>();
        countdown->endsAt = SimClock::Now() + layout.countdownSeconds;
        // Fills in the label, created empty, so the first number is there before the component's
        // first frame.
        countdown->OnFrame();
    }
    for (const OverlayButton& b : layout.buttons)
        UiButton(card, b.name, {b.x, b.y}, {b.width, b.height}, Sprite{"rounded_box", kButton, ""},
                 b.label, b.onClick);
    return root;
}

void SimOverlay::Close(const Ref<SceneObject>& overlay) {
    if (SceneObject* root = overlay.Get()) {
        // Hidden before it is destroyed, so OpenCount, which skips inactive roots, stops counting
        // it at once.
        root->SetActive(false);
        Engine::Get().Destroy(root);
    }
}

void SimOverlay::SetButtonShown(const Ref<SceneObject>& overlay, const std::string& name,
                                bool shown) {
    if (SceneObject* b = Child(overlay, name)) b->SetActive(shown);
}

void SimOverlay::SetCountdownText(const Ref<SceneObject>& overlay, const std::string& text) {
    SceneObject* root = overlay.Get();
    if (!root) return;
    if (auto* countdown = root->GetComponent<OverlayCountdown>()) {
        // Without this the next OnFrame would write the number over the text. An overlay shown
        // without a countdown has no such component, and the call changes nothing.
        countdown->counting = false;
        if (countdown->label) countdown->label->SetText(text);
    }
}

// Relies on the root name given in Show; parts of the card have longer names and a parent, so each
// overlay counts once.
int SimOverlay::OpenCount() {
    int n = 0;
    for (SceneObject* o : Engine::Get().AllObjects())
        if (o->Name() == "SdkOverlay" && o->ActiveSelf() && !o->Parent()) ++n;
    return n;
}

}  // namespace ah::sdk
