#include "sandbox/CheckinRoad.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <set>

#include <httplib.h>

#include "base/AppSettings.h"
#include "base/Clock.h"
#include "base/Digest.h"
#include "base/FileManager.h"
#include "base/JsonRead.h"
#include "sandbox/Catalogue.h"
#include "sandbox/RoadSupport.h"

namespace sandbox {

namespace {

constexpr double kCheckinChinaOffset = 8 * 3600;
constexpr int64_t kCheckinCouponValues[] = {500, 1000, 2000};
constexpr int64_t kCheckinCouponStartFees[] = {5000, 9900, 19900};

// Days since 1970-01-01 of a civil date, and back (proleptic Gregorian).
int64_t checkinDaysFromCivil(int64_t y, unsigned m, unsigned d) {
    y -= m <= 2;
    const int64_t era = (y >= 0 ? y : y - 399) / 400;
    const unsigned yoe = static_cast<unsigned>(y - era * 400);
    const unsigned doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
    const unsigned doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    return era * 146097 + static_cast<int64_t>(doe) - 719468;
}

std::string checkinCivilText(int64_t z) {
    z += 719468;
    const int64_t era = (z >= 0 ? z : z - 146096) / 146097;
    const unsigned doe = static_cast<unsigned>(z - era * 146097);
    const unsigned yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    int64_t y = static_cast<int64_t>(yoe) + era * 400;
    const unsigned doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    const unsigned mp = (5 * doy + 2) / 153;
    const unsigned d = doy - (153 * mp + 2) / 5 + 1;
    const unsigned m = mp < 10 ? mp + 3 : mp - 9;
    y += m <= 2;
    char text[32];
    std::snprintf(text, sizeof text, "%04lld-%02u-%02u", static_cast<long long>(y), m, d);
    return text;
}

// The day number of a "yyyy-MM-dd" text; nullopt when it is not one.
std::optional<int64_t> checkinDayNumber(const std::string& text) {
    unsigned y = 0, m = 0, d = 0;
    if (text.size() != 10 || std::sscanf(text.c_str(), "%4u-%2u-%2u", &y, &m, &d) != 3 || m < 1 || m > 12 || d < 1 ||
        d > 31)
        return std::nullopt;
    return checkinDaysFromCivil(y, m, d);
}

base::Json checkinRefusal(int kind, const std::string& text) {
    return {{"result", -1}, {"desc", text}, {"errorType", kind}};
}

std::string checkinParam(const std::map<std::string, std::string>& params, const char* key) {
    auto found = params.find(key);
    return found == params.end() ? "" : found->second;
}

const CatalogueShop* checkinShopOfText(const std::string& text) {
    auto id = decimal(text);
    return id ? Catalogue::shared().shop(*id) : nullptr;
}

const CatalogueShop* checkinShopOfSeller(const std::string& text) {
    auto id = decimal(text);
    if (!id) return nullptr;
    return Catalogue::shared().shop(*id - CatalogueShop::kSellerIdBase);
}

// The run of days in a row ending on `last` among the sorted days.
int checkinRunEndingAt(const std::set<int64_t>& days, int64_t last) {
    int run = 0;
    while (days.contains(last - run)) ++run;
    return run;
}

std::set<int64_t> checkinDaysOf(const base::Json& shop) {
    std::set<int64_t> days;
    for (const auto& entry : base::jsonArray(shop, "days"))
        if (auto number = checkinDayNumber(base::stringValue(entry))) days.insert(*number);
    return days;
}

}  // namespace

CheckinRoad::CheckinRoad(const std::string& dataFolder)
    : folder_(base::appendPath(dataFolder, "checkin")),
      key_(base::jsonString(base::AppSettings::value("checkIn"), "signKey")),
      clock_([] { return base::Clock::now(); }) {}

bool CheckinRoad::prepare() { return base::createDirectories(folder_); }

void CheckinRoad::setSessions(std::function<std::string(const std::string&)> nickOfSession,
                              std::function<std::string(const std::string&)> userIdOfSession) {
    std::lock_guard guard(mutex_);
    nickOfSession_ = std::move(nickOfSession);
    userIdOfSession_ = std::move(userIdOfSession);
}

void CheckinRoad::setSignKey(const std::string& key) {
    std::lock_guard guard(mutex_);
    key_ = key;
}

void CheckinRoad::setClock(std::function<double()> now) {
    std::lock_guard guard(mutex_);
    clock_ = std::move(now);
}

std::string CheckinRoad::day(int days) const {
    const double now = clock_ ? clock_() : base::Clock::now();
    return checkinCivilText(static_cast<int64_t>(std::floor((now + kCheckinChinaOffset) / 86400)) + days);
}

std::string CheckinRoad::activityIdOf(int64_t shopId) { return std::to_string(9'000'000'000LL + shopId); }

int64_t CheckinRoad::couponIdOf(int64_t shopId, int k) { return 7'000'000'000LL + shopId * 10 + k; }

void CheckinRoad::install(httplib::Server& server) {
    server.Get(kClientPath, [this](const httplib::Request& request, httplib::Response& response) {
        std::map<std::string, std::string> params;
        for (const auto& [name, value] : request.params) params[name] = value;
        const std::string sid = request.get_header_value("sid");
        base::Json fields = base::Json::object();
        for (const auto& [name, value] : params)
            if (name != "digest") fields[name] = value;
        noteCall(checkinParam(params, "action"), fields);
        response.set_content(base::dumpJson(answer(params, sid)), "application/json;charset=UTF-8");
    });
}

base::Json CheckinRoad::answer(const std::map<std::string, std::string>& query, const std::string& sid) {
    std::lock_guard guard(mutex_);
    if (query.contains("sid")) return checkinRefusal(1, "会话不能放在请求地址里");
    for (const char* fixed : {"action", "module", "client_version", "api_version", "imei", "ttid"})
        if (checkinParam(query, fixed).empty()) return checkinRefusal(1, "参数错误");
    if (checkinParam(query, "client_type") != "1" || checkinParam(query, "wht_type") != "shop") return checkinRefusal(1, "参数错误");
    std::map<std::string, std::string> signedParams = query;
    signedParams.erase("digest");
    if (!sid.empty()) signedParams["sid"] = sid;
    std::string text = key_;
    for (const auto& [name, value] : signedParams) text += name + value;
    text += key_;
    if (key_.empty() || base::md5Hex(text, base::HexCase::Upper) != checkinParam(query, "digest"))
        return checkinRefusal(1, "非法请求");

    const std::string action = checkinParam(query, "action"), module = checkinParam(query, "module");
    const std::string nick = sid.empty() || !nickOfSession_ ? "" : nickOfSession_(sid);
    // The buyer a call names must be the session's shopper.
    auto buyerIsShopper = [&](const std::string& buyer) {
        return !nick.empty() && userIdOfSession_ && !buyer.empty() && userIdOfSession_(sid) == buyer;
    };
    if (module == "userInfoService") {
        if (action == "getCheckin") {
            const std::string buyer = checkinParam(query, "buyerid");
            if (!buyer.empty() && !buyerIsShopper(buyer)) return checkinRefusal(3, "请先登录");
            return getCheckin(query, buyer.empty() ? "" : nick);
        }
        if (action == "checkin") {
            if (!buyerIsShopper(checkinParam(query, "buyerid"))) return checkinRefusal(3, "请先登录");
            return doCheckin(query, nick);
        }
        if (action == "getMyCheckinLast") {
            if (!buyerIsShopper(checkinParam(query, "buyerid"))) return checkinRefusal(3, "请先登录");
            return checkinShops(nick);
        }
    } else if (module == "marketingService" && action == "getCheckinRule") {
        return {{"result", 0},
                {"ruleDesc", "1. 每天可在参加活动的店铺签到一次。\n2. 连续签到满" + std::to_string(kRuleDays) +
                                 "天，可获得该店铺的5元优惠券一张，断签后重新计算。\n3. 领到的优惠券可在"
                                 "“我的优惠券”中查看，下单满50元可用。"}};
    } else if (module == "couponService") {
        if (action == "getSellerCoupon") return sellerCoupons(query);
        if (action == "applyShopCoupon") {
            if (!buyerIsShopper(checkinParam(query, "userId"))) return checkinRefusal(3, "请先登录");
            return applyCoupon(query, nick);
        }
    }
    return checkinRefusal(1, "未知的请求");
}

base::Json CheckinRoad::loadShopper(const std::string& nick) const {
    auto saved = readJsonFile(shopperFile(folder_, nick));
    if (saved && saved->is_object()) return *saved;
    return {{"shops", base::Json::object()}, {"coupons", base::Json::array()}};
}

bool CheckinRoad::saveShopper(const std::string& nick, const base::Json& data) const {
    return writeJsonFile(shopperFile(folder_, nick), data);
}

base::Json CheckinRoad::getCheckin(const std::map<std::string, std::string>& params, const std::string& nick) {
    const CatalogueShop* shop = checkinShopOfText(checkinParam(params, "shopid"));
    if (!shop) return checkinRefusal(2, "店铺没有签到活动");
    const int64_t today = *checkinDayNumber(day());
    base::Json checkin = {{"activityId", activityIdOf(shop->id)},
                          {"app_name", "店铺签到"},
                          {"checkin_desc", "每天签到，连续" + std::to_string(kRuleDays) + "天送店铺优惠券"},
                          {"checkin_tips", ""},
                          {"startDate", checkinCivilText(today - 30) + " 00:00:00"},
                          {"endDate", checkinCivilText(today + 60) + " 23:59:59"},
                          {"shopInfo", {{"shopName", shop->title}, {"shopLogo", shop->logo}}},
                          {"rule", {{"ruleId", "r" + std::to_string(shop->id)}, {"ruleType", "nogap"}, {"checkinDays", kRuleDays}}}};
    std::set<int64_t> days;
    if (!nick.empty()) days = checkinDaysOf(base::jsonObject(base::jsonObject(loadShopper(nick), "shops"), std::to_string(shop->id)));
    int run = 0, broken = 0;
    base::Json last = base::Json::object();
    if (!days.empty()) {
        const int64_t lastDay = *days.rbegin();
        run = checkinRunEndingAt(days, lastDay);
        broken = static_cast<int>(std::max<int64_t>(0, today - lastDay - 1));
        const bool gift = run % kRuleDays == 0;
        last = {{"theDate", checkinCivilText(lastDay) + " 10:00:00"},
                {"noGap", run},
                {"desc", "已连续签到" + std::to_string(run) + "天"},
                {"prize", gift ? base::Json{{"type", "coupon"}, {"amount", 1}, {"faceValue", 500}}
                               : base::Json{{"type", "jifen"}, {"amount", 1}, {"faceValue", 5}}}};
    }
    checkin["lastCheckin"] = last;
    checkin["noCheckinDays"] = broken;
    const bool doneToday = days.contains(today);
    const int current = broken == 0 ? run : 0;
    const int remain = kRuleDays - current % kRuleDays;
    checkin["checkinButton"] = {{"theDate", checkinCivilText(doneToday ? today + 1 : today)},
                                {"desc", doneToday ? "tomorrow" : "today"},
                                {"needNoGap", remain}};
    return {{"result", 0}, {"checkin", checkin}};
}

base::Json CheckinRoad::doCheckin(const std::map<std::string, std::string>& params, const std::string& nick) {
    const CatalogueShop* shop = checkinShopOfText(checkinParam(params, "shopid"));
    if (!shop || checkinParam(params, "activityid") != activityIdOf(shop->id)) return checkinRefusal(2, "店铺没有签到活动");
    const std::string today = day();
    if (checkinParam(params, "checkintime") != today) return checkinRefusal(4, "今天不是这个签到日");
    base::Json data = loadShopper(nick);
    base::Json& entry = data["shops"][std::to_string(shop->id)];
    if (!entry.is_object()) entry = {{"days", base::Json::array()}};
    std::set<int64_t> days = checkinDaysOf(entry);
    const int64_t todayNumber = *checkinDayNumber(today);
    if (days.contains(todayNumber)) return checkinRefusal(5, "今天已经签过到了");
    entry["days"].push_back(today);
    days.insert(todayNumber);
    const int run = checkinRunEndingAt(days, todayNumber);
    std::string desc = "签到成功，明天继续哦";
    if (run % kRuleDays == 0) {
        const std::string coupon = std::to_string(couponIdOf(shop->id, 0));
        if (std::find(data["coupons"].begin(), data["coupons"].end(), base::Json(coupon)) == data["coupons"].end())
            data["coupons"].push_back(coupon);
        desc = "连续签到" + std::to_string(run) + "天，送你5元店铺优惠券";
    }
    data["lastShop"] = shop->id;
    if (!saveShopper(nick, data)) return checkinRefusal(1, "服务繁忙，请稍后再试");
    return {{"result", 0}, {"status", "success"}, {"desc", desc}};
}

base::Json CheckinRoad::checkinShops(const std::string& nick) {
    const base::Json data = loadShopper(nick);
    const int64_t today = *checkinDayNumber(day());
    // Most recent check-in first.
    std::vector<std::pair<int64_t, const CatalogueShop*>> shops;
    for (const auto& [id, entry] : base::jsonObject(data, "shops").items()) {
        const CatalogueShop* shop = checkinShopOfText(id);
        const std::set<int64_t> days = checkinDaysOf(entry);
        if (shop && !days.empty()) shops.emplace_back(*days.rbegin(), shop);
    }
    std::stable_sort(shops.begin(), shops.end(), [](const auto& a, const auto& b) { return a.first > b.first; });
    base::Json list = base::Json::array();
    for (const auto& [lastDay, shop] : shops)
        list.push_back({{"shopInfo",
                         {{"id", shop->id}, {"title", shop->title}, {"nick", shop->nick}, {"picUrl", shop->logo},
                          {"sellerId", shop->sellerId()}}},
                        {"checkinDesc", lastDay == today ? 1 : 0}});
    return {{"result", 0}, {"myCheckin", list}};
}

base::Json CheckinRoad::sellerCoupons(const std::map<std::string, std::string>& params) {
    const CatalogueShop* shop = checkinShopOfSeller(checkinParam(params, "sellerId"));
    if (!shop) return checkinRefusal(2, "卖家不存在");
    const int64_t today = *checkinDayNumber(day());
    base::Json list = base::Json::array();
    for (int k = 0; k < static_cast<int>(std::size(kCheckinCouponValues)); ++k)
        list.push_back({{"id", couponIdOf(shop->id, k)},
                        {"discount", kCheckinCouponValues[k]},
                        {"startFee", kCheckinCouponStartFees[k]},
                        {"startTime", checkinCivilText(today - 1) + " 00:00:00"},
                        {"endTime", checkinCivilText(today + 30) + " 23:59:59"},
                        {"desc", "满" + yuanText(kCheckinCouponStartFees[k]).substr(0, yuanText(kCheckinCouponStartFees[k]).size() - 3) +
                                     "元使用"},
                        {"sellerId", shop->sellerId()}});
    return {{"result", 0}, {"shopBonusDOList", list}};
}

base::Json CheckinRoad::applyCoupon(const std::map<std::string, std::string>& params, const std::string& nick) {
    const CatalogueShop* shop = checkinShopOfSeller(checkinParam(params, "sellerId"));
    if (!shop) return checkinRefusal(2, "卖家不存在");
    const std::string coupon = checkinParam(params, "activityId");
    bool known = false;
    for (int k = 0; k < static_cast<int>(std::size(kCheckinCouponValues)); ++k)
        known = known || coupon == std::to_string(couponIdOf(shop->id, k));
    if (!known) return checkinRefusal(6, "这张优惠券已经领完了");
    base::Json data = loadShopper(nick);
    base::Json& claimed = data["claimed"];
    if (!claimed.is_array()) claimed = base::Json::array();
    if (std::find(claimed.begin(), claimed.end(), base::Json(coupon)) != claimed.end())
        return checkinRefusal(6, "您已经领过这张优惠券了");
    claimed.push_back(coupon);
    if (!saveShopper(nick, data)) return checkinRefusal(1, "服务繁忙，请稍后再试");
    return {{"result", 0}, {"status", "success"}, {"desc", "领取成功"}};
}

}  // namespace sandbox
