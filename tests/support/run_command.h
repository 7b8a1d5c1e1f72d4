#pragma once
// Runs a shell command the way an operator would and returns what it printed.
#include <string>

namespace ah::test {

/// Standard output of `command` (add "2>&1" to see its errors too); empty when it cannot start.
std::string RunCommand(const std::string& command);

}  // namespace ah::test
