/*
 * Gathers a command's piped output in pieces of up to 511 characters until the pipe ends, dropping
 * the exit status.
 */
#include "tests/support/run_command.h"

#include <stdio.h>

#include <array>

namespace ah::test {

std::string RunCommand(const std::string& command) {
    std::string out;
    FILE* pipe = popen(command.c_str(), "r");
    if (!pipe) return out;
    std::array<char, 512> buffer{};
    while (fgets(buffer.data(), buffer.size(), pipe)) out += buffer.data();
    pclose(pipe);
    return out;
}

}  // namespace ah::test
