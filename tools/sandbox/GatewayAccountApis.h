// The gateway's account APIs about the logged-in shopper. Each needs a live session and a
// call signed with that session's ecode (FAIL_SYS_ILLEGAL_SIGN otherwise):
// - "com.virivo.client.user.getUserInfo": the shopper's record (nick, avatar, payment
//   account, order counts by state), made from the session's nick.
// - "com.virivo.client.favorite.manage": the shopper's collected items and shops, kept in
//   <data>/gateway/favorites/<sha-256 of the nick>.json. "func" "addAuction" ("itemNumId"),
//   "addShop" ("shopId"), "delAuction" / "delShop" ("infoId"), "getAuctions" / "getShops"
//   ("page" and "pageSize", positive; the page's ids under "list" and "totalResults").
//   Unknown items and shops, a second add and the removal of what is not collected are
//   business errors; an unknown "func" a parameter error.
// - "zoze.favorite.checkUserCollect" ("type" 0 a shop, 1 an item; "itemId"): whether it is
//   among the shopper's favourites above ("isCollect", a boolean).
// - "com.virivo.favorite.api.addCollect" ("type", "itemId"): adds it there, newest first; a
//   second add fails with the code ALREADY_COLLECT.
// - "com.virivo.client.user.feedback": "content" (1 to 500 characters) and "apptype"
//   ("vodor_orirez" or "rered_izoz"), appended to <data>/gateway/feedback.json.
#pragma once

#include <string>

namespace sandbox {

class GatewayRoad;

void installAccountApis(GatewayRoad& gateway, const std::string& dataFolder);

}  // namespace sandbox
