#include "sandbox/BuyerListRoad.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <optional>

#include <httplib.h>

#include "base/AppSettings.h"
#include "base/Clock.h"
#include "base/Digest.h"
#include "base/JsonRead.h"
#include "sandbox/Catalogue.h"
#include "sandbox/RoadSupport.h"

namespace sandbox {

namespace {

constexpr char kStarts[] = "1308580762000";
constexpr double kMaxSkew = 300;
constexpr int64_t kRecordsPerItem = 23;  // every item shows this many recent buyers

std::optional<int64_t> number(const httplib::Request& request, const char* key, size_t digits) {
    return decimal(request.get_param_value(key), digits);
}

base::Json record(const CatalogueItem& item, int64_t index, double now) {
    const std::string nickTail = std::to_string(item.id % 97 + index);
    std::string skuInfo;
    if (!item.skus.empty() && !item.skuProperties.empty()) {
        const auto& property = item.skuProperties.front();
        if (!property.values.empty())
            skuInfo = property.name + ":" + property.values[static_cast<size_t>(index) % property.values.size()].name;
    }
    return {{"buyer", "d***" + nickTail.substr(nickTail.size() - 1)},
            {"rank", std::to_string(1 + (item.id + index) % 15)},
            {"vipImg", std::to_string((item.id + index) % 4)},
            {"title", item.title},
            {"skuInfo", skuInfo},
            // What a buyer paid: the price the item page shows a logged-in shopper.
            {"price", yuanText(item.memberPriceCents(0, item.pricedCity("")))},
            {"quantity", std::to_string(1 + index % 3)},
            {"time", marketTime(now - 3600.0 * static_cast<double>(index + 1))},
            {"status", "成交"}};
}

void answer(httplib::Response& response, int status, const base::Json& body) {
    response.status = status;
    response.set_content(base::dumpJson(body), "application/json;charset=UTF-8");
}

}  // namespace

BuyerListRoad::BuyerListRoad()
    : salt_(base::jsonString(base::AppSettings::value("dealRecord"), "salt")),
      clock_([] { return base::Clock::now(); }) {}

void BuyerListRoad::setSalt(const std::string& salt) {
    std::lock_guard<std::mutex> lock(mutex_);
    salt_ = salt;
}

void BuyerListRoad::setClock(std::function<double()> now) {
    std::lock_guard<std::mutex> lock(mutex_);
    clock_ = std::move(now);
}

std::vector<int> BuyerListRoad::answered() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return answered_.all();
}

void BuyerListRoad::install(httplib::Server& server) {
    // `this` outlives the server (see Road.h).
    server.Get(kListPath, [this](const httplib::Request& request, httplib::Response& response) {
        std::string salt;
        double now = 0;
        {
            std::lock_guard<std::mutex> lock(mutex_);
            salt = salt_;
            now = clock_();
        }
        auto refuse = [&](int status, const char* why) {
            answer(response, status, {{"error", why}});
            std::lock_guard<std::mutex> lock(mutex_);
            answered_.push(status, sizeof(int));
        };
        const std::string referer = request.get_header_value("Referer");
        if (referer != "Darev-vEdoru-Client" && referer != "Darev-iPad-Client")
            return refuse(403, "forbidden client");
        const auto ends = number(request, "ends", 10);
        const auto page = number(request, "bid_page", 6);
        const auto size = number(request, "page_size", 2);
        const auto itemId = number(request, "item_id", 18);
        const auto sellerId = number(request, "seller_num_id", 18);
        if (request.get_param_value("item_type") != "b" || request.get_param_value("wap") != "y" ||
            request.get_param_value("starts") != kStarts || !ends ||
            std::fabs(static_cast<double>(*ends) - std::floor(now)) > kMaxSkew || !page || *page < 1 || !size ||
            *size < 1 || *size > 50 || !itemId || !sellerId)
            return refuse(400, "bad parameters");
        const CatalogueItem* item = Catalogue::shared().item(*itemId);
        if (!item || item->shopId != *sellerId) return refuse(400, "no such item");
        const std::string expected = base::md5Hex(request.get_param_value("item_id") + salt +
                                                  request.get_param_value("seller_num_id"));
        if (salt.empty() || request.get_param_value("sbn") != expected) return refuse(403, "bad signature");

        base::Json list = base::Json::array();
        const PageSpan span = pageSpan(kRecordsPerItem, *page, *size);
        for (size_t at = span.first; at < span.end; ++at) list.push_back(record(*item, static_cast<int64_t>(at), now));
        const bool last = span.end == static_cast<size_t>(kRecordsPerItem);
        answer(response, 200, {{"data", {{"endPage", last ? "true" : "false"}, {"list", list}}}});
        std::lock_guard<std::mutex> lock(mutex_);
        answered_.push(200, sizeof(int));
    });
}

}  // namespace sandbox
