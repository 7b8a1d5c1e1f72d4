/*
 * Resets the shared ad settings first, then the state of both simulated ad networks.
 */
#include "platform/sdk/simulators.h"

#include "platform/sdk/audience_network.h"
#include "platform/sdk/sim_settings.h"
#include "platform/sdk/vidora.h"

namespace ah::sdk {
void ResetSimulators() {
    SimSettings::Reset();
    AudienceNetwork::Reset();
    Vidora::Reset();
}
}  // namespace ah::sdk
