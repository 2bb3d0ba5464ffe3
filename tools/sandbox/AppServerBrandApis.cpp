// The brand and coupon apis of the app server: the daily brand diary, brand follows, the
// brand header and detail, and shop coupons with their claims, all drawn from the shared
// catalogue. The diary shows one catalogue brand a day (the marketplace's day, UTC+8), in
// catalogue order; its current page is a calendar of five weeks, Monday first, whose days after
// today are closed (no brand). Follows and claims are kept per nick in the data folder
// (<data>/appserver/brands.json), so they outlive a restart. Every shopper starts out
// holding a few coupons of each state (of the first shops' activities: usable ones of the last
// open ones, used and expired ones of the first past ones), so both coupon lists have more
// than a page. Coupons other campaigns hand a shopper (the member club's) are kept with the
// claims and listed first, newest first.
#include <algorithm>
#include <cctype>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <map>
#include <memory>
#include <mutex>
#include <set>
#include <string>
#include <vector>

#include "base/Clock.h"
#include "base/FileManager.h"
#include "base/JsonRead.h"
#include "sandbox/AppServerApis.h"
#include "sandbox/AppServerRoad.h"
#include "sandbox/Catalogue.h"
#include "sandbox/GatewayRoad.h"
#include "sandbox/RoadSupport.h"
#include "sandbox/SearchApis.h"

