// What the trade store's files share: the service's answer codes and the catalogue look-ups
// behind prices, SKUs and postage. Internal to TradeStore*.cpp.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "base/Json.h"
#include "sandbox/Catalogue.h"
#include "sandbox/GatewayRoad.h"

namespace sandbox::trade_store {

inline constexpr char kOk[] = "SUCCESS::调用成功";
inline constexpr char kNoItem[] = "FAIL_BIZ_ITEM_NOT_FOUND::宝贝不存在";
inline constexpr char kBadQuantity[] = "FAIL_BIZ_QUANTITY_ERROR::购买数量错误";
inline constexpr char kBadSku[] = "FAIL_BIZ_SKU_ERROR::请选择宝贝规格";
inline constexpr char kOverLimit[] = "FAIL_BIZ_OVER_LIMIT::超过限购数量";
inline constexpr char kNoStock[] = "FAIL_BIZ_STOCK_NOT_ENOUGH::库存不足";
inline constexpr char kNoAddress[] = "FAIL_BIZ_ADDRESS_NOT_FOUND::收货地址不存在";
// A shopper whose address book is empty, as the address service answers one.
inline constexpr char kNoAddresses[] = "ADDRESS_EMPTY::您还没有收货地址";
inline constexpr char kOfferGone[] = "FAIL_BIZ_ORDER_EXPIRED::订单信息已过期，请重新下单";
inline constexpr char kBadShipping[] = "FAIL_BIZ_SHIPPING_ERROR::运送方式错误";
inline constexpr char kBadPromotion[] = "FAIL_BIZ_PROMOTION_ERROR::优惠信息已失效";
inline constexpr char kNoPoint[] = "FAIL_BIZ_POINT_NOT_ENOUGH::积分不足";
inline constexpr char kBadCheckCode[] = "FAIL_BIZ_CHECKCODE_ERROR::验证码错误";
inline constexpr char kNoCart[] = "FAIL_BIZ_CART_NOT_FOUND::购物车宝贝不存在";
inline constexpr char kNoOrder[] = "FAIL_BIZ_ORDER_NOT_EXIST::订单不存在";
inline constexpr char kCannotCancel[] = "FAIL_BIZ_ORDER_STATUS_ERROR::订单状态已改变，请联系卖家";
inline constexpr char kUnknownOperation[] = "FAIL_BIZ_OPERATE_NOT_SUPPORT::不支持的操作";
inline constexpr char kNoLogistic[] = "FAIL_BIZ_NO_LOGISTIC::该订单暂无物流信息";
inline constexpr char kCannotRate[] = "FAIL_BIZ_RATE_NOT_ALLOWED::该订单不能评价";
inline constexpr char kBadRate[] = "FAIL_BIZ_RATE_ERROR::评价内容不完整";
inline constexpr char kBadService[] = "FAIL_BIZ_SERVICE_ERROR::所选服务不可用";
inline constexpr char kBadPlan[] = "FAIL_BIZ_PERIODIC_ERROR::所选周期购方案不可用";
inline constexpr char kNotSoldThere[] = "FAIL_BIZ_AREA_NOT_SUPPORT::该商品不支持在该区域购买";
inline constexpr char kBadGroupBuy[] = "FAIL_BIZ_GROUP_BUY_ERROR::团购活动已结束或参团信息有误";
inline constexpr char kNoAddressThere[] = "FAIL_BIZ_ADDRESS_NOT_IN_AREA::您在所选配送区域还没有收货地址，请先添加";

std::string text(const base::Json& data, std::string_view key);
int64_t number(const std::string& digits);
// What one unit of a line costs the shopper: the one rule that every road of the trade
// service quotes, and that the item page shows a logged-in shopper. The SKU's price in the
// city, after the item's time-limited discount (when `discounted`) or the shop members' price
// (every logged-in shopper is a member of the shops), with the chosen services on top.
struct Quote {
    int64_t original = 0;  // the SKU's price in the city
    int64_t goods = 0;     // after the discount or the members' price
    int64_t services = 0;  // the chosen services of one unit
    std::string serviceNames;  // "延保一年,送货上门"
    std::vector<CatalogueItem::ServicePrice> servicePrices;  // each chosen service, in order
    const char* error = nullptr;
    int64_t unit() const { return goods + services; }
};
// Whether an order of `quantity` units at the quote earns the item's spend-and-get gift.
bool earnsGift(const CatalogueItem& item, const Quote& quote, int quantity);
// `cityId` empty: the item's first city, as its page shows it. `serviceIds`: the chosen
// "<service>|<option>" pieces joined by "-", as the purchase sheet sends them.
Quote quoteOf(const CatalogueItem& item, const CatalogueSku* sku, const std::string& cityId,
              const std::string& serviceIds, bool discounted);
// The quote of a cart line (keys "divisionId" and "serviceId"): services the item no longer
// offers are left out.
Quote lineQuote(const CatalogueItem& item, const CatalogueSku* sku, const base::Json& line);
// The line's services as the cart shows them: "<name>:<hundredths>" pieces joined by ",".
std::string servicesText(const CatalogueItem& item, const CatalogueSku* sku, const base::Json& line);
// The city (division code) a division code of any level lies in: "440106" -> "440100".
std::string cityOfDivision(const std::string& code);
// The sale property values a SKU stands for, in property order (none without a SKU).
struct SkuChoice {
    const CatalogueSkuProperty* property;
    const CatalogueSkuValue* value;
};
std::vector<SkuChoice> skuChoices(const CatalogueItem& item, const CatalogueSku* sku);
// Those values as "name:value;name:value".
std::string skuText(const CatalogueItem& item, const CatalogueSku* sku);
// The picture of a line: the chosen colour's (the first value of the SKU with a picture of its
// own), else the item's.
std::string linePicture(const CatalogueItem& item, const CatalogueSku* sku);

// One delivery choice: mode code, name, the trade's shipping type and fee in cents.
struct Postage {
    std::string mode, name, type;
    int64_t cents;
};
std::vector<Postage> postagesOf(int64_t postCents);
const Postage* postageFor(const std::vector<Postage>& choices, const std::string& mode);

// The item (and SKU) a call names, checked against the catalogue; an error code otherwise.
struct Pick {
    const CatalogueItem* item = nullptr;
    const CatalogueSku* sku = nullptr;
    int quantity = 0;
    const char* error = nullptr;
};
// `taken` is the stock ledger: what the orders not closed took, by stockKey().
Pick pick(const Catalogue& catalogue, const base::Json& taken, const std::string& itemId, const std::string& skuId,
          int quantity);
// The ledger's key of an item ("<itemId>") or of one of its SKUs ("<itemId>:<skuId>"); an
// empty or "0" SKU id names the item.
std::string stockKey(const std::string& itemId, const std::string& skuId);
// The stock left of a SKU, or of an item (all its SKUs when it has some), after the ledger.
int stockLeftOf(const base::Json& taken, const CatalogueItem& item, const CatalogueSku* sku);
// What the ledger holds taken of an item's SKU (all its SKUs for an item with SKUs and no SKU).
int takenOf(const base::Json& taken, const CatalogueItem& item, const CatalogueSku* sku);
// An order line of a pick at its quote (oid as given).
base::Json lineOf(const Pick& p, const std::string& oid, const Quote& quote);
// A new order waiting for payment.
base::Json newOrder(const std::string& id, const std::string& payId, const std::string& user,
                    const CatalogueShop* shop, base::Json lines, const Postage& postage, const base::Json& address,
                    const std::string& memo, double created);

}  // namespace sandbox::trade_store
