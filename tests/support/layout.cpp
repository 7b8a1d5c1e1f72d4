/*
 * Measures the text and pixels of a live scene so that tests can compare what is drawn with the
 * room it has. Text sizes come from laying the string out at the pixel size the screen scale
 * gives, then dividing back into reference pixels, while the box functions answer in screen
 * pixels. DrawnBounds instead renders the scene twice and compares the two images. The
 * measurements depend on the current screen size and scale, so a result is out of date once those
 * change.
 */
#include "tests/support/layout.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <memory>
#include <sstream>

#include "platform/engine/screen.h"
#include "platform/render/draw_list.h"
#include "platform/render/software_renderer.h"
#include "platform/render/text_cache.h"
#include "platform/ui/button.h"
#include "platform/ui/canvas.h"
#include "platform/ui/text.h"
#include "platform/ui/ui_rect.h"

namespace ah::test {
namespace {

// A tiny offscreen renderer whose text cache lays text out exactly as the painter does.
class Measurer {
public:
    Measurer() {
        m_surface = SDL_CreateRGBSurfaceWithFormat(0, 16, 16, 32, SDL_PIXELFORMAT_RGBA32);
        // Each step runs only if the one before it worked, so a failure leaves the cache null and
        // Size answers {0, 0}.
        if (m_surface) m_renderer = SDL_CreateSoftwareRenderer(m_surface);
        if (m_renderer) m_cache = std::make_unique<TextCache>(m_renderer);
    }
    ~Measurer() {
        // The cache is built on the renderer and the renderer on the surface, so they go in
        // reverse order. Left to the member's own destructor, the cache would outlive its
        // renderer.
        m_cache.reset();
        if (m_renderer) SDL_DestroyRenderer(m_renderer);
        if (m_surface) SDL_FreeSurface(m_surface);
    }
    Measurer(const Measurer&) = delete;
    Measurer& operator=(const Measurer&) = delete;

