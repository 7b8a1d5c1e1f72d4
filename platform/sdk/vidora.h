#pragma once
// The Vidora network, simulated: initialised once with a game identifier, it keeps a video
// ready for each of its placements by itself (loading takes time and may not fill, then it
// tries again), and shows one full-screen with a countdown, a close button and a skip button.
// The show's result arrives on the main thread: Finished when the video played to its end,
// Skipped when the player left it early, Failed when it could not be shown.
#include <functional>
#include <string>

#include "platform/sdk/sim_script.h"

namespace ah::sdk {

class Vidora {
public:
    enum class ShowResult { Failed, Skipped, Finished };

    /// Starts the network. A game identifier other than seven digits fails (logged): no
    /// placement ever becomes ready.
    static void Initialize(const std::string& gameId, bool testMode);
    static bool IsInitialized();
    static bool IsReady(const std::string& placementId);
    /// Shows the placement's video; `onResult` gets exactly one result.
    static void Show(const std::string& placementId, std::function<void(ShowResult)> onResult);

    /// Answers for the next loads and shows.
    static SimScript& Script();
    static void Reset();
};

}  // namespace ah::sdk
