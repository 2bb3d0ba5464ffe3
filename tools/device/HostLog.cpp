#include "device/HostLog.h"

#include "net/HttpRequest.h"

namespace device {

std::string requestLogLine(const net::HttpRequest& request, bool failed) {
    const std::string url = request.url.substr(0, request.url.find_first_of("?#"));
    std::string outcome;
    if (const net::Error& lost = request.transferError()) {
        outcome = "failed: " + (lost.message.empty() ? "error " + std::to_string(lost.intCode()) : lost.message);
        if (!failed && request.didUseCachedResponse())
            outcome += "; the cached reply instead";
    } else if (failed) {
        const net::Error& error = request.error();
        outcome = "failed: " + (error.message.empty() ? "error " + std::to_string(error.intCode()) : error.message);
    } else if (request.didUseCachedResponse()) {
        outcome = request.receivedStatusCode() ? std::to_string(request.receivedStatusCode()) + ", the cached reply"
                                               : "from the cache";
    } else {
        outcome = std::to_string(request.responseStatusCode());
    }
    if (request.didJoinAnotherRequest())
        outcome += " (joined another request's transfer)";
    return request.requestMethod + " " + url + " -> " + outcome;
}

}  // namespace device
