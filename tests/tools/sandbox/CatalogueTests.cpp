// The sample catalogue: pinned, whole (no record that leads nowhere), and served so over HTTP:
// its pictures, its activities' pages, and every day's brand of the brand diary.
#include "sandbox/Catalogue.h"

#include <algorithm>
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <type_traits>
#include <vector>

#include <gtest/gtest.h>
#include <httplib.h>

#include "base/Clock.h"
#include "base/Digest.h"
#include "base/FileManager.h"
#include "base/Json.h"
#include "base/JsonRead.h"
#include "base/Sandbox.h"
#include "sandbox/AppServerRoad.h"
#include "sandbox/ContentDocuments.h"
#include "sandbox/GatewayRoad.h"
#include "sandbox/MarketplaceSandbox.h"
#include "sandbox/Pictures.h"
#include "support/MarketplaceMorning.h"

namespace {

using sandbox::Catalogue;

// FNV-1a over a text that lists every field, so any change to the generated data shows.
uint64_t digestOf(const Catalogue& c) {
    std::string text;
    auto put = [&text](const auto& value) {
        if constexpr (std::is_convertible_v<decltype(value), std::string>)
            text += value;
        else
            text += std::to_string(value);
        text += '|';
    };
    auto putIds = [&](const std::vector<int64_t>& ids) { for (int64_t id : ids) put(id); };
    for (const auto& x : c.categories) { put(x.id); put(x.name); put(x.parentId); }
    for (const auto& x : c.subCategories) { put(x.id); put(x.name); put(x.parentId); }
    for (const auto& x : c.areas) { put(x.id); put(x.name); for (const auto& city : x.cities) { put(city.id); put(city.name); } }
    for (const auto& x : c.brands) { put(x.id); put(x.name); put(x.englishName); put(x.description); put(x.logo); put(int(x.international)); put(x.shopId); putIds(x.recommendedItems); }
    for (const auto& x : c.shops) { put(x.id); put(x.nick); put(x.title); put(x.logo); put(x.credit); put(int(x.rating * 10)); put(x.brandId); put(x.originCity); }
    for (const auto& x : c.items) { put(x.id); put(x.title); put(x.priceCents); put(x.promotionPriceCents); put(x.price); put(x.promotionPrice); put(x.picture); put(x.shopId); put(x.categoryId); put(x.sold);
        put(x.subCategoryId); put(x.stock); put(int(x.soldOut)); put(x.postFeeCents);
        for (const auto& p : x.skuProperties) { put(p.id); put(p.name); for (const auto& v : p.values) { put(v.id); put(v.name); put(v.alias); put(v.picture); } }
        for (const auto& k : x.skus) { put(k.id); put(k.path); put(k.priceCents); put(k.quantity); }
        if (x.groupBuy) { put(x.groupBuy->groupId); put(x.groupBuy->activityPriceCents); put(x.groupBuy->soldCount); put(x.groupBuy->limitNum); put(x.groupBuy->rounds.firstStart); put(x.groupBuy->rounds.length); put(x.groupBuy->rounds.every); }
        if (x.presale) { const auto& p = *x.presale; put(p.depositCents); for (int n : p.phaseCounts) put(n); for (int64_t n : p.phasePriceCents) put(n);
            put(p.buyers); put(p.maxAmount); put(int(p.fullPayment)); for (const auto& g : p.gifts) { put(g.from); put(g.to); put(g.content); }
            put(p.rounds.firstStart); put(p.rounds.length); put(p.rounds.every); }
        put(int(x.promotion.kind)); put(x.promotion.id); put(x.promotion.rateThousandths); put(x.promotion.limitPerBuyer); put(x.promotion.priceCents); put(x.promotion.giftText);
        for (const auto& a : x.soldAreas) put(a); }
    for (const auto& x : c.activities) { put(x.id); put(x.title); put(x.banner); put(x.action); put(x.created); put(x.period.fromNow); put(x.period.toNow); putIds(x.items); }
    for (const auto& x : c.bannerGroups) { put(x.position); put(x.title); putIds(x.activities); }
    for (const auto& x : c.coupons) { put(x.id); put(x.shopId); put(x.brandId); put(x.amount); put(x.threshold); put(x.period.fromNow); put(x.period.toNow); put(x.state); put(x.totalCount); put(x.appliedCount); put(x.skin); }
    for (const auto& x : c.channels) { put(x.id); put(x.name); put(x.intro); put(x.picture); put(x.group); putIds(x.themes); putIds(x.activities); }
    for (const auto& x : c.themes) { put(x.id); put(x.name); put(x.intro); put(x.picture); put(x.headPicture); put(x.cover); put(x.channelId); put(x.likes); putIds(x.items); }
    for (const auto& x : c.eggs) { put(x.id); put(x.targetType); putIds(x.targets); put(x.period.fromNow); put(x.period.toNow); put(x.icon); put(x.popTitle); put(x.popContent); put(x.popStyle); put(x.actionTitle); put(x.cancelTitle); put(x.action); }
    put(c.splash.id); put(c.splash.picture); put(c.splash.action); put(c.splash.backgroundColor); put(c.splash.duration); put(c.splash.period.fromNow); put(c.splash.period.toNow);
    put(c.update.version); put(c.update.appCode); put(c.update.text); put(c.update.url); put(int(c.update.forced));
    uint64_t hash = 14695981039346656037ull;
    for (unsigned char ch : text)
        hash = (hash ^ ch) * 1099511628211ull;
    return hash;
}

TEST(Catalogue, IsTheSameOnEveryBuild) {
    const Catalogue& c = Catalogue::shared();
    EXPECT_EQ(&c, &Catalogue::shared());
    EXPECT_EQ(digestOf(Catalogue::generate()), digestOf(c));
    // Pinned: a change to the generator or its seed must be deliberate.
    EXPECT_EQ(digestOf(c), 0xe8b5d0cbded54089u) << std::hex << digestOf(c);
    ASSERT_FALSE(c.items.empty());
    EXPECT_EQ(c.items.front().id, 41'000'000'001);
    EXPECT_EQ(c.items.front().title, "青瓷坊 升级版 釉下彩马克杯");
    EXPECT_EQ(c.items.front().price, "742.90");
}

TEST(Catalogue, HasTheExpectedSizes) {
    const Catalogue& c = Catalogue::shared();
    EXPECT_EQ(c.categories.size(), 4u);
    EXPECT_EQ(c.subCategories.size(), 20u);
    EXPECT_EQ(c.brands.size(), 12u);
    EXPECT_EQ(c.shops.size(), 24u);
    EXPECT_EQ(c.items.size(), 360u);
    EXPECT_EQ(c.areas.size(), 5u);
    EXPECT_EQ(c.activities.size(), 8u);
    EXPECT_EQ(c.channels.size(), 4u);
    EXPECT_EQ(c.themes.size(), 8u);
    EXPECT_EQ(c.eggs.size(), 5u);
}

template <typename T>
void expectUniqueIds(const std::vector<T>& list, const char* kind) {
    std::set<int64_t> ids;
    for (const auto& value : list) {
        EXPECT_GT(value.id, 0) << kind;
        EXPECT_TRUE(ids.insert(value.id).second) << kind << " " << value.id;
    }
}

// Whether what an action opens exists: an item, a shop, a brand, a search that finds goods, a
// shop's seller coupons, or an activity's page of the mobile site (which the roads answer, see
// EveryActivityPageAnswers).
bool leadsSomewhere(const Catalogue& c, const std::string& action) {
    auto idAfter = [&](size_t at) { return std::stoll(action.substr(at)); };
    const std::string coupons = "internal:url=darev://zidevezazuz/page/shopCouponList?sellerId=";
    if (action.starts_with(coupons))
        return std::any_of(c.shops.begin(), c.shops.end(),
                           [&](const auto& shop) { return shop.sellerId() == idAfter(coupons.size()); });
    if (action.starts_with("item:id=")) return c.item(idAfter(8)) != nullptr;
    if (action.starts_with("shop:id=")) return c.shop(idAfter(8)) != nullptr;
    if (action.starts_with("brand:id=")) return c.brand(idAfter(9)) != nullptr;
    if (action.starts_with("search:keyword=")) {
        const std::string keyword = action.substr(15, action.find('&') - 15);
        return std::any_of(c.items.begin(), c.items.end(),
                           [&](const auto& item) { return item.title.find(keyword) != std::string::npos; });
    }
    const std::string page = "link:url=/m/activity/";
    return action.starts_with(page) && action.ends_with(".html") && c.activity(idAfter(page.size()));
}

TEST(Catalogue, IdsAreUniqueAndEveryReferenceResolves) {
    const Catalogue& c = Catalogue::shared();
    expectUniqueIds(c.categories, "category");
    expectUniqueIds(c.brands, "brand");
    expectUniqueIds(c.shops, "shop");
    expectUniqueIds(c.items, "item");
    expectUniqueIds(c.activities, "activity");
    expectUniqueIds(c.coupons, "coupon");
    expectUniqueIds(c.channels, "channel");
    expectUniqueIds(c.themes, "theme");
    expectUniqueIds(c.eggs, "egg");

    for (const auto& brand : c.brands) {
        EXPECT_FALSE(brand.recommendedItems.empty()) << brand.id;
        for (int64_t id : brand.recommendedItems)
            EXPECT_TRUE(c.item(id)) << id;
        // Every brand has its own shop (the diary, the brand pages and the coupons open it).
        auto shop = c.shop(brand.shopId);
        ASSERT_TRUE(shop) << brand.name;
        EXPECT_EQ(shop->brandId, brand.id);
    }
    for (const auto& shop : c.shops) {
        EXPECT_TRUE(shop.brandId == 0 || c.brand(shop.brandId)) << shop.id;
        EXPECT_TRUE(std::any_of(c.items.begin(), c.items.end(),
                                [&](const auto& item) { return item.shopId == shop.id && !item.soldOut; }))
            << shop.title << " sells nothing";
    }
    for (const auto& item : c.items) {
        auto shop = c.shop(item.shopId);
        ASSERT_TRUE(shop) << item.id;
        EXPECT_TRUE(shop->brandId == 0 || c.brand(shop->brandId)) << item.id;
        auto top = c.category(item.categoryId);
        ASSERT_TRUE(top) << item.id;
        EXPECT_EQ(top->parentId, 0) << item.id;
        auto sub = c.category(item.subCategoryId);
        ASSERT_TRUE(sub) << item.id;
        EXPECT_EQ(sub->parentId, item.categoryId);
        EXPECT_NE(item.title.find(sub->name), std::string::npos) << item.title;
        EXPECT_LT(item.promotionPriceCents, item.priceCents) << item.id;
        EXPECT_EQ(item.price, sandbox::yuanText(item.priceCents));
    }
    for (const auto& activity : c.activities) {
        EXPECT_FALSE(activity.items.empty());
        for (int64_t id : activity.items)
            EXPECT_TRUE(c.item(id)) << id;
        // The link the banner opens names something that exists; a web page is the activity's
        // own page of the mobile site.
        const std::string& action = activity.action;
        EXPECT_TRUE(leadsSomewhere(c, action)) << action;
        if (action.starts_with("link:")) {
            EXPECT_EQ(action, "link:url=/m/activity/" + std::to_string(activity.id) + ".html");
        }
    }
    for (const auto& group : c.bannerGroups) {
        EXPECT_FALSE(group.activities.empty()) << group.position;
        for (int64_t id : group.activities)
            EXPECT_TRUE(c.activity(id)) << id;
    }
    EXPECT_TRUE(c.bannerGroup("home") && c.bannerGroup("channel"));
    for (const auto& coupon : c.coupons) {
        auto shop = c.shop(coupon.shopId);
        ASSERT_TRUE(shop) << coupon.id;
        EXPECT_EQ(coupon.brandId, shop->brandId);
        EXPECT_LE(coupon.appliedCount, coupon.totalCount);
        EXPECT_TRUE(coupon.state == 1 || coupon.state == -2);
        EXPECT_LT(coupon.id, int64_t{1} << 31) << "sent as a 32-bit id";
    }
    for (const auto& channel : c.channels) {
        for (int64_t id : channel.themes) {
            auto theme = c.theme(id);
            ASSERT_TRUE(theme) << id;
            EXPECT_EQ(theme->channelId, channel.id);
        }
        for (int64_t id : channel.activities)
            EXPECT_TRUE(c.activity(id)) << id;
    }
    for (const auto& theme : c.themes) {
        EXPECT_TRUE(c.channel(theme.channelId)) << theme.id;
        for (int64_t id : theme.items)
            EXPECT_TRUE(c.item(id)) << id;
    }
    for (const auto& category : c.themeCategories) {
        EXPECT_FALSE(category.themes.empty()) << category.id;
        for (const auto& theme : category.themes) {
            EXPECT_EQ(theme.channelId, category.id);
            EXPECT_EQ(c.theme(theme.id), &theme) << "one id, one theme: " << theme.id;
            EXPECT_FALSE(theme.items.empty()) << theme.id;
            for (int64_t id : theme.items)
                EXPECT_TRUE(c.item(id)) << id;
        }
    }
    for (const auto& egg : c.eggs) {
        ASSERT_EQ(egg.targets.size(), 1u);
        int64_t target = egg.targets.front();
        bool found = target == 0 || (egg.targetType == 1 && c.shop(target)) || (egg.targetType == 2 && c.theme(target)) ||
                     (egg.targetType == 3 && c.brand(target));
        EXPECT_TRUE(found) << egg.id;
        EXPECT_TRUE(leadsSomewhere(c, egg.action)) << egg.action;
    }
    EXPECT_TRUE(leadsSomewhere(c, c.splash.action)) << c.splash.action;
}

// Every brand is whole, as the brand diary and the brand pages show it: its own shop sells as
// many goods as every other brand shop, all of the brand's category and named after it, with
// pictures, SKUs, stock and prices; it recommends goods of that shop; and it offers a coupon
// open for claiming, which is not claimed out.
TEST(Catalogue, EveryBrandSellsAndOffersACouponLikeTheOthers) {
    const Catalogue& c = Catalogue::shared();
    ASSERT_FALSE(c.brands.empty());
    std::set<size_t> goodsPerShop;
    for (const auto& brand : c.brands) {
        SCOPED_TRACE(brand.name);
        const sandbox::CatalogueShop* shop = c.shop(brand.shopId);
        ASSERT_TRUE(shop);
        EXPECT_EQ(shop->logo, brand.logo);
        EXPECT_TRUE(shop->title.starts_with(brand.name)) << shop->title;
        EXPECT_TRUE(shop->credit >= 1 && shop->credit <= 20 && shop->rating >= 4.0 && shop->rating <= 5.0);
        std::set<int64_t> categories;
        size_t goods = 0, withSkus = 0, stocked = 0;
        for (const auto& item : c.items) {
            if (item.shopId != shop->id) continue;
            ++goods;
            categories.insert(item.categoryId);
            EXPECT_TRUE(item.title.starts_with(brand.name + " ")) << item.title;
            EXPECT_TRUE(item.picture.starts_with("/img/")) << item.picture;
            EXPECT_GT(item.promotionPriceCents, 0);
            withSkus += !item.skus.empty();
            stocked += item.stock > 0;
        }
        goodsPerShop.insert(goods);
        EXPECT_EQ(categories.size(), 1u);
        EXPECT_GT(withSkus, 0u);
        EXPECT_GT(stocked, goods / 2);
        EXPECT_GE(brand.recommendedItems.size(), 3u);
        for (int64_t id : brand.recommendedItems) {
            const sandbox::CatalogueItem* item = c.item(id);
            ASSERT_TRUE(item);
            EXPECT_EQ(item->shopId, shop->id);
        }
        EXPECT_TRUE(std::any_of(c.coupons.begin(), c.coupons.end(), [&](const auto& coupon) {
            return coupon.brandId == brand.id && coupon.shopId == shop->id && coupon.state == 1 &&
                   coupon.period.phase() == 0 && coupon.appliedCount < coupon.totalCount;
        }));
    }
    EXPECT_EQ(goodsPerShop.size(), 1u) << "every brand shop sells as many goods";
}

// Every SKU names one value of each sale property, in property order; the SKUs are every
// combination; the stock is theirs; and the catalogue holds each case the item pages meet.
TEST(Catalogue, ItemsCarryConsistentSaleFacts) {
    const Catalogue& c = Catalogue::shared();
    int twoDimensions = 0, oneDimension = 0, noSkus = 0, soldOut = 0, partlySoldOut = 0, groupBuys = 0,
        areaLimited = 0;
    std::set<int> promotionKinds;
    std::set<int64_t> skuIds;
    for (const auto& item : c.items) {
        SCOPED_TRACE(item.id);
        size_t combinations = item.skuProperties.empty() ? 0 : 1;
        for (const auto& property : item.skuProperties)
            combinations *= property.values.size();
        ASSERT_EQ(item.skus.size(), combinations);
        int stock = 0, emptySkus = 0;
        for (const auto& sku : item.skus) {
            EXPECT_TRUE(skuIds.insert(sku.id).second);
            EXPECT_EQ(item.sku(sku.id), &sku);
            EXPECT_GE(sku.priceCents, item.priceCents);
            std::vector<std::string> parts;
            for (size_t at = 0, next; at <= sku.path.size(); at = next + 1) {
                next = std::min(sku.path.find(';', at), sku.path.size());
                parts.push_back(sku.path.substr(at, next - at));
            }
            ASSERT_EQ(parts.size(), item.skuProperties.size());
            for (size_t p = 0; p < parts.size(); ++p) {
                const auto& property = item.skuProperties[p];
                const std::string prefix = std::to_string(property.id) + ":";
                ASSERT_TRUE(parts[p].starts_with(prefix)) << sku.path;
                const int64_t valueId = std::stoll(parts[p].substr(prefix.size()));
                EXPECT_TRUE(std::any_of(property.values.begin(), property.values.end(),
                                        [&](const auto& value) { return value.id == valueId; })) << sku.path;
            }
            stock += sku.quantity;
            emptySkus += sku.quantity == 0;
        }
        if (!item.skus.empty()) {
            EXPECT_EQ(item.stock, stock);
        }
        EXPECT_EQ(item.soldOut, item.stock == 0);
        if (item.groupBuy) {
            EXPECT_FALSE(item.soldOut);
            EXPECT_LT(item.groupBuy->activityPriceCents, item.priceCents);
            EXPECT_EQ(item.promotion.kind, sandbox::CataloguePromotion::Kind::None);
        }
        for (const auto& city : item.soldAreas)
            EXPECT_TRUE(c.city(city)) << city;
        twoDimensions += item.skuProperties.size() == 2;
        oneDimension += item.skuProperties.size() == 1;
        noSkus += item.skuProperties.empty();
        soldOut += item.soldOut;
        partlySoldOut += !item.soldOut && emptySkus > 0;
        groupBuys += item.groupBuy.has_value();
        areaLimited += !item.soldAreas.empty();
        promotionKinds.insert(static_cast<int>(item.promotion.kind));
    }
    for (int count : {twoDimensions, oneDimension, noSkus, soldOut, partlySoldOut, groupBuys, areaLimited})
        EXPECT_GE(count, 5);
    EXPECT_EQ(promotionKinds.size(), 4u);
}

// Presales and periodic offers (with and without plans) stand on items that run no group buy
// or promotion and are not sold out; services and area prices follow their own rules; every
// price a city is asked for is the SKU's own or more.
TEST(Catalogue, PresalesPeriodicOffersServicesAndAreaPricesAreConsistent) {
    const Catalogue& c = Catalogue::shared();
    int withPlans = 0, withoutPlans = 0, services = 0, areaPrices = 0;
    for (const auto& item : c.items) {
        SCOPED_TRACE(item.id);
        EXPECT_EQ(item.offersServices, item.shopId % 3 == 0);
        services += item.offersServices;
        if (item.presale || item.periodicOffer) {
            EXPECT_FALSE(item.soldOut || item.groupBuy);
            EXPECT_EQ(item.promotion.kind, sandbox::CataloguePromotion::Kind::None);
            EXPECT_FALSE(item.presale && item.periodicOffer);
        }
        if (item.presale) {
            ASSERT_EQ(item.presale->phaseCounts.size(), item.presale->phasePriceCents.size());
            EXPECT_TRUE(std::is_sorted(item.presale->phaseCounts.begin(), item.presale->phaseCounts.end()));
        }
        if (item.periodicOffer) (item.periodicOffer->options.empty() ? withoutPlans : withPlans) += 1;
        if (item.areaPriceStepCents > 0) {
            EXPECT_FALSE(item.soldAreas.empty());
            areaPrices += item.soldAreas.size() > 1;
        }
        for (const auto& city : item.soldAreas)
            for (const auto& sku : item.skus) EXPECT_GE(item.priceInCity(sku.id, city), sku.priceCents);
    }
    EXPECT_GE(withPlans, 3);
    EXPECT_GE(withoutPlans, 1);
    EXPECT_GE(services, 5);
    EXPECT_GE(areaPrices, 3);
}

// A barcode's offers are the product's own first, whatever its shop, then goods of the
// product's kind from shops that sell such goods: a shoe shop's or a digital shop's odd mug is
// no offer for a mug, a general store's is, and every kind still has offers from the shops
// known for it. Products of another kind get other offers.
TEST(Catalogue, OffersOfABarcodeAreTheProductsOwnThenGoodsOfItsKind) {
    const sandbox::Catalogue& c = sandbox::Catalogue::shared();
    const struct {
        const char* shopNick;
        int64_t knownFor;  // index of the category, -1 a general store
    } kinds[] = {{"跑跑运动", 1}, {"晨光数码", 2}, {"北屿家居", 0}, {"城南杂货", -1}};
    for (const auto& kind : kinds) {
        SCOPED_TRACE(kind.shopNick);
        const sandbox::CatalogueShop* shop = nullptr;
        for (const auto& each : c.shops)
            if (each.nick == kind.shopNick) shop = &each;
        ASSERT_TRUE(shop);
        EXPECT_EQ(shop->categoryId, kind.knownFor < 0 ? 0 : c.categories[static_cast<size_t>(kind.knownFor)].id);
    }
    std::set<std::vector<const sandbox::CatalogueItem*>> lists;
    size_t products = 0, fromOtherShops = 0;
    for (const auto& product : c.items) {
        SCOPED_TRACE(product.title);
        ASSERT_NE(product.subCategoryId, 0);
        const auto offers = c.offersLike(product);
        ASSERT_FALSE(offers.empty());
        EXPECT_EQ(offers.front(), &product);
        size_t fromKnownShops = 0;
        for (size_t at = 1; at < offers.size(); ++at) {
            const auto* offer = offers[at];
            EXPECT_NE(offer, &product);
            EXPECT_EQ(offer->subCategoryId, product.subCategoryId) << offer->title;
            const int64_t seller = c.shop(offer->shopId)->categoryId;
            EXPECT_TRUE(seller == 0 || seller == product.categoryId) << c.shop(offer->shopId)->nick << " " << offer->title;
            if (seller == product.categoryId) ++fromKnownShops;
            if (at > 1) {
                EXPECT_GE(offers[at - 1]->sold, offer->sold);
            }
        }
        EXPECT_GT(fromKnownShops, 0u);
        const int64_t ownShop = c.shop(product.shopId)->categoryId;
        fromOtherShops += ownShop != 0 && ownShop != product.categoryId;
        lists.insert(offers);
        ++products;
    }
    // Every product's list is its own, and some products' shops are known for another kind.
    EXPECT_EQ(lists.size(), products);
    EXPECT_GT(fromOtherShops, 0u);
}

TEST(Catalogue, PeriodsCoverEveryPhaseAtAnyTime) {
    const Catalogue& c = Catalogue::shared();
    std::set<int> activityPhases, eggPhases;
    for (const auto& activity : c.activities)
        activityPhases.insert(activity.period.phase());
    for (const auto& egg : c.eggs)
        eggPhases.insert(egg.period.phase());
    EXPECT_EQ(activityPhases, (std::set<int>{-1, 0, 1}));
    EXPECT_EQ(eggPhases, (std::set<int>{-1, 0, 1}));
    EXPECT_EQ(c.splash.period.phase(), 0);
    const int64_t now = 1'750'000'000;
    EXPECT_EQ(c.splash.period.start(now), now - 86400);
}

// The starts the journeys play at: the morning, a month's last night, a leap day, the year's
// last minute.
struct JourneyStart {
    const char* name;
    int64_t at;  // seconds since 1970
};
constexpr JourneyStart kJourneyStarts[] = {{"2026-06-10 10:00", static_cast<int64_t>(test::kMarketplaceMorning)},
                                           {"2026-09-30 23:50", 1790783400},
                                           {"2028-02-29 10:00", 1835402400},
                                           {"2026-12-31 23:59", 1798732740}};

// A round's countdowns reach the times they name: asked at any moment before the round at `at`
// opens (when it waits) or closes, the same start and end; it runs from its start to the second
// before its end, and at its end it runs no more (the next round, if any, opening later).
void expectRoundKeepsItsTimes(const sandbox::CatalogueRounds& rounds, int64_t at) {
    const auto round = rounds.roundAt(at);
    ASSERT_NE(round.phase, 1);
    for (int64_t before : {int64_t{1}, int64_t{60}, int64_t{3600}, int64_t{10 * 3600}}) {
        SCOPED_TRACE(before);
        if (round.phase == -1 && round.start - before >= at) {
            EXPECT_EQ(rounds.roundAt(round.start - before).phase, -1);
            EXPECT_EQ(rounds.roundAt(round.start - before).start, round.start);
        }
        if (round.end - before >= std::max(at, round.start)) {
            EXPECT_TRUE(rounds.runningAt(round.end - before));
            EXPECT_EQ(rounds.roundAt(round.end - before).end, round.end);
        }
    }
    const auto open = rounds.roundAt(round.start);
    EXPECT_EQ(open.phase, 0);
    EXPECT_EQ(open.start, round.start);
    EXPECT_EQ(open.end, round.end);
    EXPECT_TRUE(rounds.runningAt(round.end - 1));
    const auto after = rounds.roundAt(round.end);
    EXPECT_NE(after.phase, 0);
    if (after.phase == -1) {
        EXPECT_GT(after.start, round.end);
    }
}

// Group buys open and close at fixed times: from every start the journeys play at a shopper
// meets one waiting to open, one running and one over; the one waiting in the morning opens
// minutes later, at the start its countdown names whenever it is asked, and then runs.
TEST(Catalogue, GroupBuysOpenOnAFixedSchedule) {
    const Catalogue& c = Catalogue::shared();
    for (const JourneyStart& start : kJourneyStarts) {
        SCOPED_TRACE(start.name);
        std::set<int> phases;
        for (const auto& item : c.items)
            if (item.groupBuy) phases.insert(item.groupBuy->roundAt(start.at).phase);
        EXPECT_EQ(phases, (std::set<int>{-1, 0, 1}));
    }

    const int64_t morning = kJourneyStarts[0].at;
    const sandbox::CatalogueGroupBuy* opening = nullptr;
    for (const auto& item : c.items)
        if (!opening && item.groupBuy && item.groupBuy->roundAt(morning).phase == -1) opening = &*item.groupBuy;
    ASSERT_TRUE(opening);
    const auto round = opening->roundAt(morning);
    EXPECT_GT(round.start, morning);
    EXPECT_LE(round.start, morning + 10 * 60) << "opens minutes after the morning starts";
    expectRoundKeepsItsTimes(opening->rounds, morning);
}

// Presales take bookings at fixed times too. At every minute of a week (the schedule repeats
// weekly), so from every journey start and on any real clock, a shopper meets presales not
// begun yet, running and over, in about the shares the catalogue draws (a quarter, a half, a
// quarter); from the journeys' starts the one waiting in the morning opens minutes later and
// then runs, and every round waiting or running then keeps the start and end it names.
TEST(Catalogue, PresalesRunOnAFixedSchedule) {
    std::vector<const sandbox::CataloguePresale*> presales;
    for (const auto& item : Catalogue::shared().items)
        if (item.presale) presales.push_back(&*item.presale);
    ASSERT_GE(presales.size(), 12u);
    const int64_t morning = kJourneyStarts[0].at;
    for (int64_t at = morning; at < morning + 7 * 86400; at += 60) {
        int count[3] = {};
        for (const auto* presale : presales) ++count[presale->roundAt(at).phase + 1];
        const size_t waiting = static_cast<size_t>(count[0]), running = static_cast<size_t>(count[1]),
                     over = static_cast<size_t>(count[2]);
        ASSERT_TRUE(waiting >= presales.size() / 10 && running >= presales.size() / 3 && over >= presales.size() / 6)
            << "at " << at << ": " << waiting << " waiting, " << running << " running, " << over << " over";
    }
    for (const JourneyStart& start : kJourneyStarts) {
        SCOPED_TRACE(start.name);
        size_t opensSoon = 0;
        for (const auto* presale : presales) {
            if (presale->roundAt(start.at).phase == 1) continue;
            expectRoundKeepsItsTimes(presale->rounds, start.at);
            const auto round = presale->roundAt(start.at);
            opensSoon += round.phase == -1 && round.start <= start.at + 10 * 60;
        }
        // The morning's presales open minutes after it begins; the night's wait for the next.
        const bool inTheMorning = (start.at + 8 * 3600) % 86400 == 10 * 3600;
        EXPECT_EQ(opensSoon > 0, inTheMorning) << opensSoon;
    }
}

// A colour's picture shows the goods in the colour it names, the same picture for that colour
// on every item: 珍珠白 a white case, 天青 a sky-blue celadon mug. The goods' body is read at a
// point of each picture where the goods show their own colour, lit.
TEST(Catalogue, EveryColourShowsItsGoodsInTheColourItNames) {
    const Catalogue& c = Catalogue::shared();
    const std::pair<int, int> bodyPoint[] = {{220, 262}, {250, 235}, {251, 274}, {120, 300}};  // mug, shoe, case, tote
    auto luminance = [](double r, double g, double b) { return 0.2126 * r + 0.7152 * g + 0.0722 * b; };
    using Check = std::function<bool(double r, double g, double b)>;
    const Check light = [&](double r, double g, double b) { return luminance(r, g, b) > 0.55; };
    const Check dark = [&](double r, double g, double b) { return luminance(r, g, b) < 0.25; };
    const Check blueGreen = [](double r, double g, double b) { return b > r + 0.1 && g > r + 0.1; };
    const Check blue = [](double r, double g, double b) { return b > r + 0.1 && b > g; };
    const Check green = [](double r, double g, double b) { return g > r + 0.1 && g > b; };
    const std::map<std::string, Check> looks = {
        {"月白", light},  {"白色", light},   {"珍珠白", light},    {"原色", light},      {"燕麦", light},
        {"墨黑", dark},   {"黑色", dark},    {"曜石黑", dark},     {"藏青", [&](double r, double g, double b) { return dark(r, g, b) && b > r; }},
        {"天青", blueGreen}, {"薄荷绿", green}, {"豆绿", green},   {"荧光绿", green},    {"灰蓝", blue},
        {"雾霾蓝", blue}, {"酒红", [&](double r, double g, double b) { return dark(r, g, b) && r > 2 * g && r > b; }},
        {"樱花粉", [](double r, double g, double b) { return r > g + 0.1 && r > b; }},
        {"米黄", [&](double r, double g, double b) { return light(r, g, b) && r > b + 0.15; }},
        {"卡其", [&](double r, double g, double b) { return !light(r, g, b) && !dark(r, g, b) && r > b + 0.15 && g > b + 0.1; }},
    };
    std::map<std::pair<size_t, std::string>, std::string> pictureOf;  // (category, colour) -> picture
    for (const auto& item : c.items) {
        if (item.skuProperties.empty() || item.skuProperties.front().id != sandbox::kCatalogueColourProperty) continue;
        size_t category = c.categories.size();
        for (size_t at = 0; at < c.categories.size(); ++at)
            if (c.categories[at].id == item.categoryId) category = at;
        ASSERT_LT(category, c.categories.size()) << item.id;
        const auto names = sandbox::catalogueColourNames(category);
        const auto& colours = item.skuProperties.front().values;
        // The item's own picture, the first its pages and lists show, is one of its colours.
        EXPECT_TRUE(std::any_of(colours.begin(), colours.end(), [&](const auto& value) { return value.picture == item.picture; }))
            << item.id << " " << item.title << " " << item.picture;
        for (const auto& value : colours) {
            SCOPED_TRACE(std::to_string(item.id) + " " + value.name);
            EXPECT_NE(std::find(names.begin(), names.end(), value.name), names.end());
            auto [at, added] = pictureOf.emplace(std::pair{category, value.name}, value.picture);
            EXPECT_EQ(at->second, value.picture) << "one picture for a colour of a kind of goods";
        }
    }
    ASSERT_EQ(pictureOf.size(), 20u) << "every colour of every kind is offered somewhere";
    std::set<std::string> pictures;
    for (const auto& [key, picture] : pictureOf) {
        const auto& [category, name] = key;
        SCOPED_TRACE(name + " " + picture);
        EXPECT_TRUE(pictures.insert(picture).second) << "each colour a picture of its own";
        const auto look = looks.find(name);
        ASSERT_NE(look, looks.end());
        const auto bitmap = sandbox::drawPicture(picture.substr(picture.rfind('/') + 1));
        ASSERT_TRUE(bitmap);
        const auto p = bitmap->pixel(bodyPoint[category].first, bodyPoint[category].second);
        EXPECT_TRUE(look->second(p.r / 255.0, p.g / 255.0, p.b / 255.0))
            << int(p.r) << "," << int(p.g) << "," << int(p.b);
    }
}

TEST(Catalogue, YuanText) {
    const std::pair<int64_t, const char*> cases[] = {{0, "0.00"}, {5, "0.05"}, {12990, "129.90"}, {100, "1.00"}};
    for (const auto& [cents, text] : cases)
        EXPECT_EQ(sandbox::yuanText(cents), text);
}

// The catalogue as the roads serve it, over real HTTP.
class CatalogueOverHttp : public testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(server_.start()) << server_.error();
        road_ = dynamic_cast<sandbox::AppServerRoad*>(server_.road("appserver"));
        gateway_ = dynamic_cast<sandbox::GatewayRoad*>(server_.road("gateway"));
        ASSERT_TRUE(road_ && gateway_);
        road_->registerApp(kAppKey, kSecret);
        client_ = std::make_unique<httplib::Client>(server_.baseURL());
    }

