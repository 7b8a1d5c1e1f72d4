#pragma once
// Turns a scroll view into a paged carousel: each child of the content is one page, one viewport
// wide (or high). A drag snaps to the nearest page, a quick flick moves one page, and every
// `SwipTime` seconds the carousel moves by itself, forward to the last page and back to the
// first. Optional indicator icons mark the current page.
#include <optional>
#include <vector>

#include "platform/engine/engine.h"
#include "platform/math/vec.h"
#include "platform/ui/drag_handler.h"
#include "platform/ui/image.h"
#include "platform/ui/scroll_view.h"
#include "platform/ui/sprite.h"
#include "platform/ui/ui_rect.h"

class ScrollSnapRectAuto : public ah::SceneComponent, public ah::DragHandler {
    AH_COMPONENT(ScrollSnapRectAuto)
public:
    int startingPage = 0;
    /// Unscaled seconds: a shorter drag may count as a flick.
    float fastSwipeThresholdTime = 0.3f;
    /// A flick moves the content more than this many units.
    int fastSwipeThresholdDistance = 100;
    /// The snap's interpolation factor per frame is this times the frame time, capped at 1.
    float decelerationRate = 10;
    /// Seconds between automatic page changes; 0 or less: no automatic movement.
    float SwipTime = 0;
    /// Indicator pictures; indicators are used only when both are set.
    std::optional<ah::Sprite> unselectedPage, selectedPage;
    /// Parent of the indicator icons, one child per page.
    ah::Ref<ah::SceneObject> pageSelectionIcons;

    /// Page being shown or targeted; shared by all carousels.
    static inline int _currentPage = 0;

    ScrollSnapRectAuto();

    void OnStarted() override;
    void OnFrame() override;

    void OnBeginDrag(const ah::PointerEventData& event) override;
    void OnDrag(const ah::PointerEventData& event) override;
    void OnEndDrag(const ah::PointerEventData& event) override;

    void SetPage(int aPageIndex);
    void LerpToPage(int aPageIndex);
    void NextScreen();
    void PreviousScreen();
    void AutoSwip();

    // --- read by tests and the scene ---
    int PageCount() const { return _pageCount; }
    const std::vector<ah::Vec2>& PagePositions() const { return _pagePositions; }
    bool IsSnapping() const { return _lerp; }
    bool IsHorizontal() const { return _horizontal; }
    /// The indicator currently marked, -1 for none.
    int MarkedPage() const { return _previousPageSelectionIndex; }
    bool ShowsPageSelection() const { return _showPageSelection; }

private:
    ah::UiRect* Container() const { return _container.Get(); }
    ah::Vec2 ContentPosition() const;
    void SetContentPosition(ah::Vec2 p);
    void SetPagePositions();
    void InitPageSelection();
    void SetPageSelection(int aPageIndex);
    int GetNearestPage() const;
    void HidePagesOutsideViewport();
    int Clamped(int aPageIndex) const;

    int _fastSwipeThresholdMaxLimit = 0;
    ah::Ref<ah::ScrollView> _scrollRectComponent;
    ah::Ref<ah::UiRect> _scrollRectRect;
    ah::Ref<ah::UiRect> _container;
    bool _horizontal = true;
    int _pageCount = 0;
    bool _lerp = false;
    ah::Vec2 _lerpTo;
    std::vector<ah::Vec2> _pagePositions;
    bool _dragging = false;
    double _timeStamp = 0;
    ah::Vec2 _startPosition;
    bool _showPageSelection = false;
    int _previousPageSelectionIndex = -1;
    std::vector<ah::Ref<ah::Image>> _pageSelectionImages;
    bool flag = true;
};
