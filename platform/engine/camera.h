#pragma once
// An orthographic camera: `orthographicSize` is half the view height in world units. The main
// camera is the first active one on an object tagged "MainCamera" (else the first active one).
#include "platform/engine/scene_component.h"
#include "platform/math/color.h"
#include "platform/math/vec.h"

namespace ah {

class Camera : public SceneComponent {
    AH_COMPONENT(Camera)
public:
    float orthographicSize = 5;
    Color backgroundColor = Color::Rgb8(30, 30, 46);

    static Camera* Main();
    /// Screen pixels (origin bottom left) to a world point; z of the result is `screen.z`
    /// in front of the camera (the camera's own z when 0).
    Vec3 ScreenToWorldPoint(Vec3 screen) const;
    Vec3 WorldToScreenPoint(Vec3 world) const;
    /// Half the view width in world units, for the current screen aspect.
    float HalfWidth() const;
};

}  // namespace ah
