/*
 * Lays the children of a scroll view's content out as pages and moves the content so that one page
 * sits in the viewport. Start-up computes one content position per page; buttons, flicks, drags
 * and the timer then pick a page index, and LerpToPage() turns it into a target that OnFrame()
 * approaches step by step. A drag cancels that movement and its end chooses a new target. The
 * indicators follow the page nearest to the content's actual position, not the target.
 */
#include "screens/ScrollSnapRectAuto.h"

#include <algorithm>
#include <cmath>

#include "platform/engine/log.h"
#include "platform/engine/time.h"

ScrollSnapRectAuto::ScrollSnapRectAuto() {
    // The timer in OnStarted() refers to AutoSwip by this string, so the two must stay the same.
    Schedulable("AutoSwip", &ScrollSnapRectAuto::AutoSwip);
    Schedulable("NextScreen", &ScrollSnapRectAuto::NextScreen);
    Schedulable("PreviousScreen", &ScrollSnapRectAuto::PreviousScreen);
}

ah::Vec2 ScrollSnapRectAuto::ContentPosition() const {
    return Container() ? Container()->anchoredPosition : ah::Vec2{};
}

void ScrollSnapRectAuto::SetContentPosition(ah::Vec2 p) {
    if (Container()) Container()->anchoredPosition = p;
}

void ScrollSnapRectAuto::OnStarted() {
    _scrollRectComponent = Object().GetComponent<ah::ScrollView>();
    _scrollRectRect = Object().GetComponent<ah::UiRect>();
    ah::SceneObject* content = _scrollRectComponent ? _scrollRectComponent->content.Get() : nullptr;
    _container = content ? content->GetComponent<ah::UiRect>() : nullptr;
    _pageCount = content ? static_cast<int>(content->ChildCount()) : 0;

    const bool h = _scrollRectComponent && _scrollRectComponent->horizontal;
    const bool v = _scrollRectComponent && _scrollRectComponent->vertical;
    // Exactly one enabled axis decides the direction; both or neither falls through to the warning
    // and horizontal.
    if (h && !v) {
        _horizontal = true;
    } else if (v && !h) {
        _horizontal = false;
    } else {
        ah::Log::Warning(
            "Confusing setting of horizontal/vertical direction. Default set to horizontal.");
        _horizontal = true;
    }
    _lerp = false;

    // Without pages there is nothing to lay out, mark or move.
    if (_pageCount == 0 || !Container() || !_scrollRectRect) return;
    // The order matters: SetPage() does nothing until the positions exist, and SetPageSelection()
    // does nothing until InitPageSelection() has accepted the icons.
    SetPagePositions();
    SetPage(startingPage);
    InitPageSelection();
    SetPageSelection(startingPage);
    HidePagesOutsideViewport();
    if (SwipTime > 0) ScheduleRepeating("AutoSwip", SwipTime, SwipTime);
}

// Pages are placed around the content's centre, and the content position that centres a page is
// the negative of that page's own position. With three pages and a viewport 100 wide, the pages
// sit at x = -100, 0 and 100, and the stored content positions are 100, 0 and -100. Vertically the
// first page is at the top, so the pages sit at y = 100, 0 and -100. Sizes are cut to whole units
// first.
void ScrollSnapRectAuto::SetPagePositions() {
    const ah::Vec2 viewport = _scrollRectRect->Size();
    const int W = static_cast<int>(viewport.x);
    const int H = static_cast<int>(viewport.y);
    ah::UiRect& container = *Container();
    if (_horizontal) {
        // A flick must also stay shorter than one viewport; see OnEndDrag().
        _fastSwipeThresholdMaxLimit = W;
        container.sizeDelta = {static_cast<float>(W * _pageCount), 0};
        container.anchoredPosition = {static_cast<float>(W * _pageCount / 2), 0};
    } else {
        _fastSwipeThresholdMaxLimit = H;
        container.sizeDelta = {0, static_cast<float>(H * _pageCount)};
        container.anchoredPosition = {0, static_cast<float>(H * _pageCount / 2)};
    }
    _pagePositions.clear();
    const auto& pages = container.Object().Children();
    for (int i = 0; i < _pageCount; ++i) {
        ah::Vec2 position;
        if (_horizontal)
            position = {static_cast<float>(W / 2 - (W * _pageCount) / 2 + i * W), 0};
        else
            position = {0, static_cast<float>((H * _pageCount) / 2 - H / 2 - i * H)};
        // A child without a UiRect is not moved but still gets an entry below, so indices keep
        // matching the children.
        if (auto* rect = pages[static_cast<size_t>(i)]->GetComponent<ah::UiRect>())
            rect->anchoredPosition = position;
        _pagePositions.push_back(-position);
    }
}

