// arcadehub: the games hub, in a window or headless.
#include <iostream>

#include "app/command_line.h"
#include "app/hub_app.h"

// Parses the command line, answers help and version before any hub is built, and otherwise sets up
// the hub and returns the result of its run. Bad options and a failed setup both exit with 2.
int main(int argc, char** argv) {
    std::string error;
    auto options = ah::ParseCommandLine(argc, argv, error);
    if (!options) {
        std::cerr << "arcadehub: " << error << "\n";
        return 2;
    }
    if (options->help) {
        std::cout << ah::UsageText();
        return 0;
    }
    if (options->version) {
        std::cout << "arcadehub " << ARCADEHUB_VERSION << "\n";
        return 0;
    }
    ah::HubApp app(*options);
    if (!app.Setup(error)) {
        std::cerr << "arcadehub: " << error << "\n";
        return 2;
    }
    return app.Run();
}
