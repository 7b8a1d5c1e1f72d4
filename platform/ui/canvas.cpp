/*
 * Converts between screen pixels and the reference space, gives widgets their draw order and
 * starts pointer handling once a frame. DrawOrder counts the active objects that come before a
 * widget depth-first, using ActiveCount to step over whole subtrees. The walk behind
 * EventSystem::Raycast numbers objects the same way, so the two must change together or presses
 * would land on something other than the topmost widget.
 */
#include "platform/ui/canvas.h"

#include <algorithm>
#include <vector>

#include "platform/engine/log.h"
#include "platform/engine/scene_object.h"
#include "platform/engine/screen.h"
#include "platform/engine/time.h"
#include "platform/ui/event_system.h"
#include "platform/ui/ui_rect.h"

namespace ah {
namespace {
// One pointer pass per frame however many canvases there are. A dead runner means a new engine
// (or a removed canvas), so the frame number alone is never trusted.
Ref<Canvas> g_lastRunner;
long g_lastFrame = -1;
bool g_warnedOverflow = false;
}  // namespace

void Canvas::OnPlatformEvents() {
    if (g_lastRunner.IsAlive() && g_lastFrame == Time::FrameCount()) return;
    g_lastRunner = this;
    g_lastFrame = Time::FrameCount();
    EventSystem::ProcessPointer();
}

float Canvas::ReferenceScale() {
    return std::min(static_cast<float>(Screen::Width()) / UiRect::kReferenceWidth,
                    static_cast<float>(Screen::Height()) / UiRect::kReferenceHeight);
}

// The reference space grows with the screen (see UiRect::ReferenceRect), so both share their
// bottom-left corner and differ only by the scale.
Vec2 Canvas::ScreenToReference(Vec2 screenPixels) {
    float s = ReferenceScale();
    // A window with no width or height has scale 0, which must not be divided by.
    if (!(s > 0)) return {};
    return screenPixels / s;
}

Vec2 Canvas::ReferenceToScreen(Vec2 reference) {
    return reference * ReferenceScale();
}

Vec2 Canvas::ScreenCentreOf(const SceneObject& widget) {
    const UiRect::Rect r = UiRect::ScreenRectOf(widget);
    return ReferenceToScreen({r.x + r.w / 2, r.y + r.h / 2});
}

Canvas* Canvas::Of(const SceneObject& obj) {
    return obj.GetComponentInParent<Canvas>();
}

int Canvas::ActiveCount(const SceneObject& obj) {
    // An inactive object hides its whole subtree. Children with their own Canvas are left out
    // below because they are numbered there.
    if (!obj.ActiveSelf()) return 0;
    int n = 1;
    for (const SceneObject* child : obj.Children())
        if (!child->GetComponent<Canvas>()) n += ActiveCount(*child);
    return n;
}

bool Canvas::DrawOrder(const SceneObject& obj, int& order) {
    const Canvas* canvas = Of(obj);
    if (canvas && !canvas->Enabled()) return false;
    const SceneObject* root = canvas ? &canvas->Object() : &obj;
    if (!canvas)
        while (root->Parent()) root = root->Parent();

    std::vector<const SceneObject*> chain;
    for (const SceneObject* o = &obj; o && o != root; o = o->Parent()) chain.push_back(o);
    int index = 0;
    const SceneObject* node = root;
    // Walks from the root down to obj, adding the earlier siblings' subtrees at each level. If A
    // has two active children, its next sibling B gets 3 + 1 = 4.
    for (auto it = chain.rbegin(); it != chain.rend(); ++it) {
        for (const SceneObject* sibling : node->Children()) {
            if (sibling == *it) break;
            if (!sibling->GetComponent<Canvas>()) index += ActiveCount(*sibling);
        }
        ++index;
        node = *it;
    }
    // Keeps the order inside this canvas's block: sortingOrder 2 owns 2000 to 2999, and an index
    // of 1000 would reach into the next canvas.
    if (index >= kOrdersPerCanvas) {
        if (!g_warnedOverflow) {
            g_warnedOverflow = true;
            Log::Warning(
                "A canvas holds more than 999 active objects; the last ones share one draw order");
        }
        index = kOrdersPerCanvas - 1;
    }
    order = (canvas ? canvas->sortingOrder : 0) * kOrdersPerCanvas + index;
    return true;
}

}  // namespace ah
