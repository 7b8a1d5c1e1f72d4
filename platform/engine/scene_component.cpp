/*
 * Forwards a component's scheduling and routine requests to the engine with itself as the owner,
 * and looks up methods by name in its own table. ScheduleCall checks a name through HasMethod when
 * a call is queued, and RunScheduled comes back through InvokeMethod when it falls due. The
 * pending calls and routines are held in the engine's lists, not here.
 */
#include "platform/engine/scene_component.h"

#include "platform/engine/engine.h"
#include "platform/engine/log.h"

namespace ah {

// The base makes a new token, so handles to the source never refer to the copy. The method table
// can be shared by value because its entries take the component as an argument.
SceneComponent::SceneComponent(const SceneComponent& o)
    : Live(o), executionOrder(o.executionOrder), m_enabled(o.m_enabled), m_methods(o.m_methods) {}

SceneComponent::~SceneComponent() {
    MarkDead();
}

void SceneComponent::SetEnabled(bool enabled) {
    if (m_enabled == enabled) return;
    m_enabled = enabled;
    if (m_object && Engine::Exists()) Engine::Get().ComponentEnabledChanged(this);
}

void SceneComponent::Schedule(std::string_view method, double delay) {
    Engine::Get().ScheduleCall(this, method, delay, -1);
}

void SceneComponent::ScheduleRepeating(std::string_view method, double first, double every) {
    Engine::Get().ScheduleCall(this, method, first, every);
}

void SceneComponent::CancelScheduled(std::string_view method) {
    Engine::Get().CancelCalls(this, method);
}
void SceneComponent::CancelAllScheduled() {
    Engine::Get().CancelAllCalls(this);
}
bool SceneComponent::IsScheduled(std::string_view method) const {
    return Engine::Get().HasCall(this, method);
}

bool SceneComponent::HasMethod(std::string_view method) const {
    return m_methods.find(method) != m_methods.end();
}

bool SceneComponent::InvokeMethod(std::string_view method) {
    auto it = m_methods.find(method);
    if (it == m_methods.end()) {
        Log::Error(std::string("No method named \"") + std::string(method) + "\" on " + TypeName());
        return false;
    }
    it->second(this);
    return true;
}

void SceneComponent::StartRoutine(StepRoutine routine) {
    Engine::Get().StartRoutine(this, std::move(routine));
}
void SceneComponent::StopAllRoutines() {
    Engine::Get().StopRoutines(this);
}
size_t SceneComponent::RoutineCount() const {
    return Engine::Get().RoutineCount(this);
}

}  // namespace ah
