// The gateway's phone top-up service:
// - "zoze.ecard.charge.getMobileEcardItemInfo": the e-card item that tops up a mobile number
//   ("account", 11 digits from 13 to 19) with a face value ("faceVid": "10", "20", "30",
//   "50", "100", "200", "300" or "500" yuan), of the number's carrier, under "itemData".
//   "catId" and "areaId" are optional; when given they must be those of the item.
// - "com.virivo.kwc.api.charge.createOrder": an order of such an item for a number, by the
//   logged-in shopper. It needs a live session, the ecode sign, a "sid" in data equal to
//   the call's session, a "ttid", a "type" of "mobile" and an "itemId" of the number's
//   carrier. Orders are kept per shopper in <data>/gateway/topup/<sha-256 of the nick>.json.
#pragma once

#include <string>

namespace sandbox {

class GatewayRoad;

void installTopUpApis(GatewayRoad& gateway, const std::string& dataFolder);

}  // namespace sandbox
