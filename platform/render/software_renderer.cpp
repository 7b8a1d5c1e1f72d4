/*
 * Paints draw lists into a 32-bit memory surface and reads the result back as a PNG file, a single
 * pixel or a whole array. The constructor builds surface, SDL renderer and painter in that order,
 * each resting on the one before, and the destructor undoes them in reverse. If a step fails the
 * later members stay null, and Draw, SavePng, ReadPixel and Pixels check for that before they
 * touch anything.
 */
#include "platform/render/software_renderer.h"

#include <SDL_image.h>

#include "platform/engine/log.h"

namespace ah {
namespace {
constexpr int kMaxSide = 16384;
}

SoftwareRenderer::SoftwareRenderer(int width, int height) : Renderer(width, height) {
    if (width < 1 || height < 1 || width > kMaxSide || height > kMaxSide) {
        Log::Error("Software renderer: bad output size " + std::to_string(width) + "x" +
                   std::to_string(height));
        return;
    }
    m_surface = SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_RGBA32);
    if (!m_surface) {
        Log::Error(std::string("Software renderer: no surface: ") + SDL_GetError());
        return;
    }
    m_renderer = SDL_CreateSoftwareRenderer(m_surface);
    if (!m_renderer) {
        Log::Error(std::string("Software renderer: ") + SDL_GetError());
        // Freed and nulled here so the destructor does not free it again and the readers, which
        // test only the surface, see a closed renderer.
        SDL_FreeSurface(m_surface);
        m_surface = nullptr;
        return;
    }
    m_painter = std::make_unique<CanvasPainter>(m_renderer);
}

SoftwareRenderer::~SoftwareRenderer() {
    m_painter.reset();  // its textures belong to the renderer
    if (m_renderer) SDL_DestroyRenderer(m_renderer);
    if (m_surface) SDL_FreeSurface(m_surface);
}

void SoftwareRenderer::Draw(const DrawList& list) {
    if (!m_painter) return;
    m_painter->Paint(list, m_width, m_height);
    // SDL may batch its drawing commands; the flush runs them so that the readers, which go
    // straight to the surface memory, see this frame.
    SDL_RenderFlush(m_renderer);
}

bool SoftwareRenderer::SavePng(const std::string& path) {
    if (!m_surface) {
        Log::Error("No screenshot saved to " + path + ": the software renderer is not open");
        return false;
    }
    if (IMG_SavePNG(m_surface, path.c_str()) != 0) {
        Log::Error("No screenshot saved to " + path + ": " + IMG_GetError());
        return false;
    }
    return true;
}

Color SoftwareRenderer::ReadPixel(int x, int y) const {
    if (!m_surface || x < 0 || y < 0 || x >= m_width || y >= m_height) return Color::Clear();
    // The surface stores its top row first, so y is flipped: with height 100, y 0 reads row 99.
    int row = m_height - 1 - y;
    const auto* bytes =
        static_cast<const uint8_t*>(m_surface->pixels) + row * m_surface->pitch + x * 4;
    Uint32 value;
    SDL_memcpy(&value, bytes, sizeof value);
    Uint8 r, g, b, a;
    SDL_GetRGBA(value, m_surface->format, &r, &g, &b, &a);
    return Color::Rgb8(r, g, b, a);
}

std::vector<uint32_t> SoftwareRenderer::Pixels() const {
    std::vector<uint32_t> out;
    if (!m_surface) return out;
    out.reserve(static_cast<size_t>(m_width) * static_cast<size_t>(m_height));
    for (int row = 0; row < m_height; ++row) {
        const auto* line = static_cast<const uint8_t*>(m_surface->pixels) + row * m_surface->pitch;
        for (int x = 0; x < m_width; ++x) {
            const uint8_t* p = line + x * 4;  // RGBA32 is R, G, B, A in memory
            out.push_back(uint32_t(p[0]) << 24 | uint32_t(p[1]) << 16 | uint32_t(p[2]) << 8 | p[3]);
        }
    }
    return out;
}

}  // namespace ah
