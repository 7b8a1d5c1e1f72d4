#pragma once
// The drawing core every backend shares: paints a DrawList onto an SDL renderer of any size.
#include <SDL.h>

#include <vector>

#include "platform/render/draw_list.h"
#include "platform/render/shape_geometry.h"
#include "platform/render/text_cache.h"

namespace ah {

class CanvasPainter {
public:
    /// The UI reference space that screen commands are authored in.
    static constexpr float kReferenceWidth = 1080;
    static constexpr float kReferenceHeight = 1920;

    /// Draws through `renderer`, which must outlive the painter.
    explicit CanvasPainter(SDL_Renderer* renderer);

    /// Clears to the view's background and draws every command: world before screen, then by
    /// ascending sortingOrder, then by descending z, ties in list order.
    void Paint(const DrawList& list, int width, int height);

    /// Where a world point lands on a `width` x `height` output, in pixels, origin bottom left.
    static Vec2 WorldToPixel(const DrawView& view, Vec2 world, int width, int height);
    /// Where a reference-space point lands, in pixels, origin bottom left (aspect kept, centred).
    static Vec2 ReferenceToPixel(Vec2 reference, int width, int height);

    const TextCache& Text() const { return m_text; }

private:
    struct SpaceMap;
    void PaintShape(const DrawCommand& c, const SpaceMap& map);
    void PaintText(const DrawCommand& c, const SpaceMap& map);
    void PaintPolyline(const DrawCommand& c, const SpaceMap& map);
    void PaintPoints(const DrawCommand& c, const SpaceMap& map);
    void PaintPolygon(const DrawCommand& c, const SpaceMap& map);
    void Submit();

    SDL_Renderer* m_renderer;
    TextCache m_text;
    // Reused from command to command so a frame allocates nothing once warmed up.
    std::vector<SDL_Vertex> m_vertices;
    std::vector<ShapeVertex> m_mesh;
    std::vector<ShapeVertex> m_clipped;
    std::vector<SDL_FPoint> m_points;
};

}  // namespace ah
