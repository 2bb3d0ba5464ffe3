// The search and shop-listing apis of the gateway and the open platform, answered from the
// shared catalogue (Catalogue.h): item search, shop search, a shop's profile, its items by
// category, price and sort, its category tree and showcases, and keyword suggestions.
// Results are stable for a given query. Each api checks what the real one checks (the
// parameters it cannot do without, their forms) and refuses the call in its road's error form.
#pragma once

namespace sandbox {

class GatewayRoad;
class OpenPlatformRoad;

// Open platform: "darev.items.search", "darev.shops.search", "darev.shop.items.search",
// "virivo.shop.get". Gateway: "zoze.shop.getWapShopInfo", "zoze.shop.getShopShowCaseItem",
// "com.virivo.search.api.getShopItemList", "com.virivo.search.api.getCatInfoInShop",
// "com.virivo.search.api.getSuggest".
void installSearchApis(GatewayRoad& gateway, OpenPlatformRoad& openPlatform);
// Gateway: the recommended new brands, "zoze.recommend.newBrand.getBrandList".

}  // namespace sandbox
