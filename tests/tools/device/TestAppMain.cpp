// The test app on the virtual phone: darev_device_testapp --journey FILE [--out DIR] runs a
// journey on it headless and exits 0 when every step passed.
#include <cstdio>
#include <filesystem>
#include <string>

#include "TestApp.h"
#include "base/RunLoop.h"
#include "base/Sandbox.h"
#include "device/Journey.h"

int main(int argc, char** argv) {
    base::RunLoop::main();
    device::JourneyOptions options;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg == "--journey" && i + 1 < argc)
            options.path = argv[++i];
        else if (arg == "--out" && i + 1 < argc)
            options.outDir = argv[++i];
        else
            options.path.clear(), i = argc;
    }
    if (options.path.empty()) {
        std::fprintf(stderr, "usage: %s --journey FILE [--out DIR]\n", argv[0]);
        return 2;
    }
    // Each run starts on a fresh data folder, kept beside the output for a look afterwards.
    if (!options.outDir.empty()) {
        const auto home = std::filesystem::path(options.outDir) / "home";
        std::error_code ignored;
        std::filesystem::remove_all(home, ignored);
        base::Sandbox::setRoot(home.string());
    }
    return device::runJourney(options, testapp::makeTestApp);
}
