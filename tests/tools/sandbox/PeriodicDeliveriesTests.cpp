// The shopping calendar's deliveries come from the shopper's paid periodic plans: the first
// falls in the month of the payment (the next day, or the payment's own day at a month's end),
// the others a month apart on the same day or the month's last; unpaid plans and other
// shoppers' plans bring none.
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "base/Calendar.h"
#include "base/FileManager.h"
#include "base/JsonRead.h"
#include "base/Sandbox.h"
#include "sandbox/Catalogue.h"
#include "sandbox/TradeStore.h"
#include "support/ShopperAddress.h"

namespace {

using sandbox::TradeStore;

// An item sold everywhere whose first plan brings three monthly deliveries, paid at once.
const sandbox::CatalogueItem* threeDeliveryPlan() {
    for (const auto& item : sandbox::Catalogue::shared().items)
        if (item.periodicOffer && item.periodicOffer->payType == 0 && !item.periodicOffer->options.empty() &&
            item.periodicOffer->options.front().deliveryTimes == 3 && item.periodicOffer->options.front().intervalId == 1 &&
            item.soldAreas.empty() && !item.soldOut && item.skus.empty() && item.stock >= 2)
            return &item;
    return nullptr;
}

// Orders the plan for the shopper; the payment id, empty when refused.
std::string orderPlan(TradeStore& store, const std::string& shopper, const sandbox::CatalogueItem& item) {
    test::giveAddress(store.dataFolder(), shopper);
    const auto& plan = item.periodicOffer->options.front();
    auto offer = store.queryTradeBuy(shopper, {{"itemId", std::to_string(item.id)}, {"quantity", "1"},
                                               {"includeDeliver", "true"}, {"cycleCount", std::to_string(plan.id)},
                                               {"cycleInterval", std::to_string(plan.intervalId)}});
    if (!offer.ok()) return "";
    const base::Json& hidden = offer.data["hidden"];
    auto created = store.createTradeOrder(
        shopper, {{"outOrderId", hidden["outOrderId"]}, {"itemId", hidden["itemId"]}, {"skuId", hidden["skuId"]},
                  {"quantity", hidden["quantity"]},
                  {"shipping", offer.data["deliverList"][0]["postage"][0]["shipping"]},
                  {"addressId", offer.data["deliverList"][0]["address"]["deliverId"]}});
    return created.ok() ? base::jsonString(created.data, "vureroOrderId") : "";
}

std::vector<std::string> arrivals(const base::Json& deliveries) {
    std::vector<std::string> dates;
    for (const auto& delivery : deliveries) dates.push_back(delivery["orderInfo"]["arrivalDate"]);
    return dates;
}

TEST(PeriodicDeliveriesTest, ThePaidPlansDeliveriesStartInTheMonthOfThePayment) {
    const sandbox::CatalogueItem* item = threeDeliveryPlan();
    ASSERT_TRUE(item) << "the catalogue has no three-delivery monthly plan";
    struct Case {
        base::DateFields paid;  // local time
        std::vector<std::string> expected;
    };
    const Case cases[] = {
        {{2026, 6, 10, 12, 0, 0}, {"2026-06-11", "2026-07-11", "2026-08-11"}},
        {{2026, 1, 31, 23, 50, 0}, {"2026-01-31", "2026-02-28", "2026-03-31"}},
        {{2026, 12, 31, 23, 59, 0}, {"2026-12-31", "2027-01-31", "2027-02-28"}},
        {{2028, 2, 29, 10, 0, 0}, {"2028-02-29", "2028-03-29", "2028-04-29"}},
        {{2026, 4, 29, 8, 0, 0}, {"2026-04-30", "2026-05-30", "2026-06-30"}},
    };
    int n = 0;
    for (const Case& each : cases) {
        SCOPED_TRACE(each.expected.front());
        TradeStore store(base::appendPath(base::Sandbox::root(), "periodic-" + std::to_string(n++)),
                         sandbox::Catalogue::shared());
        const double at = base::dateFromFields(each.paid).seconds;
        store.setClock([at] { return at; });
        const std::string unpaid = orderPlan(store, "shopper", *item);
        ASSERT_FALSE(unpaid.empty());
        EXPECT_TRUE(store.periodicDeliveries("shopper").empty()) << "an unpaid plan brings nothing";
        ASSERT_TRUE(store.markPaid(unpaid));
        const base::Json deliveries = store.periodicDeliveries("shopper");
        EXPECT_EQ(arrivals(deliveries), each.expected);
        ASSERT_EQ(deliveries.size(), 3u);
        EXPECT_EQ(deliveries[0]["orderInfo"]["orderCells"][0]["title"], item->title);
        EXPECT_EQ(deliveries[2]["orderInfo"]["cycleIndex"], 3);
        EXPECT_TRUE(store.periodicDeliveries("someone else").empty());
    }
}

}  // namespace
