// The gateway's transaction records of an item ("zoze.order.queryBidList"): who bought a
// catalogue item, when, at what price and how many, newest first, ten to a page. "page" (a
// positive decimal text) counts from 1; a page past the last answers no records. "itemId" must
// name a catalogue item. Bad parameters answer FAIL_BIZ_PARAM_ERROR, an unknown item
// FAIL_BIZ_ITEM_NOT_EXIST. A session is not needed; a call that carries one is checked as
// every gateway call is.
#pragma once

namespace sandbox {

class GatewayRoad;

void installBidRecordApi(GatewayRoad& gateway);

}  // namespace sandbox
