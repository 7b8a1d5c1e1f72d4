/*
 * Turns a few numbers into cameras, sprites, collision settings and clips for the scene builders.
 * ViewHalfHeight fits the view to the screen, MainCamera stores its result, and
 * BottomAlignedCamera and ViewTop work from that stored size.
 */
#include "scenes/scene_kit.h"

#include <algorithm>

#include "core/Actionmanagment.h"
#include "core/TempData.h"
#include "platform/engine/engine.h"
#include "platform/engine/screen.h"
#include "platform/physics/physics2d.h"

using namespace ah;

namespace scenes {

Camera* MainCamera(float orthographicSize, Color background) {
    SceneObject* cam = CreateObject("Main Camera");
    cam->SetTag("MainCamera");
    cam->SetPosition({0, 0, -10});
    auto* camera = cam->AddComponent<Camera>();
    camera->orthographicSize = ViewHalfHeight(orthographicSize);
    camera->backgroundColor = background;
    return camera;
}

Camera* BottomAlignedCamera(float designHalfHeight, Color background) {
    Camera* camera = MainCamera(designHalfHeight, background);
    // The stored size is already fitted to the screen. For a design half height of 5 on 1080 x
    // 2400 it is 6.25, so the camera rises to y = 1.25 and the bottom edge stays at 1.25 - 6.25 =
    // -5.
    camera->Object().SetPosition({0, camera->orthographicSize - designHalfHeight, -10});
    return camera;
}

float ViewTop(const Camera& camera) {
    return camera.Object().Position().y + camera.orthographicSize;
}

float ViewHalfHeight(float designHalfHeight) {
    const float aspect = static_cast<float>(Screen::Height()) / static_cast<float>(Screen::Width());
    // A 3:4 screen gives 0.75, which is raised to 1, so wider screens never lose height.
    return designHalfHeight * std::max(1.f, aspect / (16.f / 9.f));
}

SceneObject* RunCoinComponents() {
    SceneObject* runCoins = CreateObject("RunCoins");
    runCoins->AddComponent<Actionmanagment>();
    runCoins->AddComponent<TempData>();
    return runCoins;
}

SpriteRenderer* Sprite2D(SceneObject* obj, const std::string& shape, Color colour, Vec2 size,
                         int sortingOrder) {
    auto* s = obj->AddComponent<SpriteRenderer>();
    s->shape = shape;
    s->color = colour;
    s->size = size;
    s->sortingOrder = sortingOrder;
    return s;
}

void IsolateLayers(std::initializer_list<int> layers) {
    Physics2D::ResetSettings();
    // Both loops take the whole list, so a layer is also cut off from itself.
    for (int a : layers)
        for (int b : layers) Physics2D::SetLayerCollision(a, b, false);
}

AnimationClip PickUpClip(const std::string& name, const std::string& path) {
    return AnimationClip{name,
                         0.5f,
                         false,
                         {{path, TrackProperty::ScaleX, {{0, 1}, {0.5f, 2}}},
                          {path, TrackProperty::ScaleY, {{0, 1}, {0.5f, 2}}},
                          {path, TrackProperty::Alpha, {{0, 1}, {0.5f, 0}}}},
                         {}};
}

AnimationClip SpinClip(const std::string& name, const std::string& path, float seconds) {
    // The end angle of 360 looks the same as 0, so the loop restarts without a jump.
    return AnimationClip{
        name, seconds, true, {{path, TrackProperty::RotationZ, {{0, 0}, {seconds / 2, 180}, {seconds, 360}}}}, {}};
}

}  // namespace scenes