    // A signed call of the app server (keys in byte order, wrapped in the secret, MD5) and the
    // "data" of its answer; null when the call fails.
    base::Json call(const std::string& api, const base::Json& data, const std::string& sid = "") {
        return signedCall(*client_, api, data, sid);
    }
    static base::Json signedCall(httplib::Client& client, const std::string& api, const base::Json& data,
                                 const std::string& sid = "") {
        std::map<std::string, std::string> fields = {
            {"appKey", kAppKey}, {"api", api}, {"data", base::dumpJson(data)}, {"v", "vEdoru_3.1.1_640x1136_201200"}};
        if (!sid.empty()) fields["sid"] = sid;
        std::string text = kSecret;
        for (const auto& [key, value] : fields) text += key + value;
        fields["sign"] = base::md5Hex(text + kSecret);
        auto reply = client.Post(sandbox::AppServerRoad::kEndpointPath, httplib::Params(fields.begin(), fields.end()));
        if (!reply || reply->status != 200) return nullptr;
        const base::Json body = base::parseJson(reply->body).value_or(nullptr);
        if (!body.is_object() || base::jsonInt(base::jsonObject(body, "ret"), "retCod") != 0) return nullptr;
        return base::jsonObject(body, "data");
    }

    static constexpr char kAppKey[] = "31002";
    static constexpr char kSecret[] = "00112233445566778899aabbccddeeff";
    sandbox::MarketplaceSandbox server_{
        sandbox::Options{.dataFolder = base::appendPath(base::Sandbox::root(), "sandbox-data")}};
    sandbox::AppServerRoad* road_ = nullptr;
    sandbox::GatewayRoad* gateway_ = nullptr;
    std::unique_ptr<httplib::Client> client_;
};

