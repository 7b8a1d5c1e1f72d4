#pragma once
// The backend for headless runs: draws nothing and costs nothing.
#include "platform/render/renderer.h"

namespace ah {

class NullRenderer : public Renderer {
public:
    /// `width` x `height` is the screen size it reports.
    explicit NullRenderer(int width = 1080, int height = 1920);
    void Draw(const DrawList&) override {}
    /// Always false: there are no pixels to save.
    bool SavePng(const std::string& path) override;
};

}  // namespace ah
