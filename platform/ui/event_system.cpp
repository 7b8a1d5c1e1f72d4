/*
 * Turns each frame's pointer state into presses, clicks, drags and selection. A press goes through
 * ProcessPointer in stages: pointer down finds the widget with Raycast and its scroll view with
 * DragTargetFor, held frames continue the press or turn it into a drag, and pointer up ends
 * whichever is running. This state is shared by all canvases. Widgets are kept in Refs and fetched
 * again after callbacks, because a callback may remove them.
 */
#include "platform/ui/event_system.h"

#include <algorithm>
#include <exception>
#include <string>
#include <vector>

#include "platform/engine/engine.h"
#include "platform/engine/input.h"
#include "platform/engine/log.h"
#include "platform/ui/canvas.h"
#include "platform/ui/image.h"
#include "platform/ui/input_field.h"
#include "platform/ui/scroll_view.h"
#include "platform/ui/selectable.h"
#include "platform/ui/ui_rect.h"

namespace ah {
namespace {

Ref<SceneObject> g_selected;
Ref<Selectable> g_press;
Ref<ScrollView> g_dragTarget;
// True for the whole press, even when it hit nothing or has become a drag; g_press may be empty
// meanwhile.
bool g_pressing = false;
bool g_dragging = false;
Vec2 g_pressPos;
Vec2 g_lastPos;

// Widget callbacks run game code; a throwing one is logged and the pointer state stays sound.
template <class Fn>
void Safely(const SceneComponent* c, const char* what, Fn&& fn) {
    try {
        fn();
    } catch (const std::exception& e) {
        Log::Error(std::string(what) + " of " + c->TypeName() + " on \"" + c->Object().Name() +
                   "\" failed: " + e.what());
    }
}

std::vector<Selectable*> SelectablesOf(SceneObject* obj) {
    std::vector<Selectable*> out;
    if (obj && obj->IsAlive())
        for (Selectable* s : obj->GetComponents<Selectable>())
            if (s->IsCreated() && !s->IsRemoved()) out.push_back(s);
    return out;
}

// Depth-first walk that numbers objects as Canvas::DrawOrder does and keeps the hit with the
// highest order. The best hit carries over between canvases, while base, index and clips are set
// anew for each. When found is true and best is null, an image covers the point.
struct RaycastWalk {
    Vec2 point;
    int base = 0;
    int index = 0;
    int bestOrder = -2147483647;
    bool found = false;
    Selectable* best = nullptr;
    std::vector<const SceneObject*> clips;  // scroll views around the current object

    bool InsideClips() const {
        for (const SceneObject* c : clips)
            if (!UiRect::ContainsPoint(*c, point)) return false;
        return true;
    }

    void Offer(int order, Selectable* s) {
        // On equal orders the later offer wins, which lets a widget beat its own image.
        if (found && order < bestOrder) return;
        found = true;
        bestOrder = order;
        best = s;
    }

