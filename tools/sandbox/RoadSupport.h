// Helpers shared by the roads. Safe from any thread: they read the server's state, never
// change it, and touch only the files they are given.
#pragma once

#include <cstddef>
#include <functional>
#include <string>

namespace httplib {
class Server;
}

namespace sandbox {

// Waits `seconds`, or less when the server stops meanwhile (a delayed reply never holds up
// a stop).
void delay(const httplib::Server& server, double seconds);

// `bytes` random bytes as lower-case hex.
std::string randomHex(size_t bytes);

// Reads <folder>/apps.json ({"apps": [{"appKey", "appSecret"}, ...]}) and hands each app to
// `registerApp`. A missing file is written first with one app, `defaultAppKey` with a secret
// made at random then, so that no secret lives in the source. False when the folder or file
// cannot be written or read, or the file is malformed.
bool loadApps(const std::string& folder, const std::string& defaultAppKey,
              const std::function<void(const std::string& appKey,
                                       const std::string& appSecret)>& registerApp);

}  // namespace sandbox
