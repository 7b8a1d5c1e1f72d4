#pragma once
// The Hub's social and cash pieces, each built into the parent the Hub gives it.
#include <functional>

#include "platform/engine/scene_object.h"
#include "scenes/shared_canvas.h"

namespace scenes {

/// The social sign-in's panels on the canvas (welcome, sign-in failed) and the persistent
/// FacebookSdkManager on the ads object.
void BuildSocialSignIn(const SharedCanvas& canvas, ah::SceneObject* ads);
/// Sign-in, sign-out and share buttons under `parent`, in a row centred on `pos`.
void BuildSocialButtons(ah::SceneObject* parent, ah::Vec2 pos);
/// The cash tab under `parent` (its packs, profile and form), with its panels on the canvas.
/// Returns the tab's object.
ah::SceneObject* BuildCashTab(const SharedCanvas& canvas, ah::SceneObject* parent);
/// The promotional banner centred on `pos`: the program's own pictures, rotating.
ah::SceneObject* BuildHubBanner(ah::SceneObject* parent, ah::Vec2 pos, ah::Vec2 size);
/// A button action hiding `panel` while it lives (nothing for nullptr).
std::function<void()> Hider(ah::SceneObject* panel);
/// Puts the canvas's no-internet popup and loading cover back on top of everything built after
/// them.
void RaiseLoadingCover(const SharedCanvas& canvas);

}  // namespace scenes
