#pragma once
// The "Canvas" every scene carries: the screen controller with its shared panels, texts and the
// fade. Games add their own widgets to `hud`.
#include <string>

#include "platform/engine/scene_object.h"
#include "platform/math/color.h"
#include "platform/ui/sprite.h"

class RunResult;
class UiManager;
namespace ah {
class Text;
}

namespace scenes {

struct SharedCanvas {
    ah::SceneObject* root = nullptr;  ///< "Canvas"
    ah::SceneObject* hud = nullptr;   ///< below the panels, above the game
    UiManager* ui = nullptr;
    /// A game's run-over summary (null on the Hub): a game with a score sets its `Score`.
    RunResult* runResult = nullptr;
};

enum class CanvasKind { Hub, Game };

/// Builds "Canvas" with its UiManager. A game canvas has the run-coin counter, the pause button
/// and the pause, loading, run-over, double-offer, reward and error panels; the hub's has the
/// balance (the hub adds its pages, toggles and panels). Both have the connectivity watcher
/// with its popup; a game's also pauses on Back.
SharedCanvas BuildSharedCanvas(CanvasKind kind);
/// A full-screen dimmed panel that takes the taps, with a card in the middle; returns the card.
ah::SceneObject* ModalPanel(ah::SceneObject* parent, const std::string& name, ah::Vec2 cardSize,
                            ah::SceneObject** panelOut);
/// The double-reward offer (GetDoble_Panel) and the reward panel (GetRewarded_Panel), hidden.
void BuildDoubleOffer(ah::SceneObject* canvas, UiManager& ui);
void BuildRewardPanel(ah::SceneObject* canvas, UiManager& ui);

// The look shared by every scene, in one place.
namespace look {
inline constexpr ah::Color kPanelDim{0.03f, 0.04f, 0.10f, 0.82f};
inline constexpr ah::Color kCard{0.13f, 0.15f, 0.27f, 0.97f};
inline constexpr ah::Color kAccent{1.0f, 0.78f, 0.18f, 1};
inline constexpr ah::Color kText{0.96f, 0.96f, 1.0f, 1};
inline constexpr ah::Color kButton{0.32f, 0.80f, 0.62f, 1};
inline constexpr ah::Color kButtonAlt{0.40f, 0.55f, 0.98f, 1};
inline constexpr ah::Color kOff{0.42f, 0.44f, 0.52f, 1};
/// Secondary text: quieter than kText, still 4.5:1 or better on every scene's background.
inline constexpr ah::Color kMuted{0.68f, 0.70f, 0.80f, 1};
ah::Sprite ButtonSprite(ah::Color c);
}  // namespace look

/// The top bar (balance, pause) along the screen's top edge, in reference pixels.
inline constexpr float kTopBarHeight = 160;
/// A one-line text label, `size` high, 900 wide.
ah::Text* Label(ah::SceneObject* parent, const std::string& name, ah::Vec2 pos,
                const std::string& text, float size, ah::Color colour = look::kText);

}  // namespace scenes
