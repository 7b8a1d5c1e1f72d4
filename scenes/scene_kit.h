#pragma once
// Pieces every game scene builds the same way: the main camera, the run-coin components, a
// sprite on an object and a fresh layer matrix.
#include <initializer_list>
#include <string>

#include "platform/engine/camera.h"
#include "platform/engine/scene_object.h"
#include "platform/math/color.h"
#include "platform/render/sprite_renderer.h"

namespace scenes {

/// "Main Camera", tagged "MainCamera", at (0, 0, -10).
ah::Camera* MainCamera(float orthographicSize, ah::Color background);
/// The object carrying the scene's Actionmanagment and TempData.
ah::SceneObject* RunCoinComponents();
ah::SpriteRenderer* Sprite2D(ah::SceneObject* obj, const std::string& shape, ah::Color colour,
                             ah::Vec2 size, int sortingOrder);
/// Starts the scene's collision matrix afresh with none of `layers` meeting each other; the
/// scene then allows the pairs it needs.
void IsolateLayers(std::initializer_list<int> layers);

}  // namespace scenes
