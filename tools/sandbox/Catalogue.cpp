#include "sandbox/Catalogue.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstdio>
#include <set>

#include "base/Clock.h"
#include "sandbox/Pictures.h"

namespace sandbox {

// A named namespace of its own: the sandbox sources are compiled together in one unit.
namespace catalogue_generation {

constexpr uint64_t kSeed = 0x5eed2024c0ffee01ull;
constexpr int64_t kDay = 86400;

// splitmix64: small, fast and the same on every platform (unlike the standard distributions).
class Random {
public:
    explicit Random(uint64_t seed) : state_(seed) {}
    uint64_t next() {
        uint64_t z = (state_ += 0x9e3779b97f4a7c15ull);
        z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ull;
        z = (z ^ (z >> 27)) * 0x94d049bb133111ebull;
        return z ^ (z >> 31);
    }
    // A number from lo to hi, both included.
    int64_t between(int64_t lo, int64_t hi) { return lo + static_cast<int64_t>(next() % static_cast<uint64_t>(hi - lo + 1)); }

private:
    uint64_t state_;
};

std::string picture(const std::string& name) { return "/img/" + name; }
std::string logoPicture(int n) { return picture("logo-" + std::to_string(n) + ".png"); }
std::string bannerPicture(int n) { return picture("banner-" + std::to_string(n) + ".jpg"); }

struct CategoryRow {
    const char* name;
    const char* itemPicture;
    const char* nouns[kGoodsVariantCount];  // each kind with its colourway of the picture
};
constexpr CategoryRow kCategories[] = {
    {"家居日用", "mug.jpg", {"陶瓷马克杯", "手绘咖啡杯", "骨瓷茶杯", "釉下彩马克杯", "情侣对杯"}},
    {"运动鞋服", "shoe.jpg", {"缓震跑鞋", "帆布鞋", "训练鞋", "轻量登山鞋", "休闲板鞋"}},
    {"数码配件", "phone-case.jpg", {"手机壳", "防摔手机壳", "磁吸手机壳", "透明手机壳", "硅胶手机壳"}},
    {"箱包配饰", "tote.png", {"帆布托特包", "单肩帆布包", "环保购物袋", "手提布袋", "印花托特包"}},
};
constexpr const char* kAdjectives[] = {"新款", "经典款", "加厚", "简约", "限定配色", "升级版"};

struct BrandRow {
    const char* name;
    const char* englishName;
    const char* description;
    bool international;
    int category;  // index into kCategories
};
constexpr BrandRow kBrands[] = {
    {"青瓷坊", "Celadon House", "手工青瓷与日用器皿", false, 0},
    {"北屿", "Northisle", "北欧风格的家居小物", true, 0},
    {"疾风", "Galewind", "为城市跑者做的跑鞋", false, 1},
    {"山脊", "Ridgeline", "轻量登山与徒步装备", true, 1},
    {"白帆", "White Sail", "经典帆布鞋，三十年老厂", false, 1},
    {"声屿", "Soundisle", "手机壳与随身小物", false, 2},
    {"极光数码", "Aurora Tech", "手机保护壳与配件", true, 2},
    {"壳物", "Shellthing", "原创设计手机壳", false, 2},
    {"布语", "Clothword", "棉麻帆布包袋", false, 3},
    {"行者", "Wayfarer", "通勤与旅行包袋", true, 3},
    {"小满", "Xiaoman", "小容量随身配饰", false, 3},
    {"木言", "Woodtalk", "木与瓷的日用杯具", false, 0},
};

struct ShopRow {
    const char* nick;
    const char* title;
    int brand;  // index into kBrands, -1 for none
};
constexpr ShopRow kShops[] = {
    {"青瓷坊官方", "青瓷坊旗舰店", 0},  {"北屿家居", "北屿海外旗舰店", 1}, {"疾风运动", "疾风官方旗舰店", 2},
    {"山脊户外", "山脊海外旗舰店", 3},  {"声屿音频", "声屿旗舰店", 5},      {"极光数码", "极光数码海外店", 6},
    {"布语手作", "布语原创布包", 8},    {"行者箱包", "行者海外旗舰店", 9},  {"南岸小铺", "南岸小铺", -1},
    {"拾光杂货", "拾光生活杂货铺", -1},
};

struct ActivityRow {
    const char* title;
    // "%lld" takes the first item's id, the shop id or (for a page of the marketplace's mobile
    // site, a path its roads answer on their own address) the activity's id.
    const char* action;
    int64_t fromDays, toDays;
    size_t shop;  // the shop whose goods the activity gathers, fitting its title
};
// Each activity has its poster ("activity-<n>.jpg"), drawn with its title.
constexpr ActivityRow kActivities[] = {
    {"春季焕新 · 家居好物", "item:id=%lld", -3, 4, 0},
    {"跑者节 · 满300减50", "shop:id=%lld", -1, 6, 2},
    {"数码配件低至五折", "search:keyword=手机壳&title=数码配件低至五折", 0, 2, 5},
    {"开学季背包专场", "item:id=%lld", -10, 10, 7},
    {"国际品牌周", "link:url=/m/activity/%lld.html", -2, 5, 3},
    {"青瓷手作展", "shop:id=%lld", 2, 9, 0},
    {"周末清仓", "search:keyword=帆布包&title=周末清仓", -9, -2, 6},
    {"新品首发", "item:id=%lld", 1, 8, 7},
};
static_assert(std::size(kActivities) <= kActivityPosterCount, "every activity has its poster");

struct ChannelRow {
    const char* name;
    const char* intro;
    const char* group;
    const char* themes[2];
};
constexpr ChannelRow kChannels[] = {
    {"居家", "把日子过得好看一点", "生活", {"一人食餐桌", "书桌上的小物"}},
    {"运动", "动起来的装备清单", "生活", {"周末去爬山", "城市夜跑"}},
    {"数码", "桌面与随身数码", "潮玩", {"桌面改造计划", "通勤降噪"}},
    {"出行", "背上包就出发", "潮玩", {"三天两夜的行李", "帆布包的一百种背法"}},
};

struct EggRow {
    int targetType;  // 1 shop, 2 theme, 3 brand
    int target;      // index into the kind's list, -1 for every page of the kind
    const char* title;
    const char* content;
    int64_t fromDays, toDays;
};
constexpr EggRow kEggs[] = {
    {1, 0, "店铺彩蛋", "送你一张5元店铺券", -1, 3},
    {1, -1, "逛店有礼", "今天逛任意店铺都能抽奖", 0, 1},
    {2, 1, "主题彩蛋", "收藏主题，抽一件好物", -2, 2},
    {3, 2, "品牌彩蛋", "关注品牌领取跑鞋优惠", -5, -1},
    {3, 4, "品牌新品彩蛋", "新品试用名额限量发放", 1, 6},
};

// 1-based logo number of a brand index.
int logoOf(size_t brandIndex) { return static_cast<int>(brandIndex % kLogoPictureCount) + 1; }

void makeCategoriesBrandsShops(Catalogue& c, Random& random) {
    for (size_t i = 0; i < std::size(kCategories); ++i)
        c.categories.push_back({static_cast<int64_t>(50010 + i), kCategories[i].name});
    for (size_t i = 0; i < std::size(kBrands); ++i) {
        const BrandRow& row = kBrands[i];
        c.brands.push_back({.id = static_cast<int64_t>(3100 + i * 7),
                            .name = row.name,
                            .englishName = row.englishName,
                            .description = row.description,
                            .logo = logoPicture(logoOf(i)),
                            .international = row.international});
    }
    for (size_t i = 0; i < std::size(kShops); ++i) {
        const ShopRow& row = kShops[i];
        CatalogueShop shop{.id = static_cast<int64_t>(61002001 + i * 1013),
                           .nick = row.nick,
                           .title = row.title,
                           .credit = static_cast<int>(random.between(6, 20)),
                           .rating = static_cast<double>(random.between(40, 50)) / 10};
        if (row.brand >= 0) {
            CatalogueBrand& brand = c.brands[static_cast<size_t>(row.brand)];
            shop.brandId = brand.id;
            shop.logo = brand.logo;
            brand.shopId = shop.id;
        } else {
            shop.logo = picture(kCategories[i % std::size(kCategories)].itemPicture);
        }
        c.shops.push_back(std::move(shop));
    }
}

CatalogueItem makeItem(Catalogue& c, Random& random, size_t s, size_t k);

// Six items a shop, from the category of its brand (or a round of categories without one).
void makeItems(Catalogue& c, Random& random) {
    for (size_t s = 0; s < c.shops.size(); ++s) {
        const CatalogueShop& shop = c.shops[s];
        for (size_t k = 0; k < 6; ++k)
            c.items.push_back(makeItem(c, random, s, k));
        if (shop.brandId) {
            CatalogueBrand& brand = *std::find_if(c.brands.begin(), c.brands.end(),
                                                  [&](const CatalogueBrand& b) { return b.id == shop.brandId; });
            for (size_t k = 0; k < 3; ++k)
                brand.recommendedItems.push_back(c.items[c.items.size() - 6 + k].id);
        }
    }
}

void makeActivities(Catalogue& c, Random& random) {
    for (size_t i = 0; i < std::size(kActivities); ++i) {
        const ActivityRow& row = kActivities[i];
        CatalogueActivity activity{.id = static_cast<int64_t>(440 + i),
                                   .title = row.title,
                                   .banner = bannerPicture(static_cast<int>(i % kBannerPictureCount) + 1),
                                   .poster = picture("activity-" + std::to_string(i + 1) + ".jpg"),
                                   .created = kCatalogueEpoch + static_cast<int64_t>(i) * 7 * kDay,
                                   .period = {row.fromDays * kDay, row.toDays * kDay}};
        const CatalogueShop& shop = c.shops[row.shop % c.shops.size()];
        for (const auto& item : c.items)
            if (item.shopId == shop.id && random.between(0, 2) > 0)
                activity.items.push_back(item.id);
        if (activity.items.empty())
            activity.items.push_back(c.items[i].id);
        std::string action = row.action;
        if (auto at = action.find("%lld"); at != std::string::npos)
            action.replace(at, 4, std::to_string(action.starts_with("shop:")   ? shop.id
                                                 : action.starts_with("link:") ? activity.id
                                                                               : activity.items.front()));
        activity.action = std::move(action);
        c.activities.push_back(std::move(activity));
    }
    CatalogueBannerGroup home{.position = "home", .title = "今日活动"};
    CatalogueBannerGroup channel{.position = "channel", .title = "频道精选"};
    for (size_t i = 0; i < c.activities.size(); ++i) {
        if (c.activities[i].period.phase() == 0)
            home.activities.push_back(c.activities[i].id);
        if (i % 2 == 1)
            channel.activities.push_back(c.activities[i].id);
    }
    c.bannerGroups = {std::move(home), std::move(channel)};
}

// Two coupons of a shop: the first running, the second sometimes past.
void makeShopCoupons(Catalogue& c, Random& random, const CatalogueShop& shop) {
    constexpr int kAmounts[][2] = {{5, 0}, {10, 99}, {20, 199}, {50, 399}};
    for (int k = 0; k < 2; ++k) {
        const auto& amount = kAmounts[random.between(0, 3)];
        bool past = k == 1 && random.between(0, 2) == 0;
        int total = static_cast<int>(random.between(1, 10)) * 100;
        // The first coupon is claimed out, so a client meets that case too.
        int applied = c.coupons.empty() ? total : static_cast<int>(random.between(0, total - 1));
        c.coupons.push_back({.id = 880001 + static_cast<int64_t>(c.coupons.size()),
                             .shopId = shop.id,
                             .brandId = shop.brandId,
                             .amount = amount[0],
                             .threshold = amount[1],
                             .period = past ? CataloguePeriod{-30 * kDay, -1 * kDay}
                                            : CataloguePeriod{-random.between(1, 5) * kDay, random.between(3, 20) * kDay},
                             .state = past ? -2 : 1,
                             .totalCount = total,
                             .appliedCount = applied,
                             .skin = bannerPicture(static_cast<int>(c.coupons.size() % kBannerPictureCount) + 1)});
    }
}

void makeCoupons(Catalogue& c, Random& random) {
    for (const auto& shop : c.shops)
        makeShopCoupons(c, random, shop);
}

void makeChannelsAndThemes(Catalogue& c, Random& random) {
    for (size_t i = 0; i < std::size(kChannels); ++i) {
        const ChannelRow& row = kChannels[i];
        CatalogueChannel channel{.id = static_cast<int64_t>(1701 + i),
                                 .name = row.name,
                                 .intro = row.intro,
                                 .picture = picture(kCategories[i].itemPicture),
                                 .group = row.group};
        for (size_t t = 0; t < 2; ++t) {
            CatalogueTheme theme{.id = static_cast<int64_t>(90001 + i * 10 + t),
                                 .name = row.themes[t],
                                 .intro = std::string(row.intro) + " · " + row.themes[t],
                                 .picture = bannerPicture(static_cast<int>((i * 2 + t) % kBannerPictureCount) + 1),
                                 .headPicture = bannerPicture(static_cast<int>((i * 2 + t + 3) % kBannerPictureCount) + 1),
                                 .channelId = channel.id,
                                 .likes = random.between(10, 5000)};
            for (const auto& item : c.items)
                if (item.categoryId == c.categories[i].id && random.between(0, 1) == 1 && theme.items.size() < 8)
                    theme.items.push_back(item.id);
            // The cover: the picture of its first goods that the theme before it does not show.
            const std::string before = c.themes.empty() ? "" : c.themes.back().cover;
            for (int64_t id : theme.items) {
                const std::string& shown = c.item(id)->picture;
                if (theme.cover.empty() || theme.cover == before) theme.cover = shown;
            }
            if (theme.cover.empty()) theme.cover = theme.picture;
            channel.themes.push_back(theme.id);
            c.themes.push_back(std::move(theme));
        }
        channel.activities.push_back(c.activities[i * 2].id);
        c.channels.push_back(std::move(channel));
    }
}

// The topics page's categories, one per top category with that many themes of its goods (the
// first more than a feed page of 12 holds), drawn without the random stream so that nothing
// else of the catalogue moves.
constexpr int kThemesPerCategory[] = {15, 6, 4, 2};
constexpr const char* kThemeCategoryNames[] = {"家居", "运动", "数码", "箱包"};
constexpr const char* kThemeTitles[] = {"的一周搭配", "入门清单", "小众好物", "送礼指南", "囤货攻略"};

void makeThemeCategories(Catalogue& c) {
    for (size_t i = 0; i < std::size(kThemesPerCategory); ++i) {
        CatalogueThemeCategory category{.id = static_cast<int64_t>(1751 + i),
                                        .name = kThemeCategoryNames[i],
                                        .flag = i == 0 ? 1 : i == 1 ? 2 : 0};
        std::vector<const CatalogueItem*> goods;
        for (const auto& item : c.items)
            if (item.categoryId == c.categories[i].id) goods.push_back(&item);
        for (int t = 0; t < kThemesPerCategory[i]; ++t) {
            const std::string name = std::string(kCategories[i].nouns[t % kGoodsVariantCount]) +
                                     kThemeTitles[(t / kGoodsVariantCount + i) % std::size(kThemeTitles)];
            CatalogueTheme theme{.id = static_cast<int64_t>(91001 + i * 100 + t),
                                 .name = name,
                                 .intro = std::string(kThemeCategoryNames[i]) + " · " + name,
                                 .picture = bannerPicture(static_cast<int>((i + t) % kBannerPictureCount) + 1),
                                 .headPicture = bannerPicture(static_cast<int>((i + t + 2) % kBannerPictureCount) + 1),
                                 .channelId = category.id,
                                 .likes = 40 + static_cast<int64_t>((t * 131 + i * 57) % 900)};
            // Up to six goods of the category, a different mix for each theme.
            for (size_t k = 0; k < goods.size() && theme.items.size() < 6; ++k) {
                const int64_t id = goods[(static_cast<size_t>(t) + k * 7) % goods.size()]->id;
                if (std::find(theme.items.begin(), theme.items.end(), id) == theme.items.end())
                    theme.items.push_back(id);
            }
            theme.cover = theme.items.empty() ? theme.picture : c.item(theme.items.front())->picture;
            category.themes.push_back(std::move(theme));
        }
        c.themeCategories.push_back(std::move(category));
    }
}

void makeEggsSplashUpdate(Catalogue& c) {
    for (size_t i = 0; i < std::size(kEggs); ++i) {
        const EggRow& row = kEggs[i];
        CatalogueEgg egg{.id = static_cast<int64_t>(190001 + i),
                         .targetType = row.targetType,
                         .period = {row.fromDays * kDay, row.toDays * kDay},
                         .icon = picture("egg.png"),
                         .popTitle = row.title,
                         .popContent = row.content,
                         .popStyle = static_cast<int>(i % 2),
                         .actionTitle = "去看看",
                         .cancelTitle = "下次吧"};
        size_t target = static_cast<size_t>(std::max(row.target, 0));
        int64_t targetId = row.target < 0 ? 0
                         : row.targetType == 1 ? c.shops[target].id
                         : row.targetType == 2 ? c.themes[target].id
                                               : c.brands[target].id;
        egg.targets = {targetId};
        // A shop's own egg gives away its coupon: it leads to the seller's coupons.
        egg.action = row.targetType == 1 && targetId
                         ? "internal:url=darev://zidevezazuz/page/shopCouponList?sellerId=" +
                               std::to_string(c.shops[target].sellerId())
                         : "item:id=" + std::to_string(c.items[i * 5].id);
        c.eggs.push_back(std::move(egg));
    }
    c.splash = {.id = 8801,
                .picture = picture("splash.jpg"),
                .action = "item:id=" + std::to_string(c.activities[0].items.front()),
                .backgroundColor = "F6E9DC",
                .duration = 3,
                .period = {-kDay, 7 * kDay}};
    // The newest release is the app's own (code 19), so a launch is offered no update.
    c.update = {.version = "4.2.0",
                .appCode = 19,
                .text = "1. 首页活动横幅全新改版\n2. 新增品牌日历与优惠券中心\n3. 修复已知问题",
                .url = "http://127.0.0.1/download/darev-4.2.0",
                .forced = false};
}


// --- growth: the sub-categories, areas, further shops and items, and every item's sale facts.
// A second random stream, so the first sixty items, the activities, coupons and themes are
// drawn exactly as before; an item's sale facts come from a stream of its own id.

constexpr uint64_t kGrowthSeed = 0x5eed2026a11ce5e7ull;
constexpr uint64_t kLaterSeed = 0x1a7e5a1e5eed0045ull;
constexpr uint64_t kSkuSaleSeed = 0x5c0ff5a1e0d15ca5ull;
constexpr size_t kItemsPerShop = 15;  // the first pass makes six of them

struct ExtraShopRow {
    const char* nick;
    const char* title;
};
constexpr ExtraShopRow kExtraShops[] = {
    {"云朵家纺", "云朵家居生活馆"}, {"跑跑运动", "跑跑运动专营店"}, {"晨光数码", "晨光数码配件店"},
    {"远山背包", "远山户外背包店"}, {"一点点小物", "一点点生活小物"}, {"城南杂货", "城南杂货铺"},
    {"橙子数码", "橙子数码专营"},   {"步履鞋铺", "步履鞋铺"},         {"棉麻时光", "棉麻时光布艺"},
    {"四季好物", "四季好物集合店"},
};

struct ValueRow {
    int64_t id;
    const char* name;
};
constexpr int64_t kColourProperty = kCatalogueColourProperty;
constexpr ValueRow kColours[][5] = {
    {{28320, "月白"}, {28321, "天青"}, {28322, "墨黑"}, {28323, "米黄"}, {28324, "豆绿"}},
    {{28341, "黑色"}, {28342, "白色"}, {28343, "灰蓝"}, {28344, "荧光绿"}, {28345, "酒红"}},
    {{28361, "曜石黑"}, {28362, "珍珠白"}, {28363, "雾霾蓝"}, {28364, "樱花粉"}, {28365, "薄荷绿"}},
    {{28381, "原色"}, {28382, "藏青"}, {28383, "卡其"}, {28384, "酒红"}, {28385, "燕麦"}},
};
// A category's colours are its picture's colourways, one each.
static_assert(std::size(kColours) == std::size(kCategories) && std::size(kColours[0]) == kGoodsVariantCount);
struct SecondRow {
    int64_t property;  // 0: the category sells by colour only
    const char* name;
    int64_t priceStepCents;  // added per value after the first
    ValueRow values[7];
};
constexpr SecondRow kSeconds[] = {
    {122276, "规格", 1500, {{3201, "单只装"}, {3202, "两只装"}, {3203, "四只装"}, {0, ""}, {0, ""}, {0, ""}, {0, ""}}},
    {20509, "尺码", 0, {{100038, "38"}, {100039, "39"}, {100040, "40"}, {100041, "41"}, {100042, "42"}, {100043, "43"}, {100044, "44"}}},
    {122216, "适用型号", 1000, {{6536025, "X1"}, {6536026, "X2"}, {6536027, "X2 Pro"}, {6536028, "Y5"}, {6536029, "Y5 Max"}, {0, ""}, {0, ""}}},
    {0, "", 0, {}},
};

struct AreaRow {
    const char* id;
    const char* name;
    ValueRow cities[2];
};
constexpr AreaRow kAreas[] = {
    {"330000", "浙江", {{330100, "杭州"}, {330200, "宁波"}}}, {"310000", "上海", {{310100, "上海"}, {0, ""}}},
    {"440000", "广东", {{440100, "广州"}, {440300, "深圳"}}}, {"320000", "江苏", {{320100, "南京"}, {320500, "苏州"}}},
    {"110000", "北京", {{110100, "北京"}, {0, ""}}},
};
// The telephone area code of each city above: a shop's service phone is a number of its city.
struct PhoneCodeRow {
    int64_t cityId;
    const char* code;
};
constexpr PhoneCodeRow kPhoneCodes[] = {
    {330100, "0571"}, {330200, "0574"}, {310100, "021"}, {440100, "020"},
    {440300, "0755"}, {320100, "025"},  {320500, "0512"}, {110100, "010"},
};

std::string phoneCodeOf(int64_t cityId) {
    for (const PhoneCodeRow& row : kPhoneCodes)
        if (row.cityId == cityId) return row.code;
    return {};
}

size_t topIndexOf(const Catalogue& c, int64_t categoryId) {
    for (size_t i = 0; i < c.categories.size(); ++i)
        if (c.categories[i].id == categoryId) return i;
    return 0;
}

void makeTreeAndAreas(Catalogue& c) {
    for (size_t i = 0; i < std::size(kCategories); ++i)
        for (size_t k = 0; k < std::size(kCategories[i].nouns); ++k)
            c.subCategories.push_back({c.categories[i].id * 100 + static_cast<int64_t>(k) + 1, kCategories[i].nouns[k],
                                       c.categories[i].id});
    for (const AreaRow& row : kAreas) {
        CatalogueArea area{row.id, row.name, {}, {}};
        for (const ValueRow& city : row.cities)
            if (city.id) area.cities.push_back({std::to_string(city.id), city.name, {}, phoneCodeOf(city.id)});
        c.areas.push_back(std::move(area));
    }
}

CatalogueItem makeItem(Catalogue& c, Random& random, size_t s, size_t k) {
    const CatalogueShop& shop = c.shops[s];
    // A brand's shop sells its brand's category; a shop without a brand a round of them.
    size_t category = (s + k) % std::size(kCategories);
    for (size_t b = 0; b < c.brands.size() && shop.brandId; ++b)
        if (c.brands[b].id == shop.brandId) category = static_cast<size_t>(kBrands[b].category);
    const CategoryRow& row = kCategories[category];
    // Each kind of goods of a category has a colourway of the category's picture of its own.
    const size_t nounIndex = static_cast<size_t>(random.between(0, 4));
    const char* noun = row.nouns[nounIndex];
    const char* adjective = kAdjectives[random.between(0, std::size(kAdjectives) - 1)];
    std::string title = adjective + std::string(" ") + noun;
    if (shop.brandId)
        title = c.brand(shop.brandId)->name + " " + title;
    int64_t price = random.between(19, 899) * 100 + (random.between(0, 1) ? 90 : 0);
    int64_t promotion = price * random.between(60, 95) / 100 / 10 * 10;
    return {.id = 41'000'000'000 + static_cast<int64_t>(s * 100 + k) * 37 + 1,
            .title = std::move(title),
            .priceCents = price,
            .promotionPriceCents = promotion,
            .price = yuanText(price),
            .promotionPrice = yuanText(promotion),
            .picture = picture(goodsVariantName(row.itemPicture, static_cast<int>(nounIndex) + 1)),
            .shopId = shop.id,
            .categoryId = c.categories[category].id,
            .sold = random.between(0, 20000)};
}

void growShopsAndItems(Catalogue& c, Random& random) {
    const size_t firstShops = c.shops.size();
    for (size_t i = 0; i < std::size(kExtraShops); ++i) {
        size_t s = firstShops + i;
        c.shops.push_back({.id = static_cast<int64_t>(61002001 + s * 1013),
                           .nick = kExtraShops[i].nick,
                           .title = kExtraShops[i].title,
                           .logo = picture(kCategories[s % std::size(kCategories)].itemPicture),
                           .credit = static_cast<int>(random.between(1, 20)),
                           .rating = static_cast<double>(random.between(40, 50)) / 10});
    }
    for (size_t s = 0; s < c.shops.size(); ++s)
        for (size_t k = s < firstShops ? 6 : 0; k < kItemsPerShop; ++k)
            c.items.push_back(makeItem(c, random, s, k));
}

// Group buys and presales run in rounds at fixed times of day in China time, counted from the
// marketplace's first day, or in one round long past.
constexpr int64_t kHour = 3600;
constexpr int64_t kMinute = 60;
constexpr int64_t kMarketplaceFirstDay = 1577808000;  // 2020-01-01 00:00 China time
constexpr int64_t kPastRoundStart = 1696125600;       // 2023-10-01 10:00 China time

// A round every `every` seconds (none: one round only), the first opening at `opens` seconds
// into the marketplace's first day and closing at `closes` (past midnight for a close the
// next day).
CatalogueRounds roundsOf(int64_t opens, int64_t closes, int64_t every) {
    return {.firstStart = kMarketplaceFirstDay + opens, .length = closes - opens, .every = every};
}

// Group buys: a round that opens in the morning (minutes after a shopper's morning visit
// begins) and closes at night; a round from noon to just before the next noon, so it runs at
// almost any hour; a round that is over.
enum class GroupRound { Morning, Noon, Past };

void scheduleGroupBuy(CatalogueGroupBuy& group, GroupRound round) {
    switch (round) {
    case GroupRound::Morning:
        group.rounds = roundsOf(10 * kHour + 3 * kMinute, 22 * kHour, kDay);  // 10:03 to 22:00
        break;
    case GroupRound::Noon:
        group.rounds = roundsOf(12 * kHour, kDay + 12 * kHour - 5 * kMinute, kDay);  // to 11:55 the next day
        break;
    case GroupRound::Past:
        group.rounds = {.firstStart = kPastRoundStart, .length = 7 * kDay, .every = 0};
        break;
    }
}

// Presales: those not begun at a morning visit take bookings in daily rounds, half from 10:05
// to 22:00 (the morning visit meets them minutes before they open, a night visit waits for the
// next morning), the other half from 22:05 to 09:55 the next day, so at every hour some wait
// to open. A running one takes bookings for a week, from noon to 11:55 seven days on, on a day
// of the week of its own, so at any hour nearly all of them run and some close within days.
// An over one took bookings for eight days long past.
enum class PresaleRound { Waiting, Running, Past };

CatalogueRounds presaleRounds(PresaleRound round, int64_t itemId) {
    switch (round) {
    case PresaleRound::Waiting:
        return itemId % 2 == 0 ? roundsOf(10 * kHour + 5 * kMinute, 22 * kHour, kDay)
                               : roundsOf(22 * kHour + 5 * kMinute, kDay + 10 * kHour - 5 * kMinute, kDay);
    case PresaleRound::Running: {
        const int64_t opens = itemId % 7 * kDay + 12 * kHour;
        return roundsOf(opens, opens + 7 * kDay - 5 * kMinute, 7 * kDay);
    }
    case PresaleRound::Past:
        break;
    }
    return {.firstStart = kPastRoundStart - 10 * kDay, .length = 8 * kDay, .every = 0};
}

// SKUs, stock, group buy, promotion and sale areas of one item, from its own stream.
void makeSaleFacts(const Catalogue& c, CatalogueItem& item) {
    Random random(kGrowthSeed ^ static_cast<uint64_t>(item.id));
    size_t top = topIndexOf(c, item.categoryId);
    for (size_t k = 0; k < std::size(kCategories[top].nouns); ++k)
        if (item.title.find(kCategories[top].nouns[k]) != std::string::npos)
            item.subCategoryId = item.categoryId * 100 + static_cast<int64_t>(k) + 1;
    item.postFeeCents = item.id % 3 == 0 ? 0 : random.between(1, 3) * 500;
    const bool soldOut = random.between(0, 11) == 0;
    if (random.between(0, 6) != 0) {
        CatalogueSkuProperty colour{kColourProperty, "颜色分类", {}};
        size_t colours = static_cast<size_t>(random.between(2, 5));
        // Each colour shows the goods in that colour: the colourway of the category's picture
        // drawn in it, the same for every item of the category.
        for (size_t v = 0; v < colours; ++v) {
            const ValueRow& value = kColours[top][v];
            colour.values.push_back({value.id, value.name, v == 0 && item.id % 5 == 0 ? value.name + std::string("经典款") : "",
                                     picture(goodsVariantName(kCategories[top].itemPicture, static_cast<int>(v) + 1))});
        }
        // The item's own picture shows it in one of its colours: its kind's colourway when it
        // comes in that colour, else its first colour.
        if (std::none_of(colour.values.begin(), colour.values.end(),
                         [&](const CatalogueSkuValue& value) { return value.picture == item.picture; }))
            item.picture = colour.values.front().picture;
        item.skuProperties.push_back(std::move(colour));
        const SecondRow& second = kSeconds[top];
        if (second.property && (top == 1 || random.between(0, 1) == 1)) {
            size_t available = 0;
            while (available < std::size(second.values) && second.values[available].id) ++available;
            size_t from = static_cast<size_t>(random.between(0, 1));
            size_t count = static_cast<size_t>(random.between(2, static_cast<int64_t>(available - from)));
            CatalogueSkuProperty property{second.property, second.name, {}};
            for (size_t v = from; v < from + count; ++v)
                property.values.push_back({second.values[v].id, second.values[v].name, "", ""});
            item.skuProperties.push_back(std::move(property));
        }
        const auto& first = item.skuProperties[0].values;
        const size_t seconds = item.skuProperties.size() > 1 ? item.skuProperties[1].values.size() : 1;
        for (size_t a = 0; a < first.size(); ++a) {
            for (size_t b = 0; b < seconds; ++b) {
                CatalogueSku sku;
                sku.id = item.id * 100 + static_cast<int64_t>(item.skus.size()) + 1;
                sku.path = std::to_string(kColourProperty) + ":" + std::to_string(first[a].id);
                sku.priceCents = item.priceCents;
                if (item.skuProperties.size() > 1) {
                    const auto& property = item.skuProperties[1];
                    sku.path += ";" + std::to_string(property.id) + ":" + std::to_string(property.values[b].id);
                    sku.priceCents += static_cast<int64_t>(b) * second.priceStepCents;
                }
                sku.quantity = soldOut || random.between(0, 5) == 0 ? 0 : static_cast<int>(random.between(1, 60));
                item.stock += sku.quantity;
                item.skus.push_back(std::move(sku));
            }
        }
    } else {
        item.stock = soldOut ? 0 : static_cast<int>(random.between(1, 300));
    }
    item.soldOut = item.stock == 0;
    if (!item.soldOut && random.between(0, 9) == 0) {
        const bool upcoming = random.between(0, 3) == 0;
        CatalogueGroupBuy group{.groupId = 7'100'000 + item.id % 100'000,
                                .activityPriceCents = item.priceCents * 7 / 10 / 10 * 10,
                                .soldCount = upcoming ? 0 : static_cast<int>(random.between(10, 3000)),
                                .limitNum = static_cast<int>(random.between(1, 5))};
        scheduleGroupBuy(group, upcoming ? GroupRound::Morning : GroupRound::Noon);
        item.groupBuy = group;
    } else {
        switch (random.between(0, 5)) {
        case 2:
            item.promotion = {.kind = CataloguePromotion::Kind::LimitDiscount,
                              .id = 5'200'000 + item.id % 100'000,
                              .rateThousandths = static_cast<int>(random.between(14, 19)) * 50,
                              .limitPerBuyer = static_cast<int>(random.between(0, 3))};
            break;
        case 3:
            item.promotion = {.kind = CataloguePromotion::Kind::Directional,
                              .id = 5'300'000 + item.id % 100'000,
                              .priceCents = item.promotionPriceCents};
            break;
        case 4:
            item.promotion = {.kind = CataloguePromotion::Kind::Gift,
                              .id = 5'400'000 + item.id % 100'000,
                              .giftText = "满199元送帆布收纳袋",
                              .giftFromCents = 19900};
            break;
        default:
            break;
        }
    }
    if (random.between(0, 7) == 0) {
        for (const CatalogueArea& area : c.areas)
            if (random.between(0, 2) == 0 || item.soldAreas.empty())
                item.soldAreas.push_back(area.cities.front().id);
    }
}

// Services, area prices, presales and periodic offers of one item, from a stream of their own.
void makeLaterSaleFacts(CatalogueItem& item) {
    Random random(kLaterSeed ^ static_cast<uint64_t>(item.id));
    item.offersServices = item.shopId % 3 == 0;
    if (!item.soldAreas.empty() && random.between(0, 1) == 0) item.areaPriceStepCents = random.between(1, 4) * 100;
    if (item.soldOut || item.groupBuy || item.promotion.kind != CataloguePromotion::Kind::None) return;
    switch (random.between(0, 9)) {
    case 0: {
        // Running for most; one in four has not begun, one in four is over.
        const int64_t draw = random.between(0, 3);
        const PresaleRound round = draw == 0 ? PresaleRound::Waiting : draw == 1 ? PresaleRound::Past : PresaleRound::Running;
        CataloguePresale presale{.depositCents = item.priceCents / 10 / 100 * 100 + 100,
                                 .phaseCounts = {1, 100, 500},
                                 .phasePriceCents = {item.priceCents, item.priceCents * 9 / 10 / 10 * 10,
                                                     item.priceCents * 8 / 10 / 10 * 10},
                                 .buyers = static_cast<int>(random.between(0, 800)),
                                 .maxAmount = random.between(0, 1) ? static_cast<int>(random.between(1, 5)) : -1,
                                 // A booking is paid in full: the marketplace's orders and its
                                 // cashier know no deposit and balance phases, so the deposit
                                 // is a part of the price paid at once, never the amount paid.
                                 .fullPayment = true,
                                 .gifts = {{1, 10, "限量收藏卡"}, {11, 11, "第11位买家加赠定制礼盒"}},
                                 .rounds = presaleRounds(round, item.id)};
        if (round == PresaleRound::Waiting) presale.buyers = 0;
        item.presale = std::move(presale);
        break;
    }
    case 1: {
        CataloguePeriodicOffer offer{.minPerDelivery = 1,
                                     .maxPerDelivery = static_cast<int>(random.between(2, 5)),
                                     .payType = random.between(0, 4) == 0 ? 1 : 0,
                                     .buyers = static_cast<int>(random.between(0, 500))};
        // One offer in six lists no plans at all, as the server may send.
        if (random.between(0, 5) != 0) {
            const int64_t unit = item.priceCents * 95 / 100;
            constexpr int kPlans[] = {3, 6, 12};
            for (size_t k = 0; k < std::size(kPlans); ++k)
                offer.options.push_back({.id = kPlans[k],
                                         .name = std::to_string(kPlans[k]) + "期",
                                         .priceCents = unit - static_cast<int64_t>(k) * unit / 20 / 10 * 10,
                                         .deliveryTimes = kPlans[k],
                                         .intervalId = 1,
                                         .intervalName = "每月"});
        }
        offer.firstOrderPriceCents = offer.options.empty() ? item.priceCents : offer.options.front().priceCents;
        item.periodicOffer = std::move(offer);
        break;
    }
    default:
        break;
    }
}

// SKUs the seller has stopped selling, from a stream of their own: in one item of two with two
// sale properties and four SKUs or more, one SKU with stock (never the first) is listed but
// not sold.
void makeUnsellableSkus(CatalogueItem& item) {
    Random random(kSkuSaleSeed ^ static_cast<uint64_t>(item.id));
    if (item.skuProperties.size() < 2 || item.skus.size() < 4 || random.between(0, 1) == 0) return;
    std::vector<size_t> stocked;
    for (size_t at = 1; at < item.skus.size(); ++at)
        if (item.skus[at].quantity > 0) stocked.push_back(at);
    if (stocked.size() < 2) return;
    item.skus[stocked[static_cast<size_t>(random.between(0, static_cast<int64_t>(stocked.size()) - 1))]].sellable = false;
}

void grow(Catalogue& c) {
    Random random(kGrowthSeed);
    makeTreeAndAreas(c);
    growShopsAndItems(c, random);
    for (CatalogueItem& item : c.items) {
        makeSaleFacts(c, item);
        makeLaterSaleFacts(item);
        makeUnsellableSkus(item);
    }
}

// --- the brands' own shops: a brand the first pass left without a shop gets one, selling its
// category with as many goods as every brand shop, their sale facts, two coupons (the first
// open for claiming) and its first three goods as its recommendations. Appended after every
// record above and drawn from a stream of their own, so none of those moves.

constexpr uint64_t kBrandShopSeed = 0x5eed2026b7a4d5c3ull;

struct BrandShopRow {
    const char* brand;  // the brand's name
    const char* nick;
    const char* title;
};
constexpr BrandShopRow kBrandShops[] = {
    {"白帆", "白帆鞋厂", "白帆官方旗舰店"},
    {"壳物", "壳物设计", "壳物原创旗舰店"},
    {"小满", "小满饰物", "小满旗舰店"},
    {"木言", "木言器物", "木言官方旗舰店"},
};

void openBrandShops(Catalogue& c) {
    Random random(kBrandShopSeed);
    for (CatalogueBrand& brand : c.brands) {
        if (brand.shopId) continue;
        const auto row = std::find_if(std::begin(kBrandShops), std::end(kBrandShops),
                                      [&](const BrandShopRow& r) { return brand.name == r.brand; });
        if (row == std::end(kBrandShops)) continue;
        const size_t s = c.shops.size();
        c.shops.push_back({.id = static_cast<int64_t>(61002001 + s * 1013),
                           .nick = row->nick,
                           .title = row->title,
                           .logo = brand.logo,
                           .credit = static_cast<int>(random.between(6, 20)),
                           .rating = static_cast<double>(random.between(40, 50)) / 10,
                           .brandId = brand.id});
        brand.shopId = c.shops.back().id;
        for (size_t k = 0; k < kItemsPerShop; ++k) {
            CatalogueItem item = makeItem(c, random, s, k);
            makeSaleFacts(c, item);
            makeLaterSaleFacts(item);
            makeUnsellableSkus(item);
            if (k < 3) brand.recommendedItems.push_back(item.id);
            c.items.push_back(std::move(item));
        }
        makeShopCoupons(c, random, c.shops.back());
    }
}

template <typename T>
const T* findById(const std::vector<T>& list, int64_t id) {
    auto it = std::find_if(list.begin(), list.end(), [id](const T& value) { return value.id == id; });
    return it == list.end() ? nullptr : &*it;
}

}  // namespace catalogue_generation

namespace gen = catalogue_generation;

std::string yuanText(int64_t cents) {
    char text[32];
    std::snprintf(text, sizeof text, "%s%lld.%02lld", cents < 0 ? "-" : "",
                  static_cast<long long>(std::abs(cents) / 100), static_cast<long long>(std::abs(cents) % 100));
    return text;
}

namespace catalogue_generation {

// --- what each shop is known for: its brand's category, or the one its name says; the
// general stores none. A fact beside the others, drawn from no stream.

struct ShopKindRow {
    const char* nick;
    int category;  // index into kCategories
};
constexpr ShopKindRow kShopKinds[] = {
    {"云朵家纺", 0}, {"跑跑运动", 1}, {"晨光数码", 2}, {"远山背包", 3},
    {"橙子数码", 2}, {"步履鞋铺", 1}, {"棉麻时光", 3},
};

void assignShopCategories(Catalogue& c) {
    for (CatalogueShop& shop : c.shops) {
        for (size_t b = 0; b < c.brands.size() && b < std::size(kBrands); ++b)
            if (shop.brandId != 0 && c.brands[b].id == shop.brandId)
                shop.categoryId = c.categories[static_cast<size_t>(kBrands[b].category)].id;
        for (const ShopKindRow& row : kShopKinds)
            if (shop.brandId == 0 && shop.nick == row.nick)
                shop.categoryId = c.categories[static_cast<size_t>(row.category)].id;
    }
}

// Where each shop sends its goods from: the first city of a province, the provinces in turn
// by the shop's place in the list.
void assignShopOrigins(Catalogue& c) {
    for (size_t s = 0; s < c.shops.size(); ++s)
        c.shops[s].originCity = c.areas[s % c.areas.size()].cities.front().id;
}

// Of the group buys in noon rounds, every fifth (from the fifth on) is over: it sold in one
// round long past.
void closePastGroupBuys(Catalogue& c) {
    int noon = 0;
    for (CatalogueItem& item : c.items)
        if (item.groupBuy && item.groupBuy->soldCount > 0 && ++noon % 5 == 0)
            scheduleGroupBuy(*item.groupBuy, GroupRound::Past);
}

}  // namespace catalogue_generation

Catalogue Catalogue::generate() {
    Catalogue c;
    gen::Random random(gen::kSeed);
    gen::makeCategoriesBrandsShops(c, random);
    gen::makeItems(c, random);
    gen::makeActivities(c, random);
    gen::makeCoupons(c, random);
    gen::makeChannelsAndThemes(c, random);
    gen::makeThemeCategories(c);
    gen::makeEggsSplashUpdate(c);
    gen::grow(c);
    gen::openBrandShops(c);
    gen::assignShopCategories(c);
    gen::assignShopOrigins(c);
    gen::closePastGroupBuys(c);
    return c;
}

std::vector<const CatalogueItem*> Catalogue::offersLike(const CatalogueItem& product) const {
    // The product's own offer leads, whatever its shop is known for; goods of the same kind
    // follow.
    std::vector<const CatalogueItem*> offers{&product};
    for (const auto& each : items) {
        const CatalogueShop* seller = shop(each.shopId);
        if (&each != &product && each.categoryId == product.categoryId &&
            each.subCategoryId == product.subCategoryId && seller &&
            (seller->categoryId == 0 || seller->categoryId == product.categoryId))
            offers.push_back(&each);
    }
    std::stable_sort(offers.begin() + 1, offers.end(), [](const auto* a, const auto* b) { return a->sold > b->sold; });
    return offers;
}

const Catalogue& Catalogue::shared() {
    static const Catalogue catalogue = generate();
    return catalogue;
}

const CatalogueCategory* Catalogue::category(int64_t id) const {
    if (auto top = gen::findById(categories, id)) return top;
    return gen::findById(subCategories, id);
}

const CatalogueArea* Catalogue::city(const std::string& id) const {
    for (const auto& area : areas)
        for (const auto& city : area.cities)
            if (city.id == id) return &city;
    return nullptr;
}

bool CatalogueItem::soldIn(const std::string& cityId) const {
    return soldAreas.empty() || std::find(soldAreas.begin(), soldAreas.end(), cityId) != soldAreas.end();
}

int64_t CatalogueItem::priceInCity(int64_t skuId, const std::string& cityId) const {
    const CatalogueSku* chosen = sku(skuId);
    int64_t cents = chosen ? chosen->priceCents : priceCents;
    const auto at = std::find(soldAreas.begin(), soldAreas.end(), cityId);
    if (at != soldAreas.end()) cents += static_cast<int64_t>(at - soldAreas.begin()) * areaPriceStepCents;
    return cents;
}

std::string CatalogueItem::pricedCity(const std::string& shopperCity) const {
    if (!shopperCity.empty() && Catalogue::shared().city(shopperCity) && soldIn(shopperCity)) return shopperCity;
    return soldAreas.empty() ? kCatalogueFirstCity : soldAreas.front();
}

std::optional<int64_t> presalePriceCents(const CatalogueItem& item);

const CatalogueSku* CatalogueItem::quotedSku(const std::string& cityId) const {
    const CatalogueSku* cheapest = nullptr;
    const CatalogueSku* cheapestInStock = nullptr;
    for (const CatalogueSku& each : skus) {
        if (!each.sellable) continue;
        if (!cheapest || each.priceCents < cheapest->priceCents) cheapest = &each;
        if (quantityInCity(each.id, cityId) > 0 && (!cheapestInStock || each.priceCents < cheapestInStock->priceCents))
            cheapestInStock = &each;
    }
    return cheapestInStock ? cheapestInStock : cheapest;
}

int64_t CatalogueItem::listedPriceCents(const std::string& shopperCity, bool member, int64_t skuId) const {
    const std::string city = pricedCity(shopperCity);
    if (skuId == 0)
        if (const CatalogueSku* quoted = quotedSku(city)) skuId = quoted->id;
    if (const auto group = groupBuyPriceCents()) return *group;
    if (member) return memberPriceCents(skuId, city);
    if (const auto campaign = campaignPriceCents()) return *campaign;
    return shownPriceCents(priceInCity(skuId, city));
}

int64_t CatalogueItem::ownPriceCents(const std::string& shopperCity) const {
    const std::string city = pricedCity(shopperCity);
    const CatalogueSku* quoted = quotedSku(city);
    return priceInCity(quoted ? quoted->id : 0, city);
}

int64_t CatalogueItem::memberPriceCents(int64_t skuId, const std::string& cityId) const {
    if (const auto presaleCents = presalePriceCents(*this)) return *presaleCents;
    const int64_t cents = priceInCity(skuId, cityId);
    if (promotion.kind == CataloguePromotion::Kind::Directional)
        return std::max<int64_t>(1, cents - (priceCents - promotionPriceCents));
    return shownPriceCents(cents);
}

std::optional<CatalogueItem::ServicePrice> CatalogueItem::servicePrice(int serviceId, int optionId, int64_t skuId,
                                                                       const std::string& cityId) const {
    if (!offersServices) return std::nullopt;
    // The warranty costs a share of the unit's price in the city before any discount.
    const int64_t cents = priceInCity(skuId, cityId);
    if (serviceId == kWarrantyService && optionId == 1) return ServicePrice{cents / 20, "延保一年"};
    if (serviceId == kWarrantyService && optionId == 2) return ServicePrice{cents / 10, "延保两年"};
    if (serviceId == kDoorService && optionId == 0) return ServicePrice{0, "送货上门"};
    return std::nullopt;
}

int64_t CatalogueItem::shownPriceCents(int64_t cents) const {
    // A directional promotion is the shop members' price, shown beside this one once the
    // shopper has logged in.
    return promotion.kind == CataloguePromotion::Kind::LimitDiscount ? cents * promotion.rateThousandths / 1000 : cents;
}

int64_t CatalogueItem::shownPriceOfSku(int64_t skuId) const {
    if (const auto campaign = campaignPriceCents()) return *campaign;
    const CatalogueSku* chosen = sku(skuId);
    return shownPriceCents(chosen ? chosen->priceCents : priceCents);
}

CatalogueRounds::Round CatalogueRounds::roundAt(int64_t now) const {
    if (now < firstStart) return {firstStart, firstStart + length, -1};
    int64_t start = firstStart;
    if (every > 0) start += (now - firstStart) / every * every;
    if (now < start + length) return {start, start + length, 0};
    if (every > 0) return {start + every, start + every + length, -1};
    return {start, start + length, 1};
}

int64_t catalogueNow() { return static_cast<int64_t>(std::floor(base::Clock::now())); }

std::optional<int64_t> CatalogueItem::groupBuyPriceCents() const {
    if (groupBuy && groupBuy->runningAt(catalogueNow())) return groupBuy->activityPriceCents;
    return std::nullopt;
}

// A running presale's price of the next buyer's phase; nullopt when none runs.
std::optional<int64_t> presalePriceCents(const CatalogueItem& item) {
    const auto& presale = item.presale;
    if (!presale || !presale->runningAt(catalogueNow()) || presale->phasePriceCents.empty()) return std::nullopt;
    // The phase the next buyer's place falls in.
    const int place = presale->buyers + 1;
    int64_t cents = presale->phasePriceCents.front();
    for (size_t at = presale->phaseCounts.size(); at-- > 0;) {
        if (presale->phaseCounts[at] > place)
            continue;
        if (at < presale->phasePriceCents.size() && presale->phasePriceCents[at] >= 0)
            cents = presale->phasePriceCents[at];
        break;
    }
    return cents;
}

std::optional<int64_t> CatalogueItem::campaignPriceCents() const {
    if (const auto group = groupBuyPriceCents()) return group;
    return presalePriceCents(*this);
}

int CatalogueItem::quantityInCity(int64_t skuId, const std::string& cityId) const {
    const CatalogueSku* chosen = sku(skuId);
    const int all = chosen ? chosen->quantity : stock;
    if (!soldIn(cityId)) return 0;
    const auto at = std::find(soldAreas.begin(), soldAreas.end(), cityId);
    if (at == soldAreas.end()) return all;
    return all / static_cast<int>(at - soldAreas.begin() + 1);
}

std::vector<std::string> catalogueColourNames(size_t category) {
    std::vector<std::string> names;
    using catalogue_generation::kColours;
    if (category < std::size(kColours))
        for (const auto& value : kColours[category]) names.push_back(value.name);
    return names;
}

std::vector<std::string> CatalogueItem::colourways() const {
    // "/img/mug-3.jpg" is colourway 3 of "mug.jpg"; "/img/mug.jpg" is its first.
    const size_t slash = picture.rfind('/') + 1, dot = std::min(picture.rfind('.'), picture.size());
    if (dot <= slash) return {picture};
    std::string stem = picture.substr(slash, dot - slash);
    const std::string extension = picture.substr(dot);
    int own = 1;
    if (const size_t dash = stem.rfind('-');
        dash != std::string::npos && dash + 2 == stem.size() && stem.back() >= '1' && stem.back() <= '9') {
        own = stem.back() - '0';
        stem.resize(dash);
    }
    std::vector<std::string> paths;
    for (int k = 0; k < kGoodsVariantCount; ++k)
        paths.push_back(picture.substr(0, slash) + goodsVariantName(stem + extension, (own - 1 + k) % kGoodsVariantCount + 1));
    return paths;
}

const CatalogueSku* CatalogueItem::sku(int64_t skuId) const {
    for (const auto& sku : skus)
        if (sku.id == skuId) return &sku;
    return nullptr;
}
const CatalogueBrand* Catalogue::brand(int64_t id) const { return gen::findById(brands, id); }
const CatalogueShop* Catalogue::shop(int64_t id) const { return gen::findById(shops, id); }
const CatalogueShop* Catalogue::shopByNick(const std::string& nick) const {
    for (const auto& shop : shops)
        if (shop.nick == nick) return &shop;
    return nullptr;
}
const CatalogueItem* Catalogue::item(int64_t id) const { return gen::findById(items, id); }

const CatalogueArea& Catalogue::originOf(const CatalogueShop& shop) const {
    for (const auto& area : areas)
        for (const auto& city : area.cities)
            if (city.id == shop.originCity) return area;
    return areas.front();
}

const CatalogueArea& Catalogue::originCityOf(const CatalogueShop& shop) const {
    const CatalogueArea* found = city(shop.originCity);
    return found ? *found : areas.front().cities.front();
}

int64_t Catalogue::postageCents(const CatalogueItem& item, const std::string& /*cityId*/) const {
    return item.postFeeCents;
}
const CatalogueActivity* Catalogue::activity(int64_t id) const { return gen::findById(activities, id); }
const CatalogueCoupon* Catalogue::coupon(int64_t id) const { return gen::findById(coupons, id); }
const CatalogueChannel* Catalogue::channel(int64_t id) const { return gen::findById(channels, id); }
const CatalogueTheme* Catalogue::theme(int64_t id) const {
    if (auto theme = gen::findById(themes, id)) return theme;
    for (const auto& category : themeCategories)
        if (auto theme = gen::findById(category.themes, id)) return theme;
    return nullptr;
}
const CatalogueThemeCategory* Catalogue::themeCategory(int64_t id) const {
    return gen::findById(themeCategories, id);
}
const CatalogueEgg* Catalogue::egg(int64_t id) const { return gen::findById(eggs, id); }

const CatalogueBannerGroup* Catalogue::bannerGroup(const std::string& position) const {
    for (const auto& group : bannerGroups)
        if (group.position == position)
            return &group;
    return nullptr;
}

std::vector<std::string> Catalogue::picturePaths() const {
    std::vector<std::string> paths;
    std::set<std::string> seen;
    auto add = [&](const std::string& path) {
        if (seen.insert(path).second)
            paths.push_back(path);
    };
    for (const auto& brand : brands)
        add(brand.logo);
    for (const auto& shop : shops)
        add(shop.logo);
    for (const auto& item : items) {
        add(item.picture);
        for (const auto& property : item.skuProperties)
            for (const auto& value : property.values)
                if (!value.picture.empty()) add(value.picture);
    }
    for (const auto& activity : activities) {
        add(activity.banner);
        add(activity.poster);
    }
    for (const auto& coupon : coupons)
        add(coupon.skin);
    for (const auto& channel : channels)
        add(channel.picture);
    for (const auto& theme : themes) {
        add(theme.picture);
        add(theme.headPicture);
        add(theme.cover);
    }
    for (const auto& category : themeCategories)
        for (const auto& theme : category.themes) {
            add(theme.picture);
            add(theme.headPicture);
            add(theme.cover);
        }
    for (const auto& egg : eggs)
        add(egg.icon);
    add(splash.picture);
    return paths;
}

}  // namespace sandbox
