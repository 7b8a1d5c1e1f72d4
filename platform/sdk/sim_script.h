#pragma once
// What a test wants a simulated service to do next. Each queued answer is used once, oldest
// first; with the queue empty the service follows its settings and the seeded random source.
#include <deque>
#include <optional>
#include <string>

namespace ah::sdk {

/// The outcome of one load.
struct LoadAnswer {
    bool fill = true;
    /// The error text when `fill` is false; empty means the settings' no-fill text.
    std::string error;
    /// Seconds until the answer; negative means the settings' load time.
    double seconds = -1;
};

/// How one shown advert plays.
struct ShowPlan {
    /// Seconds of video; negative means the settings' length.
    double videoSeconds = -1;
    /// How many times the impression is reported when the video starts (a faulty network may
    /// repeat it).
    int impressions = 1;
    /// The network's server accepts the reward at the end of the video.
    bool validated = true;
    /// The network cannot show it at all: the show fails at once.
    bool failToShow = false;
    /// The advert's screen is torn down at the end without a close event.
    bool destroyedWithoutClose = false;
};

class SimScript {
public:
    void NextLoad(LoadAnswer answer) { m_loads.push_back(std::move(answer)); }
    void NextShow(ShowPlan plan) { m_shows.push_back(plan); }
    std::optional<LoadAnswer> TakeLoad();
    /// The answer for the next load: the script's next one, else one drawn from the settings'
    /// fill rate (with the seeded random source); the error text and the seconds left to the
    /// settings are filled in from them.
    LoadAnswer NextLoadAnswer();
    std::optional<ShowPlan> TakeShow();
    void Clear();

private:
    std::deque<LoadAnswer> m_loads;
    std::deque<ShowPlan> m_shows;
};

}  // namespace ah::sdk
