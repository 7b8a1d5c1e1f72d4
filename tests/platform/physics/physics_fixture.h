#pragma once
// A real engine with a ground to land on, and a component that writes down what it is told.
#include <box2d/box2d.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/engine/engine.h"
#include "platform/engine/log.h"
#include "platform/engine/time.h"
#include "platform/physics/body2d.h"
#include "platform/physics/collider2d.h"
#include "platform/physics/physics_world.h"

namespace ah::testing {

class ContactLog : public SceneComponent {
    AH_COMPONENT(ContactLog)
public:
    std::vector<std::string> events;
    std::vector<Hit> hits;
    bool worldLockedInHook = false;
    bool inFixedStep = true;
    void OnOverlapBegin(SceneObject& other) override { Note("begin " + other.Name()); }
    void OnOverlapEnd(SceneObject& other) override { Note("end " + other.Name()); }
    void OnHitBegin(const Hit& hit) override {
        hits.push_back(hit);
        Note("hit " + hit.other->Name());
    }

private:
    void Note(std::string what) {
        events.push_back(std::move(what));
        if (auto* w = PhysicsWorld2D::Current()) worldLockedInHook |= w->NativeWorld().IsLocked();
        inFixedStep &= Time::InFixedStep();
    }
};

class PhysicsTest : public ::testing::Test {
protected:
    static constexpr float kStep = 0.02f;

    void SetUp() override {
        Log::SetEcho(false);
        Log::ClearCapture();
        Physics2D::ResetSettings();
    }
    void TearDown() override { Physics2D::ResetSettings(); }

    void Frames(int n) {
        for (int i = 0; i < n; ++i) engine.Frame(kStep);
    }

    /// An object with a box collider and a ContactLog; with `withBody` also a Body2D of `type`.
    SceneObject* MakeBox(const std::string& name, Vec2 pos, Vec2 size, bool withBody = true,
                         BodyType type = BodyType::Dynamic, bool trigger = false) {
        SceneObject* o = engine.CreateObject(name);
        o->SetPosition(Vec3(pos));
        if (withBody) o->AddComponent<Body2D>()->type = type;
        auto* box = o->AddComponent<BoxCollider2D>();
        box->size = size;
        box->isTrigger = trigger;
        o->AddComponent<ContactLog>();
        return o;
    }
    /// A static ground whose top is at y = 0.
    SceneObject* MakeGround() { return MakeBox("Ground", {0, -0.5f}, {40, 1}, false); }

    static ContactLog& LogOf(SceneObject* o) { return *o->GetComponent<ContactLog>(); }
    static Body2D& BodyOf(SceneObject* o) { return *o->GetComponent<Body2D>(); }

    Engine engine;
};

}  // namespace ah::testing
