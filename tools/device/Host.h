// The program that hosts an app on the virtual phone: `darev` and the test app are each one
// call of hostMain with their own factory of the app's delegate.
//
//   PROGRAM [--port N] [--sandbox-port N] [--tablet] [--system VERSION] [--data DIR]
//           [--exit-after-start] [--continue-log FILE]
//   PROGRAM --journey FILE [--out DIR] [--data DIR] [--date "yyyy-MM-dd HH:mm"] [--tablet]
//           [--system VERSION]
//
// Without a journey it starts the marketplace sandbox in-process on a free loopback port,
// points the app's endpoints at it through the settings overrides, sets up the phone,
// launches the app in real time and serves the device page on http://127.0.0.1:PORT/ (8470
// unless --port says; 0 for any free port) until SIGINT or SIGTERM. --data DIR puts the
// app's data under DIR and the sandbox's data under DIR/sandbox. The sandbox takes the port it
// had last over its data when that is free, and the app fetches the addresses it kept from the
// sandbox's earlier ports where the sandbox is now. The device's Restart runs the program again
// in the same process, on the same page port, handing the log so far on with --continue-log. With a
// journey it runs the script headless (device::runJourney) and answers its result, on China
// time from a fixed date (JourneyTime.h) or the one --date gives, against a sandbox of its own
// (on free ports; in DIR/sandbox with --data, else in the output folder's home/sandbox).
#pragma once

#include <optional>
#include <string>

#include "base/Json.h"
#include "device/Journey.h"
#include "device/Phone.h"

namespace sandbox {
class MarketplaceSandbox;
}

namespace device {

struct HostOptions {
    int port = 8470;
    int sandboxPort = 0;  // 0: any free port
    PhoneOptions phone;
    std::string dataFolder;  // "" : the app's default root
    std::string journey;
    std::string outDir;
    std::optional<double> journeyStart;  // --date: seconds since 1970; unset: kJourneyStart
    bool exitAfterStart = false;
    std::string continueLog;  // a log saved by the process before a restart
};

// Parses the command line; false (after printing why on stderr) when it is wrong.
bool parseHostOptions(int argc, char** argv, HostOptions& options);

// The endpoints the app reaches on a running sandbox (the package settings' overrides).
base::Json sandboxSettings(sandbox::MarketplaceSandbox& server);

// The whole program: answers its exit status.
int hostMain(int argc, char** argv, const AppFactory& app);

}  // namespace device
