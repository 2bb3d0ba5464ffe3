// The device page's log lines for what the app asks of the network.
//
// Contract: pure function of a request that has ended (any thread may call it; the host calls
// it from the request observer on the main thread).
#pragma once

#include <string>

namespace net {
class HttpRequest;
}

namespace device {

// "GET http://host/path -> 200": the method, the address without its query (it may carry ids)
// and how the request ended, as it really went:
//   -> 404                          the status the server sent
//   -> failed: <why>                no reply (refused, unreachable, timed out, ...)
//   -> failed: <why>; the cached reply instead
//                                   no reply, and the download cache stood in for it
//   -> 304, the cached reply        the server confirmed the stored reply
//   -> from the cache               answered from the download cache, nothing sent
// A request that joined another's transfer under way (nothing of its own sent) says so after
// the outcome it took over: "-> 200 (joined another request's transfer)".
std::string requestLogLine(const net::HttpRequest& request, bool failed);

}  // namespace device
