#pragma once
// A bare engine with the pointer helpers the widget tests share.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "platform/engine/engine.h"
#include "platform/engine/input.h"
#include "platform/engine/log.h"
#include "platform/engine/screen.h"
#include "platform/render/draw_list.h"
#include "platform/ui/button.h"
#include "platform/ui/canvas.h"
#include "platform/ui/event_system.h"
#include "platform/ui/image.h"
#include "platform/ui/ui_builder.h"
#include "platform/ui/ui_rect.h"

namespace ah::test {

class UiTest : public ::testing::Test {
protected:
    void SetUp() override {
        Log::SetEcho(false);
        Log::ClearCapture();
        Screen::SetSize(1080, 1920);
        EventSystem::Reset();
        m_engine = std::make_unique<Engine>();
    }
    void TearDown() override {
        m_engine.reset();
        EventSystem::Reset();
        Screen::SetSize(1080, 1920);
    }

    Engine& engine() { return *m_engine; }
    void Frame(int n = 1) {
        for (int i = 0; i < n; ++i) m_engine->Frame(1 / 60.f);
    }
    // Points are in reference pixels; at the default screen size they are screen pixels too.
    void Press(Vec2 p) {
        Input::QueuePress(p);
        Frame();
    }
    void Move(Vec2 p) {
        Input::QueueMove(p);
        Frame();
    }
    void Release() {
        Input::QueueRelease();
        Frame();
    }
    void Tap(Vec2 p) {
        Press(p);
        Release();
    }
    DrawList Draw() {
        DrawList list;
        m_engine->CollectDrawList(list);
        return list;
    }
    static std::vector<const DrawCommand*> Commands(const DrawList& list, DrawKind kind) {
        std::vector<const DrawCommand*> out;
        for (const auto& c : list.commands)
            if (c.kind == kind) out.push_back(&c);
        return out;
    }
    /// A canvas with a button at reference `pos` that counts its clicks into `clicks`.
    static SceneObject* CountingButton(SceneObject* parent, const char* name, Vec2 pos, Vec2 size,
                                       int& clicks) {
        return UiButton(parent, name, pos, size, Sprite{}, "", [&clicks] { ++clicks; });
    }

private:
    std::unique_ptr<Engine> m_engine;
};

}  // namespace ah::test
