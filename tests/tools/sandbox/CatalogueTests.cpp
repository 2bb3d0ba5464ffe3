#include "sandbox/Catalogue.h"

#include <algorithm>
#include <set>
#include <type_traits>
#include <string>

#include <gtest/gtest.h>
#include <httplib.h>

#include "base/FileManager.h"
#include "base/Sandbox.h"
#include "sandbox/MarketplaceSandbox.h"
#include "sandbox/Pictures.h"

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
    for (const auto& x : c.shops) { put(x.id); put(x.nick); put(x.title); put(x.logo); put(x.credit); put(int(x.rating * 10)); put(x.brandId); }
    for (const auto& x : c.items) { put(x.id); put(x.title); put(x.priceCents); put(x.promotionPriceCents); put(x.price); put(x.promotionPrice); put(x.picture); put(x.shopId); put(x.categoryId); put(x.sold);
        put(x.subCategoryId); put(x.stock); put(int(x.soldOut)); put(x.postFeeCents);
        for (const auto& p : x.skuProperties) { put(p.id); put(p.name); for (const auto& v : p.values) { put(v.id); put(v.name); put(v.alias); put(v.picture); } }
        for (const auto& k : x.skus) { put(k.id); put(k.path); put(k.priceCents); put(k.quantity); }
        if (x.groupBuy) { put(x.groupBuy->groupId); put(x.groupBuy->activityPriceCents); put(x.groupBuy->soldCount); put(x.groupBuy->limitNum); put(x.groupBuy->status); put(x.groupBuy->period.fromNow); put(x.groupBuy->period.toNow); }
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
    EXPECT_EQ(digestOf(c), 0x4af2b451193109f1u) << std::hex << digestOf(c);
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
    EXPECT_EQ(c.shops.size(), 20u);
    EXPECT_EQ(c.items.size(), 300u);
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
        if (brand.shopId) {
            auto shop = c.shop(brand.shopId);
            ASSERT_TRUE(shop) << brand.shopId;
            EXPECT_EQ(shop->brandId, brand.id);
        }
    }
    for (const auto& shop : c.shops)
        EXPECT_TRUE(shop.brandId == 0 || c.brand(shop.brandId)) << shop.id;
    for (const auto& item : c.items) {
        EXPECT_TRUE(c.shop(item.shopId) && c.category(item.categoryId)) << item.id;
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
        // The link the banner opens names something that exists.
        auto& action = activity.action;
        if (action.starts_with("item:id="))
            EXPECT_TRUE(c.item(std::stoll(action.substr(8)))) << action;
        else if (action.starts_with("shop:id="))
            EXPECT_TRUE(c.shop(std::stoll(action.substr(8)))) << action;
        else if (action.starts_with("search:keyword=")) {
            // A search finds goods.
            const std::string keyword = action.substr(15, action.find('&') - 15);
            EXPECT_TRUE(std::any_of(c.items.begin(), c.items.end(), [&](const auto& item) {
                return item.title.find(keyword) != std::string::npos;
            })) << action;
        } else {
            // A web page is the activity's own page of the mobile site.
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
    for (const auto& theme : c.themes)
        for (int64_t id : theme.items)
            EXPECT_TRUE(c.item(id)) << id;
    for (const auto& egg : c.eggs) {
        ASSERT_EQ(egg.targets.size(), 1u);
        int64_t target = egg.targets.front();
        bool found = target == 0 || (egg.targetType == 1 && c.shop(target)) || (egg.targetType == 2 && c.theme(target)) ||
                     (egg.targetType == 3 && c.brand(target));
        EXPECT_TRUE(found) << egg.id;
    }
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

// Presales (in each phase) and periodic offers (with and without plans) stand on items that
// run no group buy or promotion and are not sold out; services and area prices follow their
// own rules; every price a city is asked for is the SKU's own or more.
TEST(Catalogue, PresalesPeriodicOffersServicesAndAreaPricesAreConsistent) {
    const Catalogue& c = Catalogue::shared();
    std::set<int> presalePhases;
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
            presalePhases.insert(item.presale->period.phase());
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
    EXPECT_EQ(presalePhases, (std::set<int>{-1, 0, 1}));
    EXPECT_GE(withPlans, 3);
    EXPECT_GE(withoutPlans, 1);
    EXPECT_GE(services, 5);
    EXPECT_GE(areaPrices, 3);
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

TEST(Catalogue, YuanText) {
    const std::pair<int64_t, const char*> cases[] = {{0, "0.00"}, {5, "0.05"}, {12990, "129.90"}, {100, "1.00"}};
    for (const auto& [cents, text] : cases)
        EXPECT_EQ(sandbox::yuanText(cents), text);
}

TEST(Catalogue, EveryPictureIsServedByTheImageRoad) {
    const Catalogue& c = Catalogue::shared();
    std::string data = base::appendPath(base::Sandbox::root(), "sandbox-data");
    sandbox::MarketplaceSandbox server(sandbox::Options{.dataFolder = data});
    ASSERT_TRUE(server.start()) << server.error();
    httplib::Client client(server.baseURL());
    auto paths = c.picturePaths();
    ASSERT_FALSE(paths.empty());
    for (const auto& path : paths) {
        SCOPED_TRACE(path);
        auto reply = client.Get(path.c_str());
        ASSERT_TRUE(reply);
        EXPECT_EQ(reply->status, 200);
        EXPECT_TRUE(reply->get_header_value("Content-Type").starts_with("image/"));
    }
}

}  // namespace