    void Walk(const SceneObject& obj) {
        int order = base + std::min(index, Canvas::kOrdersPerCanvas - 1);
        ++index;
        bool inside = false, tested = false;
        // Tests the geometry at most once per object, and only if some component could take the
        // hit.
        auto hit = [&] {
            if (!tested) {
                tested = true;
                inside = InsideClips() && UiRect::ContainsPoint(obj, point);
            }
            return inside;
        };
        // Images first so that a widget on the same object wins over its own picture.
        for (Image* img : obj.GetComponents<Image>())
            if (img->raycastTarget && img->IsCreated() && img->Enabled() && hit())
                Offer(order, nullptr);
        for (Selectable* s : obj.GetComponents<Selectable>())
            if (s->CanReceivePointer() && hit()) Offer(order, s);

        const ScrollView* sv = obj.GetComponent<ScrollView>();
        bool clip = sv && sv->Enabled();
        // Pushed after the object's own test, so it limits only the descendants: a child scrolled
        // out of the view cannot be hit.
        if (clip) clips.push_back(&obj);
        for (const SceneObject* child : obj.Children())
            if (child->ActiveSelf() && !child->GetComponent<Canvas>()) Walk(*child);
        if (clip) clips.pop_back();
    }
};

ScrollView* DragTargetFor(Selectable* s) {
    // A widget that handles drags itself keeps them. If it is not a ScrollView the cast gives
    // nullptr, and no surrounding scroll view moves.
    if (s->HandlesDrag()) return dynamic_cast<ScrollView*>(s);
    for (SceneObject* o = s->Object().Parent(); o; o = o->Parent())
        if (ScrollView* sv = o->GetComponent<ScrollView>(); sv && sv->CanReceivePointer())
            return sv;
    return nullptr;
}

}  // namespace

SceneObject* EventSystem::CurrentSelected() {
    SceneObject* obj = g_selected.Get();
    if (obj && (obj->IsRemovalPending() || !obj->ActiveInHierarchy())) {
        // An element found hidden here is forgotten, so showing it again does not bring the
        // selection back. OnDeselect is not called.
        g_selected.Reset();
        return nullptr;
    }
    return obj;
}

void EventSystem::SetSelected(SceneObject* obj) {
    SceneObject* old = g_selected.Get();
    if (old == obj) return;
    // Set before the handlers run, so that they already see the new selection and one that selects
    // something else is not overwritten.
    g_selected = obj;
    if (old)
        for (Selectable* s : SelectablesOf(old)) Safely(s, "OnDeselect", [&] { s->OnDeselect(); });
    // A deselect handler may have selected something else already.
    if (obj && g_selected.Get() == obj)
        for (Selectable* s : SelectablesOf(obj)) Safely(s, "OnSelect", [&] { s->OnSelect(); });
}

Selectable* EventSystem::Raycast(Vec2 referencePoint) {
    if (!Engine::Exists()) return nullptr;
    RaycastWalk walk;
    walk.point = referencePoint;
    for (Canvas* canvas : Engine::Get().FindAllOfType<Canvas>()) {
        if (!canvas->Enabled() || !canvas->IsCreated()) continue;
        walk.base = canvas->sortingOrder * Canvas::kOrdersPerCanvas;
        walk.index = 0;
        walk.clips.clear();
        walk.Walk(canvas->Object());
    }
    return walk.best;
}

Selectable* EventSystem::PressedSelectable() {
    return g_pressing ? g_press.Get() : nullptr;
}

ScrollView* EventSystem::DraggedScrollView() {
    return g_dragging ? g_dragTarget.Get() : nullptr;
}

InputField* EventSystem::FocusedInputField() {
    SceneObject* obj = CurrentSelected();
    if (!obj) return nullptr;
    InputField* field = obj->GetComponent<InputField>();
    return field && field->CanReceivePointer() ? field : nullptr;
}

void EventSystem::TypeText(const std::string& utf8) {
    if (InputField* field = FocusedInputField())
        Safely(field, "TypeText", [&] { field->TypeText(utf8); });
}

void EventSystem::Backspace() {
    if (InputField* field = FocusedInputField())
        Safely(field, "Backspace", [&] { field->Backspace(); });
}

// Drops the state silently: no OnDeselect, OnPointerUp or EndDrag is sent.
void EventSystem::Reset() {
    g_selected.Reset();
    g_press.Reset();
    g_dragTarget.Reset();
    g_pressing = g_dragging = false;
}

void EventSystem::ProcessPointer() {
    const Vec2 p = Canvas::ScreenToReference(Input::PointerPosition());
    PointerEventData e{p, g_pressPos, p - g_lastPos};

    if (Input::PointerDown()) {
        g_pressing = true;
        g_dragging = false;
        g_pressPos = g_lastPos = p;
        // The event above was built from the previous press; a new one starts at p with no
        // movement.
        e = {p, p, {0, 0}};
        Selectable* hit = Raycast(p);
        g_press = hit;
        g_dragTarget = hit ? DragTargetFor(hit) : nullptr;
        // A press on nothing leaves the selection as it is.
        if (hit) {
            SetSelected(&hit->Object());
            // Selecting runs handlers that may remove or disable the widget, so it is fetched
            // again rather than used through hit.
            if (Selectable* s = g_press.Get(); s && s->CanReceivePointer())
                Safely(s, "OnPointerDown", [&] { s->OnPointerDown(e); });
        }
        return;
    }

    if (Input::PointerHeld() && g_pressing) {
        ScrollView* sv = g_dragTarget.Get();
        // Travel is measured from where the press began, not from the last frame, so a slow
        // movement still adds up to a drag.
        if (!g_dragging && sv && sv->CanReceivePointer() &&
            Vec2::Distance(p, g_pressPos) >= kDragThreshold) {
            // The press becomes the scroll view's drag: the widget it began on will not click.
            g_dragging = true;
            if (Selectable* s = g_press.Get(); s && s != sv)
                Safely(s, "OnPointerUp", [&] { s->OnPointerUp(e); });
            // With g_press empty, the release finds no widget to click and PressedSelectable
            // returns nullptr.
            g_press.Reset();
            Safely(sv, "BeginDrag", [&] { sv->BeginDrag(e); });
        }
        // Also runs in the frame that began the drag, so the scroll view gets BeginDrag and Drag
        // together. The target is read again in case BeginDrag removed it.
        if (g_dragging) {
            if (ScrollView* target = g_dragTarget.Get(); target && target->CanReceivePointer())
                Safely(target, "Drag", [&] { target->Drag(e); });
        } else if (Selectable* s = g_press.Get(); s && s->CanReceivePointer()) {
            Safely(s, "OnPointerHeld", [&] { s->OnPointerHeld(e); });
        }
        g_lastPos = p;
        return;
    }

    if (Input::PointerUp()) {
        // Taken before any release callback, which could move or remove widgets. Afterwards hit is
        // only compared with null, and hitRef serves for the click test.
        Selectable* hit = Raycast(p);
        Ref<Selectable> hitRef = hit;
        if (g_pressing) {
            // Cleared before the callbacks, so a handler that asks for the pressed widget or the
            // dragged view gets nullptr.
            g_pressing = false;
            if (g_dragging) {
                g_dragging = false;
                // Unlike Drag, EndDrag does not depend on CanReceivePointer, so a view disabled
                // during its drag still learns that it ended. OnPointerUp below works the same
                // way.
                if (ScrollView* target = g_dragTarget.Get())
                    Safely(target, "EndDrag", [&] { target->EndDrag(e); });
            } else if (Selectable* s = g_press.Get()) {
                Safely(s, "OnPointerUp", [&] { s->OnPointerUp(e); });
                // A click needs the release to land on the widget the press began on, and that
                // widget must still accept the pointer after its OnPointerUp.
                if (hitRef.Get() == s && s->CanReceivePointer())
                    Safely(s, "OnPointerClick", [&] { s->OnPointerClick(e); });
            }
            g_press.Reset();
            g_dragTarget.Reset();
        }
        // A press that ends on nothing clears the selection.
        if (!hit) SetSelected(nullptr);
    }
}

}  // namespace ah