int ScrollSnapRectAuto::Clamped(int aPageIndex) const {
    // The inner max keeps the upper bound at 0 when there are no pages, since std::clamp needs low
    // <= high.
    return std::clamp(aPageIndex, 0, std::max(0, _pageCount - 1));
}

// Jumps without animation. It leaves a running snap alone, so OnFrame() would go on towards the
// old target.
void ScrollSnapRectAuto::SetPage(int aPageIndex) {
    if (_pagePositions.empty()) return;
    aPageIndex = Clamped(aPageIndex);
    SetContentPosition(_pagePositions[static_cast<size_t>(aPageIndex)]);
    _currentPage = aPageIndex;
}

void ScrollSnapRectAuto::LerpToPage(int aPageIndex) {
    if (_pagePositions.empty()) return;
    aPageIndex = Clamped(aPageIndex);
    _lerpTo = _pagePositions[static_cast<size_t>(aPageIndex)];
    _lerp = true;
    // The page counts as current as soon as it is targeted, so a second NextScreen() during the
    // movement goes one page further.
    _currentPage = aPageIndex;
}

void ScrollSnapRectAuto::NextScreen() {
    LerpToPage(_currentPage + 1);
}

void ScrollSnapRectAuto::PreviousScreen() {
    LerpToPage(_currentPage - 1);
}

// Swings back and forth: three pages give 0, 1, 2, 1, 0. The ends set the direction in `flag`, and
// the pages between them follow it.
void ScrollSnapRectAuto::AutoSwip() {
    const int children = Container() ? static_cast<int>(Container()->Object().ChildCount()) : 0;
    if (_currentPage == 0) {
        flag = true;
        NextScreen();
    } else if (children == _currentPage + 1) {
        flag = false;
        PreviousScreen();
    } else if (flag) {
        NextScreen();
    } else {
        PreviousScreen();
    }
}

void ScrollSnapRectAuto::OnFrame() {
    // Runs before the early return because a drag also moves the content while no snap is active.
    HidePagesOutsideViewport();
    if (!_lerp) return;
    // At the default rate of 10 and a frame of 0.02 s, each frame covers 0.2 of the remaining
    // distance. The cap stops a long frame from overshooting the target.
    const float t = std::min(decelerationRate * ah::Time::DeltaTime(), 1.0f);
    const ah::Vec2 from = ContentPosition();
    const ah::Vec2 to = from + (_lerpTo - from) * t;
    SetContentPosition(to);
    const ah::Vec2 left = _lerpTo - to;
    // Each step covers only a share of the rest, so the end could take very long to reach; below
    // half a unit (0.25 squared) the content is set exactly on the target.
    if (left.x * left.x + left.y * left.y < 0.25f) {
        SetContentPosition(_lerpTo);
        _lerp = false;
        if (_scrollRectComponent) _scrollRectComponent->StopMovement();
    }
    if (_showPageSelection) SetPageSelection(GetNearestPage());
}

void ScrollSnapRectAuto::HidePagesOutsideViewport() {
    if (!Container() || !_scrollRectRect || _pagePositions.empty()) return;
    // Nothing clips a canvas, so pages outside the viewport would show beside it; only those
    // that overlap it are shown, as the viewport's mask would.
    const ah::Vec2 viewport = _scrollRectRect->Size();
    const ah::Vec2 at = ContentPosition();
    const auto& pages = Container()->Object().Children();
    for (size_t i = 0; i < pages.size() && i < _pagePositions.size(); ++i) {
        const ah::Vec2 offset = at - _pagePositions[i];  // the page's centre from the viewport's
        // The comparison is strict, so a neighbour exactly one viewport away is hidden. With pages
        // 100 wide and the content 30 off page 0 towards page 1, the offsets are 30 and 70 and
        // both are shown.
        const bool overlaps =
            _horizontal ? std::fabs(offset.x) < viewport.x : std::fabs(offset.y) < viewport.y;
        if (pages[i]->ActiveSelf() != overlaps) pages[i]->SetActive(overlaps);
    }
}

