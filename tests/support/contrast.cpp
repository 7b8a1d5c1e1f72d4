/*
 * Measures contrast by difference: the scene is painted once with its texts, then once more for
 * each measured text with that text transparent, and the pixels that differ are the text's own.
 * Each of them gives one ratio, and a high one in the sorted list stands for the text. The colour
 * is restored after each painting, so the first picture stays a valid baseline for the next text.
 */
#include "tests/support/contrast.h"

#include <algorithm>
#include <cmath>

#include "platform/engine/screen.h"
#include "platform/render/draw_list.h"
#include "platform/render/software_renderer.h"
#include "platform/ui/canvas.h"
#include "platform/ui/image.h"
#include "platform/ui/text.h"
#include "platform/ui/ui_rect.h"

namespace ah::test {
namespace {

// Undoes the sRGB curve: channel values must be turned into amounts of light before they can be
// weighted and summed.
double Linear(float c) {
    return c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
}

// The weights add up to 1, so white gives 1 and black 0.
double Luminance(Color c) {
    return 0.2126 * Linear(c.r) + 0.7152 * Linear(c.g) + 0.0722 * Linear(c.b);
}

std::vector<uint32_t> Paint(Engine& engine, SoftwareRenderer& renderer) {
    DrawList list;
    engine.CollectDrawList(list);
    renderer.Draw(list);
    return renderer.Pixels();
}

// An open panel that dims everything under it: a full-screen image that takes the taps.
bool IsDimmingPanel(const SceneObject& o) {
    const Image* image = o.GetComponent<Image>();
    const UiRect* rect = o.GetComponent<UiRect>();
    return image && rect && image->raycastTarget && o.ActiveInHierarchy() &&
           rect->anchorMin == Vec2{0, 0} && rect->anchorMax == Vec2{1, 1} &&
           image->DrawColor().a >= 0.5f;
}

bool IsAncestor(const SceneObject& a, const SceneObject* o) {
    for (; o; o = o->Parent())
        if (o == &a) return true;
    return false;
}

// Texts under an open panel are dimmed on purpose; nobody is meant to read them then.
bool Covered(const SceneObject& text, const std::vector<const SceneObject*>& panels) {
    int textOrder = 0;
    // A text without a canvas is covered by any panel that has one, unless it lies inside that
    // panel.
    const bool onCanvas = Canvas::DrawOrder(text, textOrder);
    for (const SceneObject* panel : panels) {
        if (IsAncestor(*panel, &text)) continue;
        int panelOrder = 0;
        if (!Canvas::DrawOrder(*panel, panelOrder)) continue;
        if (!onCanvas || panelOrder > textOrder) return true;
    }
    return false;
}

// Red sits in the top byte and alpha in the lowest, which is dropped: 0xff0000ff gives pure red.
Color Unpack(uint32_t p) {
    return {((p >> 24) & 0xff) / 255.f, ((p >> 16) & 0xff) / 255.f, ((p >> 8) & 0xff) / 255.f, 1};
}

}  // namespace

double ContrastRatio(Color a, Color b) {
    double la = Luminance(a), lb = Luminance(b);
    // The lighter colour goes on top, so the order of the arguments does not matter; white and
    // black give 1.05 / 0.05 = 21.
    if (la < lb) std::swap(la, lb);
    return (la + 0.05) / (lb + 0.05);
}

std::vector<TextContrast> MeasureTextContrast(Engine& engine) {
    SoftwareRenderer renderer(Screen::Width(), Screen::Height());
    const std::vector<uint32_t> with = Paint(engine, renderer);
    std::vector<const SceneObject*> panels;
    for (const SceneObject* o : engine.AllObjects())
        if (IsDimmingPanel(*o)) panels.push_back(o);
    std::vector<TextContrast> out;
    for (Text* text : engine.FindAllOfType<Text>()) {
        if (!text->ObjectPtr()->ActiveInHierarchy() || text->color.a <= 0) continue;
        if (Covered(text->Object(), panels)) continue;
        const Color kept = text->color;
        // Only the alpha changes, so the object and its children stay active.
        text->color = kept.WithAlpha(0);
        const std::vector<uint32_t> without = Paint(engine, renderer);
        text->color = kept;

        std::vector<double> ratios;
        for (size_t i = 0; i < with.size(); ++i)
            if (with[i] != without[i])
                ratios.push_back(ContrastRatio(Unpack(with[i]), Unpack(without[i])));
        if (ratios.empty()) continue;
        // The strokes' cores, not their anti-aliased edges: the best fifth of the pixels.
        std::sort(ratios.begin(), ratios.end());
        TextContrast c;
        c.object = text->Object().Name();
        c.text = text->text;
        // With 100 ratios this takes index 80, leaving 19 after it; with one it takes index 0.
        c.ratio = ratios[ratios.size() * 4 / 5];
        c.pixels = static_cast<int>(ratios.size());
        out.push_back(c);
    }
    return out;
}

}  // namespace ah::test
