// The paged carousel: page layout, flicks and snaps under the pointer, the automatic ping-pong
// and the indicator icons.
#include "platform/ui/scroll_view.h"
#include "platform/ui/ui_builder.h"
#include "platform/ui/ui_rect.h"
#include "screens/ScrollSnapRectAuto.h"
#include "tests/core/program_fixture.h"

namespace {

using ah::Vec2;

// Describes one carousel to build. Tests name the fields they care about and leave the rest at
// these defaults.
struct Carousel {
    int pages = 3;
    // Seconds between automatic moves. At the default 0 nothing moves by itself, which keeps the
    // drag tests free of timed page changes.
    float swipTime = 0;
    bool horizontal = true, vertical = false;
    bool indicators = false;
    int iconCount = -1;  ///< -1: one per page
    // Index of an icon to create without its Image, or -1 to give every icon one.
    int iconWithoutImage = -1;
};

// Builds a carousel from code and drives it with queued pointer input, frame by frame. Tests may
// build several times, and snap and content then refer to the latest one.
class ScrollSnapTest : public ProgramTest {
protected:
    ScrollSnapRectAuto* Build(const Carousel& c) {
        ScrollSnapRectAuto::_currentPage = 0;  // shared by all carousels, as in a fresh process
        Load([&] {
            ah::SceneObject* canvas = ah::UiCanvas("Canvas");
            ah::SceneObject* view = ah::UiScrollView(canvas, "Carousel", {0, 0}, {1080, 400},
                                                     {1080.f * static_cast<float>(c.pages), 400},
                                                     c.horizontal, c.vertical);
            auto* scroll = view->GetComponent<ah::ScrollView>();
            // Without inertia the content does not coast after the release, so its position
            // depends on the drag and the snap alone.
            scroll->inertia = false;
            content = scroll->content.Get()->GetComponent<ah::UiRect>();
            // With everything anchored at the centre, positions count from the middle of the
            // viewport and the page positions come out symmetrical.
            content->anchorMin = content->anchorMax = content->pivot = {0.5f, 0.5f};
            // The pages are stacked on one spot on purpose; spreading them out is the component's
            // job.
            for (int i = 0; i < c.pages; ++i)
                ah::UiImage(scroll->content.Get(), "Page" + std::to_string(i), {0, 0}, {1080, 400},
                            ah::Sprite{});
            snap = view->AddComponent<ScrollSnapRectAuto>();
            // The fields are set before the first frame, in which the carousel starts and reads
            // its setup.
            snap->SwipTime = c.swipTime;
            if (c.indicators) {
                // The two pictures differ in glyph and in size, so a test can tell both which one
                // an icon shows and whether the icon was resized to it.
                snap->unselectedPage = ah::Sprite{"circle", ah::Color::White(), "off", {20, 20}};
                snap->selectedPage = ah::Sprite{"circle", ah::Color::White(), "on", {40, 40}};
                ah::SceneObject* icons = ah::CreateObject("Icons", canvas);
                // A negative count means one icon per page, while 0 really gives none.
                const int n = c.iconCount < 0 ? c.pages : c.iconCount;
                for (int i = 0; i < n; ++i) {
                    ah::SceneObject* icon = ah::CreateObject("Icon" + std::to_string(i), icons);
                    icon->AddComponent<ah::UiRect>();
                    if (i != c.iconWithoutImage) icon->AddComponent<ah::Image>();
                }
                snap->pageSelectionIcons = icons;
            }
        });
        engine.Frame(kFrame);  // starts the carousel
        return snap;
    }
    /// A drag of `dx` reference pixels across `seconds`, then the release.
    void Drag(float dx, double seconds, float dy = 0) {
        // Rounding keeps a tiny floating-point shortfall from costing a frame: 0.2 s gives 12
        // moves and 0.4 s gives 24.
        const int frames = static_cast<int>(std::lround(seconds * 60));
        ah::Input::QueuePress({540, 960});
        engine.Frame(kFrame);
        for (int i = 1; i <= frames; ++i) {
            // t runs from 1/frames up to exactly 1, so the last move ends precisely dx and dy away
            // from the press.
            const float t = static_cast<float>(i) / static_cast<float>(frames);
            ah::Input::QueueMove({540 + dx * t, 960 + dy * t});
            engine.Frame(kFrame);
        }
        ah::Input::QueueRelease();
        engine.Frame(kFrame);
    }
    Vec2 At() const { return content->anchoredPosition; }
    // Looks among inactive objects too. The icon must have an Image, so this is not for the one
    // built without it.
    std::string Glyph(int icon) {
        return engine.FindIncludingInactive("Icon" + std::to_string(icon))
            ->GetComponent<ah::Image>()
            ->sprite.glyph;
    }

