#pragma once
// Every simulated platform service at once.
namespace ah::sdk {
/// Back to a fresh process: default settings, no script, nothing loaded or initialised.
void ResetSimulators();
}  // namespace ah::sdk