// Compares squared distances, which order the same way without a square root. On a tie the lower
// index wins.
int ScrollSnapRectAuto::GetNearestPage() const {
    const ah::Vec2 at = ContentPosition();
    int nearest = _currentPage;
    float best = INFINITY;
    for (size_t i = 0; i < _pagePositions.size(); ++i) {
        const ah::Vec2 d = _pagePositions[i] - at;
        const float distance = d.x * d.x + d.y * d.y;
        if (distance < best) {
            best = distance;
            nearest = static_cast<int>(i);
        }
    }
    return nearest;
}

void ScrollSnapRectAuto::InitPageSelection() {
    _showPageSelection = unselectedPage.has_value() && selectedPage.has_value();
    if (!_showPageSelection) return;
    // Icons are matched to pages by index, so a different count switches the indicators off
    // altogether.
    if (!pageSelectionIcons || static_cast<int>(pageSelectionIcons->ChildCount()) != _pageCount) {
        ah::Log::Warning(
            "Different count of pages and selection icons - will not show page selection");
        _showPageSelection = false;
        return;
    }
    _previousPageSelectionIndex = -1;
    _pageSelectionImages.clear();
    const auto& icons = pageSelectionIcons->Children();
    for (size_t i = 0; i < icons.size(); ++i) {
        ah::Image* image = icons[i]->GetComponent<ah::Image>();
        if (!image)
            ah::Log::Warning("Page selection icon at position " + std::to_string(i) +
                             " is missing Image component");
        // Stored even when null, to keep the list's indices equal to the page indices.
        _pageSelectionImages.emplace_back(image);
    }
}

void ScrollSnapRectAuto::SetPageSelection(int aPageIndex) {
    // Called every frame during a snap, so an unchanged page returns early. The flag also
    // guarantees that both optional sprites are set before they are dereferenced below.
    if (!_showPageSelection || _previousPageSelectionIndex == aPageIndex) return;
    auto mark = [this](int index, const ah::Sprite& sprite) {
        if (index < 0 || index >= static_cast<int>(_pageSelectionImages.size())) return;
        // An icon without an image is skipped.
        if (ah::Image* image = _pageSelectionImages[static_cast<size_t>(index)].Get()) {
            image->SetSprite(sprite);
            image->SetNativeSize();
        }
    };
    mark(_previousPageSelectionIndex, *unselectedPage);
    mark(aPageIndex, *selectedPage);
    _previousPageSelectionIndex = aPageIndex;
}

void ScrollSnapRectAuto::OnBeginDrag(const ah::PointerEventData& /*event*/) {
    _dragging = false;
    // Otherwise OnFrame() would keep pulling the content to the old target during the drag.
    _lerp = false;
    // Taken here rather than at the first drag event: the scroll view has already moved the
    // content by then, so a flick would measure short.
    _timeStamp = ah::Time::UnscaledNow();
    _startPosition = ContentPosition();
}

void ScrollSnapRectAuto::OnDrag(const ah::PointerEventData& /*event*/) {
    if (!_dragging) {
        _dragging = true;
        return;
    }
    if (_showPageSelection) SetPageSelection(GetNearestPage());
}

void ScrollSnapRectAuto::OnEndDrag(const ah::PointerEventData& /*event*/) {
    const ah::Vec2 at = ContentPosition();
    // Positive means towards the next page: content dragged left, or up in a vertical carousel.
    const float d = _horizontal ? _startPosition.x - at.x : at.y - _startPosition.y;
    const double lasted = ah::Time::UnscaledNow() - _timeStamp;
    const float size = std::fabs(d);
    // With the default limits and a viewport of 400, 150 units in 0.2 s turn one page, while the
    // same distance in 0.5 s snaps to the nearest page.
    if (lasted < fastSwipeThresholdTime && size > static_cast<float>(fastSwipeThresholdDistance) &&
        size < static_cast<float>(_fastSwipeThresholdMaxLimit)) {
        if (d > 0)
            NextScreen();
        else
            PreviousScreen();
    } else {
        LerpToPage(GetNearestPage());
    }
    _dragging = false;
}
