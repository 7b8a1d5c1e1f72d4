#pragma once
// Renderer backends: each turns a DrawList into pixels of its own output (nothing, an offscreen
// surface, or a window).
#include <memory>
#include <string>

#include "platform/render/draw_list.h"

namespace ah {

class Renderer {
public:
    virtual ~Renderer() = default;

    /// Paints one frame. Called on the main thread once per rendered frame.
    virtual void Draw(const DrawList& list) = 0;
    /// Writes what the last Draw produced as a PNG file. False (and a logged line) on failure.
    virtual bool SavePng(const std::string& path) = 0;
    /// Output size in pixels.
    virtual int Width() const { return m_width; }
    virtual int Height() const { return m_height; }
    /// False when the backend could not create its output; it then draws nothing.
    virtual bool IsOpen() const { return true; }

protected:
    Renderer(int width, int height) : m_width(width), m_height(height) {}
    int m_width;
    int m_height;
};

enum class RendererKind {
    Null,      ///< draws nothing (headless runs without screenshots)
    Software,  ///< offscreen surface; needs no display
    Window,    ///< a resizable SDL2 window
};

/// Creates a backend of `kind` with an output of `width` x `height` pixels. A window that cannot be
/// opened falls back to the software backend, and a software backend that cannot be created to the
/// null one, each with a logged line; the result is never null.
std::unique_ptr<Renderer> CreateRenderer(RendererKind kind, int width, int height,
                                         const std::string& title = "arcadehub");

}  // namespace ah
