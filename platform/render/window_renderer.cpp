/*
 * Opens an SDL window and shows each draw list in it. The constructor starts video, then makes the
 * window, the SDL renderer and the painter; a failed step logs, calls Close where something needs
 * undoing, and leaves the painter null, which Draw and SavePng take as closed. Draw paints at the
 * current output size, presents, and keeps a copy of the list. SavePng paints that copy again and
 * reads the pixels back without presenting.
 */
#include "platform/render/window_renderer.h"

#include <SDL_image.h>

#include "platform/engine/log.h"

namespace ah {

WindowRenderer::WindowRenderer(int width, int height, const std::string& title)
    : Renderer(width, height) {
    if (width < 1 || height < 1) {
        Log::Error("Window renderer: bad window size " + std::to_string(width) + "x" +
                   std::to_string(height));
        return;
    }
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
        Log::Error(std::string("Window renderer: no video: ") + SDL_GetError());
        return;
    }
    // Recorded so that Close gives back only a video start that succeeded; SDL counts the starts
    // of a subsystem.
    m_videoStarted = true;
    m_window = SDL_CreateWindow(title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                                width, height, SDL_WINDOW_RESIZABLE | SDL_WINDOW_SHOWN);
    if (!m_window) {
        Log::Error(std::string("Window renderer: no window: ") + SDL_GetError());
        Close();
        return;
    }
    m_renderer = SDL_CreateRenderer(m_window, -1, SDL_RENDERER_ACCELERATED);
    if (!m_renderer) {
        Log::Warning(std::string("Window renderer: no accelerated renderer (") + SDL_GetError() +
                     "), using software");
        m_renderer = SDL_CreateRenderer(m_window, -1, SDL_RENDERER_SOFTWARE);
    }
    if (!m_renderer) {
        Log::Error(std::string("Window renderer: no renderer: ") + SDL_GetError());
        Close();
        return;
    }
    m_painter = std::make_unique<CanvasPainter>(m_renderer);
}

WindowRenderer::~WindowRenderer() {
    Close();
}

// Takes things down in reverse order of creation and resets each member, so the destructor can run
// it again after a failed constructor already has.
void WindowRenderer::Close() {
    m_painter.reset();  // its textures belong to the renderer
    if (m_renderer) SDL_DestroyRenderer(m_renderer);
    m_renderer = nullptr;
    if (m_window) SDL_DestroyWindow(m_window);
    m_window = nullptr;
    if (m_videoStarted) SDL_QuitSubSystem(SDL_INIT_VIDEO);
    m_videoStarted = false;
}

int WindowRenderer::Width() const {
    // The constructor's size is the answer while there is no renderer to ask.
    int w = m_width, h = m_height;
    if (m_renderer) SDL_GetRendererOutputSize(m_renderer, &w, &h);
    return w;
}

int WindowRenderer::Height() const {
    int w = m_width, h = m_height;
    if (m_renderer) SDL_GetRendererOutputSize(m_renderer, &w, &h);
    return h;
}

void WindowRenderer::Draw(const DrawList& list) {
    if (!m_painter) return;
    m_painter->Paint(list, Width(), Height());
    SDL_RenderPresent(m_renderer);
    m_last = list;
    m_hasFrame = true;
}

bool WindowRenderer::SavePng(const std::string& path) {
    if (!m_painter) {
        Log::Error("No screenshot saved to " + path + ": the window is not open");
        return false;
    }
    // The size is taken once, so the painting and the surface read into agree.
    int w = Width(), h = Height();
    // Before the first frame the screenshot shows an empty (black) screen.
    m_painter->Paint(m_hasFrame ? m_last : DrawList{}, w, h);
    SDL_Surface* shot = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_RGBA32);
    if (!shot) {
        Log::Error("No screenshot saved to " + path + ": " + SDL_GetError());
        return false;
    }
    // The surface's format matches the one asked for here, and its pitch tells SDL how far apart
    // the rows lie.
    bool ok = SDL_RenderReadPixels(m_renderer, nullptr, SDL_PIXELFORMAT_RGBA32, shot->pixels,
                                   shot->pitch) == 0;
    if (!ok) {
        Log::Error("No screenshot saved to " + path + ": " + SDL_GetError());
    } else if (IMG_SavePNG(shot, path.c_str()) != 0) {
        Log::Error("No screenshot saved to " + path + ": " + IMG_GetError());
        ok = false;
    }
    SDL_FreeSurface(shot);
    return ok;
}

}  // namespace ah
