#pragma once
// The Hub's pieces, built by hub_scene.cpp: the three tab pages with the tab bar, and the Hub's
// own panels (exit, rate-us, intro, welcome).
#include <functional>

#include "platform/engine/ref.h"
#include "platform/engine/scene_object.h"
#include "platform/math/vec.h"
#include "scenes/shared_canvas.h"

class PanelManager;

namespace scenes {

/// A button binding that does nothing once the component is gone.
template <class T>
std::function<void()> Bind(T* component, void (T::*op)()) {
    ah::Ref<T> ref = component;
    return [ref, op] {
        if (T* c = ref.Get()) (c->*op)();
    };
}

/// An empty, named place that another module fills: a SceneObject with a UiRect only.
ah::SceneObject* HubSlot(ah::SceneObject* parent, const std::string& name, ah::Vec2 pos,
                         ah::Vec2 size);

/// The games, cash and settings pages between the top bar and the tab bar, and the bar itself.
void BuildHubPages(const SharedCanvas& canvas);
/// The exit prompt, the rate-us prompt, the intro and the welcome panel, on `canvas.root`.
PanelManager* BuildHubPanels(const SharedCanvas& canvas);

}  // namespace scenes