    // Output pixels of `text` drawn at `pixelSize`; {0, 0} when nothing would be drawn.
    std::pair<int, int> Size(const std::string& text, int pixelSize) {
        if (!m_cache || pixelSize < 1) return {0, 0};
        const TextCache::Entry* e = m_cache->Get(text, pixelSize);
        return e ? std::pair{e->width, e->height} : std::pair{0, 0};
    }

private:
    SDL_Surface* m_surface = nullptr;
    SDL_Renderer* m_renderer = nullptr;
    std::unique_ptr<TextCache> m_cache;
};

}  // namespace

std::vector<LabelFit> MeasureButtonLabels(Engine& engine) {
    Measurer measurer;
    const float unit = Canvas::ReferenceScale();
    std::vector<LabelFit> out;
    for (Button* button : engine.FindAllOfType<Button>(true)) {
        const SceneObject& obj = button->Object();
        const UiRect::Placement rect = UiRect::PlacementOf(obj);
        // The button's own labels: texts below it that no nested button owns.
        std::function<void(const SceneObject&)> visit = [&](const SceneObject& o) {
            if (const Text* t = o.GetComponent<Text>(); t && !t->text.empty()) {
                const UiRect::Placement at = UiRect::PlacementOf(o);
                // Font size 40 at placement scale 1.5 and a unit of 0.5 is laid out at 30 pixels.
                // The measured size is divided by the unit afterwards, so it includes the rounding
                // to whole pixels.
                const int pixelSize = static_cast<int>(std::lround(t->fontSize * at.scale * unit));
                auto [w, h] = measurer.Size(t->text, pixelSize);
                out.push_back({obj.Name(), t->text, w / unit, h / unit, std::fabs(rect.size.x),
                               std::fabs(rect.size.y)});
            }
            // A nested button is skipped with all that is below it because the outer loop visits
            // it in its own right. Otherwise its label would also be measured against this
            // button's rect.
            for (const SceneObject* child : o.Children())
                if (!child->GetComponent<Button>()) visit(*child);
        };
        visit(obj);
    }
    return out;
}

Vec2 DrawnTextSize(const SceneObject& textObject) {
    const Text* t = textObject.GetComponent<Text>();
    if (!t || t->text.empty()) return {0, 0};
    Measurer measurer;
    const float unit = Canvas::ReferenceScale();
    const UiRect::Placement at = UiRect::PlacementOf(textObject);
    auto [w, h] =
        measurer.Size(t->text, static_cast<int>(std::lround(t->fontSize * at.scale * unit)));
    return {w / unit, h / unit};
}

float PixelBox::GapTo(const PixelBox& o) const {
    // On each axis at most one difference is positive. The result is the larger axis gap, not the
    // diagonal: boxes 4 apart across and 7 apart upwards give 7.
    const float dx = std::max({0.f, o.left - right, left - o.right});
    const float dy = std::max({0.f, o.bottom - top, bottom - o.top});
    return std::max(dx, dy);
}

PixelBox DrawnBounds(Engine& engine, SceneObject& obj) {
    auto draw = [&] {
        SoftwareRenderer renderer(Screen::Width(), Screen::Height());
        DrawList list;
        engine.CollectDrawList(list);
        renderer.Draw(list);
        return renderer.Pixels();
    };
    // The object may start hidden, so both states are set explicitly for the two renders and its
    // own flag is put back afterwards.
    const bool wasActive = obj.ActiveSelf();
    obj.SetActive(true);
    const std::vector<uint32_t> with = draw();
    obj.SetActive(false);
    const std::vector<uint32_t> without = draw();
    obj.SetActive(wasActive);
    const int w = Screen::Width(), h = Screen::Height();
    // The box starts inside out, so the first changed pixel sets every edge, and with no change it
    // stays Empty().
    PixelBox box{static_cast<float>(w), static_cast<float>(h), 0, 0};
    for (int row = 0; row < h; ++row)
        for (int x = 0; x < w; ++x) {
            const size_t i = static_cast<size_t>(row) * w + x;
            if (with[i] == without[i]) continue;
            // On a screen 1920 high, row 0 covers y from 1919 to 1920. The far edges take the + 1
            // so that a single pixel has width and height 1.
            const float y = static_cast<float>(h - 1 - row);  // rows run top to bottom
            box.left = std::min(box.left, static_cast<float>(x));
            box.right = std::max(box.right, static_cast<float>(x + 1));
            box.bottom = std::min(box.bottom, y);
            box.top = std::max(box.top, y + 1);
        }
    return box;
}

PixelBox ScreenBox(const SceneObject& uiObject) {
    const UiRect::Rect r = UiRect::ScreenRectOf(uiObject);
    const float s = Canvas::ReferenceScale();
    return {r.x * s, r.y * s, (r.x + r.w) * s, (r.y + r.h) * s};
}

PixelBox TextBox(const SceneObject& textObject) {
    const PixelBox rect = ScreenBox(textObject);
    // Back from reference to screen pixels, to match the rect. Text 120 wide in a rect from 100 to
    // 300 covers 140 to 260, and text wider than its rect sticks out equally on both sides.
    const Vec2 size = DrawnTextSize(textObject) * Canvas::ReferenceScale();
    const float cx = (rect.left + rect.right) / 2, cy = (rect.bottom + rect.top) / 2;
    return {cx - size.x / 2, cy - size.y / 2, cx + size.x / 2, cy + size.y / 2};
}

std::string DescribeOverflows(const std::vector<LabelFit>& fits) {
    std::ostringstream s;
    for (const LabelFit& f : fits)
        if (!f.Fits())
            s << f.button << " \"" << f.text << "\": " << f.textWidth << " x " << f.textHeight
              << " on " << f.rectWidth << " x " << f.rectHeight << "\n";
    return s.str();
}

}  // namespace ah::test