TEST_F(CatalogueOverHttp, EveryPictureIsServedByTheImageRoad) {
    const Catalogue& c = Catalogue::shared();
    auto paths = c.picturePaths();
    ASSERT_FALSE(paths.empty());
    for (const auto& item : c.items)
        for (const auto& property : item.skuProperties)
            for (const auto& value : property.values)
                if (!value.picture.empty()) {
                    EXPECT_NE(std::find(paths.begin(), paths.end(), value.picture), paths.end());
                }
    for (const auto& path : paths) {
        SCOPED_TRACE(path);
        auto reply = client_->Get(path.c_str());
        ASSERT_TRUE(reply);
        EXPECT_EQ(reply->status, 200);
        EXPECT_TRUE(reply->get_header_value("Content-Type").starts_with("image/"));
    }
}

// An item page shows three pictures or more of its goods, each a different one the image
// road draws: the item's own, its colours' and further colourways.
TEST_F(CatalogueOverHttp, EveryItemPageShowsDifferentPicturesOfItsGoods) {
    const Catalogue& c = Catalogue::shared();
    const auto drawn = sandbox::pictureNames();
    for (const auto& item : c.items) {
        SCOPED_TRACE(item.id);
        const base::Json detail = call("darevDetail.query", {{"itemId", item.id}});
        const base::Json images = base::jsonArray(base::jsonObject(detail, "item"), "images");
        ASSERT_GE(images.size(), 3u);
        std::set<std::string> seen;
        for (const auto& image : images) {
            const std::string url = image.is_string() ? image.get<std::string>() : "";
            EXPECT_TRUE(seen.insert(url).second) << url;
            const size_t at = url.find("/img/");
            ASSERT_NE(at, std::string::npos) << url;
            EXPECT_NE(std::find(drawn.begin(), drawn.end(), url.substr(at + 5)), drawn.end()) << url;
        }
    }
}

