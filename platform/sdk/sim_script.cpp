/*
 * Hands out queued answers oldest first and fills their gaps from the settings.
 */
#include "platform/sdk/sim_script.h"

#include "platform/engine/random.h"
#include "platform/sdk/sim_settings.h"

namespace ah::sdk {

std::optional<LoadAnswer> SimScript::TakeLoad() {
    if (m_loads.empty()) return std::nullopt;
    LoadAnswer a = std::move(m_loads.front());
    m_loads.pop_front();
    return a;
}

LoadAnswer SimScript::NextLoadAnswer() {
    // A fill rate of 1 or more, or of 0 or less, is decided without drawing a random number, so
    // the seeded sequence does not advance.
    const AdSimSettings& settings = SimSettings::Ads();
    LoadAnswer answer;
    if (auto scripted = TakeLoad())
        answer = *scripted;
    else
        answer.fill = settings.fillRate >= 1 ||
                      (settings.fillRate > 0 && Random::Value() < settings.fillRate);
    if (answer.error.empty()) answer.error = settings.noFillError;
    // Only a negative time is replaced; a scripted 0 stays 0.
    if (answer.seconds < 0) answer.seconds = settings.loadSeconds;
    return answer;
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
