/*
 * Draws small lists with SoftwareRenderer and reads single pixels back, to pin down how
 * coordinates, draw order, blending, fills, shapes and lines reach the picture. A test builds its
 * list on a plain background, draws it, and probes a few pixels on either side of edges worked out
 * by hand. Pixel coordinates count from the bottom left. The world scale comes from the view: the
 * picture's height covers twice orthoSize, so 100 px at orthoSize 5 gives 10 px to a unit, with
 * world (0, 0) in the middle unless the view is moved.
 */
#include "platform/render/canvas_painter.h"

#include <string>
#include <vector>

#include "platform/render/shape_geometry.h"
#include "tests/platform/render/render_test_support.h"

namespace ah {
namespace {

using rendertest::ListOn;
using rendertest::Near;
using rendertest::PaintedIn;
using rendertest::Shape;
using rendertest::Show;

const Color kBg = Color::Black();

TEST(CanvasProjection, WorldBoxAtViewCentreLandsAtImageCentre) {
    SoftwareRenderer r(200, 400);
    DrawList list = ListOn(kBg);
    list.view.center = {3, 2};
    list.view.orthoSize = 5;  // 10 world units fill 400 px: 40 px a unit
    list.Add(Shape(DrawSpace::World, {3, 2}, {1, 1}, Color::Red()));
    r.Draw(list);
    EXPECT_TRUE(Near(r.ReadPixel(100, 200), Color::Red()));
    // The box is 40 px wide, so its edges are 20 px from the centre: 18 is inside and 22 outside,
    // with room for edge rounding.
    EXPECT_TRUE(Near(r.ReadPixel(100 + 18, 200 + 18), Color::Red()));
    EXPECT_TRUE(Near(r.ReadPixel(100 + 22, 200), kBg));
    EXPECT_TRUE(Near(r.ReadPixel(100, 200 - 22), kBg));
    EXPECT_EQ(CanvasPainter::WorldToPixel(list.view, {3, 2}, 200, 400), (Vec2{100, 200}));
}

TEST(CanvasProjection, WorldOffsetsFollowYUpAndViewRotation) {
    struct Case {
        float viewRotation;
        Vec2 world;
        int px, py;  // expected pixel, origin bottom left
    };
    // 40 px a unit around (100, 200). A view turned 90 degrees counter-clockwise shows world +x
    // pointing down the screen.
    const Case cases[] = {
        {0, {2, 0}, 180, 200},
        {0, {0, 2}, 100, 280},
        {90, {2, 0}, 100, 120},
        {90, {0, 2}, 180, 200},
    };
    // Turned by 90, world (2, 0) lies 2 * 40 = 80 px under the centre, at (100, 120). Drawing and
    // WorldToPixel are checked against the same numbers, so the two can't drift apart.
    for (const auto& c : cases) {
        SoftwareRenderer r(200, 400);
        DrawList list = ListOn(kBg);
        list.view.rotationDeg = c.viewRotation;
        list.Add(Shape(DrawSpace::World, c.world, {0.5f, 0.5f}, Color::Green()));
        r.Draw(list);
        EXPECT_TRUE(Near(r.ReadPixel(c.px, c.py), Color::Green()))
            << "view " << c.viewRotation << " world (" << c.world.x << ", " << c.world.y << ")";
        EXPECT_TRUE(Near(r.ReadPixel(100, 200), kBg));
        Vec2 p = CanvasPainter::WorldToPixel(list.view, c.world, 200, 400);
        EXPECT_NEAR(p.x, static_cast<float>(c.px), 1e-3f);
        EXPECT_NEAR(p.y, static_cast<float>(c.py), 1e-3f);
    }
}

// The reference space is the 1080 x 1920 design grown along the output's longer side: the same
// scale on both axes, no bars, its bottom-left corner on the output's.
TEST(CanvasProjection, TheReferenceSpaceFillsTheOutputAtOneScale) {
    // scale is the smaller of w / 1080 and h / 1920. For 640 x 360 that is 360 / 1920 = 0.1875, so
    // the reference space is about 3413 x 1920: full design height, extra width.
    struct Case {
        int w, h;
        float scale;
    };
    const Case cases[] = {{1080, 1920, 1},
                          {1080, 2400, 1},
                          {270, 480, 0.25f},
                          {400, 400, 400 / 1920.f},
                          {640, 360, 360 / 1920.f}};
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.w) + "x" + std::to_string(c.h));
        const Vec2 area{c.w / c.scale, c.h / c.scale};
        Vec2 p = CanvasPainter::ReferenceToPixel(area * 0.5f, c.w, c.h);
        EXPECT_NEAR(p.x, c.w / 2.f, 1e-2f);
        EXPECT_NEAR(p.y, c.h / 2.f, 1e-2f);
        p = CanvasPainter::ReferenceToPixel({100, 200}, c.w, c.h);
        EXPECT_NEAR(p.x, 100 * c.scale, 1e-3f);
        EXPECT_NEAR(p.y, 200 * c.scale, 1e-3f);

