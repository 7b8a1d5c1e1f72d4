/*
 * Works out where a widget lies by climbing from it to its nearest Canvas, or to the root, then
 * composing anchors, pivot, offset, rotation and scale on the way back down. Resolve does that
 * walk, and the placement, hit-test, rotation and size queries read its frame or rectangles. No
 * result is stored, so each query walks the chain again and sees the current transforms and screen
 * size.
 */
#include "platform/ui/ui_rect.h"

#include <algorithm>
#include <cmath>

#include "platform/engine/scene_object.h"
#include "platform/engine/screen.h"
#include "platform/ui/canvas.h"

namespace ah {
namespace {

constexpr float kDegToRad = 3.14159265358979f / 180.f;
constexpr float kRadToDeg = 180.f / 3.14159265358979f;

// The defaults are the identity frame over the whole reference space. They serve both as a
// canvas's own layout and as the parent of an object that has none.
struct Layout {
    UiRect::Frame frame;
    UiRect::Rect rect = UiRect::ReferenceRect();      // in the object's own frame
    UiRect::Rect inParent = UiRect::ReferenceRect();  // in the parent's frame
};

}  // namespace

UiRect::Rect UiRect::ReferenceRect() {
    const float s = Canvas::ReferenceScale();
    // The negated test also catches NaN, so a scale that is not usable falls back to the design
    // size instead of dividing by it.
    if (!(s > 0)) return {0, 0, kReferenceWidth, kReferenceHeight};
    return {0, 0, std::max(kReferenceWidth, static_cast<float>(Screen::Width()) / s),
            std::max(kReferenceHeight, static_cast<float>(Screen::Height()) / s)};
}

namespace {

Layout Resolve(const SceneObject& obj) {
    Layout out;
    if (obj.GetComponent<Canvas>()) return out;

    Layout parent;
    if (obj.Parent()) parent = Resolve(*obj.Parent());

    const UiRect* ui = obj.GetComponent<UiRect>();
    Vec2 aMin = ui ? ui->anchorMin : Vec2{0, 0};
    Vec2 aMax = ui ? ui->anchorMax : Vec2{1, 1};
    Vec2 delta = ui ? ui->sizeDelta : Vec2{0, 0};
    Vec2 pivot = ui ? ui->pivot : Vec2{0.5f, 0.5f};
    Vec2 pos = ui ? ui->anchoredPosition : Vec2{0, 0};
    Vec3 local = obj.LocalPosition();

    // The parent's rect has its origin at the parent's pivot, so everything up to pivotPos is in
    // the parent's own frame. With a 1080 x 1920 canvas as parent, both anchors at 0.5, sizeDelta
    // 100 x 100 and a centred pivot, lo and hi are (540, 960), rect is {-50, -50, 100, 100} and
    // inParent is {490, 910, 100, 100}.
    const UiRect::Rect& pr = parent.rect;
    Vec2 lo{pr.x + aMin.x * pr.w, pr.y + aMin.y * pr.h};
    Vec2 hi{pr.x + aMax.x * pr.w, pr.y + aMax.y * pr.h};
    Vec2 size{hi.x - lo.x + delta.x, hi.y - lo.y + delta.y};
    Vec2 reference{lo.x + (hi.x - lo.x) * pivot.x, lo.y + (hi.y - lo.y) * pivot.y};
    Vec2 pivotPos = reference + pos + Vec2{local.x, local.y};

    out.rect = {-pivot.x * size.x, -pivot.y * size.y, size.x, size.y};
    out.inParent = {pivotPos.x + out.rect.x, pivotPos.y + out.rect.y, size.x, size.y};

    float phi = obj.LocalEulerAngles().z * kDegToRad;
    float cs = std::cos(phi), sn = std::sin(phi);
    Vec3 s = obj.LocalScale();
    // Scale applies before rotation: at 90 degrees with scale (2, 3), ax is (0, 2) and ay is (-3,
    // 0).
    Vec2 ax{cs * s.x, sn * s.x};
    Vec2 ay{-sn * s.y, cs * s.y};
    out.frame.origin = parent.frame.Apply(pivotPos);
    // Axes are directions, so they skip the parent's origin; only the pivot point takes it.
    out.frame.axisX = parent.frame.ApplyVector(ax);
    out.frame.axisY = parent.frame.ApplyVector(ay);
    return out;
}

}  // namespace

bool UiRect::Frame::InverseVector(Vec2 reference, Vec2& local) const {
    // Cramer's rule on the two axes. A determinant near zero means they span no area, and `local`
    // is then left unwritten.
    float det = axisX.x * axisY.y - axisY.x * axisX.y;
    if (!(std::fabs(det) > 1e-12f)) return false;
    local = {(reference.x * axisY.y - reference.y * axisY.x) / det,
             (reference.y * axisX.x - reference.x * axisX.y) / det};
    return true;
}

bool UiRect::Frame::Inverse(Vec2 reference, Vec2& local) const {
    return InverseVector(reference - origin, local);
}

UiRect::Frame UiRect::FrameOf(const SceneObject& obj, Rect* localRect) {
    Layout l = Resolve(obj);
    if (localRect) *localRect = l.rect;
    return l.frame;
}

UiRect::Placement UiRect::PlacementOf(const SceneObject& obj) {
    Rect r;
    Frame f = FrameOf(obj, &r);
    Placement out;
    // The rect's middle differs from the frame's origin whenever the pivot is off centre.
    out.center = f.Apply({r.x + r.w / 2, r.y + r.h / 2});
    out.scale = f.axisY.Length();
    out.size = {std::fabs(r.w) * f.axisX.Length(), std::fabs(r.h) * out.scale};
    out.rotationDeg = std::atan2(f.axisX.y, f.axisX.x) * kRadToDeg;
    return out;
}

UiRect::Rect UiRect::ScreenRectOf(const SceneObject& obj) {
    Placement p = PlacementOf(obj);
    return {p.center.x - p.size.x / 2, p.center.y - p.size.y / 2, p.size.x, p.size.y};
}

bool UiRect::ContainsPoint(const SceneObject& obj, Vec2 referencePoint) {
    Rect r;
    Frame f = FrameOf(obj, &r);
    Vec2 p;
    if (!f.Inverse(referencePoint, p)) return false;
    // A sizeDelta below the negative anchor span makes the size negative, so the edges are sorted
    // first: x 10 with width -20 covers -10 to 10. Points on an edge count as inside.
    float x0 = std::fmin(r.x, r.x + r.w), x1 = std::fmax(r.x, r.x + r.w);
    float y0 = std::fmin(r.y, r.y + r.h), y1 = std::fmax(r.y, r.y + r.h);
    return p.x >= x0 && p.x <= x1 && p.y >= y0 && p.y <= y1;
}

float UiRect::RotationOf(const SceneObject& obj) {
    Frame f = FrameOf(obj);
    return std::atan2(f.axisX.y, f.axisX.x) * kRadToDeg;
}

UiRect::Rect UiRect::ScreenRect() const {
    return ScreenRectOf(Object());
}
bool UiRect::Contains(Vec2 referencePoint) const {
    return ContainsPoint(Object(), referencePoint);
}
float UiRect::ScreenRotation() const {
    return RotationOf(Object());
}

Vec2 UiRect::Size() const {
    Rect r = LocalRect();
    return {r.w, r.h};
}

UiRect::Rect UiRect::LocalRect() const {
    return Resolve(Object()).rect;
}
UiRect::Rect UiRect::RectInParent() const {
    return Resolve(Object()).inParent;
}

}  // namespace ah
