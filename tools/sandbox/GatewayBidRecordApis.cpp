#include "sandbox/GatewayBidRecordApis.h"

#include <cstdint>
#include <string>

#include "base/Clock.h"
#include "base/JsonRead.h"
#include "sandbox/Catalogue.h"
#include "sandbox/GatewayRoad.h"
#include "sandbox/RoadSupport.h"

namespace sandbox {

namespace bid_record_apis {

constexpr size_t kPageSize = 10;
constexpr char kNoItem[] = "FAIL_BIZ_ITEM_NOT_EXIST::宝贝不存在";
constexpr const char* kBuyers[] = {"小***鱼", "t***3", "阿***心", "木***子", "晴***川", "l***y", "风***林"};

// An item's records: a count drawn from its sales, each a few hours before the one after it.
size_t recordCount(const CatalogueItem& item) { return static_cast<size_t>(item.sold % 26); }

base::Json record(const CatalogueItem& item, size_t at, double now) {
    const uint64_t mix = static_cast<uint64_t>(item.id) * 31 + at * 7;
    const int quantity = static_cast<int>(mix % 3) + 1;
    return {{"buyerNick", kBuyers[mix % std::size(kBuyers)]},
            {"payTime", marketTime(now - 3600.0 * 5 * static_cast<double>(at + 1))},
            // What a buyer paid: the price the item page shows a logged-in shopper.
            {"price", yuanText(item.memberPriceCents(0, item.pricedCity("")))},
            {"quantity", std::to_string(quantity)},
            {"vipCode", std::to_string(mix % 4)}};
}

GatewayRoad::ApiAnswer bidList(const base::Json& data) {
    const std::string pageText = base::jsonString(data, "page");
    const auto page = decimal(pageText, 6);
    const auto itemId = decimal(base::jsonString(data, "itemId"));
    if (!data.contains("page") || !data["page"].is_string() || !page || *page < 1 || !itemId)
        return GatewayRoad::ApiAnswer::refused(GatewayRoad::kBadParameter);
    const CatalogueItem* item = Catalogue::shared().item(*itemId);
    if (!item) return GatewayRoad::ApiAnswer::refused(kNoItem);
    GatewayRoad::ApiAnswer answer;
    answer.data = {{"auctionType", item->groupBuy ? "fk" : "b"}, {"bidRecord", base::Json::array()}};
    const double now = base::Clock::now();
    const PageSpan span = pageSpan(recordCount(*item), *page, static_cast<int64_t>(kPageSize));
    for (size_t at = span.first; at < span.end; ++at) answer.data["bidRecord"].push_back(record(*item, at, now));
    return answer;
}

}  // namespace bid_record_apis

void installBidRecordApi(GatewayRoad& gateway) {
    gateway.handleApi("zoze.order.queryBidList", GatewayRoad::ApiHandler(bid_record_apis::bidList));
}

}  // namespace sandbox