        // A panel over the whole reference space paints every corner pixel.
        SoftwareRenderer r(c.w, c.h);
        DrawList list = ListOn(kBg);
        list.Add(Shape(DrawSpace::Screen, area * 0.5f, area, Color::Blue()));
        r.Draw(list);
        for (auto [x, y] : {std::pair{0, 0}, {c.w - 1, 0}, {0, c.h - 1}, {c.w - 1, c.h - 1}})
            EXPECT_TRUE(Near(r.ReadPixel(x, y), Color::Blue())) << x << ", " << y;
    }
}

// Three pairs overlap at pixels (25, 50), (75, 50) and (50, 88), and the colour there tells which
// was drawn last.
TEST(CanvasOrder, SortingOrderThenFartherZFirstThenScreenOverWorld) {
    SoftwareRenderer r(100, 100);
    DrawList list = ListOn(kBg);
    list.view.orthoSize = 5;
    // Added in the wrong order on purpose: the list order must not decide.
    auto top = Shape(DrawSpace::World, {-2.5f, 0}, {2, 2}, Color::Red());
    top.sortingOrder = 5;
    auto under = Shape(DrawSpace::World, {-2.5f, 0}, {2, 2}, Color::Blue());
    under.sortingOrder = 1;
    list.Add(top);
    list.Add(under);
    auto near = Shape(DrawSpace::World, {2.5f, 0}, {2, 2}, Color::Green());
    // With equal sortingOrder the larger z is painted first, so z = -1 covers z = 3 although it
    // was added earlier.
    near.z = -1;
    auto far = Shape(DrawSpace::World, {2.5f, 0}, {2, 2}, Color::White());
    far.z = 3;
    list.Add(near);
    list.Add(far);
    // A screen command with a low order still covers a world one with a high order.
    // 100 x 100 shows a 1920 x 1920 reference space: its middle column is x 960.
    auto ui = Shape(DrawSpace::Screen, {960, 1700}, {300, 300}, Color::Yellow());
    ui.sortingOrder = -100;
    auto world = Shape(DrawSpace::World, {0, 4}, {2, 2}, Color::Red());
    // The world box covers y 80 to 100 and the screen one about 81 to 96, so pixel 88 belongs to
    // both.
    world.sortingOrder = 100;
    list.Add(ui);
    list.Add(world);
    r.Draw(list);
    EXPECT_TRUE(Near(r.ReadPixel(25, 50), Color::Red())) << Show(r.ReadPixel(25, 50));
    EXPECT_TRUE(Near(r.ReadPixel(75, 50), Color::Green())) << Show(r.ReadPixel(75, 50));
    EXPECT_TRUE(Near(r.ReadPixel(50, 88), Color::Yellow())) << Show(r.ReadPixel(50, 88));
}

TEST(CanvasColour, ColourExactAndAlphaBlendsOverWhatIsBelow) {
    SoftwareRenderer r(100, 100);
    DrawList list = ListOn(Color::Black());
    list.Add(Shape(DrawSpace::World, {-2.5f, 0}, {2, 2}, Color::Rgb8(51, 102, 153)));
    list.Add(Shape(DrawSpace::World, {2.5f, 0}, {2, 2}, Color(1, 1, 1, 0.5f)));
    list.Add(Shape(DrawSpace::World, {0, 3}, {2, 2}, Color(1, 0, 0, 1)));
    // Same place, order and z as the red box, so it is painted over it because it was added later:
    // red 0.75 * 255 = 191, blue 0.25 * 255 = 64.
    list.Add(Shape(DrawSpace::World, {0, 3}, {2, 2}, Color(0, 0, 1, 0.25f)));
    r.Draw(list);
    EXPECT_TRUE(Near(r.ReadPixel(25, 50), Color::Rgb8(51, 102, 153))) << Show(r.ReadPixel(25, 50));
    EXPECT_TRUE(Near(r.ReadPixel(75, 50), Color::Rgb8(128, 128, 128), 3.f / 255))
        << Show(r.ReadPixel(75, 50));
    EXPECT_TRUE(Near(r.ReadPixel(50, 80), Color::Rgb8(191, 0, 64), 3.f / 255))
        << Show(r.ReadPixel(50, 80));
    // A fully transparent sprite changes nothing.
    DrawList clear = ListOn(Color::Black());
    clear.Add(Shape(DrawSpace::World, {0, 0}, {4, 4}, Color::Clear()));
    r.Draw(clear);
    EXPECT_EQ(PaintedIn(r, 0, 0, 100, 100, Color::Black()), 0);
}

