#pragma once
// A behaviour attached to a SceneObject. The engine calls its hooks at fixed points of the frame
// (see engine.h for the order); a component overrides only those it needs.
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/engine/ref.h"
#include "platform/engine/routine.h"
#include "platform/math/vec.h"

namespace ah {

class SceneObject;
struct DrawList;

/// A solid contact: the other object and the first world contact point.
struct Hit {
    SceneObject* other = nullptr;
    Vec2 point;
    Vec2 normal;
    Vec2 relativeVelocity;
};

/// Every component class names itself (scene dumps list component types) and can be copied when
/// a live object is instantiated.
#define AH_COMPONENT(Type)                                         \
public:                                                            \
    const char* TypeName() const override {                        \
        return #Type;                                              \
    }                                                              \
    std::unique_ptr<::ah::SceneComponent> Clone() const override { \
        return std::make_unique<Type>(*this);                      \
    }

class SceneComponent : public Live {
public:
    SceneComponent() = default;
    /// Copies settings only; the copy starts unattached, not created and not started.
    SceneComponent(const SceneComponent& o);
    SceneComponent& operator=(const SceneComponent&) = delete;
    ~SceneComponent() override;

    virtual const char* TypeName() const = 0;
    virtual std::unique_ptr<SceneComponent> Clone() const = 0;

    /// The owning object. Valid for the component's whole life.
    SceneObject& Object() const { return *m_object; }
    SceneObject* ObjectPtr() const { return m_object; }

    bool Enabled() const { return m_enabled; }
    /// A disabled component gets no frame or step hooks; its other hooks still arrive.
    void SetEnabled(bool enabled);
    /// Lower runs first within a hook; ties keep creation order. Set by the content before the
    /// scene starts.
    int executionOrder = 0;

    // --- hooks ---
    virtual void OnCreated() {}
    virtual void OnStarted() {}
    virtual void OnFrame() {}
    virtual void OnFixedStep() {}
    virtual void OnOverlapBegin(SceneObject& /*other*/) {}
    virtual void OnOverlapEnd(SceneObject& /*other*/) {}
    virtual void OnHitBegin(const Hit& /*hit*/) {}
    virtual void OnActivated() {}
    virtual void OnDeactivated() {}
    virtual void OnRemoved() {}
    virtual void OnAppPause(bool /*paused*/) {}

    // --- engine services for built-in components (widgets, animators, renderers) ---
    /// Step 1, after input is latched: pointer handling of widgets.
    virtual void OnPlatformEvents() {}
    /// Step 6: animators, trails, particles and snap animations advance.
    virtual void OnEngineAdvance(float /*scaledDt*/, float /*unscaledDt*/) {}
    /// Render: add what this component shows.
    virtual void OnDraw(DrawList& /*list*/) {}

    // --- scheduled calls by method name ---
    /// Runs `method` once after `delay` seconds of scaled time (0: at the next step 5).
    void Schedule(std::string_view method, double delay);
    /// Runs `method` after `first` seconds, then every `every` seconds.
    void ScheduleRepeating(std::string_view method, double first, double every);
    /// Cancels every pending call of `method` on this component.
    void CancelScheduled(std::string_view method);
    void CancelAllScheduled();
    bool IsScheduled(std::string_view method) const;
    /// Calls a schedulable method now; false (and an error logged) when the name is unknown.
    bool InvokeMethod(std::string_view method);
    bool HasMethod(std::string_view method) const;

    // --- routines ---
    /// Starts a routine: it runs at once until its first wait.
    void StartRoutine(StepRoutine routine);
    void StopAllRoutines();
    size_t RoutineCount() const;

    bool HasStarted() const { return m_started; }
    bool IsCreated() const { return m_created; }
    bool IsRemoved() const { return m_removed; }

protected:
    /// Lists a method that may be scheduled or invoked by name:
    /// `Schedulable("CountDoun", &Timer::CountDoun);` in the constructor.
    template <class T>
    void Schedulable(std::string name, void (T::*fn)()) {
        m_methods[std::move(name)] = [fn](SceneComponent* self) { (static_cast<T*>(self)->*fn)(); };
    }

private:
    friend class Engine;
    friend class SceneObject;
    SceneObject* m_object = nullptr;
    bool m_enabled = true;
    bool m_created = false;
    bool m_started = false;
    bool m_activeNotified = false;
    bool m_removed = false;
    uint64_t m_sequence = 0;
    std::map<std::string, std::function<void(SceneComponent*)>, std::less<>> m_methods;
};

}  // namespace ah
