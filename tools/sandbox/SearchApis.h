// The search and shop-listing apis of the gateway and the open platform, answered from the
// shared catalogue (Catalogue.h): item search, shop search, a shop's profile, its items by
// category, price and sort, its category tree and showcases, and keyword suggestions.
// Results are stable for a given query. Each api checks what the real one checks (the
// parameters it cannot do without, their forms) and refuses the call in its road's error form.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "base/Json.h"

namespace sandbox {

struct CatalogueItem;
struct CatalogueShop;

class GatewayRoad;
class OpenPlatformRoad;

// Open platform: "darev.items.search", "darev.shops.search", "darev.shop.items.search",
// "virivo.shop.get". Gateway: "zoze.shop.getWapShopInfo", "zoze.shop.getShopShowCaseItem",
// "com.virivo.search.api.getShopItemList", "com.virivo.search.api.getCatInfoInShop",
// "com.virivo.search.api.getSuggest".
// A shopper's prices in the gateway's lists are those of the default address kept under
// `dataFolder`.
void installSearchApis(GatewayRoad& gateway, OpenPlatformRoad& openPlatform, const std::string& dataFolder);
// Gateway: the recommended new brands, "zoze.recommend.newBrand.getBrandList".

// Whom a list quotes its prices to: a logged-in shopper, located in the city of the default
// address, or a visitor. Every list of every road quotes an item as its page does
// (CatalogueItem::listedPriceCents), strikes the item's own price through only while a
// promotion runs for the viewer, and names the postage the order form charges.
struct ListViewer {
    std::string city;  // the default address's city; "" for a visitor
    bool member = false;

    int64_t listedCents(const CatalogueItem& item) const;
    int64_t ownCents(const CatalogueItem& item) const;
    bool onPromotion(const CatalogueItem& item) const { return listedCents(item) < ownCents(item); }
    // The express postage to the city the item page is located in.
    int64_t postageCents(const CatalogueItem& item) const;
    std::string listed(const CatalogueItem& item) const;  // yuan text: "129.00"
    std::string own(const CatalogueItem& item) const;
};

// What the searches of every road share: the facts of an item or shop that the catalogue
// derives from its ids, the search row of an item and the facets of a set of items.
namespace search_apis {
// The viewer of a call made in `nick`'s live session ("" without one), whose addresses the
// address book under `dataFolder` keeps.
ListViewer listViewer(const std::string& nick, const std::string& dataFolder);
bool freeShipping(const CatalogueItem& item);
bool cashOnDelivery(const CatalogueItem& item);
// Where a shop sends its goods from, as every road names it (Catalogue::originOf).
const std::string& provinceOf(const CatalogueShop& shop);
const std::string& cityOf(const CatalogueShop& shop);
// Whether a shop lies in a place a search names: its province or its city, either with its
// "省" or "市" (as the division tree names them), or a region holding its province ("江浙沪",
// "珠三角"; "港澳台" and "海外" hold none of the catalogue's shops).
bool inPlace(const CatalogueShop& shop, const std::string& place);
std::string percentDecoded(const std::string& text);
std::string percentEncoded(const std::string& text);
// Orders items by a sort word ("s" popularity, "d" sales, "p" price up, "pd" price down, and
// the open platform's words), prices as the viewer's list quotes them; unknown words keep
// catalogue order.
void sortItems(std::vector<const CatalogueItem*>& items, const std::string& sort, const ListViewer& viewer);
// An item as the search replies list it to the viewer ("title", "price", "pic_path", ...).
base::Json searchRow(const CatalogueItem& item, const ListViewer& viewer);
// The categories of the items, in catalogue order, as {"cat_id", "cat_name"} rows.
base::Json categoryRows(const std::vector<const CatalogueItem*>& items);
// The shops matching a keyword (in their titles or their items' titles), as the shop search
// lists them, with the number of matching items.
base::Json shopRows(const std::string& keyword, int64_t first, int64_t count, int64_t& total);
}  // namespace search_apis

}  // namespace sandbox
