/*
 * Implements the backend without output: it keeps the size given and logs a warning when asked for
 * a screenshot.
 */
#include "platform/render/null_renderer.h"

#include "platform/engine/log.h"

namespace ah {

NullRenderer::NullRenderer(int width, int height) : Renderer(width, height) {}

bool NullRenderer::SavePng(const std::string& path) {
    Log::Warning("No screenshot saved to " + path + ": the null renderer draws nothing");
    return false;
}

}  // namespace ah