// Every picture the home page's document names is one the image road serves.
TEST_F(CatalogueOverHttp, EveryPictureOfTheHomeDocumentIsServed) {
    const auto document = sandbox::builtContentDocument("frontpage.json", server_.baseURL());
    ASSERT_TRUE(document);
    std::vector<std::string> pictures;
    std::function<void(const base::Json&)> collect = [&](const base::Json& value) {
        if (value.is_object()) {
            for (const auto& [key, member] : value.items()) {
                if (member.is_string() && key.starts_with("image")) pictures.push_back(member.get<std::string>());
                collect(member);
            }
        } else if (value.is_array()) {
            for (const auto& member : value) collect(member);
        }
    };
    collect(*document);
    ASSERT_GT(pictures.size(), 10u);
    for (const auto& url : pictures) {
        SCOPED_TRACE(url);
        ASSERT_EQ(url.rfind(server_.baseURL(), 0), 0u);
        auto reply = client_->Get(url.substr(server_.baseURL().size()).c_str());
        ASSERT_TRUE(reply);
        EXPECT_EQ(reply->status, 200);
        EXPECT_TRUE(reply->get_header_value("Content-Type").starts_with("image/"));
    }
}

// The page every web action of an activity, an egg or the splash opens answers.
TEST_F(CatalogueOverHttp, EveryActivityPageAnswers) {
    const Catalogue& c = Catalogue::shared();
    std::vector<std::string> actions = {c.splash.action};
    for (const auto& activity : c.activities) actions.push_back(activity.action);
    for (const auto& egg : c.eggs) actions.push_back(egg.action);
    int pages = 0;
    for (const auto& action : actions) {
        if (!action.starts_with("link:url=")) continue;
        ++pages;
        auto reply = client_->Get(action.substr(9).c_str());
        ASSERT_TRUE(reply) << action;
        EXPECT_EQ(reply->status, 200) << action;
    }
    EXPECT_GT(pages, 0);
}

