#pragma once
// Components on a scroll view's object that want its drags (a paging carousel, say) implement
// this; the scroll view forwards each drag event after moving its content.
#include "platform/ui/pointer_event.h"

namespace ah {

class DragHandler {
public:
    virtual ~DragHandler() = default;
    /// The pointer moved past the drag threshold after a press on (or inside) the scroll view.
    virtual void OnBeginDrag(const PointerEventData& /*event*/) {}
    /// Every frame of the drag after it began, the first one included.
    virtual void OnDrag(const PointerEventData& /*event*/) {}
    /// The press ended.
    virtual void OnEndDrag(const PointerEventData& /*event*/) {}
};

}  // namespace ah