TEST(CanvasFill, HalfFillLeavesTheSpritesOwnRightHalfUnpainted) {
    struct Case {
        float rotation;
        int paintedX, paintedY, emptyX, emptyY;
    };
    // A 4x4 box filling 80 px around (50, 50). Turned 90 degrees, its own left edge is at the
    // bottom.
    const Case cases[] = {
        {0, 20, 50, 80, 50},
        {90, 50, 20, 50, 80},
        {180, 80, 50, 20, 50},
    };
    for (const auto& c : cases) {
        SoftwareRenderer r(100, 100);
        DrawList list = ListOn(kBg);
        // Eight units at 10 px make a box from 10 to 90. The fill follows the box's own left edge,
        // so at 90 degrees the lower half is painted and at 180 the right half.
        auto box = Shape(DrawSpace::World, {0, 0}, {8, 8}, Color::White());
        box.rotationDeg = c.rotation;
        box.fillAmount = 0.5f;
        list.Add(box);
        r.Draw(list);
        EXPECT_TRUE(Near(r.ReadPixel(c.paintedX, c.paintedY), Color::White()))
            << "rotation " << c.rotation;
        EXPECT_TRUE(Near(r.ReadPixel(c.emptyX, c.emptyY), kBg)) << "rotation " << c.rotation;
    }
    // The boundary sits at the fill fraction, and an empty fill draws nothing.
    SoftwareRenderer r(400, 400);
    DrawList list = ListOn(kBg);
    auto gauge = Shape(DrawSpace::Screen, {960, 960}, {1080, 1920}, Color::White());
    // Scale 400 / 1920 makes it 225 px wide around 200, and a quarter of that is 56.25.
    gauge.fillAmount = 0.25f;  // the box spans x [87.5, 312.5): the fill ends at 143.75
    list.Add(gauge);
    auto none = Shape(DrawSpace::World, {0, 0}, {2, 2}, Color::Red());
    // This box lies at the centre, where the gauge is already empty, so the probe at (200, 200)
    // would see it if it were drawn.
    none.fillAmount = 0;
    list.Add(none);
    r.Draw(list);
    EXPECT_TRUE(Near(r.ReadPixel(95, 200), Color::White()));
    EXPECT_TRUE(Near(r.ReadPixel(140, 200), Color::White()));
    EXPECT_TRUE(Near(r.ReadPixel(148, 200), kBg));
    EXPECT_TRUE(Near(r.ReadPixel(200, 200), kBg));
}

TEST(CanvasShapes, EveryNamedShapePaintsInsideItsBoxOnly) {
    const char* names[] = {"box",  "rounded_box", "circle",  "ring",  "triangle",
                           "star", "diamond",     "capsule", "heart", "coin",
                           "car",  "gift",        "cloud",   "blast", "arrow"};
    for (const char* name : names) {
        // An unknown name would be drawn as a plain box and pass the checks below, so it must be
        // ruled out first.
        ASSERT_TRUE(ShapeGeometry::IsKnown(name)) << name;
        SoftwareRenderer r(120, 120);
        DrawList list = ListOn(kBg);
        list.view.orthoSize = 6;  // 10 px a unit
        list.Add(Shape(DrawSpace::World, {0, 0}, {8, 6}, Color::White(),
                       name));  // x [20, 100), y [30, 90)
        r.Draw(list);
        int inside = PaintedIn(r, 19, 29, 101, 91, kBg);  // a pixel of slack for edges
        int all = PaintedIn(r, 0, 0, 120, 120, kBg);
        EXPECT_GT(inside, 600) << name;
        // Equal counts mean that no painted pixel lies beyond the slack. The minimum of 600 is an
        // eighth of the 80 x 60 px box, so sparse shapes pass as well.
        EXPECT_EQ(all, inside) << name << " paints outside its box";
    }
    // A ring is hollow; a triangle points up.
    SoftwareRenderer r(120, 120);
    DrawList list = ListOn(kBg);
    list.view.orthoSize = 6;
    list.Add(Shape(DrawSpace::World, {-3, 0}, {4, 4}, Color::White(), "ring"));
    list.Add(Shape(DrawSpace::World, {3, 0}, {4, 4}, Color::White(), "triangle"));
    r.Draw(list);
    // The ring spans 40 px around (30, 60): its centre is empty, and y = 41 is just inside its
    // lower edge.
    EXPECT_TRUE(Near(r.ReadPixel(30, 60), kBg));
    EXPECT_TRUE(Near(r.ReadPixel(30, 41), Color::White()));
    // The triangle spans x 70 to 110 and y 40 to 80. Near the top it is painted in the middle but
    // not at the side, so the tip is up.
    EXPECT_TRUE(Near(r.ReadPixel(90, 77), Color::White()));
    EXPECT_TRUE(Near(r.ReadPixel(73, 77), kBg));
}

