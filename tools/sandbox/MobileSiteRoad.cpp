#include "sandbox/MobileSiteRoad.h"

#include <httplib.h>

namespace sandbox {

namespace {

bool isStartupCheck(const std::map<std::string, std::string>& query) {
    for (const char* field : {"ttid", "imei", "imsi", "clt_pmodel", "clt_act"})
        if (!query.count(field))
            return false;
    const std::string& act = query.at("clt_act");
    return !query.at("imei").empty() && !query.at("imsi").empty() &&
           (act == "startup1" || act == "startup");
}

}  // namespace

void MobileSiteRoad::install(httplib::Server& server) {
    // `this` outlives the server (see Road.h).
    server.Get(kStartupCheckPath, [this](const httplib::Request& request, httplib::Response& response) {
        Ping ping;
        for (const auto& [name, value] : request.params) ping.query[name] = value;
        ping.accepted = isStartupCheck(ping.query);
        if (ping.accepted) {
            response.set_content("success\n", "text/plain; charset=utf-8");
        } else {
            response.status = 400;
            response.set_content("fail\n", "text/plain; charset=utf-8");
        }
        std::lock_guard<std::mutex> guard(mutex_);
        pings_.push_back(std::move(ping));
    });
}

std::vector<MobileSiteRoad::Ping> MobileSiteRoad::pings() const {
    std::lock_guard<std::mutex> guard(mutex_);
    return pings_;
}

}  // namespace sandbox
