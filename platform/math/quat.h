#pragma once
// Rotations. Euler angles are in degrees, applied z, then x, then y (the usual game-engine order),
// and read back in [0, 360).
#include "platform/math/vec.h"

namespace ah {

struct Quat {
    float w = 1, x = 0, y = 0, z = 0;
    constexpr Quat() = default;
    constexpr Quat(float w_, float x_, float y_, float z_) : w(w_), x(x_), y(y_), z(z_) {}

    static constexpr Quat Identity() { return {}; }
    static Quat Euler(float xDeg, float yDeg, float zDeg);
    static Quat Euler(Vec3 deg) { return Euler(deg.x, deg.y, deg.z); }
    static Quat AngleAxis(float deg, Vec3 axis);
    /// Euler angles in degrees, each in [0, 360).
    Vec3 EulerAngles() const;

    Quat operator*(const Quat& o) const;
    Vec3 operator*(Vec3 v) const;
    Quat Inverse() const { return {w, -x, -y, -z}; }
    Quat Normalized() const;
    bool operator==(const Quat&) const = default;

    static float Dot(const Quat& a, const Quat& b) {
        return a.w * b.w + a.x * b.x + a.y * b.y + a.z * b.z;
    }
    /// Normalised linear interpolation; t clamped to [0, 1].
    static Quat Lerp(const Quat& a, const Quat& b, float t);
    /// Spherical interpolation; t clamped to [0, 1].
    static Quat Slerp(const Quat& a, const Quat& b, float t);
    /// Angle in degrees between two rotations.
    static float Angle(const Quat& a, const Quat& b);
};

}  // namespace ah
