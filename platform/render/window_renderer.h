#pragma once
// The on-screen backend: a resizable SDL2 window with an accelerated renderer, or SDL's software
// one where no accelerated renderer exists. Each Draw presents the frame.
#include <SDL.h>

#include <memory>
#include <string>

#include "platform/render/canvas_painter.h"
#include "platform/render/renderer.h"

namespace ah {

class WindowRenderer : public Renderer {
public:
    /// Opens a `width` x `height` window titled `title`. Check IsOpen: it stays closed (and logs)
    /// when there is no display.
    WindowRenderer(int width, int height, const std::string& title);
    ~WindowRenderer() override;
    WindowRenderer(const WindowRenderer&) = delete;
    WindowRenderer& operator=(const WindowRenderer&) = delete;

    bool IsOpen() const override { return m_renderer != nullptr; }
    void Draw(const DrawList& list) override;
    /// Saves the last drawn frame, read back from the window's renderer.
    bool SavePng(const std::string& path) override;
    /// The current drawable size, which follows the window when the user resizes it.
    int Width() const override;
    int Height() const override;
    /// The window, for callers that need its id; null when closed.
    SDL_Window* Window() const { return m_window; }

private:
    void Close();

    bool m_videoStarted = false;
    SDL_Window* m_window = nullptr;
    SDL_Renderer* m_renderer = nullptr;
    std::unique_ptr<CanvasPainter> m_painter;
    DrawList m_last;  // repainted for screenshots: the presented back buffer is undefined
    bool m_hasFrame = false;
};

}  // namespace ah
