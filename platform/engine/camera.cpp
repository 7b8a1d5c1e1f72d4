/*
 * Finds the camera to view through and converts between screen pixels and world points, with the
 * scale taken from the current screen height.
 */
#include "platform/engine/camera.h"

#include "platform/engine/engine.h"
#include "platform/engine/screen.h"

namespace ah {

Camera* Camera::Main() {
    if (!Engine::Exists()) return nullptr;
    Camera* first = nullptr;
    for (Camera* c : Engine::Get().FindAllOfType<Camera>()) {
        if (!c->Enabled()) continue;
        // A tagged camera ends the search; an untagged one is kept as the fallback.
        if (c->Object().CompareTag("MainCamera")) return c;
        if (!first) first = c;
    }
    return first;
}

float Camera::HalfWidth() const {
    return orthographicSize * static_cast<float>(Screen::Width()) /
           static_cast<float>(Screen::Height());
}

Vec3 Camera::ScreenToWorldPoint(Vec3 screen) const {
    float h = static_cast<float>(Screen::Height());
    float w = static_cast<float>(Screen::Width());
    // With size 5 on a 1080-pixel-high screen a pixel is 10/1080 units, so y = 1080 lies 540
    // pixels above the centre, or 5 units.
    float unitsPerPixel = 2.f * orthographicSize / h;
    Vec3 offset{(screen.x - w * 0.5f) * unitsPerPixel, (screen.y - h * 0.5f) * unitsPerPixel,
                screen.z};
    Vec3 world = Object().Position() + Object().Rotation() * offset;
    // A tilted camera would turn part of the x and y offset into z, so z is pinned here.
    if (screen.z == 0) world.z = Object().Position().z;
    return world;
}

Vec3 Camera::WorldToScreenPoint(Vec3 world) const {
    float h = static_cast<float>(Screen::Height());
    float w = static_cast<float>(Screen::Width());
    float pixelsPerUnit = h / (2.f * orthographicSize);
    Vec3 local = Object().Rotation().Inverse() * (world - Object().Position());
    return {local.x * pixelsPerUnit + w * 0.5f, local.y * pixelsPerUnit + h * 0.5f, local.z};
}

}  // namespace ah