// Twelve days running (the diary shows one brand a day, in catalogue order): each day's brand
// opens a detail page with its shop, its goods by category and a coupon that can be claimed.
TEST_F(CatalogueOverHttp, EveryDiaryDayOpensABrandWithGoodsAndACouponToClaim) {
    const Catalogue& c = Catalogue::shared();
    base::Clock::setVirtual(true);
    // 2025-03-10 10:00 in the marketplace (UTC+8), then a day later each time.
    const double first = 1741572000;
    std::set<int64_t> brands;
    for (int day = 0; day < 12; ++day) {
        base::Clock::setWall(first + day * 86400.0);
        SCOPED_TRACE(day);
        const base::Json diary = call("oss.brand", base::Json::object());
        base::Json today;
        for (const auto& block : base::jsonArray(diary, "list"))
            if (base::jsonInt(block, "today") == 1) today = block;
        ASSERT_TRUE(today.is_object()) << base::dumpJson(diary);
        EXPECT_EQ(base::jsonInt(today, "validDay"), 20250310 + day);
        const int64_t brandId = base::jsonInt64(today, "brandId");
        const sandbox::CatalogueBrand* brand = c.brand(brandId);
        ASSERT_TRUE(brand) << brandId;
        brands.insert(brandId);
        EXPECT_EQ(base::jsonInt64(today, "shopId"), brand->shopId);
        EXPECT_EQ(base::jsonInt(today, "hasBenifit"), 1);
        ASSERT_EQ(base::jsonInt64(today, "detail"), brandId);

        const base::Json detail =
            base::jsonObject(call("brands.getBrandDetailById", {{"id", base::jsonInt64(today, "detail")}}), "obj");
        EXPECT_EQ(base::jsonInt64(detail, "brandId"), brandId);
        const int64_t shopId = base::jsonInt64(detail, "shopId");
        ASSERT_TRUE(c.shop(shopId)) << base::dumpJson(detail);
        const base::Json categories = base::jsonArray(detail, "categories");
        ASSERT_FALSE(categories.empty()) << brand->name;
        for (const auto& category : categories) {
            EXPECT_FALSE(base::jsonString(category, "categoryName").empty());
            const base::Json goods = base::jsonArray(category, "items");
            ASSERT_FALSE(goods.empty());
            for (const auto& goodsRow : goods) {
                const sandbox::CatalogueItem* item = c.item(base::jsonInt64(goodsRow, "itemId"));
                ASSERT_TRUE(item);
                EXPECT_EQ(item->shopId, shopId);
                EXPECT_GT(base::jsonDouble(goodsRow, "itemPrice"), 0);
            }
        }
        base::Json claimable;
        for (const auto& coupon : base::jsonArray(detail, "coupons"))
            if (base::jsonInt(coupon, "activityStatus") == 1 && base::jsonInt(coupon, "status") == 0 &&
                base::jsonInt(coupon, "appliedCount") < base::jsonInt(coupon, "totalCount") && claimable.is_null())
                claimable = coupon;
        ASSERT_TRUE(claimable.is_object()) << brand->name << " " << base::dumpJson(detail);
        // The coupon names its shop's seller, whose shop the coupon's row opens.
        EXPECT_EQ(base::jsonInt64(claimable, "sellerId"), c.shop(shopId)->sellerId());

        // The shopper claims it, as the detail page's coupon button does.
        const std::string sid = gateway_->createSession("diaryfan").sid;
        const base::Json claim = call("coupon.applyCoupon",
                                      {{"activityId", base::jsonInt64(claimable, "activityId")},
                                       {"sellerId", base::jsonInt64(claimable, "sellerId")},
                                       {"source", 0}},
                                      sid);
        EXPECT_EQ(base::jsonInt(claim, "resultCode"), 1) << brand->name << " " << base::dumpJson(claim);
    }
    EXPECT_EQ(brands.size(), c.brands.size()) << "twelve days show every brand";
}

