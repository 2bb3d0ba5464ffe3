// The item-detail apis of the gateway and the open platform, answered from the shared
// catalogue (Catalogue.h) for every item: the open platform's item record ("virivo.item.get",
// only the fields asked for) and seller ("virivo.user.get"; without a nick, the profile of the
// session's own shopper, AccountProfileApis.h); the gateway's item detail
// ("zoze.wdetail.getItemDetail": the full detail with its SKU table for "itemNumId", the
// detail tags - purchase rule, tags, delivery, seller - for the older "item_num_id"), the
// area change ("zoze.wdetail.changeArea": price, stock, SKUs and delivery for one city) and
// the promotions ("com.virivo.zoze.trade.getAllPromotion"). Each checks the parameters it
// cannot do without and refuses the call in its road's error form; an unknown item or seller
// is refused as the real servers do. Stock is what the trade store's orders left.
#pragma once

#include <memory>

namespace sandbox {

class GatewayRoad;
class OpenPlatformRoad;
class TradeStore;

void installItemDetailApis(GatewayRoad& gateway, OpenPlatformRoad& openPlatform,
                           std::shared_ptr<const TradeStore> stock);

}  // namespace sandbox
