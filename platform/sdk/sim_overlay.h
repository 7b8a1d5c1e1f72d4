#pragma once
// What a person sees of a simulated service: a full-screen card above every canvas, drawn by the
// engine, with buttons that a tap (or an input script) presses. One overlay object per showing;
// it survives scene loads, as the real service's screen does, until it is closed.
#include <functional>
#include <string>
#include <vector>

#include "platform/engine/ref.h"
#include "platform/engine/scene_object.h"

namespace ah::sdk {

struct OverlayButton {
    /// The object's name, for scripts and tests ("SdkOverlay_Close").
    std::string name;
    std::string label;
    /// Reference pixels, relative to the card's centre.
    float x = 0, y = 0, width = 300, height = 130;
    std::function<void()> onClick;
};

struct OverlaySpec {
    std::string title;     ///< the card's heading, e.g. "Sponsored video"
    std::string subtitle;  ///< who shows it
    /// When > 0, a countdown label counts down these seconds of the simulators' clock.
    double countdownSeconds = 0;
    std::vector<OverlayButton> buttons;
};

class SimOverlay {
public:
    /// The canvas order that puts overlays above every scene canvas.
    static constexpr int kSortingOrder = 100;

    /// Shows a new overlay; returns its root ("SdkOverlay").
    static Ref<SceneObject> Show(const OverlaySpec& spec);
    /// Removes it (nothing when already gone).
    static void Close(const Ref<SceneObject>& overlay);
    /// Shows or hides one of its buttons by name.
    static void SetButtonShown(const Ref<SceneObject>& overlay, const std::string& name,
                               bool shown);
    /// Sets the countdown label's text and stops it counting.
    static void SetCountdownText(const Ref<SceneObject>& overlay, const std::string& text);
    /// Overlays on screen now.
    static int OpenCount();
};

}  // namespace ah::sdk
