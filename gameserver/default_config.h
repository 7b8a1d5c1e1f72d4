#pragma once
// The remote configuration the server writes and serves when the operator has none yet.

namespace ah::gameserver {

/// The default configuration document: every remote key with values that make each feature of
/// the hub work. The text ends with a newline.
const char* DefaultConfigDocument();

}  // namespace ah::gameserver
