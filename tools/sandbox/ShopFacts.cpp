#include "sandbox/ShopFacts.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <map>
#include <mutex>

#include "sandbox/Catalogue.h"

namespace sandbox {

namespace {

constexpr uint32_t kSeed = 20240101u;
constexpr size_t kShowcaseItems = 4;

// One step of a small fixed generator per shop and fact, so a fact never moves when another
// is added.
uint32_t mix(int64_t shopId, uint32_t fact) {
    uint32_t x = static_cast<uint32_t>(shopId) * 2654435761u ^ (kSeed + fact * 40503u);
    x ^= x >> 15;
    x *= 2246822519u;
    x ^= x >> 13;
    return x;
}

double clampedScore(double value) { return std::clamp(value, 4.0, 5.0); }

std::string gapText(int64_t shopId, uint32_t fact) {
    const uint32_t roll = mix(shopId, fact);
    if (roll % 5 == 0) return "0.00";  // level with the trade
    const double value = static_cast<double>(roll % 3000) / 100.0 - 10.0;  // -10.00 to 19.99
    char buffer[16];
    std::snprintf(buffer, sizeof buffer, "%.2f", value);
    return buffer;
}

ShopFacts makeFacts(const CatalogueShop& shop) {
    ShopFacts facts;
    const uint32_t day = mix(shop.id, 1);
    char opened[16];
    std::snprintf(opened, sizeof opened, "%04u-%02u-%02u", 2008 + day % 15, 1 + (day / 15) % 12, 1 + (day / 180) % 28);
    facts.opened = opened;
    facts.goodsScore = shop.rating;
    facts.serviceScore = clampedScore(shop.rating - 0.1 * (mix(shop.id, 2) % 3));
    facts.deliveryScore = clampedScore(shop.rating - 0.1 * (mix(shop.id, 3) % 4));
    facts.goodsGap = gapText(shop.id, 4);
    facts.serviceGap = gapText(shop.id, 5);
    facts.deliveryGap = gapText(shop.id, 6);
    if (mix(shop.id, 7) % 2) facts.phoneExt = std::to_string(800 + mix(shop.id, 8) % 200);
    return facts;
}

std::vector<const CatalogueItem*> itemsOf(const CatalogueShop& shop) {
    std::vector<const CatalogueItem*> items;
    for (const auto& item : Catalogue::shared().items)
        if (item.shopId == shop.id) items.push_back(&item);
    return items;
}

std::vector<const CatalogueItem*> firstOf(std::vector<const CatalogueItem*> items) {
    if (items.size() > kShowcaseItems) items.resize(kShowcaseItems);
    return items;
}

}  // namespace

const ShopFacts& shopFacts(const CatalogueShop& shop) {
    static std::mutex mutex;
    static std::map<int64_t, ShopFacts> made;
    std::lock_guard guard(mutex);
    auto found = made.find(shop.id);
    if (found == made.end()) found = made.emplace(shop.id, makeFacts(shop)).first;
    return found->second;
}

std::vector<ShopShowcase> shopShowcases(const CatalogueShop& shop) {
    std::vector<const CatalogueItem*> items = itemsOf(shop);
    std::vector<ShopShowcase> showcases;
    // Newest first: the catalogue lists a shop's items oldest first.
    std::vector<const CatalogueItem*> newest(items.rbegin(), items.rend());
    showcases.push_back({1, 1, "新品上架", 0, "oldstarts", firstOf(newest)});
    std::vector<const CatalogueItem*> selling = items;
    std::stable_sort(selling.begin(), selling.end(),
                     [](const CatalogueItem* a, const CatalogueItem* b) { return a->sold > b->sold; });
    showcases.push_back({2, 2, "热卖推荐", 0, "hotsell", firstOf(selling)});
    // The category the shop has most items in, when it has more than one.
    std::map<int64_t, int> counts;
    for (const CatalogueItem* item : items) ++counts[item->categoryId];
    if (counts.size() > 1) {
        auto most = std::max_element(counts.begin(), counts.end(),
                                     [](const auto& a, const auto& b) { return a.second < b.second; });
        std::vector<const CatalogueItem*> inCategory;
        for (const CatalogueItem* item : items)
            if (item->categoryId == most->first) inCategory.push_back(item);
        const CatalogueCategory* category = Catalogue::shared().category(most->first);
        showcases.push_back({3, 3, category ? category->name + "专区" : "分类专区", most->first, "coefp",
                             firstOf(inCategory)});
    }
    return showcases;
}

}  // namespace sandbox
