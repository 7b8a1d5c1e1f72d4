#pragma once
// The run uploads a headless run sent to the game server through the scripted transport.
#include <string>
#include <vector>

#include "tests/support/harness.h"

namespace ah::test {

/// The "game" field of every "playGame/" upload so far, opened with the harness's key.
std::vector<std::string> UploadedGames(Harness& h);
/// The game server's answer to a run upload, sealed as the server would.
HttpResponse SealedUploadAnswer(const Harness& h, int balance);

}  // namespace ah::test
