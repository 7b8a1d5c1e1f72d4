/*
 * Draws known frames through the software, null and window renderers and checks what shows from
 * outside: pixels, sizes, saved PNG files and log lines. BusyFrame builds one fixed draw list of
 * shapes, lines, dots and text that several tests share. Saved pictures are read back through
 * SDL_image, probed at single pixels and then deleted. The last test pushes made-up SDL events and
 * lets PumpWindowEvents gather them into one WindowInput that is passed in again and again, so its
 * checks depend on the order of the pumps. Tests that need a window are skipped where none opens.
 */
#include <SDL.h>
#include <SDL_image.h>

#include <cstdio>
#include <filesystem>
#include <string>

#include "platform/render/null_renderer.h"
#include "platform/render/renderer.h"
#include "platform/render/window_events.h"
#include "platform/render/window_renderer.h"
#include "tests/platform/render/render_test_support.h"

namespace ah {
namespace {

using rendertest::ListOn;
using rendertest::Near;
using rendertest::Shape;

// The process id keeps test processes running side by side from writing to the same file.
std::filesystem::path TempPng(const std::string& name) {
    return std::filesystem::temp_directory_path() /
           ("arcadehub_render_" + std::to_string(getpid()) + "_" + name + ".png");
}

// A frame with something of every kind, for the golden checks.
DrawList BusyFrame() {
    DrawList list = ListOn(Color::Rgb8(20, 30, 60));
    list.view.center = {1, -1};
    list.view.orthoSize = 4;
    list.view.rotationDeg = 7;
    const char* names[] = {"car",   "gift",  "coin",    "heart", "star",
                           "cloud", "blast", "capsule", "ring"};
    // Nine shapes run from x = -3 to 3 in steps of 0.75, with hue 0 to 0.75 and turns of -60 to 60
    // degrees. The values are fixed, which the comparison of repeated frames depends on.
    float x = -3;
    for (const char* name : names) {
        auto c = Shape(DrawSpace::World, {x, 0.5f * x}, {1.2f, 1.6f},
                       Color::HSVToRGB((x + 3) / 8, 0.8f, 0.9f), name);
        c.rotationDeg = 20 * x;
        c.color.a = 0.85f;
        list.Add(c);
        x += 0.75f;
    }
    DrawCommand trail;
    trail.kind = DrawKind::Polyline;
    trail.points = {{-3, -3}, {-1, -2}, {0, -3.5f}, {2, -1}};
    trail.width = 0.3f;
    trail.color = Color::White();
    trail.endColor = Color::Clear();
    list.Add(trail);
    DrawCommand sparks;
    sparks.kind = DrawKind::Points;
    sparks.points = {{1, 1}, {1.5f, 1.2f}, {2, 0.8f}};
    list.Add(sparks);
    auto gauge = Shape(DrawSpace::Screen, {540, 200}, {800, 60}, Color::Green(), "rounded_box");
    gauge.fillAmount = 0.6f;
    list.Add(gauge);
    DrawCommand label;
    label.kind = DrawKind::Text;
    label.space = DrawSpace::Screen;
    label.text = "Best 1234\nCoins 56";
    label.center = {540, 1600};
    label.fontSize = 90;
    list.Add(label);
    return list;
}

// The second draw on a would show state left over from the first; the draw on b would show a
// dependence on the instance.
TEST(SoftwareRendererGolden, SameListGivesIdenticalPixels) {
    SoftwareRenderer a(270, 480), b(270, 480);
    DrawList frame = BusyFrame();
    a.Draw(frame);
    // auto makes this a copy, so the next Draw can't change what it is compared with.
    auto first = a.Pixels();
    a.Draw(frame);
    b.Draw(frame);
    EXPECT_EQ(a.Pixels(), first);
    EXPECT_EQ(b.Pixels(), first);
    ASSERT_EQ(first.size(), 270u * 480u);
    // The frame is not trivially blank.
    int differing = 0;
    // Counts pixels unlike the first one; 5000 of 129600 is a low bar that a plain background
    // still misses.
    for (uint32_t p : first) differing += p != first[0];
    EXPECT_GT(differing, 5000);
}

TEST(SoftwareRendererPng, WrittenPngReadsBackWithSizeAndPixels) {
    SoftwareRenderer r(90, 160);
    DrawList list = ListOn(Color::Blue());
    // The 90 x 160 output shows the 1080 x 1920 space at 1/12, so the square is about 17 px wide
    // around (45, 80) and the corner keeps the background.
    list.Add(Shape(DrawSpace::Screen, {540, 960}, {200, 200}, Color::Red()));
    r.Draw(list);
    auto path = TempPng("soft");
    ASSERT_TRUE(r.SavePng(path.string()));
    SDL_Surface* back = IMG_Load(path.string().c_str());
    ASSERT_NE(back, nullptr) << IMG_GetError();
    EXPECT_EQ(back->w, 90);
    EXPECT_EQ(back->h, 160);
    // RGBA32 puts the bytes in the order R, G, B, A on any machine, whatever format the loader
    // chose.
    SDL_Surface* rgba = SDL_ConvertSurfaceFormat(back, SDL_PIXELFORMAT_RGBA32, 0);
    ASSERT_NE(rgba, nullptr);
    // Rows are stepped by pitch and not by width * 4, as a surface may pad its rows.
    const auto* centre = static_cast<const uint8_t*>(rgba->pixels) + 80 * rgba->pitch + 45 * 4;
    const auto* corner = static_cast<const uint8_t*>(rgba->pixels);
    EXPECT_EQ(centre[0], 255);
    EXPECT_EQ(centre[2], 0);
    EXPECT_EQ(corner[2], 255);
    SDL_FreeSurface(rgba);
    SDL_FreeSurface(back);
    std::filesystem::remove(path);

    Log::ClearCapture();
    EXPECT_FALSE(r.SavePng("/nonexistent-dir-for-test/shot.png"));
    EXPECT_TRUE(Log::Contains(LogLevel::Error, "/nonexistent-dir-for-test/shot.png"));
}

TEST(NullRendererBackend, DrawsNothingAndRefusesScreenshotsWithAWarning) {
    NullRenderer r(720, 1280);
    r.Draw(BusyFrame());
    EXPECT_EQ(r.Width(), 720);
    EXPECT_EQ(r.Height(), 1280);
    // Cleared after drawing, so the warning found below comes from SavePng.
    Log::ClearCapture();
    auto path = TempPng("null");
    EXPECT_FALSE(r.SavePng(path.string()));
    EXPECT_TRUE(Log::Contains(LogLevel::Warning, path.string()));
    EXPECT_FALSE(std::filesystem::exists(path));
}

TEST(RendererFactory, MakesEachKindAndFallsBackRatherThanFailing) {
    auto null = CreateRenderer(RendererKind::Null, 100, 200);
    EXPECT_NE(dynamic_cast<NullRenderer*>(null.get()), nullptr);
    auto soft = CreateRenderer(RendererKind::Software, 100, 200);
    EXPECT_NE(dynamic_cast<SoftwareRenderer*>(soft.get()), nullptr);
    EXPECT_EQ(soft->Width(), 100);
    EXPECT_EQ(soft->Height(), 200);
    // A width of 0 can't make a picture. The caller still gets a renderer that ignores drawing,
    // not a null pointer.
    auto bad = CreateRenderer(RendererKind::Software, 0, 200);
    ASSERT_NE(bad, nullptr);
    EXPECT_NE(dynamic_cast<NullRenderer*>(bad.get()), nullptr);
    bad->Draw(BusyFrame());
}

TEST(WindowRendererBackend, DrawsPresentsAndSavesTheLastFrame) {
    WindowRenderer w(120, 200, "arcadehub test");
    if (!w.IsOpen()) GTEST_SKIP() << "the dummy video driver opened no window";
    EXPECT_EQ(w.Width(), 120);
    EXPECT_EQ(w.Height(), 200);
    DrawList list = ListOn(Color::Black());
    list.Add(Shape(DrawSpace::World, {0, 0}, {2, 2}, Color::Green()));
    w.Draw(list);
    w.Draw(list);
    auto path = TempPng("window");
    ASSERT_TRUE(w.SavePng(path.string()));
    SDL_Surface* back = IMG_Load(path.string().c_str());
    ASSERT_NE(back, nullptr) << IMG_GetError();
    EXPECT_EQ(back->w, 120);
    EXPECT_EQ(back->h, 200);
    SDL_Surface* rgba = SDL_ConvertSurfaceFormat(back, SDL_PIXELFORMAT_RGBA32, 0);
    ASSERT_NE(rgba, nullptr);
    const auto* centre = static_cast<const uint8_t*>(rgba->pixels) + 100 * rgba->pitch + 60 * 4;
    EXPECT_EQ(centre[1], 255);
    EXPECT_EQ(centre[0], 0);
    SDL_FreeSurface(rgba);
    SDL_FreeSurface(back);
    std::filesystem::remove(path);
}

TEST(WindowEvents, PointerKeysFocusAndQuitAreGathered) {
    WindowRenderer w(100, 300, "arcadehub events");
    if (!w.IsOpen()) GTEST_SKIP() << "the dummy video driver opened no window";
    Uint32 id = SDL_GetWindowID(w.Window());
    WindowInput input;
    PumpWindowEvents(input);  // drain what opening the window queued
    input = WindowInput{};

    SDL_Event e{};
    e.type = SDL_MOUSEBUTTONDOWN;
    e.button.windowID = id;
    e.button.button = SDL_BUTTON_LEFT;
    e.button.x = 30;
    e.button.y = 40;  // from the top: 260 from the bottom
    // SDL_PushEvent copies the event into the queue, so e can be altered and pushed again later.
    SDL_PushEvent(&e);
    SDL_Event key{};
    key.type = SDL_KEYDOWN;
    key.key.keysym.sym = SDLK_ESCAPE;
    SDL_PushEvent(&key);
    SDL_Event text{};
    text.type = SDL_TEXTINPUT;
    std::snprintf(text.text.text, sizeof text.text.text, "98");
    SDL_PushEvent(&text);
    SDL_Event backspace{};
    backspace.type = SDL_KEYDOWN;
    backspace.key.keysym.sym = SDLK_BACKSPACE;
    SDL_PushEvent(&backspace);
    PumpWindowEvents(input);
    EXPECT_TRUE(input.pointerDown);
    EXPECT_TRUE(input.pointerPressed);
    EXPECT_EQ(input.pointerPos, (Vec2{30, 260}));
    EXPECT_TRUE(input.backPressed);
    EXPECT_EQ(input.typed, "98") << "typed text reaches the focused field";
    EXPECT_EQ(input.backspaces, 1);

    // Held across pumps; per-pump flags clear; a press and release inside one pump is still seen.
    PumpWindowEvents(input);
    // The held state lives in input itself, so the same object has to be passed to each pump.
    EXPECT_TRUE(input.pointerDown);
    EXPECT_FALSE(input.pointerPressed);
    EXPECT_FALSE(input.backPressed);
    EXPECT_TRUE(input.typed.empty());
    EXPECT_EQ(input.backspaces, 0);
    // e keeps its window, button and position from above; just the type changes. Up, down, up on a
    // pointer already held leaves it up, with both the pressed and released flags set.
    e.type = SDL_MOUSEBUTTONUP;
    SDL_PushEvent(&e);
    e.type = SDL_MOUSEBUTTONDOWN;
    SDL_PushEvent(&e);
    e.type = SDL_MOUSEBUTTONUP;
    SDL_PushEvent(&e);
    SDL_Event focus{};
    focus.type = SDL_WINDOWEVENT;
    focus.window.windowID = id;
    focus.window.event = SDL_WINDOWEVENT_FOCUS_LOST;
    SDL_PushEvent(&focus);
    SDL_Event quit{};
    quit.type = SDL_QUIT;
    SDL_PushEvent(&quit);
    PumpWindowEvents(input);
    EXPECT_FALSE(input.pointerDown);
    EXPECT_TRUE(input.pointerPressed);
    EXPECT_TRUE(input.pointerReleased);
    EXPECT_TRUE(input.focusLost);
    EXPECT_TRUE(input.quit);
    PumpWindowEvents(input);
    EXPECT_TRUE(input.quit);  // stays set
    EXPECT_FALSE(input.focusLost);
}

}  // namespace
}  // namespace ah