// The feeds' posts, over HTTP: each account shows goods of its own kind from the catalogue (an
// account whose kind the catalogue does not sell shows its logo and opens the post's page on
// the mobile site), the pictures are those goods' own, and neighbouring posts say different
// things.
TEST_F(CatalogueOverHttp, FeedPostsShowGoodsOfTheirAccountsKindAndTextsOfTheirOwn) {
    const Catalogue& c = Catalogue::shared();
    struct Kind {
        int64_t account;
        const char* rawId;
        int type;
        std::set<std::string> categories;  // the goods' catalogue categories
        const char* titleWord;              // or a word of their titles
    };
    const Kind kinds[] = {
        {101, "60012001", 2, {"家居日用", "箱包配饰"}, nullptr},
        {102, "60012002", 2, {}, "茶杯"},
        {103, "7001", 3, {}, "登山"},
        {104, "60012004", 2, {"数码配件"}, nullptr},
        {105, "7002", 3, {}, nullptr},
        {106, "60012006", 2, {}, nullptr},
        {107, "7003", 3, {}, nullptr},
        {108, "60012008", 2, {}, nullptr},
    };
    const auto fits = [&](const Kind& kind, const sandbox::CatalogueItem& item) {
        const sandbox::CatalogueCategory* category = c.category(item.categoryId);
        return (category && kind.categories.count(category->name)) ||
               (kind.titleWord && item.title.find(kind.titleWord) != std::string::npos);
    };
    // A picture's path on the image road.
    const auto pathOf = [](const std::string& url) {
        const size_t at = url.find("/img/");
        return at == std::string::npos ? url : url.substr(at);
    };
    // Checks a post of its account and answers whether it carried goods.
    const auto check = [&](const base::Json& post) {
        const int64_t account = base::jsonInt64(post, "followeeId");
        const Kind* kind = nullptr;
        for (const Kind& k : kinds)
            if (k.account == account) kind = &k;
        if (!kind) {
            ADD_FAILURE() << "a post of no fixed account: " << base::dumpJson(post);
            return false;
        }
        SCOPED_TRACE(base::jsonString(post, "followeeName") + ": " + base::dumpJson(post));
        EXPECT_FALSE(base::jsonString(post, "content").empty());
        std::vector<std::string> pictures;
        for (const auto& picture : base::jsonArray(post, "picts"))
            pictures.push_back(pathOf(base::stringValue(picture)));
        const std::string action = base::jsonString(post, "action");
        if (!action.starts_with("item:id=")) {
            const std::string page = "/m/feed/" + std::to_string(base::jsonInt64(post, "id")) + ".html";
            EXPECT_TRUE(action.starts_with("link:url=http://") && action.ends_with(page)) << action;
            EXPECT_TRUE(kind->categories.empty() && !kind->titleWord) << "an account with goods posts none";
            EXPECT_EQ(pictures, std::vector<std::string>{pathOf(base::jsonString(post, "followeeAvatar"))});
            // The page tells the post: its title, its account and text, beside the same logo.
            auto reply = client_->Get(page.c_str());
            EXPECT_TRUE(reply && reply->status == 200) << page;
            if (reply) {
                for (const std::string& part : {base::jsonString(post, "title"), base::jsonString(post, "followeeName"),
                                                base::jsonString(post, "content"), pictures.front()})
                    EXPECT_NE(reply->body.find(part), std::string::npos) << part << " not on " << page;
            }
            return false;
        }
        const sandbox::CatalogueItem* first = c.item(std::stoll(action.substr(8)));
        EXPECT_TRUE(first && fits(*kind, *first)) << action;
        EXPECT_FALSE(pictures.empty());
        for (const auto& path : pictures)
            EXPECT_TRUE(std::any_of(c.items.begin(), c.items.end(),
                                    [&](const auto& item) { return item.picture == path && fits(*kind, item); }))
                << path << " is no picture of the account's goods";
        return true;
    };

    // The hot feed (read without a session) and its newest three posts.
    const base::Json hot = call("feed.list", {{"position", 0}, {"size", 25}, {"direct", -1}});
    const base::Json& posts = base::jsonArray(hot, "list");
    ASSERT_GE(posts.size(), 3u);
    EXPECT_TRUE(check(posts[0])) << "the newest post is a deck of goods";
    std::set<std::string> newest;
    for (size_t at = 0; at < 3; ++at) newest.insert(base::jsonString(posts[at], "content"));
    EXPECT_EQ(newest.size(), 3u);
    for (const auto& post : posts) check(post);

    // Each account's own feed, every post of it.
    for (const Kind& kind : kinds) {
        SCOPED_TRACE(kind.account);
        const base::Json feed = call("followee.feed", {{"followee", {{"followeeId", kind.account},
                                                                     {"followeeType", kind.type},
                                                                     {"followeeRawId", kind.rawId}}},
                                                       {"page", {{"position", 0}, {"size", 50}, {"direct", 1}}}});
        const base::Json& list = base::jsonArray(feed, "list");
        ASSERT_EQ(list.size(), 40u);
        size_t withGoods = 0;
        for (size_t at = 0; at < list.size(); ++at) {
            withGoods += check(list[at]) ? 1 : 0;
            if (at > 0) {
                EXPECT_NE(base::jsonString(list[at], "content"), base::jsonString(list[at - 1], "content"));
            }
        }
        EXPECT_EQ(withGoods > 0, !kind.categories.empty() || kind.titleWord != nullptr);
    }
}

