#include "platform/sdk/sim_script.h"

namespace ah::sdk {

std::optional<LoadAnswer> SimScript::TakeLoad() {
    if (m_loads.empty()) return std::nullopt;
    LoadAnswer a = std::move(m_loads.front());
    m_loads.pop_front();
    return a;
}

std::optional<ShowPlan> SimScript::TakeShow() {
    if (m_shows.empty()) return std::nullopt;
    ShowPlan p = m_shows.front();
    m_shows.pop_front();
    return p;
}

void SimScript::Clear() {
    m_loads.clear();
    m_shows.clear();
}

}  // namespace ah::sdk
