// darev-sandbox: runs the loopback marketplace sandbox until SIGINT or SIGTERM, printing one
// line per road with its base address.
#include <csignal>
#include <cstdlib>
#include <iostream>
#include <optional>
#include <string>
#include <string_view>

#include <pthread.h>

#include "sandbox/MarketplaceSandbox.h"
#include "sandbox/Pictures.h"

namespace {

constexpr std::string_view kUsage =
    "usage: darev-sandbox [--host ADDRESS] [--port N] [--data DIR] [--exit-after-start]\n"
    "       darev-sandbox --make-pictures DIR\n"
    "\n"
    "  --host ADDRESS       address to listen on (default 127.0.0.1)\n"
    "  --port N             port to listen on (default 0: the one it had last over its data\n"
    "                       folder when free, else any free port)\n"
    "  --data DIR           data folder (default $DAREV_HOME/sandbox, else ~/.darev/sandbox)\n"
    "  --exit-after-start   print the addresses, then stop at once\n"
    "  --make-pictures DIR  write the sample item pictures into DIR and exit\n";

struct Arguments {
    sandbox::Options options;
    bool exitAfterStart = false;
    std::string picturesFolder;
};

std::optional<int> parsePort(const std::string& text) {
    if (text.empty() || text.size() > 5 || text.find_first_not_of("0123456789") != std::string::npos)
        return std::nullopt;
    int port = std::stoi(text);
    return port <= 65535 ? std::optional(port) : std::nullopt;
}

// nullopt (after printing why) when the command line is wrong.
std::optional<Arguments> parse(int argc, char** argv) {
    Arguments arguments;
    for (int i = 1; i < argc; ++i) {
        std::string flag = argv[i];
        auto value = [&]() -> std::optional<std::string> {
            if (i + 1 >= argc)
                return std::nullopt;
            return std::string(argv[++i]);
        };
        std::optional<std::string> given;
        if (flag == "--exit-after-start") {
            arguments.exitAfterStart = true;
            continue;
        }
        if (flag != "--host" && flag != "--port" && flag != "--data" && flag != "--make-pictures") {
            std::cerr << "darev-sandbox: unknown option " << flag << "\n" << kUsage;
            return std::nullopt;
        }
        if (!(given = value()) || given->empty()) {
            std::cerr << "darev-sandbox: " << flag << " needs a value\n" << kUsage;
            return std::nullopt;
        }
        if (flag == "--host") {
            arguments.options.host = *given;
        } else if (flag == "--data") {
            arguments.options.dataFolder = *given;
        } else if (flag == "--make-pictures") {
            arguments.picturesFolder = *given;
        } else if (auto port = parsePort(*given)) {
            arguments.options.port = *port;
        } else {
            std::cerr << "darev-sandbox: bad port " << *given << "\n";
            return std::nullopt;
        }
    }
    return arguments;
}

int makePictures(const std::string& folder) {
    if (!sandbox::makePictures(folder, sandbox::PictureWrite::All)) {
        std::cerr << "darev-sandbox: cannot write the pictures into " << folder << "\n";
        return 1;
    }
    for (const auto& name : sandbox::pictureNames())
        std::cout << folder << "/" << name << "\n";
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    for (int i = 1; i < argc; ++i) {
        if (std::string_view(argv[i]) == "--help" || std::string_view(argv[i]) == "-h") {
            std::cout << kUsage;
            return 0;
        }
    }
    std::optional<Arguments> arguments = parse(argc, argv);
    if (!arguments)
        return 2;
    if (!arguments->picturesFolder.empty())
        return makePictures(arguments->picturesFolder);

    // Block the stop signals before the server's threads exist, so they inherit the mask and
    // only sigwait below receives them.
    sigset_t stopSignals;
    sigemptyset(&stopSignals);
    sigaddset(&stopSignals, SIGINT);
    sigaddset(&stopSignals, SIGTERM);
    pthread_sigmask(SIG_BLOCK, &stopSignals, nullptr);

    sandbox::MarketplaceSandbox server(arguments->options);
    if (!server.start()) {
        std::cerr << "darev-sandbox: " << server.error() << "\n";
        return 1;
    }
    std::cout << "darev-sandbox: data in " << server.dataFolder() << "\n";
    for (const auto& road : server.roads())
        std::cout << road.name << "\t" << road.url << "\n";
    std::cout << "health\t" << server.baseURL() << "/health" << std::endl;

    if (!arguments->exitAfterStart) {
        int received = 0;
        sigwait(&stopSignals, &received);
        std::cout << "darev-sandbox: stopping (" << (received == SIGINT ? "SIGINT" : "SIGTERM") << ")" << std::endl;
    }
    server.stop();
    return 0;
}