TEST(CanvasShapes, UnknownNameDrawsABoxAndWarnsOncePerName) {
    Log::ClearCapture();
    SoftwareRenderer r(100, 100);
    DrawList list = ListOn(kBg);
    list.Add(Shape(DrawSpace::World, {0, 0}, {4, 4}, Color::White(), "spaceship_for_test"));
    r.Draw(list);
    r.Draw(list);
    EXPECT_TRUE(Near(r.ReadPixel(31, 31), Color::White()));  // a box fills its corners
    int warnings = 0;
    for (const auto& line : Log::Captured())
        if (line.level == LogLevel::Warning &&
            line.text.find("spaceship_for_test") != std::string::npos)
            ++warnings;
    EXPECT_EQ(warnings, 1);
}

TEST(CanvasLines, PolylineFadesFromColourToEndColourAndKeepsItsWidth) {
    SoftwareRenderer r(200, 100);
    DrawList list = ListOn(kBg);  // 10 px a unit
    DrawCommand line;
    line.kind = DrawKind::Polyline;
    // The ends fall on pixel x 20 and 180. The segments are equally long, so the middle point is
    // halfway however the fade is measured, by length or by point.
    line.points = {{-8, 0}, {0, 0}, {8, 0}};
    line.width = 1;
    line.color = Color::Red();
    line.endColor = Color::Blue();
    list.Add(line);
    r.Draw(list);
    Color start = r.ReadPixel(22, 50), middle = r.ReadPixel(100, 50), end = r.ReadPixel(178, 50);
    EXPECT_GT(start.r, 0.9f) << Show(start);
    EXPECT_GT(end.b, 0.9f) << Show(end);
    EXPECT_NEAR(middle.r, 0.5f, 0.03f) << Show(middle);
    EXPECT_NEAR(middle.b, 0.5f, 0.03f) << Show(middle);
    EXPECT_TRUE(Near(r.ReadPixel(100, 53), middle));  // half the width is 5 px
    EXPECT_TRUE(Near(r.ReadPixel(100, 57), kBg));
    EXPECT_TRUE(Near(r.ReadPixel(10, 50), kBg));  // nothing beyond the ends
}

TEST(CanvasLines, PointsAreFilledDotsAndDegenerateInputDrawsNothing) {
    SoftwareRenderer r(100, 100);
    DrawList list = ListOn(kBg);
    DrawCommand dots;
    dots.kind = DrawKind::Points;
    // The centres land on (20, 50) and (80, 50) with radius 10: 7 px up is inside, 12 px up
    // outside. The gap at (50, 50) shows that points are not joined.
    dots.points = {{-3, 0}, {3, 0}};
    dots.width = 2;  // 20 px across
    dots.color = Color::Green();
    list.Add(dots);
    DrawCommand single;  // one point is no line
    single.kind = DrawKind::Polyline;
    // Would show near (50, 80), within the empty region checked at the end.
    single.points = {{0, 3}};
    single.width = 1;
    list.Add(single);
    // A NaN centre has no place in the picture; the box must draw nothing while the dots of the
    // same list still appear.
    auto broken = Shape(DrawSpace::World, {std::nanf(""), 0}, {2, 2}, Color::Red());
    list.Add(broken);
    r.Draw(list);
    EXPECT_TRUE(Near(r.ReadPixel(20, 50), Color::Green()));
    EXPECT_TRUE(Near(r.ReadPixel(80, 57), Color::Green()));
    EXPECT_TRUE(Near(r.ReadPixel(20, 62), kBg));
    EXPECT_TRUE(Near(r.ReadPixel(50, 50), kBg));
    EXPECT_EQ(PaintedIn(r, 0, 70, 100, 100, kBg), 0);
}

}  // namespace
}  // namespace ah
