/*
 * Holds the one set of advert settings that the simulators share.
 */
#include "platform/sdk/sim_settings.h"

namespace ah::sdk {
namespace {
AdSimSettings g_ads;
}

AdSimSettings& SimSettings::Ads() {
    return g_ads;
}

void SimSettings::Reset() {
    g_ads = AdSimSettings{};
}

}  // namespace ah::sdk
