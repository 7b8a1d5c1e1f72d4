#pragma once
// An offscreen backend: draws into a memory surface, needs no window or display. Screenshots and
// golden-image tests use it.
#include <SDL.h>

#include <cstdint>
#include <memory>
#include <vector>

#include "platform/math/color.h"
#include "platform/render/canvas_painter.h"
#include "platform/render/renderer.h"

namespace ah {

class SoftwareRenderer : public Renderer {
public:
    /// An output of `width` x `height` pixels (each 1..16384); otherwise it stays closed.
    SoftwareRenderer(int width, int height);
    ~SoftwareRenderer() override;
    SoftwareRenderer(const SoftwareRenderer&) = delete;
    SoftwareRenderer& operator=(const SoftwareRenderer&) = delete;

    bool IsOpen() const override { return m_renderer != nullptr; }
    void Draw(const DrawList& list) override;
    bool SavePng(const std::string& path) override;

    /// The pixel at (x, y), origin bottom left like the screen; Color::Clear() outside the output.
    Color ReadPixel(int x, int y) const;
    /// Every pixel as 0xRRGGBBAA, rows top to bottom.
    std::vector<uint32_t> Pixels() const;

private:
    SDL_Surface* m_surface = nullptr;
    SDL_Renderer* m_renderer = nullptr;
    std::unique_ptr<CanvasPainter> m_painter;
};

}  // namespace ah
