/*
 * Picks a backend by trying the requested one and stepping down, window to software to null, until
 * one opens.
 */
#include "platform/render/renderer.h"

#include "platform/engine/log.h"
#include "platform/render/null_renderer.h"
#include "platform/render/software_renderer.h"
#include "platform/render/window_renderer.h"

namespace ah {

std::unique_ptr<Renderer> CreateRenderer(RendererKind kind, int width, int height,
                                         const std::string& title) {
    if (kind == RendererKind::Window) {
        auto window = std::make_unique<WindowRenderer>(width, height, title);
        if (window->IsOpen()) return window;
        Log::Warning("No window could be opened; drawing offscreen instead");
        // Changing the kind instead of returning lets the software branch below run; the failed
        // window is destroyed before that, as it lives only in this block.
        kind = RendererKind::Software;
    }
    if (kind == RendererKind::Software) {
        auto software = std::make_unique<SoftwareRenderer>(width, height);
        if (software->IsOpen()) return software;
        Log::Warning("No offscreen surface could be created; drawing nothing");
    }
    return std::make_unique<NullRenderer>(width, height);
}

}  // namespace ah
