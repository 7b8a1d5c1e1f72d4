#pragma once
// The pointer's side of the user interface: which widget a press hits, clicks, drags, and the
// selected element (the one under the last press, until a press ends on nothing).
#include <string>

#include "platform/math/vec.h"

namespace ah {

class SceneObject;
class Selectable;
class InputField;
class ScrollView;

class EventSystem {
public:
    /// The selected element; nullptr for none. An element that has been removed or hidden since
    /// it was selected reads as none.
    static SceneObject* CurrentSelected();
    /// Selects `obj` (nullptr: nothing); the previous element's widgets are told first.
    static void SetSelected(SceneObject* obj);

    /// The topmost active, interactable widget under `referencePoint` over every canvas, or
    /// nullptr (also when an image with `raycastTarget` lies on top).
    static Selectable* Raycast(Vec2 referencePoint);
    /// The widget the held press began on; nullptr when none or once the press became a drag.
    static Selectable* PressedSelectable();
    /// The scroll view being dragged, if any.
    static ScrollView* DraggedScrollView();

    /// The selected element's input field, when it has an interactable one.
    static InputField* FocusedInputField();
    /// Typed text and Backspace from the window, for the focused input field (if any).
    static void TypeText(const std::string& utf8);
    static void Backspace();

    /// Step 1 (called by a canvas, once a frame): presses, clicks, slider and scroll drags.
    static void ProcessPointer();
    /// Forgets the selection and any press (tests, a new engine).
    static void Reset();

    /// Pointer travel, in reference pixels, after which a press becomes a drag.
    static constexpr float kDragThreshold = 10;
};

}  // namespace ah
