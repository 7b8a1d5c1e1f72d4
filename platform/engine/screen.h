#pragma once
// The screen size in pixels: the window's size, or the configured size headless.
namespace ah {

class Screen {
public:
    static int Width() { return s_width; }
    static int Height() { return s_height; }
    static void SetSize(int width, int height) {
        if (width > 0 && height > 0) {
            s_width = width;
            s_height = height;
        }
    }
    static constexpr int kDefaultWidth = 1080;
    static constexpr int kDefaultHeight = 1920;

private:
    static inline int s_width = kDefaultWidth;
    static inline int s_height = kDefaultHeight;
};

}  // namespace ah
