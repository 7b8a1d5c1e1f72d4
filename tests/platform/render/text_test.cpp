/*
 * Draws text with the software renderer and judges it by the pixels it leaves, then checks the
 * text cache on its own. Label builds the commands, a draw list carries them to the renderer, and
 * Measure reduces the picture to a painted count and a bounding box. Position, size and direction
 * are all read from that box, so no glyph shape is compared. The tests are skipped when no font is
 * found.
 */
#include <SDL.h>

#include <string>

#include "platform/render/text_cache.h"
#include "tests/platform/render/render_test_support.h"

namespace ah {
namespace {

using rendertest::ListOn;
using rendertest::Near;
using rendertest::PaintedIn;

// The box starts inside out, so the first painted pixel sets all four edges. A blank picture keeps
// these values, so check painted before trusting the box.
struct Extent {
    int painted = 0;
    int minX = 1 << 30, maxX = -1, minY = 1 << 30, maxY = -1;
};

// Near allows a small tolerance, so very faint edge pixels count as background. The maxima are
// inclusive.
Extent Measure(const SoftwareRenderer& r, Color background) {
    Extent e;
    for (int y = 0; y < r.Height(); ++y)
        for (int x = 0; x < r.Width(); ++x)
            if (!Near(r.ReadPixel(x, y), background)) {
                ++e.painted;
                e.minX = std::min(e.minX, x);
                e.maxX = std::max(e.maxX, x);
                e.minY = std::min(e.minY, y);
                e.maxY = std::max(e.maxY, y);
            }
    return e;
}

// Labels start in screen space, where positions use the reference size. A world label has its
// space changed by the caller.
DrawCommand Label(const std::string& text, Vec2 at, float size, Color color) {
    DrawCommand c;
    c.kind = DrawKind::Text;
    c.space = DrawSpace::Screen;
    c.text = text;
    c.center = at;
    c.fontSize = size;
    c.color = color;
    return c;
}

class TextDrawing : public ::testing::Test {
protected:
    void SetUp() override {
        if (TextCache::FontPath().empty()) GTEST_SKIP() << "no DejaVu font installed";
    }
};

TEST_F(TextDrawing, TextIsCentredTintedAndSplitIntoLines) {
    SoftwareRenderer r(540, 960);  // half the reference size
    DrawList one = ListOn(Color::Black());
    // The reference point (540, 960) lands on pixel (270, 480), the middle of this half-size
    // picture.
    one.Add(Label("Score 12", {540, 960}, 96, Color::Red()));
    r.Draw(one);
    Extent a = Measure(r, Color::Black());
    ASSERT_GT(a.painted, 200);
    EXPECT_NEAR((a.minX + a.maxX) / 2.0, 270, 6);
    EXPECT_NEAR((a.minY + a.maxY) / 2.0, 480, 12);
    // The middle of the box may fall between glyphs, so the loop looks for a strongly red pixel
    // instead.
    Color ink = r.ReadPixel((a.minX + a.maxX) / 2, (a.minY + a.maxY) / 2);
    for (int y = a.minY; y <= a.maxY; ++y)
        for (int x = a.minX; x <= a.maxX; ++x) {
            Color c = r.ReadPixel(x, y);
            if (c.r > 0.9f) ink = c;
        }
    EXPECT_GT(ink.r, 0.9f);
    EXPECT_LT(ink.g, 0.1f);

    DrawList two = ListOn(Color::Black());
    two.Add(Label("Score\n12", {540, 960}, 96, Color::Red()));
    // The same renderer is reused, so the narrower width also depends on this draw replacing the
    // first picture.
    r.Draw(two);
    Extent b = Measure(r, Color::Black());
    EXPECT_GT(b.maxY - b.minY, (a.maxY - a.minY) * 3 / 2);  // two lines stack
    EXPECT_LT(b.maxX - b.minX, a.maxX - a.minX);            // and each is narrower
    EXPECT_NEAR((b.minY + b.maxY) / 2.0, 480, 12);
}

TEST_F(TextDrawing, RotationTurnsTheLabelWithTheViewForWorldTextOnly) {
    struct Case {
        DrawSpace space;
        float viewRotation, textRotation;
        bool tall;
    };
    // A world label ends up at its own rotation minus the view's: 0 - 90 stands it upright, 45 -
    // 45 leaves it level. A screen label uses its own rotation alone.
    const Case cases[] = {
        {DrawSpace::Screen, 0, 90, true},
        {DrawSpace::Screen, 90, 0, false},  // the camera does not turn the UI
        {DrawSpace::World, 90, 0, true},
        {DrawSpace::World, 45, 45, false},  // the view's turn undoes the label's own
    };
    for (const auto& c : cases) {
        SoftwareRenderer r(540, 960);
        DrawList list = ListOn(Color::Black());
        list.view.rotationDeg = c.viewRotation;
        auto label = Label("WIDE LABEL", c.space == DrawSpace::Screen ? Vec2{540, 960} : Vec2{0, 0},
                           c.space == DrawSpace::Screen ? 80 : 0.4f, Color::White());
        label.space = c.space;
        label.rotationDeg = c.textRotation;
        list.Add(label);
        // An empty label goes along in each case and must not add paint that would stretch the
        // box.
        list.Add(Label("", {540, 300}, 80, Color::White()));
        r.Draw(list);
        Extent e = Measure(r, Color::Black());
        ASSERT_GT(e.painted, 100);
        int w = e.maxX - e.minX, h = e.maxY - e.minY;
        if (c.tall) {
            EXPECT_GT(h, 2 * w) << "view " << c.viewRotation << " text " << c.textRotation;
        } else {
            EXPECT_GT(w, 2 * h) << "view " << c.viewRotation << " text " << c.textRotation;
        }
    }
}

TEST_F(TextDrawing, CacheStaysWithinItsBound) {
    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, 64, 64, 32, SDL_PIXELFORMAT_RGBA32);
    ASSERT_NE(surface, nullptr);
    SDL_Renderer* renderer = SDL_CreateSoftwareRenderer(surface);
    ASSERT_NE(renderer, nullptr);
    {
        // The inner block ends the cache before its renderer is destroyed, because SDL textures do
        // not outlive their renderer.
        TextCache cache(renderer, 8);
        const TextCache::Entry* first = cache.Get("first", 20);
        ASSERT_NE(first, nullptr);
        EXPECT_GT(first->width, 0);
        SDL_Texture* firstTexture = first->texture;
        EXPECT_EQ(cache.Get("first", 20)->texture, firstTexture);  // a hit reuses the texture
        // Thirty different texts are thirty misses against a bound of 8, so older entries must go.
        // The pointer in first is not used after this.
        for (int i = 0; i < 30; ++i) cache.Get("label " + std::to_string(i), 10 + i % 3);
        EXPECT_EQ(cache.Size(), 8u);
        EXPECT_EQ(cache.Get("", 20), nullptr);
        EXPECT_EQ(cache.Get("x", 0), nullptr);
    }
    SDL_DestroyRenderer(renderer);
    SDL_FreeSurface(surface);
}

}  // namespace
}  // namespace ah