namespace sandbox {

namespace brand_apis {

constexpr int64_t kDay = 24 * 3600;
constexpr int64_t kMarketOffset = 8 * 3600;  // the marketplace's day starts at 00:00 UTC+8
constexpr int kDiaryMonths = 3;              // months of diary before the current one
constexpr int kDiaryWeeks = 5;               // weeks of the diary's current page
constexpr size_t kHeldPastCoupons = 3;       // used coupons every shopper holds
constexpr size_t kHeldExpiredCoupons = 2;    // expired coupons every shopper holds
constexpr size_t kHeldUsableCoupons = 6;     // usable coupons every shopper holds
// The held coupons come from the activities up to this one (the first shops'); the brand shops'
// coupons after it stay free, so every diary brand offers coupons nobody holds yet.
constexpr int64_t kLastHeldCoupon = 880020;

struct Day {
    int year = 0, month = 0, day = 0;
    int64_t number = 0;  // days since 1970 (marketplace time)
};

// Days since 1970 to a civil date (proleptic Gregorian).
Day civil(int64_t number) {
    int64_t z = number + 719468;
    const int64_t era = (z >= 0 ? z : z - 146096) / 146097;
    const int64_t doe = z - era * 146097;
    const int64_t yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    const int64_t doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    const int64_t mp = (5 * doy + 2) / 153;
    const int d = static_cast<int>(doy - (153 * mp + 2) / 5 + 1);
    const int m = static_cast<int>(mp < 10 ? mp + 3 : mp - 9);
    const int y = static_cast<int>(yoe + era * 400 + (m <= 2 ? 1 : 0));
    return {y, m, d, number};
}

// A civil date to days since 1970.
int64_t dayNumber(int y, int m, int d) {
    y -= m <= 2 ? 1 : 0;
    const int64_t era = (y >= 0 ? y : y - 399) / 400;
    const int64_t yoe = y - era * 400;
    const int64_t doy = (153 * (m > 2 ? m - 3 : m + 9) + 2) / 5 + d - 1;
    const int64_t doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    return era * 146097 + doe - 719468;
}

// The marketplace day (days since 1970) of a time in seconds.
int64_t marketDay(int64_t seconds) {
    const int64_t local = seconds + kMarketOffset;
    return (local >= 0 ? local : local - kDay + 1) / kDay;
}

int64_t today() { return marketDay(static_cast<int64_t>(base::Clock::now())); }

// Pictures are served by the image road of the server that answers.
std::string picture(const AppServerRoad::Call& call, const std::string& path) { return call.origin + path; }

std::string format(const char* pattern, int a, int b, int c = 0) {
    char text[32];
    std::snprintf(text, sizeof text, pattern, a, b, c);
    return text;
}

// "yyyy.MM.dd" of a time in seconds (marketplace time).
std::string couponDate(int64_t seconds) {
    const Day day = civil(marketDay(seconds));
    return format("%04d.%02d.%02d", day.year, day.month, day.day);
}

std::string lower(std::string text) {
    std::transform(text.begin(), text.end(), text.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return text;
}

class BrandsAndCoupons final : public CouponWallet {
public:
    BrandsAndCoupons(const GatewayRoad& sessions, std::string file)
        : sessions_(sessions), catalogue_(Catalogue::shared()), file_(std::move(file)),
          dataFolder_(std::filesystem::path(file_).parent_path().parent_path().string()) {
        load();
        // Every shopper holds a few coupons of each kind: used and expired ones of the past
        // activities, and usable ones of the last open activities (the first ones stay free
        // for claiming), all of the first shops'.
        std::vector<const CatalogueCoupon*> pool;
        for (const auto& coupon : catalogue_.coupons)
            if (coupon.id <= kLastHeldCoupon) pool.push_back(&coupon);
        size_t past = 0;
        for (const CatalogueCoupon* coupon : pool) past += coupon->state == -2;
        // With few past activities, half of them are used and the rest expired.
        const size_t usedHeld = std::min(kHeldPastCoupons, std::max<size_t>(1, past / 2));
        size_t used = 0, expired = 0, usable = 0;
        for (const CatalogueCoupon* coupon : pool) {
            if (coupon->state != -2) continue;
            if (used < usedHeld) {
                heldFromStart_[coupon->id] = -2;
                ++used;
            } else if (expired < kHeldExpiredCoupons) {
                heldFromStart_[coupon->id] = 5;
                ++expired;
            }
        }
        for (auto at = pool.rbegin(); at != pool.rend() && usable < kHeldUsableCoupons; ++at) {
            if ((*at)->state == 1 && (*at)->period.phase() == 0) {
                heldFromStart_[(*at)->id] = 1;
                ++usable;
            }
        }
    }

    using Answer = AppServerRoad::Answer;
    using Call = AppServerRoad::Call;

    // --- Brands ---

    Answer dailyBrand(const Call& call) {
        std::lock_guard guard(lock_);
        const std::string nick = nickOf(call);
        const int64_t last = today();
        const Day now = civil(last);
        const std::string key = base::jsonString(call.data, "key");
        const std::string value = base::jsonString(call.data, "value");
        // The calendar: from the Monday four weeks before this week's to this week's Sunday.
        int64_t from = last - (last + 3) % 7 - 7 * (kDiaryWeeks - 1), to = from + 7 * kDiaryWeeks - 1;
        bool hasMore = true;
        bool calendar = key.empty();
        if (key == "month") {
            int year = now.year, month = now.month;
            if (value != "0") {
                const int number = base::intValue(base::Json(value));
                year = number / 100;
                month = number % 100;
            }
            const int age = (now.year - year) * 12 + (now.month - month);
            if (month < 1 || month > 12 || age < 0 || age > kDiaryMonths)
                return list({}, false);
            from = dayNumber(year, month, 1);
            to = std::min(last, dayNumber(month == 12 ? year + 1 : year, month % 12 + 1, 1) - 1);
            hasMore = age < kDiaryMonths;
        } else if (key == "date") {
            calendar = false;
            const int number = base::intValue(base::Json(value));
            from = to = dayNumber(number / 10000, number / 100 % 100, number % 100);
            hasMore = false;
            if (from > last || value.size() != 8)
                return list({}, false);
        }
        base::Json blocks = base::Json::array();
        int order = 0;
        if (calendar) {
            for (int64_t day = from; day <= to; ++day)
                blocks.push_back(day > last ? closedBlock(civil(day), ++order) : block(call, civil(day), last, ++order, nick));
            return list(std::move(blocks), hasMore);
        }
        for (int64_t day = to; day >= from; --day)
            blocks.push_back(block(call, civil(day), last, ++order, nick));
        return list(std::move(blocks), hasMore);
    }

    Answer updateFollow(const Call& call) {
        std::lock_guard guard(lock_);
        const CatalogueBrand* brand = catalogue_.brand(base::jsonInt64(call.data, "brandId"));
        Answer answer;
        answer.data["retCode"] = brand ? 0 : 1;
        if (!brand)
            return answer;
        // "action" 1 unfollows; anything else follows.
        auto& follows = follows_[nickOf(call)];
        if (base::jsonInt(call.data, "action") == 1)
            follows.erase(brand->id);
        else
            follows.insert(brand->id);
        save();
        return answer;
    }

    // Whether the follow check names one of the catalogue's brands by its raw id (the feed
    // service's own brand accounts have ids of their own).
    bool isCatalogueBrand(const Call& call) const {
        return catalogue_.brand(base::int64Value(base::Json(base::jsonString(call.data, "followeeRawId")))) != nullptr;
    }

    // The follow check of the feed service for a brand (type 3, the brand id as raw id):
    // "result" 2 followed, 1 not followed.
    Answer checkBrandFollow(const Call& call) {
        std::lock_guard guard(lock_);
        const CatalogueBrand* brand = catalogue_.brand(base::int64Value(base::Json(base::jsonString(call.data, "followeeRawId"))));
        if (!brand)
            return Answer::refused("品牌不存在");
        Answer answer;
        answer.data = {{"result", follows_[nickOf(call)].count(brand->id) ? 2 : 1}};
        return answer;
    }

    Answer followedList(const Call& call) {
        std::lock_guard guard(lock_);
        const auto& follows = follows_[nickOf(call)];
        const int64_t position = std::max<int64_t>(0, base::jsonInt64(call.data, "position"));
        const int64_t size = std::max<int64_t>(0, base::jsonInt64(call.data, "size"));
        Answer answer;
        answer.data["list"] = base::Json::array();
        int64_t at = 0;
        for (int64_t id : follows) {
            if (at >= position && at < position + size) {
                const CatalogueBrand& brand = *catalogue_.brand(id);
                answer.data["list"].push_back({{"brandId", brand.id},
                                               {"brandName", brand.name},
                                               {"logoUrl", picture(call, brand.logo)}});
            }
            ++at;
        }
        answer.data["hasMore"] = position + size < static_cast<int64_t>(follows.size());
        return answer;
    }

    Answer brandByKey(const Call& call) {
        std::lock_guard guard(lock_);
        const std::string key = lower(base::jsonString(call.data, "key"));
        const CatalogueBrand* found = nullptr;
        for (const auto& brand : catalogue_.brands) {
            if (!key.empty() && (lower(brand.name).find(key) != std::string::npos ||
                                 lower(brand.englishName).find(key) != std::string::npos)) {
                found = &brand;
                break;
            }
        }
        return header(call, found, nickOf(call));
    }

    Answer brandById(const Call& call) {
        std::lock_guard guard(lock_);
        return header(call, catalogue_.brand(base::jsonInt64(call.data, "id")), nickOf(call));
    }

    Answer brandDetail(const Call& call) {
        std::lock_guard guard(lock_);
        const CatalogueBrand* brand = catalogue_.brand(base::jsonInt64(call.data, "id"));
        Answer answer;
        if (!brand) {
            answer.data["obj"] = base::Json::object();
            return answer;
        }
        const std::string nick = nickOf(call);
        // Its goods at the prices their pages show the caller.
        const ListViewer viewer = search_apis::listViewer(nick, dataFolder_);
        base::Json categories = base::Json::array();
        std::map<int64_t, size_t> byCategory;
        for (const auto& item : catalogue_.items) {
            if (item.shopId != brand->shopId)
                continue;
            auto [place, added] = byCategory.emplace(item.categoryId, categories.size());
            if (added) {
                const CatalogueCategory* category = catalogue_.category(item.categoryId);
                categories.push_back({{"categoryName", category ? category->name : ""},
                                      {"categoryDesc", brand->name + "精选"},
                                      {"items", base::Json::array()}});
            }
            categories[place->second]["items"].push_back(
                {{"itemId", item.id},
                 {"itemName", item.title},
                 {"itemImg", picture(call, item.picture)},
                 {"itemPrice", static_cast<double>(viewer.listedCents(item)) / 100}});
        }
        base::Json coupons = base::Json::array();
        for (const auto& coupon : catalogue_.coupons) {
            if (coupon.brandId != brand->id || coupon.state != 1)
                continue;
            coupons.push_back({{"activityId", coupon.id},
                               {"skinPictureUrl", picture(call, coupon.skin)},
                               {"totalCount", coupon.totalCount},
                               {"appliedCount", appliedCount(coupon)},
                               {"personLimitCount", 1},
                               {"activityStatus", activityStatus(coupon)},
                               {"shopName", shopName(coupon.shopId)},
                               {"discount", coupon.amount},
                               {"endTime", couponDate(coupon.period.end(now()))},
                               {"source", "品牌优惠券"},
                               {"condition", condition(coupon)},
                               {"status", claims_[nick].count(coupon.id) ? 1 : 0},
                               {"sellerId", sellerOf(coupon.shopId)}});
        }
        answer.data["obj"] = {{"brandId", brand->id},
                              {"brandName", brand->name},
                              {"shopId", brand->shopId},
                              {"headImage", picture(call, backdrop(*brand))},  // the diary day's large picture
                              {"categories", std::move(categories)},
                              {"coupons", std::move(coupons)}};
        return answer;
    }

    Answer userInfo(const Call& call) {
        std::lock_guard guard(lock_);
        Answer answer;
        if (base::jsonInt(call.data, "value") == 2)
            answer.data["brandNum"] = follows_[nickOf(call)].size();
        return answer;
    }

    Answer brandsByIds(const Call& call) {
        std::lock_guard guard(lock_);
        const std::string nick = nickOf(call);
        Answer answer;
        answer.data["list"] = base::Json::array();
        for (const base::Json& id : base::jsonArray(call.data, "ids")) {
            const CatalogueBrand* brand = catalogue_.brand(base::int64Value(id));
            if (!brand)
                continue;
            answer.data["list"].push_back({{"brandId", brand->id},
                                           {"brandName", brand->name},
                                           {"logoUrl", picture(call, brand->logo)},
                                           {"brandDesc", brand->description},
                                           {"shopId", brand->shopId},
                                           {"isFollow", follows_[nick].count(brand->id) ? 1 : 0}});
        }
        return answer;
    }

    // --- Coupons ---

    Answer myCoupons(const Call& call) {
        std::lock_guard guard(lock_);
        const std::string nick = nickOf(call);
        const int status = base::jsonInt(call.data, "id");
        // Status 1 lists the usable and the not yet started coupons, -2 the used, 5 the expired;
        // the coupons campaigns gave come first, the newest first.
        const auto listed = [status](int state) { return state == status || (status == 1 && state == 4); };
        std::vector<base::Json> held;
        if (auto given = grants_.find(nick); given != grants_.end())
            for (auto at = given->second.rbegin(); at != given->second.rend(); ++at)
                if (const int state = grantState(*at); listed(state)) held.push_back(grantJson(*at, state));
        for (const auto& coupon : catalogue_.coupons) {
            const int state = shoppersState(nick, coupon);
            if (listed(state))
                held.push_back(couponJson(coupon, state));
        }
        base::Json list = base::Json::array();
        const auto [from, to] = page(call, held.size());
        for (size_t at = from; at < to; ++at)
            list.push_back(std::move(held[at]));
        Answer answer;
        answer.data["list"] = std::move(list);
        answer.data["hasMore"] = to < held.size();
        return answer;
    }

    Answer couponActivity(const Call& call) {
        std::lock_guard guard(lock_);
        const int64_t id = base::jsonInt64(call.data, "id");
        const bool byBrand = base::jsonInt(call.data, "type") == 2;
        Answer answer;
        answer.data["list"] = base::Json::array();
        for (const auto& coupon : catalogue_.coupons) {
            if ((byBrand ? coupon.brandId : coupon.shopId) != id || id == 0)
                continue;
            base::Json json = couponJson(coupon, coupon.state);
            json["activityId"] = coupon.id;
            json["skinPictureUrl"] = picture(call, coupon.skin);
            json["totalCount"] = coupon.totalCount;
            json["appliedCount"] = appliedCount(coupon);
            json["personLimitCount"] = 1;
            json["activityStatus"] = activityStatus(coupon);
            json["shopId"] = coupon.shopId;
            answer.data["list"].push_back(std::move(json));
        }
        answer.data["hasMore"] = false;
        return answer;
    }

    Answer applyCoupon(const Call& call) {
        std::lock_guard guard(lock_);
        const CatalogueCoupon* coupon = catalogue_.coupon(base::jsonInt64(call.data, "activityId"));
        auto refuse = [](int code, const char* message) {
            Answer answer;
            answer.data = {{"resultCode", code}, {"resultMsg", message}, {"resultUrl", ""}};
            return answer;
        };
        if (!coupon || sellerOf(coupon->shopId) != base::jsonInt64(call.data, "sellerId"))
            return refuse(4, "优惠券不存在");
        if (activityStatus(*coupon) != 1)
            return refuse(3, "活动已结束");
        if (appliedCount(*coupon) >= coupon->totalCount)
            return refuse(3, "优惠券已领完");
        if (!claims_[nickOf(call)].insert(coupon->id).second)
            return refuse(2, "您已经领取过该优惠券");
        ++extraClaims_[coupon->id];
        save();
        Answer answer;
        answer.data = {{"resultCode", 1},
                       {"resultMsg", "领取成功"},
                       {"resultUrl", "http://shop.darev.example/" + std::to_string(coupon->shopId)}};
        return answer;
    }

    Answer hasCouponActivity(const Call& call) {
        std::lock_guard guard(lock_);
        const int64_t shop = base::jsonInt64(call.data, "id");
        bool open = false;
        for (const auto& coupon : catalogue_.coupons)
            open = open || (coupon.shopId == shop && activityStatus(coupon) == 1);
        Answer answer;
        answer.data["retCode"] = open ? 1 : 0;
        answer.data["retMsg"] = open ? "店铺有优惠活动" : "店铺暂无优惠活动";
        return answer;
    }

    Answer galaDayCoupons(const Call& call) {
        std::lock_guard guard(lock_);
        std::vector<const CatalogueBrand*> brands;
        for (const auto& brand : catalogue_.brands)
            brands.push_back(&brand);
        const auto [from, to] = page(call, brands.size());
        base::Json list = base::Json::array();
        const Day day = civil(today());
        for (size_t at = from; at < to; ++at) {
            const CatalogueBrand& brand = *brands[at];
            base::Json items = base::Json::array();
            for (const auto& coupon : catalogue_.coupons) {
                if (coupon.brandId == brand.id && activityStatus(coupon) == 1)
                    items.push_back({{"activityId", coupon.id}, {"discount", coupon.amount}});
            }
            list.push_back({{"shopName", shopName(brand.shopId)},
                            {"sellerId", sellerOf(brand.shopId)},
                            {"notice", brand.name + "品牌日，全场优惠券限时领取"},
                            {"state", 1},
                            {"startTime", format("%04d-%02d-%02d 10:00:00", day.year, day.month, day.day)},
                            {"items", std::move(items)}});
        }
        Answer answer;
        answer.data["list"] = std::move(list);
        answer.data["hasMore"] = to < brands.size();
        return answer;
    }

    bool grant(const std::string& nick, const Coupon& coupon) override {
        std::lock_guard guard(lock_);
        if (nick.empty() || !catalogue_.shop(coupon.shopId)) return false;
        auto& given = grants_[nick];
        if (std::any_of(given.begin(), given.end(),
                        [&](const Coupon& held) { return held.activityId == coupon.activityId; }))
            return false;
        given.push_back(coupon);
        save();
        return true;
    }

private:
    static int64_t now() { return static_cast<int64_t>(base::Clock::now()); }

    // A given coupon's state: 4 not yet started, 5 expired, else 1 usable.
    static int grantState(const Coupon& coupon) {
        const int64_t at = now();
        return at < coupon.start ? 4 : at > coupon.end ? 5 : 1;
    }

    base::Json grantJson(const Coupon& coupon, int status) const {
        return {{"shopName", shopName(coupon.shopId)},
                {"discount", coupon.amount},
                {"startTime", couponDate(coupon.start)},
                {"endTime", couponDate(coupon.end)},
                {"source", coupon.source},
                {"condition", coupon.threshold > 0 ? "满" + std::to_string(coupon.threshold) + "元可用" : "无门槛"},
                {"sellerId", sellerOf(coupon.shopId)},
                {"status", status},
                {"promoTag", 0}};
    }

    void load() {
        const auto kept = readJsonFile(file_);
        if (!kept || !kept->is_object())
            return;
        auto readSets = [](const base::Json& object, std::map<std::string, std::set<int64_t>>& into) {
            if (!object.is_object())
                return;
            for (const auto& [nick, ids] : object.items())
                if (ids.is_array())
                    for (const auto& id : ids)
                        if (id.is_number_integer()) into[nick].insert(id.get<int64_t>());
        };
        readSets(base::jsonObject(*kept, "follows"), follows_);
        readSets(base::jsonObject(*kept, "claims"), claims_);
        for (const auto& [nick, ids] : claims_)
            for (const int64_t id : ids) ++extraClaims_[id];
        for (const auto& [nick, coupons] : base::jsonObject(*kept, "grants").items()) {
            if (nick.empty() || !coupons.is_array()) continue;
            for (const auto& json : coupons) {
                Coupon coupon;
                coupon.activityId = base::jsonInt64(json, "activityId");
                coupon.shopId = base::jsonInt64(json, "shopId");
                coupon.amount = base::jsonInt(json, "amount");
                coupon.threshold = base::jsonInt(json, "threshold");
                coupon.start = base::jsonInt64(json, "start");
                coupon.end = base::jsonInt64(json, "end");
                coupon.source = base::jsonString(json, "source");
                if (catalogue_.shop(coupon.shopId)) grants_[nick].push_back(std::move(coupon));
            }
        }
    }
    // Called with the lock held.
    void save() const {
        base::Json follows = base::Json::object(), claims = base::Json::object();
        for (const auto& [nick, ids] : follows_)
            if (!nick.empty()) follows[nick] = ids;
        for (const auto& [nick, ids] : claims_)
            if (!nick.empty()) claims[nick] = ids;
        base::Json grants = base::Json::object();
        for (const auto& [nick, coupons] : grants_) {
            base::Json list = base::Json::array();
            for (const Coupon& coupon : coupons)
                list.push_back({{"activityId", coupon.activityId},
                                {"shopId", coupon.shopId},
                                {"amount", coupon.amount},
                                {"threshold", coupon.threshold},
                                {"start", coupon.start},
                                {"end", coupon.end},
                                {"source", coupon.source}});
            grants[nick] = std::move(list);
        }
        writeJsonFile(file_, {{"follows", std::move(follows)}, {"claims", std::move(claims)}, {"grants", std::move(grants)}});
    }

    static Answer list(base::Json rows, bool hasMore) {
        Answer answer;
        answer.data["hasMore"] = hasMore;
        answer.data["list"] = std::move(rows);
        return answer;
    }

    std::string nickOf(const Call& call) const {
        return callerNick(call, sessions_);
    }

    const CatalogueBrand& brandOfDay(int64_t day) const {
        const auto count = static_cast<int64_t>(catalogue_.brands.size());
        return catalogue_.brands[static_cast<size_t>(((day % count) + count) % count)];
    }

    bool hasOpenCoupon(int64_t brandId) const {
        return std::any_of(catalogue_.coupons.begin(), catalogue_.coupons.end(),
                           [&](const CatalogueCoupon& c) { return c.brandId == brandId && activityStatus(c) == 1; });
    }

    // The brand's large picture: its first recommended goods (the logo when it has none).
    const std::string& backdrop(const CatalogueBrand& brand) const {
        const CatalogueItem* item = brand.recommendedItems.empty() ? nullptr : catalogue_.item(brand.recommendedItems[0]);
        return item ? item->picture : brand.logo;
    }

    // A day after today: closed, without a brand or a detail page.
    static base::Json closedBlock(const Day& day, int order) {
        const int date = day.year * 10000 + day.month * 100 + day.day;
        return {{"id", date},           {"brandId", 0},   {"brandName", ""},   {"logoUrl", ""},
                {"brandInfo", ""},      {"shopId", 0},    {"bgImgUrl", ""},    {"brandStyle", "local"},
                {"day", day.day},       {"month", format("%d月", day.month, 0)},
                {"monthOfYear", day.month}, {"preImgUrl", ""}, {"order", order}, {"year", day.year},
                {"validDay", date},     {"today", 0},     {"hasBenifit", 0},   {"isFollow", 0},
                {"detail", 0}};
    }

    base::Json block(const Call& call, const Day& day, int64_t last, int order, const std::string& nick) {
        const CatalogueBrand& brand = brandOfDay(day.number);
        const int date = day.year * 10000 + day.month * 100 + day.day;
        return {{"id", date},
                {"brandId", brand.id},
                {"brandName", brand.name},
                {"logoUrl", picture(call, brand.logo)},
                {"brandInfo", brand.description},
                {"shopId", brand.shopId},
                {"bgImgUrl", picture(call, backdrop(brand))},
                {"brandStyle", brand.international ? "international" : "local"},
                {"day", day.day},
                {"month", format("%d月", day.month, 0)},
                {"monthOfYear", day.month},
                {"preImgUrl", picture(call, backdrop(brand))},
                {"order", order},
                {"year", day.year},
                {"validDay", date},
                {"today", day.number == last ? 1 : 0},
                {"hasBenifit", hasOpenCoupon(brand.id) ? 1 : 0},
                {"isFollow", follows_[nick].count(brand.id) ? 1 : 0},
                {"detail", brand.id}};  // the detail page of a brand is its id
    }

    Answer header(const Call& call, const CatalogueBrand* brand, const std::string& nick) {
        Answer answer;
        answer.data["hasBrand"] = brand != nullptr;
        if (!brand)
            return answer;
        answer.data["brand"] = {{"brandId", brand->id},
                                {"brandName", brand->name},
                                {"brandDesc", brand->description},
                                {"logoUrl", picture(call, brand->logo)},
                                {"shopId", brand->shopId},
                                {"shopName", shopName(brand->shopId)},
                                {"isFollow", follows_[nick].count(brand->id) ? 1 : 0}};
        return answer;
    }

    // The user id of the shop's seller (what the marketplace calls a coupon's "sellerId"), 0
    // for a shop the catalogue does not have.
    int64_t sellerOf(int64_t shopId) const {
        const CatalogueShop* shop = catalogue_.shop(shopId);
        return shop ? shop->sellerId() : 0;
    }

    std::string shopName(int64_t shopId) const {
        const CatalogueShop* shop = catalogue_.shop(shopId);
        return shop ? shop->title : "";
    }

    static std::string condition(const CatalogueCoupon& coupon) {
        return coupon.threshold > 0 ? "满" + std::to_string(coupon.threshold) + "元可用" : "无门槛";
    }

    static int activityStatus(const CatalogueCoupon& coupon) {
        return coupon.state == 1 && coupon.period.phase() == 0 ? 1 : 2;
    }

    int appliedCount(const CatalogueCoupon& coupon) const {
        auto extra = extraClaims_.find(coupon.id);
        return coupon.appliedCount + (extra == extraClaims_.end() ? 0 : extra->second);
    }

    // The state of the shopper's coupon of an activity: 1 usable, 4 not yet started, -2 used,
    // 5 expired; 0 when the shopper holds none.
    int shoppersState(const std::string& nick, const CatalogueCoupon& coupon) {
        const int phase = coupon.period.phase();
        if (claims_[nick].count(coupon.id) > 0) return coupon.state == 1 && phase == 0 ? 1 : -2;
        auto held = heldFromStart_.find(coupon.id);
        if (held == heldFromStart_.end()) return 0;
        if (held->second == 1) return phase < 0 ? 4 : phase > 0 ? 5 : 1;
        return held->second;
    }

    base::Json couponJson(const CatalogueCoupon& coupon, int status) const {
        return {{"shopName", shopName(coupon.shopId)},
                {"discount", coupon.amount},
                {"startTime", couponDate(coupon.period.start(now()))},
                {"endTime", couponDate(coupon.period.end(now()))},
                {"source", "店铺优惠券"},
                {"condition", condition(coupon)},
                {"sellerId", sellerOf(coupon.shopId)},
                {"status", status},
                {"promoTag", 0}};
    }

    // Pages count from 1; [from, to) of `count` entries.
    static std::pair<size_t, size_t> page(const Call& call, size_t count) {
        const PageSpan span = pageSpan(count, base::jsonInt64(call.data, "position"),
                                       std::clamp<int64_t>(base::jsonInt64(call.data, "size"), 0, 100));
        return {span.first, span.end};
    }

    const GatewayRoad& sessions_;
    const Catalogue& catalogue_;
    const std::string file_;
    const std::string dataFolder_;  // the sandbox's, two folders above file_
    std::mutex lock_;
    std::map<std::string, std::set<int64_t>> follows_;  // nick -> brand ids
    std::map<std::string, std::set<int64_t>> claims_;   // nick -> coupon activity ids
    std::map<int64_t, int> extraClaims_;                // coupon -> claims made here
    std::map<int64_t, int> heldFromStart_;              // coupons everyone holds -> their state
    std::map<std::string, std::vector<Coupon>> grants_;  // nick -> coupons campaigns gave, oldest first
};

}  // namespace brand_apis

std::shared_ptr<CouponWallet> installBrandApis(AppServerRoad& road, const GatewayRoad& sessions) {
    auto apis = std::make_shared<brand_apis::BrandsAndCoupons>(sessions, base::appendPath(road.folder(), "brands.json"));
    using brand_apis::BrandsAndCoupons;
    using Method = AppServerRoad::Answer (BrandsAndCoupons::*)(const AppServerRoad::Call&);
    struct Api {
        const char* name;
        Method method;
        bool needsSession;
    };
    const Api table[] = {
        {"oss.brand", &BrandsAndCoupons::dailyBrand, false},
        {"brands.update", &BrandsAndCoupons::updateFollow, true},
        {"brands.list", &BrandsAndCoupons::followedList, true},
        {"brands.getBrandByKey", &BrandsAndCoupons::brandByKey, false},
        {"brands.getBrandById", &BrandsAndCoupons::brandById, false},
        {"brands.getBrandDetailById", &BrandsAndCoupons::brandDetail, false},
        {"user.info", &BrandsAndCoupons::userInfo, true},
        {"brands.getBrands", &BrandsAndCoupons::brandsByIds, false},
        {"coupon.getCoupons", &BrandsAndCoupons::myCoupons, true},
        {"coupon.couponActivity", &BrandsAndCoupons::couponActivity, false},
        {"coupon.applyCoupon", &BrandsAndCoupons::applyCoupon, true},
        {"coupon.hasCouponActivity", &BrandsAndCoupons::hasCouponActivity, false},
        {"coupon.getGalaDayCoupons", &BrandsAndCoupons::galaDayCoupons, false},
    };
    // The feed service's follow check answers for the catalogue's brands from the brand follows.
    road.setHandler("feed.checkFollow", [apis, feed = road.handler("feed.checkFollow")](const AppServerRoad::Call& call) {
        if (base::jsonInt(call.data, "followeeType") == 3 && apis->isCatalogueBrand(call))
            return apis->checkBrandFollow(call);
        return feed ? feed(call) : AppServerRoad::Answer::refused("no such followee");
    });
    for (const Api& api : table) {
        if (api.needsSession)
            road.requireSession(api.name);
        road.setHandler(api.name, [apis, method = api.method](const AppServerRoad::Call& call) {
            return ((*apis).*method)(call);
        });
    }
    return apis;
}

}  // namespace sandbox
