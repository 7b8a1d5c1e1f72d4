#pragma once
// Pieces every game scene builds the same way: the main camera, the run-coin components, a
// sprite on an object and a fresh layer matrix.
#include <initializer_list>
#include <string>

#include "platform/anim/animation_clip.h"
#include "platform/engine/camera.h"
#include "platform/engine/engine.h"
#include "platform/engine/scene_object.h"
#include "platform/math/color.h"
#include "platform/physics/collider2d.h"
#include "platform/physics/moved_body2d.h"
#include "platform/render/sprite_renderer.h"

namespace scenes {

/// "Main Camera", tagged "MainCamera", at (0, 0, -10). `orthographicSize` is the half height
/// on a 9:16 screen; a taller screen gets a larger one, so every screen shows the same width of
/// the world (see ViewHalfHeight).
ah::Camera* MainCamera(float orthographicSize, ah::Color background);
/// The main camera placed so that the bottom of the view stays at -`designHalfHeight` on every
/// screen: a taller screen shows more above, and what sits near the bottom keeps its place.
ah::Camera* BottomAlignedCamera(float designHalfHeight, ah::Color background);
/// The world y of the top edge of `camera`'s view.
float ViewTop(const ah::Camera& camera);
/// The half height a 9:16 view of `designHalfHeight` needs on this screen to keep its width:
/// the same on 9:16 or wider, more on taller screens.
float ViewHalfHeight(float designHalfHeight);
/// The object carrying the scene's Actionmanagment and TempData.
ah::SceneObject* RunCoinComponents();
ah::SpriteRenderer* Sprite2D(ah::SceneObject* obj, const std::string& shape, ah::Color colour,
                             ah::Vec2 size, int sortingOrder);
/// Starts the scene's collision matrix afresh with none of `layers` meeting each other; the
/// scene then allows the pairs it needs.
void IsolateLayers(std::initializer_list<int> layers);

/// A pick-up: the picture at `path` swells to twice its size and fades out in half a second.
ah::AnimationClip PickUpClip(const std::string& name, const std::string& path);
/// The picture at `path` turning a full circle every `seconds`, looping.
ah::AnimationClip SpinClip(const std::string& name, const std::string& path, float seconds);

/// A remover of type `Remover` (a CameraRemover) riding with the camera at `offset`: a
/// code-moved body and a solid box of `size` on `layer`.
template <class Remover>
Remover* CameraRiddenRemover(const std::string& name, int layer, ah::Vec2 size, ah::Vec2 offset) {
    ah::SceneObject* obj = ah::CreateObject(name);
    obj->SetLayer(layer);
    obj->AddComponent<ah::MovedBody2D>();
    obj->AddComponent<ah::BoxCollider2D>()->size = size;
    auto* remover = obj->AddComponent<Remover>();
    remover->Offset = offset;
    return remover;
}

}  // namespace scenes