// Every post has one id wherever it shows (the hot feed, a shopper's feed, its account's own
// feed) and no other post ever takes it: not a later post, nor the newest deck's slot once the
// deck gives way, nor a second sandbox over the same data folder. A post's page answers for
// the posts of the feed and for no other id.
TEST_F(CatalogueOverHttp, EachPostHasOneIdOnEveryFeedOverTimeAndAcrossARelaunch) {
    test::startAtMarketplaceMorning();
    // What makes a post's picture and what it opens: all but the viewer's prices.
    const auto shown = [](base::Json post) {
        post.erase("ext");
        return base::dumpJson(post);
    };
    std::map<int64_t, std::string> byId;      // id -> the post
    std::map<std::string, int64_t> idOfPost;  // the post without its id -> id
    const auto collect = [&](const base::Json& list, const std::string& feed) {
        for (const auto& post : list) {
            const int64_t id = base::jsonInt64(post, "id");
            const auto known = byId.emplace(id, shown(post)).first;
            EXPECT_EQ(known->second, shown(post)) << feed << ": two posts under id " << id;
            base::Json anonymous = post;
            anonymous.erase("id");
            anonymous.erase("action");  // a page link names the post's id
            const auto named = idOfPost.emplace(shown(anonymous), id).first;
            EXPECT_EQ(named->second, id) << feed << ": two ids for " << shown(anonymous);
        }
    };
    // A whole feed, paged from the newest on.
    const auto wholeFeed = [](const std::function<base::Json(int64_t)>& pageFrom) {
        std::vector<base::Json> posts;
        int64_t position = 0;
        for (int pages = 0; pages < 10; ++pages) {
            const base::Json page = pageFrom(position);
            for (const auto& post : base::jsonArray(page, "list")) posts.push_back(post);
            if (base::jsonInt(page, "hasMore") != 1 || posts.empty()) break;
            position = base::jsonInt64(posts.back(), "timestamp");
        }
        return base::Json(posts);
    };
    const auto feedOf = [&](httplib::Client& client, const std::string& sid) {
        return wholeFeed([&](int64_t position) {
            return signedCall(client, "feed.list", {{"position", position}, {"size", 50}, {"direct", 1}}, sid);
        });
    };
    const std::string sid = gateway_->createSession("feedreader").sid;
    const auto readEverything = [&](const std::string& when) {
        const base::Json hot = feedOf(*client_, "");
        ASSERT_EQ(hot.size(), 120u);
        collect(hot, when + " hot feed");
        collect(feedOf(*client_, sid), when + " shopper's feed");
        // The fixed accounts, the catalogue's shops and its channels' accounts.
        std::vector<int64_t> accounts = {101, 102, 103, 104, 105, 106, 107, 108};
        for (const auto& shop : Catalogue::shared().shops) accounts.push_back(shop.id);
        for (const auto& channel : Catalogue::shared().channels) accounts.push_back(4000000 + channel.id);
        for (int64_t account : accounts) {
            const base::Json own = wholeFeed([&](int64_t position) {
                return call("followee.feed", {{"followee", {{"followeeId", account}}},
                                              {"page", {{"position", position}, {"size", 50}, {"direct", 1}}}});
            });
            EXPECT_EQ(own.size(), 40u) << account;
            collect(own, when + " feed of account " + std::to_string(account));
        }
    };
    readEverything("at 10:00");
    const base::Json newest = call("feed.list", {{"position", 0}, {"size", 1}, {"direct", -1}})["list"][0];
    EXPECT_EQ(base::jsonInt(newest, "templateId"), 4) << "the newest post is a deck";
    const std::string deckPage = "/m/feed/" + std::to_string(base::jsonInt64(newest, "id")) + ".html";
    EXPECT_EQ(client_->Get(deckPage.c_str())->status, 200);

    // Twenty minutes on, a new post: the deck gives way to its slot's post, under another id.
    base::Clock::setWall(test::kMarketplaceMorning + 20 * 60);
    readEverything("at 10:20");
    EXPECT_EQ(client_->Get(deckPage.c_str())->status, 404) << "the deck that gave way has no page";
    const size_t seen = byId.size();

    // A second sandbox over the same data folder hands out the very same posts and ids.
    const std::string firstURL = server_.baseURL();
    server_.stop();
    sandbox::MarketplaceSandbox relaunched(
        sandbox::Options{.dataFolder = base::appendPath(base::Sandbox::root(), "sandbox-data")});
    ASSERT_TRUE(relaunched.start()) << relaunched.error();
    dynamic_cast<sandbox::AppServerRoad*>(relaunched.road("appserver"))->registerApp(kAppKey, kSecret);
    httplib::Client again(relaunched.baseURL());
    base::Json hot = feedOf(again, "");
    ASSERT_EQ(hot.size(), 120u);
    for (auto& post : hot) {
        // Pictures and links name the server that answered (on the same port again, or another).
        std::string text = base::dumpJson(post);
        for (size_t at = 0; (at = text.find(relaunched.baseURL(), at)) != std::string::npos; at += firstURL.size())
            text.replace(at, relaunched.baseURL().size(), firstURL);
        post = base::parseJson(text).value_or(nullptr);
    }
    collect(hot, "after a relaunch");
    EXPECT_EQ(byId.size(), seen);

    // No page for ids that are no post.
    for (const char* path : {"/m/feed/99999.html", "/m/feed/1.html", "/m/feed/999999999999.html", "/m/feed/x.html"})
        EXPECT_EQ(again.Get(path)->status, 404) << path;
}

}  // namespace
