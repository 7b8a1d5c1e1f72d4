// Layout and what widgets put into the draw list.
#include "platform/ui/text.h"
#include "tests/platform/ui/ui_fixture.h"

namespace ah::test {
namespace {

// Checks UI layout and drawing by building small widget trees and comparing exact numbers. Layout
// is read straight from UiRect, while what appears on screen is read from the DrawList that Draw()
// collects, filtered by kind through Commands(). The figures rest on the fixture's 1080 by 1920
// screen, where the canvas centre is (540, 960) and y grows upwards. Commands() returns pointers
// into the list, so a test that keeps them must keep the list too.
TEST_F(UiTest, RectsFollowAnchorsPivotsAndParents) {
    SceneObject* canvas = UiCanvas("Canvas");
    SceneObject* panel = UiPanel(canvas, "BottomLeft", {0, 0}, {0.5f, 0.5f}, Color::White());
    auto r = panel->GetComponent<UiRect>()->ScreenRect();
    EXPECT_FLOAT_EQ(r.x, 0);
    EXPECT_FLOAT_EQ(r.w, 540);
    EXPECT_FLOAT_EQ(r.h, 960);

    // The panel is 540 by 960, so its centre (270, 480) plus the offset (10, 20) puts the icon's
    // centre at (280, 500).
    SceneObject* image = UiImage(panel, "Icon", {10, 20}, {100, 50}, Sprite{});
    auto* rect = image->GetComponent<UiRect>();
    r = rect->ScreenRect();
    EXPECT_FLOAT_EQ(r.x + r.w / 2, 280);
    EXPECT_FLOAT_EQ(r.y + r.h / 2, 500);

    // A top-right pivot at the parent's top-right corner hangs the rect below and left of it.
    rect->anchorMin = rect->anchorMax = {1, 1};
    // The pivot is the point of the rect that sits on the anchor, so the 100 by 50 icon starts at
    // 540 - 100 = 440 and 960 - 50 = 910.
    rect->pivot = {1, 1};
    rect->anchoredPosition = {};
    r = rect->ScreenRect();
    EXPECT_FLOAT_EQ(r.x, 440);
    EXPECT_FLOAT_EQ(r.y, 910);

    // Scale and rotation of a parent carry over to the hit area.
    panel->SetLocalScale({2, 2, 1});
    r = rect->ScreenRect();
    EXPECT_FLOAT_EQ(r.w, 200);
    EXPECT_FLOAT_EQ(r.h, 100);
    SceneObject* bar = UiImage(canvas, "Bar", {0, 0}, {200, 40}, Sprite{});
    bar->SetLocalEulerAngles({0, 0, 90});
    // Turned by 90 degrees, the 200 by 40 bar reaches 100 up and down but just 20 to each side, so
    // 90 above the centre hits and 90 to the right misses.
    EXPECT_TRUE(bar->GetComponent<UiRect>()->Contains({540, 960 + 90}));
    EXPECT_FALSE(bar->GetComponent<UiRect>()->Contains({540 + 90, 960}));
    EXPECT_NEAR(bar->GetComponent<UiRect>()->ScreenRotation(), 90, 1e-3);
}

TEST_F(UiTest, AnImageDrawsItsSpriteColourFillAndGlyph) {
    SceneObject* canvas = UiCanvas("Canvas", 2);
    Sprite sprite;
    sprite.shape = "star";
    sprite.color = Color{1, 0.5f, 0, 1};
    sprite.glyph = "x";
    SceneObject* obj = UiImage(canvas, "Star", {100, -200}, {120, 80}, sprite);
    auto* image = obj->GetComponent<Image>();
    image->color = Color{0.5f, 1, 1, 0.5f};
    image->fillAmount = 0.3f;

    DrawList list = Draw();
    auto shapes = Commands(list, DrawKind::Shape);
    auto texts = Commands(list, DrawKind::Text);
    ASSERT_EQ(shapes.size(), 1u);
    ASSERT_EQ(texts.size(), 1u);
    const DrawCommand& c = *shapes[0];
    EXPECT_EQ(c.space, DrawSpace::Screen);
    EXPECT_EQ(c.shape, "star");
    // Sprite and image colours multiply per channel, alpha included: 1 * 0.5, 0.5 * 1, 0 * 1 and 1
    // * 0.5.
    EXPECT_EQ(c.color, (Color{0.5f, 0.5f, 0, 0.5f}));
    EXPECT_FLOAT_EQ(c.fillAmount, 0.3f);
    EXPECT_EQ(c.center, (Vec2{640, 760}));
    EXPECT_EQ(c.size, (Vec2{120, 80}));
    // The canvas order counts in thousands and the first widget takes position 1: 2 * 1000 + 1.
    EXPECT_EQ(c.sortingOrder, 2001);
    EXPECT_EQ(texts[0]->text, "x");
    EXPECT_EQ(texts[0]->center, c.center);
    EXPECT_EQ(texts[0]->sortingOrder, c.sortingOrder);
    EXPECT_GT(&list.commands.back(), shapes[0]) << "the glyph comes after its shape";

    image->SetFillAmount(7);
    EXPECT_FLOAT_EQ(image->fillAmount, 1);
}

TEST_F(UiTest, DrawOrderIsDepthFirstWithinTheCanvas) {
    SceneObject* canvas = UiCanvas("Canvas", 3);
    SceneObject* a = UiImage(canvas, "A", {}, {10, 10}, Sprite{});
    SceneObject* hidden = UiImage(a, "Hidden", {}, {10, 10}, Sprite{});
    SceneObject* aChild = UiImage(a, "AChild", {}, {10, 10}, Sprite{});
    SceneObject* b = UiImage(canvas, "B", {}, {10, 10}, Sprite{});
    // An inactive object uses up no position, so AChild gets 3002 right after A although Hidden
    // stands before it.
    hidden->SetActive(false);
    int order = 0;
    ASSERT_TRUE(Canvas::DrawOrder(*a, order));
    EXPECT_EQ(order, 3001);
    Canvas::DrawOrder(*aChild, order);
    EXPECT_EQ(order, 3002);
    Canvas::DrawOrder(*b, order);
    EXPECT_EQ(order, 3003);
    EXPECT_EQ(Commands(Draw(), DrawKind::Shape).size(), 3u);

    canvas->GetComponent<Canvas>()->SetEnabled(false);
    EXPECT_TRUE(Draw().commands.empty());
}

TEST_F(UiTest, TextDrawsCentredAndShrinksWithItsPanel) {
    SceneObject* canvas = UiCanvas("Canvas");
    SceneObject* panel = UiPanel(canvas, "Panel", {0, 0}, {1, 1}, Color::Clear());
    SceneObject* label = UiText(panel, "Coins", {0, 100}, {400, 80}, "1,250", 60, Color::Yellow());
    panel->SetLocalScale({0.5f, 0.5f, 1});

    DrawList list = Draw();
    auto texts = Commands(list, DrawKind::Text);
    ASSERT_EQ(texts.size(), 1u);
    EXPECT_EQ(texts[0]->text, "1,250");
    EXPECT_EQ(texts[0]->color, Color::Yellow());
    // Halving the panel about its centre halves the label's offset as well as its font: 60 becomes
    // 30, and the centre lies at 960 + 100 * 0.5 = 1010.
    EXPECT_FLOAT_EQ(texts[0]->fontSize, 30);
    EXPECT_EQ(texts[0]->center, (Vec2{540, 1010}));
    EXPECT_EQ(texts[0]->space, DrawSpace::Screen);

    label->GetComponent<Text>()->SetText("");
    EXPECT_TRUE(Commands(Draw(), DrawKind::Text).empty());
}

TEST_F(UiTest, AButtonTintsItsImageByState) {
    SceneObject* canvas = UiCanvas("Canvas");
    int clicks = 0;
    SceneObject* obj = CountingButton(canvas, "Button", {0, 0}, {200, 100}, clicks);
    auto* button = obj->GetComponent<Button>();
    // Collects a fresh list per call and copies the colour out before that temporary list, which
    // owns the command, is destroyed.
    auto colour = [&] { return Commands(Draw(), DrawKind::Shape).at(0)->color; };

    EXPECT_EQ(colour(), button->normalColor);
    Press({540, 960});
    EXPECT_EQ(colour(), button->pressedColor);
    Move({540, 1500});
    EXPECT_EQ(colour(), button->normalColor) << "pressed only while over the button";
    Release();
    button->SetInteractable(false);
    EXPECT_EQ(colour(), button->disabledColor);
}

}  // namespace
}  // namespace ah::test
