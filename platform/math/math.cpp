/*
 * Works out rotations, colour conversions and clamped interpolation from the arguments alone, with
 * no shared state. Angles cross the public functions in degrees and become radians only inside.
 * Euler composes three AngleAxis turns and EulerAngles undoes that same order, so a change to one
 * must be matched in the other. Each interpolation here passes t through Clamp01, so none
 * extrapolates.
 */
#include <algorithm>
#include <cmath>

#include "platform/math/color.h"
#include "platform/math/quat.h"
#include "platform/math/vec.h"

namespace ah {
namespace {
constexpr float kDegToRad = 3.14159265358979323846f / 180.f;
constexpr float kRadToDeg = 180.f / 3.14159265358979323846f;

// fmod keeps the sign of its input, so a negative remainder gets one full turn added: -90 and -450
// both become 270.
float Wrap360(float deg) {
    float r = std::fmod(deg, 360.f);
    if (r < 0) r += 360.f;
    // fmod can leave values a hair under 360 that print as 360.
    if (r >= 360.f - 1e-4f) r = 0;
    return r;
}
}  // namespace

float Clamp01(float t) {
    return std::clamp(t, 0.f, 1.f);
}
float Clamp(float v, float lo, float hi) {
    return std::max(lo, std::min(hi, v));
}
float Lerp(float a, float b, float t) {
    return a + (b - a) * Clamp01(t);
}
float MoveTowards(float current, float target, float maxDelta) {
    if (std::fabs(target - current) <= maxDelta) return target;
    return current + (target > current ? maxDelta : -maxDelta);
}
Vec3 Vec3::Lerp(Vec3 a, Vec3 b, float t) {
    return a + (b - a) * Clamp01(t);
}

// The axis need not have unit length. A 90 degree turn about y uses a half angle of 45 and gives
// about {0.707, 0, 0.707, 0}, w first.
Quat Quat::AngleAxis(float deg, Vec3 axis) {
    Vec3 n = axis.Normalized();
    float half = deg * kDegToRad * 0.5f;
    float s = std::sin(half);
    return {std::cos(half), n.x * s, n.y * s, n.z * s};
}

Quat Quat::Euler(float xDeg, float yDeg, float zDeg) {
    // Rotation applied z first, then x, then y: q = qy * qx * qz.
    return AngleAxis(yDeg, {0, 1, 0}) * AngleAxis(xDeg, {1, 0, 0}) * AngleAxis(zDeg, {0, 0, 1});
}

Vec3 Quat::EulerAngles() const {
    Quat q = Normalized();
    // Inverse of q = qy * qx * qz.
    float sinX = 2.f * (q.w * q.x - q.y * q.z);
    sinX = std::clamp(sinX, -1.f, 1.f);
    float x = std::asin(sinX);
    float y, z;
    if (std::fabs(sinX) < 0.9999f) {
        y = std::atan2(2.f * (q.w * q.y + q.x * q.z), 1.f - 2.f * (q.x * q.x + q.y * q.y));
        z = std::atan2(2.f * (q.w * q.z + q.x * q.y), 1.f - 2.f * (q.x * q.x + q.z * q.z));
    } else {
        // With x near 90 or -90 degrees, y and z turn about the same line and only their
        // combination can be recovered. z becomes 0 and y takes the whole turn: (90, 50, 20) reads
        // back as about (90, 30, 0).
        y = std::atan2(-2.f * (q.x * q.z - q.w * q.y), 1.f - 2.f * (q.y * q.y + q.z * q.z));
        z = 0;
    }
    return {Wrap360(x * kRadToDeg), Wrap360(y * kRadToDeg), Wrap360(z * kRadToDeg)};
}

Quat Quat::operator*(const Quat& o) const {
    return {w * o.w - x * o.x - y * o.y - z * o.z, w * o.x + x * o.w + y * o.z - z * o.y,
            w * o.y - x * o.z + y * o.w + z * o.x, w * o.z + x * o.y - y * o.x + z * o.w};
}

// Expands q * v * inverse(q) into two cross products, which holds only for a unit quaternion.
Vec3 Quat::operator*(Vec3 v) const {
    Vec3 u{x, y, z};
    Vec3 t = Vec3::Cross(u, v) * 2.f;
    return v + t * w + Vec3::Cross(u, t);
}

Quat Quat::Normalized() const {
    float l = std::sqrt(w * w + x * x + y * y + z * z);
    if (l < 1e-12f) return Identity();
    return {w / l, x / l, y / l, z / l};
}

Quat Quat::Lerp(const Quat& a, const Quat& b, float t) {
    t = Clamp01(t);
    // q and -q are the same rotation, so b is negated when the dot product is negative and the
    // blend takes the shorter way.
    float sign = Dot(a, b) < 0 ? -1.f : 1.f;
    Quat r{a.w + (b.w * sign - a.w) * t, a.x + (b.x * sign - a.x) * t, a.y + (b.y * sign - a.y) * t,
           a.z + (b.z * sign - a.z) * t};
    return r.Normalized();
}

Quat Quat::Slerp(const Quat& a, const Quat& b, float t) {
    t = Clamp01(t);
    float d = Dot(a, b);
    Quat bb = b;
    if (d < 0) {
        d = -d;
        bb = {-b.w, -b.x, -b.y, -b.z};
    }
    // Near d = 1 the sine below approaches 0 and the division would lose its precision, so nearly
    // equal rotations use Lerp.
    if (d > 0.9995f) return Lerp(a, bb, t);
    float theta = std::acos(d);
    float s = std::sin(theta);
    float wa = std::sin((1 - t) * theta) / s, wb = std::sin(t * theta) / s;
    return Quat{a.w * wa + bb.w * wb, a.x * wa + bb.x * wb, a.y * wa + bb.y * wb,
                a.z * wa + bb.z * wb}
        .Normalized();
}

float Quat::Angle(const Quat& a, const Quat& b) {
    // The absolute value treats q and -q as equal, which keeps the result within 0 to 180 degrees;
    // the cap keeps rounding from pushing acos out of its domain.
    float d = std::min(std::fabs(Dot(a.Normalized(), b.Normalized())), 1.f);
    return 2.f * std::acos(d) * kRadToDeg;
}

// Hue wraps, so 1.25 means 0.25. With s = v = 1 that gives hp = 1.5, sector 1, c = 1 and xx = 0.5,
// hence (0.5, 1, 0).
Color Color::HSVToRGB(float h, float s, float v) {
    h = h - std::floor(h);
    float c = v * s;
    float hp = h * 6.f;
    float xx = c * (1 - std::fabs(std::fmod(hp, 2.f) - 1));
    float r = 0, g = 0, b = 0;
    switch (static_cast<int>(hp) % 6) {
        case 0:
            r = c;
            g = xx;
            break;
        case 1:
            r = xx;
            g = c;
            break;
        case 2:
            g = c;
            b = xx;
            break;
        case 3:
            g = xx;
            b = c;
            break;
        case 4:
            r = xx;
            b = c;
            break;
        default:
            r = c;
            b = xx;
            break;
    }
    float m = v - c;
    return {r + m, g + m, b + m, 1};
}

void Color::RGBToHSV(const Color& c, float& h, float& s, float& v) {
    float mx = std::max({c.r, c.g, c.b}), mn = std::min({c.r, c.g, c.b});
    float d = mx - mn;
    v = mx;
    s = mx > 0 ? d / mx : 0;
    if (d <= 0) {
        h = 0;
        return;
    }
    if (mx == c.r)
        h = std::fmod((c.g - c.b) / d, 6.f);
    else if (mx == c.g)
        h = (c.b - c.r) / d + 2.f;
    else
        h = (c.r - c.g) / d + 4.f;
    h /= 6.f;
    // Hues between magenta and red come out negative: (1, 0, 0.5) gives about -0.083, stored as
    // 0.917.
    if (h < 0) h += 1.f;
}

Color Color::Lerp(const Color& a, const Color& b, float t) {
    t = Clamp01(t);
    return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t,
            a.a + (b.a - a.a) * t};
}

}  // namespace ah