    ScrollSnapRectAuto* snap = nullptr;
    ah::UiRect* content = nullptr;
};

TEST_F(ScrollSnapTest, ThreePagesOfTenEightyAreLaidOutAboutTheContentsCentre) {
    Build({.pages = 3});
    // Each entry is where the content must stand to bring that page to the centre. The first is (3
    // - 1) / 2 * 1080 = 1080, and each further page lies 1080 lower.
    EXPECT_EQ(snap->PagePositions(), (std::vector<Vec2>{{1080, 0}, {0, 0}, {-1080, 0}}));
    // The width is 3 * 1080. The height of 400 given at building is replaced by 0 in a horizontal
    // carousel.
    EXPECT_EQ(content->sizeDelta, (Vec2{3240, 0}));
    EXPECT_EQ(At(), (Vec2{1080, 0})) << "jumped to the starting page";
    // A page's place is the negative of its content position: page 0 at -1080 plus the content at
    // 1080 gives 0, the centre.
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(engine.FindIncludingInactive("Page" + std::to_string(i))
                      ->GetComponent<ah::UiRect>()
                      ->anchoredPosition,
                  (Vec2{-1080.f + 1080.f * static_cast<float>(i), 0}));
    EXPECT_TRUE(engine.Find("Page0")) << "the page in the viewport is shown";
    EXPECT_FALSE(engine.Find("Page1")) << "pages beside the viewport are hidden";
}

TEST_F(ScrollSnapTest, AQuickShortDragFlicksOnePageAndOtherDragsSnapToTheNearest) {
    // dx is negative for a drag to the left, which leads to the next page; expected is the page
    // chosen on release.
    struct Case {
        const char* what;
        int startPage;
        float dx;
        double seconds;
        int expected;
    };
    // Four pages: content positions 1620, 540, -540, -1620.
    const Case cases[] = {
        {"0.2 s, 150 left", 0, -150, 0.2, 1},
        {"0.4 s, 150 left", 0, -150, 0.4, 0},
        {"0.2 s, 150 right", 2, 150, 0.2, 1},
        {"0.2 s, 90 left: too short for a flick", 0, -90, 0.2, 0},
        {"0.4 s, 700 left: nearest", 0, -700, 0.4, 1},
        {"longer than a page never flicks", 0, -1700, 0.1, 2},
        {"0.2 s, 150 right on the first page", 0, 150, 0.2, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Rebuilding puts the shared page number back to 0, so no row starts where the last one
        // ended.
        Build({.pages = 4});
        snap->SetPage(c.startPage);
        // Dragging 700 left from 1620 leaves the content at 920, which is 380 from page 1 and 700
        // from page 0, so page 1 wins. Dragging 1700 left gives -80, nearest to page 2 at -540.
        Drag(c.dx, c.seconds);
        EXPECT_EQ(ScrollSnapRectAuto::_currentPage, c.expected);
        // The page number is settled at the release, but the content still needs time to glide to
        // its exact position.
        RunFor(1.5);
        EXPECT_FALSE(snap->IsSnapping());
        EXPECT_EQ(At(), snap->PagePositions()[static_cast<size_t>(c.expected)]);
    }
}

TEST_F(ScrollSnapTest, AutomaticMovementGoesBackAndForthOnePagePerPeriod) {
    Build({.pages = 4, .swipTime = 1});
    std::vector<int> visited;
    // Seven periods take in both turning points: after page 3 comes 2, and after page 0 comes 1,
    // with no pause on either end.
    for (int i = 0; i < 7; ++i) {
        RunFor(1);
        visited.push_back(ScrollSnapRectAuto::_currentPage);
    }
    EXPECT_EQ(visited, (std::vector<int>{1, 2, 3, 2, 1, 0, 1}));
    // Stops shortly before the eighth move is due, when the seventh must have come to rest.
    RunFor(0.9);
    EXPECT_EQ(At(), snap->PagePositions()[1]) << "each move snaps home within the period";
}

TEST_F(ScrollSnapTest, OnePageStaysAndNoPagesAskNothing) {
    Build({.pages = 1, .swipTime = 0.5f});
    const Vec2 start = At();
    // Time for four periods, in none of which a single page has anywhere to go.
    RunFor(2);
    EXPECT_EQ(ScrollSnapRectAuto::_currentPage, 0);
    EXPECT_EQ(At(), start);

    // The icon count equals the page count here, both 0, and the selection must still stay off.
    Build({.pages = 0, .swipTime = 0.5f, .indicators = true, .iconCount = 0});
    EXPECT_EQ(At(), (Vec2{}));
    EXPECT_FALSE(snap->IsScheduled("AutoSwip"));
    EXPECT_FALSE(snap->ShowsPageSelection());
    // A drag over an empty carousel must neither choose a page nor log a complaint.
    Drag(-150, 0.2);
    RunFor(1);
    EXPECT_EQ(ScrollSnapRectAuto::_currentPage, 0);
    EXPECT_FALSE(ah::Log::Contains(ah::LogLevel::Warning, ""));
    EXPECT_FALSE(ah::Log::Contains(ah::LogLevel::Error, ""));
}

TEST_F(ScrollSnapTest, APeriodOfZeroOrLessSchedulesNothing) {
    // A negative period is treated like 0 and does not become a timer that fires at once.
    for (float period : {0.f, -1.f}) {
        Build({.pages = 3, .swipTime = period});
        EXPECT_FALSE(snap->IsScheduled("AutoSwip"));
        RunFor(2);
        EXPECT_EQ(ScrollSnapRectAuto::_currentPage, 0);
    }
}

TEST_F(ScrollSnapTest, IndicatorsMarkTheNearestPageAndSkipAnIconWithoutAnImage) {
    // One faulty icon costs a warning, but the other two keep working.
    Build({.pages = 3, .indicators = true, .iconWithoutImage = 1});
    EXPECT_TRUE(ah::Log::Contains(ah::LogLevel::Warning,
                                  "Page selection icon at position 1 is missing Image component"));
    ASSERT_TRUE(snap->ShowsPageSelection());
    EXPECT_EQ(Glyph(0), "on");
    // Page 1 is the one whose icon has no Image: it is still the marked page, and the icon left
    // behind is switched off as usual.
    snap->LerpToPage(1);
    RunFor(1);
    EXPECT_EQ(snap->MarkedPage(), 1);
    EXPECT_EQ(Glyph(0), "off");
    snap->LerpToPage(2);
    RunFor(1);
    EXPECT_EQ(Glyph(2), "on");
    EXPECT_EQ(engine.Find("Icon2")->GetComponent<ah::UiRect>()->sizeDelta, (Vec2{40, 40}))
        << "sized to the picture";
    EXPECT_FALSE(ah::Log::Contains(ah::LogLevel::Error, ""));
}

TEST_F(ScrollSnapTest, IconsThatDoNotMatchThePagesAreNotUsed) {
    // Two icons for three pages turn the whole display off instead of marking the pages that do
    // have one.
    Build({.pages = 3, .indicators = true, .iconCount = 2});
    EXPECT_TRUE(ah::Log::Contains(
        ah::LogLevel::Warning,
        "Different count of pages and selection icons - will not show page selection"));
    EXPECT_FALSE(snap->ShowsPageSelection());
}

TEST_F(ScrollSnapTest, AVerticalViewPagesDownwardsAndAnUnclearOneFallsBackToHorizontal) {
    Build({.pages = 3, .horizontal = false, .vertical = true});
    EXPECT_FALSE(snap->IsHorizontal());
    // The signs are the reverse of the horizontal layout: going down a page means moving the
    // content up, from -400 to 0 to 400.
    EXPECT_EQ(snap->PagePositions(), (std::vector<Vec2>{{0, -400}, {0, 0}, {0, 400}}));
    Drag(0, 0.2, 150);  // up: the next page
    EXPECT_EQ(ScrollSnapRectAuto::_currentPage, 1);

    // With both directions enabled the choice is ambiguous, so the component warns and carries on
    // horizontally.
    Build({.pages = 3, .horizontal = true, .vertical = true});
    EXPECT_TRUE(snap->IsHorizontal());
    EXPECT_TRUE(ah::Log::Contains(
        ah::LogLevel::Warning,
        "Confusing setting of horizontal/vertical direction. Default set to horizontal."));
}

}  // namespace
