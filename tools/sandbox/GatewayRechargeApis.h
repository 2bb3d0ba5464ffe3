// The gateway's phone top-up service of the top-up screen:
// - "zoze.recharge.queryEcard" ("ecardNum": the 11 digits, a comma, a face value of 10, 20,
//   30, 50, 100 or 200 yuan): the number's carrier and region under "catList" ("result"
//   "true" and "showCatname" such as "北京联通"; "false" for a number no carrier knows) and
//   the card under "ecardList" ("result" "true" with "promotionPrice" in yuan and "itemId";
//   "false" when that card is out of stock: the 30-yuan cards of 联通 numbers are).
// - "zoze.recharge.createOrder" (the shopper's session; "type" "mobile", "account", "facePrice"
//   such as "100元", "itemId" of the number's card): the order under "orderList" with its
//   "payOrderId", or "result" "false" with "desc" when the card does not fit the number or is
//   out of stock. The pay id is paid through the cashier (markRechargeOrderPaid).
// - "zoze.chongzhimobile.getUserVureroPhone" (the shopper's session): the mobile number bound
//   to the shopper's payment account ("result" "1", "mobile").
// Orders are kept per shopper in <data>/gateway/recharge/<digest of the nick>.json.
//
// Threads: the gateway runs handlers under its lock; the cashier marks orders paid from its
// own threads: the order files are guarded by a lock of their own.
#pragma once

#include <string>

#include "base/Json.h"

namespace sandbox {

class GatewayRoad;

void installRechargeApis(GatewayRoad& gateway, const std::string& dataFolder);
// The top-up order with that pay id ({"payOrderId", "account", "facePrice", "totalFee" in
// yuan, "status"}), null when none.
base::Json rechargeOrder(const std::string& dataFolder, const std::string& payOrderId);
// Marks the top-up order with that pay id paid; false when no shopper has an unpaid one.
bool markRechargeOrderPaid(const std::string& dataFolder, const std::string& payOrderId);

}  // namespace sandbox
