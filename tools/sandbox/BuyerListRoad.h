// The buyer-list web service: GET <base>/json/show_buyer_list.htm answers one page of an
// item's deal records (its recent buyers, made from the catalogue item) as
// {"data": {"endPage": "true"|"false", "list": [...]}}.
//
// Checks, in order: the Referer is "Darev-vEdoru-Client" or "Darev-iPad-Client" (403); the
// query has "item_type" "b", "wap" "y", "starts" "1308580762000", "ends" within five minutes
// of the server's time in seconds, "bid_page" and "page_size" (1 to 50) positive, and
// "item_id" and "seller_num_id" of a catalogue item and its shop (400); "sbn" is
// md5(item_id + salt + seller_num_id) (403). Refusals answer {"error": "..."}.
//
// The salt is the one the app's package settings hold ("dealRecord"), which the service
// shares; setSalt() replaces it. The road never logs the salt or a signature.
//
// Threads: handlers run on the server's threads; every member is safe from any thread.
#pragma once

#include <functional>
#include <mutex>
#include <string>
#include <vector>

#include "sandbox/RecentList.h"
#include "sandbox/Road.h"

namespace sandbox {

class BuyerListRoad final : public Road {
public:
    static constexpr char kListPath[] = "/json/show_buyer_list.htm";

    BuyerListRoad();

    std::string name() const override { return "buyerlist"; }
    std::string basePath() const override { return "/json/"; }
    void install(httplib::Server& server) override;

    void setSalt(const std::string& salt);
    // The server's clock, seconds since 1970; default base::Clock::now.
    void setClock(std::function<double()> now);
    // The HTTP status of the latest calls, in arrival order (a bounded record, RecentList.h).
    std::vector<int> answered() const;

private:
    mutable std::mutex mutex_;
    std::string salt_;
    std::function<double()> clock_;
    RecentList<int> answered_;  // the latest statuses, bounded
};

}  // namespace sandbox
