// The facts of a catalogue shop that its profile and its showcases show, derived from the
// shop with a fixed seed so every road and every run tells the same: its opening date, its
// three detailed ratings with their comparison against the shops of its trade, its phone
// extension, and its showcases (featured groups of its own items).
#pragma once

#include <string>
#include <vector>

#include "base/Json.h"

namespace sandbox {

struct CatalogueShop;
struct CatalogueItem;

struct ShopFacts {
    std::string opened;         // "yyyy-MM-dd"
    double goodsScore = 0;      // 4.0 to 5.0, one decimal
    double serviceScore = 0;
    double deliveryScore = 0;
    std::string goodsGap;       // percent against the trade, two decimals: "12.35", "-1.23", "0.00"
    std::string serviceGap;
    std::string deliveryGap;
    std::string phoneExt;       // "" for a shop without one
};

const ShopFacts& shopFacts(const CatalogueShop& shop);

struct ShopShowcase {
    int id = 0;
    int type = 0;            // 1 by newest items, 2 by best sellers, 3 by category
    std::string title;
    int64_t categoryId = 0;  // 0 for the whole shop
    std::string sort;        // the shop item list's sort word
    std::vector<const CatalogueItem*> items;  // at most four
};

// The shop's showcases in the order its page shows them (always at least one).
std::vector<ShopShowcase> shopShowcases(const CatalogueShop& shop);

}  // namespace sandbox
