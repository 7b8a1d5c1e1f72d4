#pragma once
// How the simulated ad networks behave, from the `[ads]` table of the settings file. The
// defaults make a fresh install show a video a second and a half after asking.
#include <string>
#include <vector>

namespace ah::sdk {

struct AdSimSettings {
    /// Share of loads that fill, 0..1; the rest fail with `noFillError`.
    double fillRate = 1.0;
    /// Seconds a load takes before it reports.
    double loadSeconds = 1.5;
    /// Seconds a video plays before it ends by itself.
    double videoSeconds = 15;
    /// Seconds into a video before its skip button appears (networks that offer one).
    double skipAfterSeconds = 5;
    /// Seconds before a network that loads by itself tries again after a failed load.
    double retrySeconds = 30;
    /// The error text of a load that did not fill.
    std::string noFillError = "No fill";
    /// The placements a self-loading network keeps ready once initialised.
    std::vector<std::string> placements = {"rewardedVideo"};
};

class SimSettings {
public:
    /// The settings every simulator reads at the moment it acts.
    static AdSimSettings& Ads();
    /// Back to the defaults (a new run, a test).
    static void Reset();
};

}  // namespace ah::sdk
