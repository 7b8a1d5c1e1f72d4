// Presses, clicks, the topmost widget, the selected element and letterboxed pointer positions.
#include <stdexcept>

#include "tests/platform/ui/ui_fixture.h"

namespace ah::test {
namespace {

// Plays pointer gestures against real canvases and checks which click counters move and which
// object EventSystem reports as selected. Press, Move and Release each queue one input event and
// run a frame, so a result can be read as soon as the helper returns. On the fixture's 1080 by
// 1920 screen a widget at anchored position p lies at this centre plus p, which is how the tests
// aim. Only the screen-size test changes that size and works out its own pixel points.
constexpr Vec2 kCentre{540, 960};

TEST_F(UiTest, ATapClicksOnceAndAHeldPressClicksOnRelease) {
    SceneObject* canvas = UiCanvas("Canvas");
    int clicks = 0;
    CountingButton(canvas, "Play", {0, 0}, {200, 100}, clicks);

    Tap(kCentre);
    Frame(5);
    EXPECT_EQ(clicks, 1);

    // The button reaches 100 sideways and 50 up and down from its centre, so this point and the
    // mirrored one below both lie inside; moving within a button keeps the click.
    Press(kCentre + Vec2{90, 40});
    Frame(10);
    EXPECT_EQ(clicks, 1) << "a press alone does not click";
    Move(kCentre - Vec2{90, 40});
    Release();
    Frame(3);
    EXPECT_EQ(clicks, 2);
}

TEST_F(UiTest, PressOnOneButtonAndReleaseOnAnotherClicksNothing) {
    SceneObject* canvas = UiCanvas("Canvas");
    int a = 0, b = 0;
    CountingButton(canvas, "A", {-200, 0}, {200, 100}, a);
    CountingButton(canvas, "B", {200, 0}, {200, 100}, b);

    Press(kCentre + Vec2{-200, 0});
    Move(kCentre + Vec2{200, 0});
    Release();
    Frame(2);
    EXPECT_EQ(a, 0);
    EXPECT_EQ(b, 0);

    // Leaving the button and coming back before the release still clicks it.
    Press(kCentre + Vec2{-200, 0});
    // This point is outside both buttons, as they reach just 50 above the centre line. The next
    // one is back inside A, which spans x from -300 to -100 relative to the centre.
    Move(kCentre + Vec2{0, 300});
    Move(kCentre + Vec2{-210, 10});
    Release();
    EXPECT_EQ(a, 1);
}

TEST_F(UiTest, UnclickableButtonsIgnoreTheTap) {
    enum class Why { NotInteractable, PanelHidden, ComponentDisabled, CanvasDisabled };
    for (Why why :
         {Why::NotInteractable, Why::PanelHidden, Why::ComponentDisabled, Why::CanvasDisabled}) {
        SceneObject* canvas = UiCanvas("Canvas");
        SceneObject* panel = UiPanel(canvas, "Panel", {0, 0}, {1, 1}, Color::Clear());
        int clicks = 0;
        SceneObject* button = CountingButton(panel, "Button", {0, 0}, {200, 100}, clicks);
        switch (why) {
            case Why::NotInteractable:
                button->GetComponent<Button>()->SetInteractable(false);
                break;
            case Why::PanelHidden:
                panel->SetActive(false);
                break;
            case Why::ComponentDisabled:
                button->GetComponent<Button>()->SetEnabled(false);
                break;
            case Why::CanvasDisabled:
                canvas->GetComponent<Canvas>()->SetEnabled(false);
                break;
        }
        Tap(kCentre);
        // Click() is also called directly, past the pointer's hit test, so the button itself has
        // to refuse in each of these states.
        button->GetComponent<Button>()->Click();
        EXPECT_EQ(clicks, 0) << "case " << static_cast<int>(why);
        EXPECT_EQ(EventSystem::CurrentSelected(), nullptr) << "case " << static_cast<int>(why);
        // The next turn builds a button at the same spot, so this one must be gone by then. Its
        // callback also refers to this turn's `clicks`, which ends with the loop body.
        Destroy(canvas);
        Frame();
    }
}

TEST_F(UiTest, TheTopmostWidgetTakesThePress) {
    // Later siblings over earlier ones, children over parents, higher canvases over lower ones.
    SceneObject* high = UiCanvas("High", 1);
    SceneObject* low = UiCanvas("Low", 0);
    int first = 0, second = 0, parent = 0, child = 0, onHigh = 0, onLow = 0;
    CountingButton(low, "First", {-300, 0}, {200, 200}, first);
    CountingButton(low, "Second", {-250, 0}, {200, 200}, second);
    SceneObject* p = CountingButton(low, "Parent", {300, 0}, {300, 300}, parent);
    CountingButton(p, "Child", {0, 0}, {100, 100}, child);
    CountingButton(low, "OnLow", {0, 500}, {200, 200}, onLow);
    // OnHigh and OnLow cover the same rect. The High canvas was created first, so its higher
    // order, not the order of creation, has to win the press.
    CountingButton(high, "OnHigh", {0, 500}, {200, 200}, onHigh);

    // First covers x from -400 to -200 and Second from -350 to -150, so -275 lies in both and the
    // later sibling gets the click.
    Tap(kCentre + Vec2{-275, 0});
    Tap(kCentre + Vec2{300, 0});
    // Misses Child, which reaches 50 from the centre, but hits Parent, which reaches 150. This is
    // the one tap that counts for Parent, since a click on Child is not passed up.
    Tap(kCentre + Vec2{300, 120});
    Tap(kCentre + Vec2{0, 500});
    EXPECT_EQ(first, 0);
    EXPECT_EQ(second, 1);
    EXPECT_EQ(child, 1);
    EXPECT_EQ(parent, 1);
    EXPECT_EQ(onHigh, 1);
    EXPECT_EQ(onLow, 0);
}

TEST_F(UiTest, SeveralCanvasesStillClickOnce) {
    // If each canvas handled the pointer by itself, a single tap could count several times.
    for (int i = 0; i < 3; ++i) UiCanvas("Extra" + std::to_string(i));
    SceneObject* canvas = UiCanvas("Canvas");
    int clicks = 0;
    CountingButton(canvas, "Button", {0, 0}, {200, 100}, clicks);
    Tap(kCentre);
    EXPECT_EQ(clicks, 1);
}

TEST_F(UiTest, AnImageThatCatchesPressesShieldsWidgetsBelow) {
    SceneObject* canvas = UiCanvas("Canvas");
    int clicks = 0;
    CountingButton(canvas, "Button", {0, 0}, {200, 100}, clicks);
    SceneObject* cover = UiPanel(canvas, "Modal", {0, 0}, {1, 1}, Color{0, 0, 0, 0.5f});
    // The cover is a later sibling that fills the canvas, so it lies above the button. With this
    // flag it takes the press although it has no click operation of its own.
    cover->GetComponent<Image>()->raycastTarget = true;
    Tap(kCentre);
    EXPECT_EQ(clicks, 0);
    cover->SetActive(false);
    Tap(kCentre);
    EXPECT_EQ(clicks, 1);
}

TEST_F(UiTest, TheSelectedElementIsTheLastPressedUntilAPressEndsOnNothing) {
    SceneObject* canvas = UiCanvas("Canvas");
    int a = 0, b = 0;
    SceneObject* buttonA = CountingButton(canvas, "A", {-200, 0}, {200, 100}, a);
    SceneObject* buttonB = CountingButton(canvas, "B", {200, 0}, {200, 100}, b);
    const Vec2 onA = kCentre + Vec2{-200, 0}, onB = kCentre + Vec2{200, 0},
               empty = kCentre + Vec2{0, 600};

    EXPECT_EQ(EventSystem::CurrentSelected(), nullptr);
    Press(onA);
    EXPECT_EQ(EventSystem::CurrentSelected(), buttonA) << "selected from the press on";
    Release();
    EXPECT_EQ(EventSystem::CurrentSelected(), buttonA) << "a click keeps the selection";

    Press(empty);
    EXPECT_EQ(EventSystem::CurrentSelected(), buttonA) << "a press on nothing leaves it";
    Release();
    EXPECT_EQ(EventSystem::CurrentSelected(), nullptr) << "a press ending on nothing clears it";

    Press(onA);
    Move(empty);
    Release();
    EXPECT_EQ(EventSystem::CurrentSelected(), nullptr);

    // A click needs press and release on the same button, while the selection just needs the
    // release to land on some widget: B gets no click and A stays selected.
    Press(onA);
    Move(onB);
    Release();
    EXPECT_EQ(EventSystem::CurrentSelected(), buttonA)
        << "ending on another widget keeps the pressed one";
    EXPECT_EQ(a, 1) << "only the first press and release on A clicked";
    EXPECT_EQ(b, 0);

    // A selected element that is hidden or removed no longer counts.
    EventSystem::SetSelected(buttonB);
    buttonB->SetActive(false);
    EXPECT_EQ(EventSystem::CurrentSelected(), nullptr);
    EventSystem::SetSelected(buttonA);
    Destroy(buttonA);
    Frame();
    EXPECT_EQ(EventSystem::CurrentSelected(), nullptr);
}

TEST_F(UiTest, PointerPositionsScaleLikeTheRendererAndTallScreensGrowTheCanvas) {
    struct Case {
        int w, h;
        float scale;
        float referenceW, referenceH;
    };
    // The shorter fit sets the scale; the canvas grows along the longer side, without bars.
    for (Case c : {Case{1080, 1080, 0.5625f, 1920, 1920}, Case{1080, 2400, 1, 1080, 2400},
                   Case{540, 960, 0.5f, 1080, 1920}}) {
        Screen::SetSize(c.w, c.h);
        // The scale is the smaller of w / 1080 and h / 1920, and the reference size is the screen
        // divided by it. For 1080 by 1080 that is min(1, 0.5625), giving 1080 / 0.5625 = 1920 both
        // ways.
        EXPECT_FLOAT_EQ(Canvas::ReferenceScale(), c.scale);
        EXPECT_FLOAT_EQ(UiRect::ReferenceRect().w, c.referenceW);
        EXPECT_FLOAT_EQ(UiRect::ReferenceRect().h, c.referenceH);
        Vec2 screen = Canvas::ReferenceToScreen({840, 960});
        EXPECT_NEAR(screen.x, 840 * c.scale, 1e-3);
        EXPECT_NEAR(screen.y, 960 * c.scale, 1e-3);
        Vec2 back = Canvas::ScreenToReference(screen);
        EXPECT_NEAR(back.x, 840, 1e-3);
        EXPECT_NEAR(back.y, 960, 1e-3);
    }

    // On a square screen a centred button keeps its place relative to the middle.
    Screen::SetSize(1080, 1080);
    SceneObject* canvas = UiCanvas("Canvas");
    int clicks = 0;
    CountingButton(canvas, "Right", {300, 0}, {100, 100}, clicks);
    Tap({840, 540});  // 300 reference pixels right of the middle would be 168.75 screen pixels
    EXPECT_EQ(clicks, 0);
    // The button's centre is at 540 + 168.75 = 708.75 and it reaches 50 * 0.5625 = 28.125 to each
    // side, so this tap hits where the one at 840 missed.
    Tap({540 + 300 * 0.5625f, 540});
    EXPECT_EQ(clicks, 1);
}

TEST_F(UiTest, AThrowingOperationIsLoggedAndTheNextClickStillWorks) {
    SceneObject* canvas = UiCanvas("Canvas");
    int clicks = 0;
    UiButton(canvas, "Bad", {0, 0}, {200, 100}, Sprite{}, "", [&] {
        // Counted before the throw, so a total of 2 shows that the first exception neither escaped
        // the frame nor left the pointer unable to click again.
        ++clicks;
        throw std::runtime_error("boom");
    });
    Tap(kCentre);
    Tap(kCentre);
    EXPECT_EQ(clicks, 2);
    EXPECT_TRUE(Log::Contains(LogLevel::Error, "boom"));
}

TEST_F(UiTest, AnOperationThatHidesItsPanelClicksOnceAndFreesTheSelection) {
    SceneObject* canvas = UiCanvas("Canvas");
    SceneObject* panel = UiPanel(canvas, "Start_Panel", {0, 0}, {1, 1}, Color::Clear());
    int clicks = 0;
    UiButton(panel, "Play", {0, 0}, {200, 100}, Sprite{}, "", [&] {
        ++clicks;
        // Hides the button from inside its own click, after the press has selected it. The
        // selection must then read as null, because the button is no longer active in the
        // hierarchy.
        panel->SetActive(false);
    });
    Tap(kCentre);
    Frame(3);
    EXPECT_EQ(clicks, 1);
    EXPECT_FALSE(panel->ActiveSelf());
    EXPECT_EQ(EventSystem::CurrentSelected(), nullptr);
}

}  // namespace
}  // namespace ah::test
