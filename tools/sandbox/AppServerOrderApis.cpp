#include <cstdint>
#include <cstdio>
#include <functional>
#include <string>

#include "sandbox/AppServerApis.h"

#include "base/Calendar.h"
#include "base/Clock.h"
#include "base/JsonRead.h"
#include "sandbox/AppServerRoad.h"
#include "sandbox/Catalogue.h"
#include "sandbox/GatewayRoad.h"

namespace sandbox {

// Named, not anonymous: the sandbox is built as one unit with the other apis files.
namespace order_apis {

constexpr int kDeliveries = 3;
constexpr int kIntervalDays = 28;

// The deliveries of two periodic orders of the shopper: catalogue items, the first delivery
// on the 10th of next month and every 28 days after it. Ids are made from the nick, so a
// shopper always sees the same orders.
base::Json periodicOrders(const std::string& nick) {
    const Catalogue& catalogue = Catalogue::shared();
    base::Json orders = base::Json::array();
    const uint64_t seed = std::hash<std::string>{}(nick) % 100000;
    base::DateFields first = base::calendarFields(base::Date(base::Clock::now()));
    first.month += 1;
    first.day = 10;
    first.hour = 12;
    const base::Date start = base::dateFromFields(first);
    for (size_t order = 0; order < 2 && order < catalogue.items.size(); ++order) {
        const CatalogueItem& item = catalogue.items[order];
        const std::string mainId = std::to_string(700000000 + seed * 10 + order);
        for (int cycle = 1; cycle <= kDeliveries; ++cycle) {
            const base::Date arrival(start.seconds + (cycle - 1) * kIntervalDays * 86400.0);
            const base::DateFields day = base::calendarFields(arrival);
            char date[16];
            std::snprintf(date, sizeof date, "%04d-%02d-%02d", day.year, day.month, day.day);
            orders.push_back({{"mainOrderId", mainId},
                              {"orderInfo",
                               {{"bizOrderId", mainId + "0" + std::to_string(cycle)},
                                {"cycleIndex", cycle},
                                {"arrivalDate", date},
                                {"orderCells", {{{"title", item.title}, {"itemId", std::to_string(item.id)}}}}}}});
        }
    }
    return orders;
}

}  // namespace order_apis

void installOrderApis(AppServerRoad& road, const GatewayRoad& sessions) {
    road.requireSession("queryOrder.periodicOrders");
    road.setHandler("queryOrder.periodicOrders", [&sessions](const AppServerRoad::Call& call) {
        AppServerRoad::Answer answer;
        answer.data["orders"] = order_apis::periodicOrders(callerNick(call, sessions));
        return answer;
    });
}

}  // namespace sandbox
