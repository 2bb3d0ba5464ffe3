// The app server's shop showcases ("showcase.showcaseList"): the featured groups of a
// catalogue shop, named by its shop id or its seller id, each with the first of its items.
#include <string>

#include "base/JsonRead.h"
#include "sandbox/AppServerApis.h"
#include "sandbox/AppServerRoad.h"
#include "sandbox/Catalogue.h"
#include "sandbox/SearchApis.h"
#include "sandbox/ShopFacts.h"

namespace sandbox {

namespace {

using Answer = AppServerRoad::Answer;
using Call = AppServerRoad::Call;

// A whole decimal number in text or a number; 0 when it is neither.
int64_t idOf(const base::Json& data, const char* key) {
    const std::string text = base::jsonString(data, key);
    if (text.empty() || text.find_first_not_of("0123456789") != std::string::npos) return 0;
    try {
        return std::stoll(text);
    } catch (...) {
        return 0;
    }
}

// A showcase's item: its own price, and the one its page shows the viewer.
base::Json showcaseItem(const Call& call, const CatalogueItem& item, const ListViewer& viewer) {
    auto yuan = [](int64_t cents) { return static_cast<double>(cents) / 100.0; };
    return {{"auctionId", item.id},
            {"title", item.title},
            {"picUrl", call.origin + item.picture},
            {"sold", std::to_string(item.sold)},
            {"reservePrice", viewer.own(item)},
            {"salePrice", yuan(viewer.listedCents(item))},
            {"auctionType", "b"},
            {"hdfk", item.postFeeCents == 0 ? "1" : "0"},
            {"quantity", item.stock},
            {"totalSoldQuantity", item.sold}};
}

Answer showcaseList(const Call& call, const ListViewer& viewer) {
    const Catalogue& catalogue = Catalogue::shared();
    const int64_t shopId = idOf(call.data, "shopId");
    const int64_t sellerId = idOf(call.data, "sellerId");
    if (!shopId && !sellerId) return Answer::refused("参数错误");
    const CatalogueShop* shop = shopId ? catalogue.shop(shopId) : nullptr;
    if (!shop && sellerId > CatalogueShop::kSellerIdBase) shop = catalogue.shop(sellerId - CatalogueShop::kSellerIdBase);
    if (!shop || (shopId && sellerId && shop->sellerId() != sellerId)) return Answer::refused("店铺不存在");
    base::Json list = base::Json::array();
    for (const ShopShowcase& showcase : shopShowcases(*shop)) {
        base::Json items = base::Json::array();
        for (const CatalogueItem* item : showcase.items) items.push_back(showcaseItem(call, *item, viewer));
        list.push_back({{"showCaseType", showcase.type},
                        {"showCaseId", showcase.id},
                        {"title", showcase.title},
                        {"categoryId", showcase.categoryId},
                        {"keyWord", ""},
                        {"startPrice", ""},
                        {"endPrice", ""},
                        {"sort", showcase.sort},
                        {"itemList", std::move(items)}});
    }
    Answer answer;
    answer.data = std::move(list);
    return answer;
}

}  // namespace

void installShopApis(AppServerRoad& road, const GatewayRoad& sessions, const std::string& dataFolder) {
    road.setHandler("showcase.showcaseList", [&sessions, dataFolder](const Call& call) {
        return showcaseList(call, search_apis::listViewer(callerNick(call, sessions), dataFolder));
    });
}

}  // namespace sandbox
