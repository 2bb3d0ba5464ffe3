// The device page's log lines for what the app asks of the network, and the log entries of
// the phone's notifications that feed the page's Notifications box.
//
// Contract: requestLogLine is a pure function of a request that has ended (any thread may call
// it; the host calls it from the request observer on the main thread). NotificationsLog runs
// on the main thread.
#pragma once

#include <cstddef>
#include <cstdint>
#include <set>
#include <string>

namespace base {
class Application;
}
namespace net {
class HttpRequest;
}

namespace device {

class PageServer;

// What the page hears of the phone's notifications, published on each look: a "notification"
// entry ("fired: TEXT") for each local notification that fired, a "banner" entry ("#ID TEXT")
// for each banner that came up (a local notification that fired, or a push that came, while
// the app was away), and a "banner-gone" entry ("#ID") for each one tapped or gone. The page
// shows the banners as buttons; a click sends {"type":"open-notification","id":ID}.
class NotificationsLog {
public:
    // Starts after what the application has fired so far.
    explicit NotificationsLog(const base::Application& app);
    void publish(PageServer& page, const base::Application& app);

private:
    size_t firedShown_ = 0;
    std::set<uint64_t> bannersShown_;
};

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
