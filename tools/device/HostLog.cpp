#include "device/HostLog.h"

#include "base/Application.h"
#include "device/PageServer.h"
#include "net/HttpRequest.h"

namespace device {

NotificationsLog::NotificationsLog(const base::Application& app) : firedShown_(app.firedLocalNotifications().size()) {}

void NotificationsLog::publish(PageServer& page, const base::Application& app) {
    const auto& fired = app.firedLocalNotifications();
    for (; firedShown_ < fired.size(); ++firedShown_)
        page.publishLog("notification", "fired: " + base::Application::alertTextOf(fired[firedShown_], false));
    std::set<uint64_t> now;
    for (const auto& banner : app.presentedNotifications()) {
        now.insert(banner.id);
        if (!bannersShown_.count(banner.id))
            page.publishLog("banner", "#" + std::to_string(banner.id) + " " + banner.alert());
    }
    for (uint64_t id : bannersShown_)
        if (!now.count(id))
            page.publishLog("banner-gone", "#" + std::to_string(id));
    bannersShown_ = std::move(now);
}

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
