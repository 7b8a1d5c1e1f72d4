/*
 * Turns a draw list into SDL calls: clears the output, sorts the commands and hands each to the
 * painter for its kind. World and screen commands share those painters, because Paint builds one
 * SpaceMap per space that leads from space units straight to output pixels. Shapes, lines, points
 * and polygons become triangles in m_vertices, which Submit draws and empties, while text is drawn
 * from cached textures. m_mesh, m_clipped and m_points are scratch buffers reused between
 * commands, so a painter clears them before filling them.
 */
#include "platform/render/canvas_painter.h"

#include <algorithm>
#include <cmath>
#include <mutex>
#include <numbers>
#include <set>
#include <string>

#include "platform/engine/log.h"

namespace ah {

// Output pixel = origin + linear part * space point; SDL's y grows downwards.
struct CanvasPainter::SpaceMap {
    float ox = 0, oy = 0;
    float ax = 1, bx = 0, ay = 0, by = 1;
    float unit = 1;      // output pixels per space unit
    float angleDeg = 0;  // counter-clockwise turn the space gets on screen
    SDL_FPoint Apply(Vec2 p) const { return {ox + ax * p.x + bx * p.y, oy + ay * p.x + by * p.y}; }
};

namespace {

constexpr float kDegToRad = std::numbers::pi_v<float> / 180;
// Far beyond any output; keeps the rasteriser's integer conversions in range.
constexpr float kCoordLimit = 1e6f;

bool Finite(Vec2 v) {
    return std::isfinite(v.x) && std::isfinite(v.y);
}

Uint8 Channel(float v) {
    // The negated test also sends NaN to 0, which would otherwise reach the integer conversion. In
    // between, values are rounded: 0.5 becomes 128.
    if (!(v > 0)) return 0;
    if (v >= 1) return 255;
    return static_cast<Uint8>(std::lround(v * 255));
}

SDL_Color ToSdl(const Color& c) {
    return {Channel(c.r), Channel(c.g), Channel(c.b), Channel(c.a)};
}

// Negative shade scales towards black and positive shade mixes towards white; alpha is kept. A
// channel of 0.4 becomes 0.2 at shade -0.5 and 0.7 at shade 0.5.
SDL_Color Shaded(const Color& c, float shade) {
    if (shade < 0) {
        float k = 1 + shade;
        return ToSdl({c.r * k, c.g * k, c.b * k, c.a});
    }
    return ToSdl({c.r + (1 - c.r) * shade, c.g + (1 - c.g) * shade, c.b + (1 - c.b) * shade, c.a});
}

SDL_FPoint Limited(SDL_FPoint p) {
    return {std::clamp(p.x, -kCoordLimit, kCoordLimit), std::clamp(p.y, -kCoordLimit, kCoordLimit)};
}

// Each name is reported once per process, as a shape is usually drawn again every frame. The set
// is shared by all painters, hence the lock.
void WarnUnknownShape(const std::string& name) {
    static std::mutex mutex;
    static std::set<std::string> warned;
    std::lock_guard lock(mutex);
    if (warned.insert(name).second) Log::Warning("Unknown shape \"" + name + "\" drawn as a box");
}

// The point where edge a-b crosses limitX. Callers must pass ends on different sides of the limit;
// then the x values differ and the division is sound.
ShapeVertex Between(const ShapeVertex& a, const ShapeVertex& b, float limitX) {
    float t = (limitX - a.pos.x) / (b.pos.x - a.pos.x);
    return {a.pos + (b.pos - a.pos) * t, a.shade + (b.shade - a.shade) * t};
}

// Keeps the part of triangle (a, b, c) with x <= limitX, as a fan of up to two triangles.
void ClipTriangle(const ShapeVertex* tri, float limitX, std::vector<ShapeVertex>& out) {
    ShapeVertex poly[4];
    int count = 0;
    for (int i = 0; i < 3; ++i) {
        const ShapeVertex& cur = tri[i];
        const ShapeVertex& next = tri[(i + 1) % 3];
        // One corner inside gives that corner and two crossings, so one triangle; two inside give
        // four points, so two triangles. Four is the most a single cut can produce, which is the
        // size of poly.
        bool curIn = cur.pos.x <= limitX, nextIn = next.pos.x <= limitX;
        if (curIn) poly[count++] = cur;
        if (curIn != nextIn) poly[count++] = Between(cur, next, limitX);
    }
    // With no corner inside, count is 0 and nothing is added.
    for (int i = 1; i + 1 < count; ++i) {
        out.push_back(poly[0]);
        out.push_back(poly[i]);
        out.push_back(poly[i + 1]);
    }
}

int DrawOrderSpace(const DrawCommand& c) {
    return c.space == DrawSpace::World ? 0 : 1;
}

}  // namespace

CanvasPainter::CanvasPainter(SDL_Renderer* renderer) : m_renderer(renderer), m_text(renderer) {}

// Unlike the maps in Paint, the result has y growing upwards from the bottom edge. With orthoSize
// 5 and height 1000 a unit is 100 pixels, so a point 1 above the centre of an unrotated view gets
// y = 600. orthoSize must not be 0.
Vec2 CanvasPainter::WorldToPixel(const DrawView& view, Vec2 world, int width, int height) {
    float unit = static_cast<float>(height) / (2 * view.orthoSize);
    float th = view.rotationDeg * kDegToRad;
    Vec2 d = world - view.center;
    float rx = std::cos(th) * d.x + std::sin(th) * d.y;
    float ry = -std::sin(th) * d.x + std::cos(th) * d.y;
    return {static_cast<float>(width) / 2 + rx * unit, static_cast<float>(height) / 2 + ry * unit};
}

// Keeps y growing upwards; Paint's screen map uses the same scale but flips y for SDL.
Vec2 CanvasPainter::ReferenceToPixel(Vec2 reference, int width, int height) {
    float w = static_cast<float>(width), h = static_cast<float>(height);
    // The canvas covers the whole output: only the scale differs.
    float s = std::min(w / kReferenceWidth, h / kReferenceHeight);
    return {reference.x * s, reference.y * s};
}

void CanvasPainter::Paint(const DrawList& list, int width, int height) {
    if (!m_renderer || width <= 0 || height <= 0) return;
    SDL_SetRenderDrawBlendMode(m_renderer, SDL_BLENDMODE_NONE);
    SDL_Color bg = ToSdl(list.view.background);
    SDL_SetRenderDrawColor(m_renderer, bg.r, bg.g, bg.b, bg.a);
    SDL_RenderClear(m_renderer);
    // Untextured geometry uses the renderer's blend mode, so translucent colours depend on this.
    SDL_SetRenderDrawBlendMode(m_renderer, SDL_BLENDMODE_BLEND);

    const float w = static_cast<float>(width), h = static_cast<float>(height);
    SpaceMap world;
    // A bad view only suppresses the world commands; the background and the screen commands are
    // still drawn.
    bool worldOk = list.view.orthoSize > 0 && std::isfinite(list.view.orthoSize) &&
                   Finite(list.view.center) && std::isfinite(list.view.rotationDeg);
    if (worldOk) {
        // orthoSize is half the visible height: 5 on an output 1000 pixels high gives 100 pixels
        // per unit.
        float unit = h / (2 * list.view.orthoSize);
        float th = list.view.rotationDeg * kDegToRad;
        // Turns by the negative view rotation, then flips y. Without rotation this is x times unit
        // and y times -unit.
        world.ax = unit * std::cos(th);
        world.bx = unit * std::sin(th);
        world.ay = unit * std::sin(th);
        world.by = -unit * std::cos(th);
        // Chosen so that the view centre lands in the middle of the output.
        world.ox = w / 2 - world.ax * list.view.center.x - world.bx * list.view.center.y;
        world.oy = h / 2 - world.ay * list.view.center.x - world.by * list.view.center.y;
        world.unit = unit;
        // The world appears turned against the camera. Vertices get this from the matrix, but
        // PaintText needs the angle itself.
        world.angleDeg = -list.view.rotationDeg;
    }
    SpaceMap screen;
    {
        float s = std::min(w / kReferenceWidth, h / kReferenceHeight);
        screen.ax = s;
        screen.by = -s;
        screen.ox = 0;
        // Puts the space's origin at the bottom left: y = 0 maps to the lowest edge, and larger y
        // moves up.
        screen.oy = h;
        screen.unit = s;
    }

    std::vector<const DrawCommand*> order;
    order.reserve(list.commands.size());
    for (const auto& c : list.commands) order.push_back(&c);
    // Sorts by space, then sorting order, then z with the larger first, so a smaller z ends up on
    // top. World goes below screen whatever the sorting orders are. Being stable, the sort leaves
    // full ties in list order, which keeps them from flickering between frames.
    std::stable_sort(order.begin(), order.end(), [](const DrawCommand* a, const DrawCommand* b) {
        if (DrawOrderSpace(*a) != DrawOrderSpace(*b))
            return DrawOrderSpace(*a) < DrawOrderSpace(*b);
        if (a->sortingOrder != b->sortingOrder) return a->sortingOrder < b->sortingOrder;
        return a->z > b->z;
    });

    for (const DrawCommand* c : order) {
        if (c->space == DrawSpace::World && !worldOk) continue;
        const SpaceMap& map = c->space == DrawSpace::World ? world : screen;
        switch (c->kind) {
            case DrawKind::Shape:
                PaintShape(*c, map);
                break;
            case DrawKind::Text:
                PaintText(*c, map);
                break;
            case DrawKind::Polyline:
                PaintPolyline(*c, map);
                break;
            case DrawKind::Points:
                PaintPoints(*c, map);
                break;
            case DrawKind::Polygon:
                PaintPolygon(*c, map);
                break;
        }
    }
}

// Without indices, every three vertices form a triangle, so painters must add them in threes. Each
// painter submits before it returns, which keeps its triangles in order with the text textures
// drawn in between.
void CanvasPainter::Submit() {
    if (m_vertices.empty()) return;
    SDL_RenderGeometry(m_renderer, nullptr, m_vertices.data(), static_cast<int>(m_vertices.size()),
                       nullptr, 0);
    m_vertices.clear();
}

void CanvasPainter::PaintShape(const DrawCommand& c, const SpaceMap& map) {
    if (!Finite(c.center) || !Finite(c.size) || !std::isfinite(c.rotationDeg)) return;
    if (!(c.fillAmount > 0) || c.color.a <= 0) return;

    m_mesh.clear();
    // The mesh is used even when the name is unknown; the result only decides about the warning.
    if (!ShapeGeometry::Build(c.shape, c.size, m_mesh)) WarnUnknownShape(c.shape);
    if (c.fillAmount < 1) {
        // The fill runs from the sprite's own left edge, so clip before turning it.
        float limitX = -std::fabs(c.size.x) / 2 + std::fabs(c.size.x) * c.fillAmount;
        m_clipped.clear();
        for (size_t i = 0; i + 2 < m_mesh.size(); i += 3)
            ClipTriangle(&m_mesh[i], limitX, m_clipped);
        // Swapping lets the code below read m_mesh either way and keeps both buffers' memory for
        // the next command.
        m_mesh.swap(m_clipped);
    }
    float phi = c.rotationDeg * kDegToRad;
    float cs = std::cos(phi), sn = std::sin(phi);
    for (const auto& v : m_mesh) {
        // Turned and moved in space units first, and only then mapped to pixels, so the view's own
        // rotation comes on top.
        Vec2 p{c.center.x + cs * v.pos.x - sn * v.pos.y, c.center.y + sn * v.pos.x + cs * v.pos.y};
        m_vertices.push_back({Limited(map.Apply(p)), Shaded(c.color, v.shade), {0, 0}});
    }
    Submit();
}

void CanvasPainter::PaintText(const DrawCommand& c, const SpaceMap& map) {
    if (c.text.empty() || !Finite(c.center) || !std::isfinite(c.fontSize) ||
        !std::isfinite(c.rotationDeg))
        return;
    constexpr float kMaxPixelSize = 512;
    float want = c.fontSize * map.unit;
    // Text under one pixel is skipped, and so is a NaN size.
    if (!(want >= 1)) return;
    // Huge text renders at a capped size and is stretched, so one label cannot exhaust memory.
    float stretch = 1;
    int pixelSize = static_cast<int>(std::lround(want));
    if (want > kMaxPixelSize) {
        // A wanted size of 1024 renders at 512 with a stretch of 2, so the label still covers the
        // right area.
        stretch = want / kMaxPixelSize;
        pixelSize = static_cast<int>(kMaxPixelSize);
    }
    const TextCache::Entry* e = m_text.Get(c.text, pixelSize);
    if (!e) return;
    SDL_Color col = ToSdl(c.color);
    // A cached texture keeps the colour and alpha of its last use, so both are set before every
    // draw.
    SDL_SetTextureColorMod(e->texture, col.r, col.g, col.b);
    SDL_SetTextureAlphaMod(e->texture, col.a);
    SDL_FPoint at = Limited(map.Apply(c.center));
    float dw = static_cast<float>(e->width) * stretch, dh = static_cast<float>(e->height) * stretch;
    // The command's centre is the middle of the text, and SDL also turns about the middle of dst
    // when given no pivot.
    SDL_FRect dst{at.x - dw / 2, at.y - dh / 2, dw, dh};
    // SDL turns clockwise; ours is counter-clockwise.
    double angle = -(static_cast<double>(c.rotationDeg) + map.angleDeg);
    SDL_RenderCopyExF(m_renderer, e->texture, nullptr, &dst, angle, nullptr, SDL_FLIP_NONE);
}

void CanvasPainter::PaintPolyline(const DrawCommand& c, const SpaceMap& map) {
    float half = c.width * map.unit / 2;
    if (!(half > 0) || !std::isfinite(half)) return;
    std::vector<SDL_FPoint>& pts = m_points;
    pts.clear();
    for (const auto& p : c.points) {
        if (!Finite(p)) continue;
        SDL_FPoint q = Limited(map.Apply(p));
        // Points that coincide on screen are dropped because the normal of a segment divides by
        // its length.
        if (!pts.empty() && std::fabs(pts.back().x - q.x) < 1e-4f &&
            std::fabs(pts.back().y - q.y) < 1e-4f)
            continue;
        pts.push_back(q);
    }
    if (pts.size() < 2) return;

    // Distance from the start to each point in pixels, so the colour blends evenly along the line
    // however the points are spaced.
    std::vector<float> along(pts.size(), 0);
    for (size_t i = 1; i < pts.size(); ++i)
        along[i] = along[i - 1] + std::hypot(pts[i].x - pts[i - 1].x, pts[i].y - pts[i - 1].y);
    // Unit normal of the segment from point `from` to the next one, so `from` must not be the last
    // index.
    auto normal = [&](size_t from) {
        float dx = pts[from + 1].x - pts[from].x, dy = pts[from + 1].y - pts[from].y;
        float len = std::hypot(dx, dy);
        return Vec2{-dy / len, dx / len};
    };
    std::vector<Vec2> offsets(pts.size());
    for (size_t i = 0; i < pts.size(); ++i) {
        if (i == 0) {
            offsets[i] = normal(0) * half;
        } else if (i + 1 == pts.size()) {
            offsets[i] = normal(i - 1) * half;
        } else {
            // The join lies along the averaged normal, lengthened to keep the line's width. A
            // right-angle turn has k of about 0.707 and an offset of 1.41 * half; the floor of 0.5
            // caps it at 2 * half.
            Vec2 a = normal(i - 1), b = normal(i);
            Vec2 m = a + b;
            float len = m.Length();
            if (len < 1e-3f) {
                offsets[i] = a * half;  // the line doubles back: no join to speak of
            } else {
                m = m / len;
                // Miter join, limited so sharp turns do not spike.
                float k = std::max(Vec2::Dot(m, a), 0.5f);
                offsets[i] = m * (half / k);
            }
        }
    }
    float total = along.back();
    auto vertex = [&](size_t i, float sign) {
        Color col = Color::Lerp(c.color, c.endColor, total > 0 ? along[i] / total : 0);
        return SDL_Vertex{
            {pts[i].x + sign * offsets[i].x, pts[i].y + sign * offsets[i].y}, ToSdl(col), {0, 0}};
    };
    for (size_t i = 0; i + 1 < pts.size(); ++i) {
        SDL_Vertex l0 = vertex(i, 1), r0 = vertex(i, -1), l1 = vertex(i + 1, 1),
                   r1 = vertex(i + 1, -1);
        // Two triangles per segment. Neighbouring segments use the same offsets at their shared
        // point, so they meet without a gap.
        m_vertices.insert(m_vertices.end(), {l0, r0, r1, l0, r1, l1});
    }
    Submit();
}

void CanvasPainter::PaintPoints(const DrawCommand& c, const SpaceMap& map) {
    float radius = c.width * map.unit / 2;
    if (!(radius > 0) || !std::isfinite(radius) || c.color.a <= 0) return;
    std::vector<ShapeVertex>& dot = m_mesh;
    dot.clear();
    // The dot is built once around the origin, already in pixels, and then copied to each point.
    // Its shade values are ignored, so dots are flat.
    ShapeGeometry::AddEllipse({0, 0}, {radius, radius}, 16, 0, dot);
    SDL_Color col = ToSdl(c.color);
    for (const auto& p : c.points) {
        if (!Finite(p)) continue;
        SDL_FPoint at = Limited(map.Apply(p));
        for (const auto& v : dot)
            m_vertices.push_back({{at.x + v.pos.x, at.y + v.pos.y}, col, {0, 0}});
    }
    Submit();
}

void CanvasPainter::PaintPolygon(const DrawCommand& c, const SpaceMap& map) {
    if (c.points.size() < 3 || c.color.a <= 0) return;
    // One bad corner drops the whole polygon, while lines and dots only skip the bad point:
    // leaving out a corner would change the filled area.
    for (const auto& p : c.points)
        if (!Finite(p)) return;
    SDL_Color col = ToSdl(c.color);
    SDL_Vertex first{Limited(map.Apply(c.points[0])), col, {0, 0}};
    // A fan around corner 0, which fits a convex outline: 5 corners give 3 triangles.
    for (size_t i = 1; i + 1 < c.points.size(); ++i) {
        m_vertices.push_back(first);
        m_vertices.push_back({Limited(map.Apply(c.points[i])), col, {0, 0}});
        m_vertices.push_back({Limited(map.Apply(c.points[i + 1])), col, {0, 0}});
    }
    Submit();
}

}  // namespace ah
