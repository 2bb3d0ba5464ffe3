// The member club ("darevClub.*") and the red-packet split ("hdc.*") of the app server.
//
// The club offers hot items of the catalogue and club coupons, each priced in points per
// member level. A shopper's points are one balance: the club's claims take from it and
// "user.point" reports it. What a shopper took is kept, with the balance, in
// <dataFolder>/appserver/club/<shopper>.json; a shopper without one holds their opening points.
// A coupon taken (a club coupon, or a hot coupon) goes into the shopper's coupons, which the
// coupon apis list: a club coupon is good for kClubCouponDays from the moment taken, a hot
// coupon until the date its card names (the end of the China day kHotCouponDays ahead).
//
// The split groups shakers by place and time: a shopper who shook to receive (hdc.beg) within
// kShakeWindow seconds and kNearMeters of a sender's shake joins the sender's group, which the
// sender's check (hdc.shareCheck) then returns. Committing splits the seed packet among the
// group: the sender's share doubles, every companion wins a share. A companion who shakes
// again later (after leaving the app, say) is shown the group and then the split already
// made, so each shopper receives their share. Seed packets and splits are kept in
// <dataFolder>/appserver/split.json, whose "waiting" list may name shoppers standing at a place
// ({"nick", "lon", "lat"} in millionths of a degree) who join the next sender's group there.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <set>
#include <string>
#include <vector>

#include "base/Clock.h"
#include "base/DateFormatter.h"
#include "base/FileManager.h"
#include "base/JsonRead.h"
#include "sandbox/AppServerApis.h"
#include "sandbox/AppServerRoad.h"
#include "sandbox/Catalogue.h"
#include "sandbox/GatewayRoad.h"
#include "sandbox/RoadSupport.h"

namespace sandbox {

namespace {

using Answer = AppServerRoad::Answer;
using Call = AppServerRoad::Call;

constexpr int kNotLoggedIn = -407;

// The points a shopper holds before spending any: a figure below 5000 drawn from the name, so
// each sample shopper has their own.
int openingPoints(const std::string& nick) { return static_cast<int>(std::hash<std::string>{}(nick) % 5000); }

// A stable user id for a shopper, past 32 bits as the service's are.
int64_t campaignUid(const std::string& nick) {
    uint64_t hash = 1469598103934665603ULL;
    for (unsigned char c : nick) hash = (hash ^ c) * 1099511628211ULL;
    return 5'000'000'000LL + static_cast<int64_t>(hash % 1'000'000'000ULL);
}

int campaignIcon(const std::string& nick) { return static_cast<int>(campaignUid(nick) % 8); }

// One offer of the club: a hot item (kind 1 to 4) or a club coupon (kind 0).
struct ClubOffer {
    int64_t activityId;
    int kind;
    int status;        // 0 not started, 1 running, 2 sold out, 3 over
    int points[3];     // points price at levels 1, 2, 3
    int moneyYuan;     // money price of kinds 3 and 4
    size_t itemIndex;  // catalogue item (hot goods) or coupon (coupons)
};

// Ids past 32 bits: a client that cut them would take another offer.
constexpr ClubOffer kClubOffers[] = {
    {7'000'000'001LL, 1, 1, {500, 400, 300}, 0, 0},  {7'000'000'002LL, 2, 1, {900, 800, 700}, 0, 1},
    {7'000'000'003LL, 3, 1, {300, 250, 200}, 99, 2}, {7'000'000'004LL, 4, 0, {0, 0, 0}, 129, 3},
    {7'000'000'005LL, 2, 2, {600, 500, 400}, 0, 4},
};
constexpr ClubOffer kClubCoupons[] = {
    {8'000'000'001LL, 0, 1, {200, 150, 100}, 0, 0}, {8'000'000'002LL, 0, 1, {300, 250, 200}, 0, 1},
    {8'000'000'003LL, 0, 1, {100, 80, 60}, 0, 2},    {8'000'000'004LL, 0, 1, {400, 350, 300}, 0, 3},
    {8'000'000'005LL, 0, 1, {150, 120, 100}, 0, 4},  {8'000'000'006LL, 0, 1, {250, 200, 150}, 0, 5},
    {8'000'000'007LL, 0, 1, {500, 450, 400}, 0, 6},
};

constexpr int64_t kClubCouponDays = 30;
constexpr int64_t kHotCouponDays = 90;
constexpr int kHotCouponThreshold = 199;
constexpr int64_t kDaySeconds = 86400;
constexpr int64_t kChinaOffset = 8 * 3600;

// A hot coupon's last moment: the end of the China day kHotCouponDays from now.
int64_t hotCouponValidUntil() {
    const int64_t local = static_cast<int64_t>(base::Clock::now()) + kChinaOffset + kHotCouponDays * kDaySeconds;
    const int64_t dayStart = local - ((local % kDaySeconds) + kDaySeconds) % kDaySeconds;
    return dayStart + kDaySeconds - 1 - kChinaOffset;
}

// That day as the card names it ("yyyy-MM-dd").
std::string hotCouponValidDate() {
    return base::formatDate(base::Date(static_cast<double>(hotCouponValidUntil())), "yyyy-MM-dd",
                            base::TimeZone::fixed(static_cast<int>(kChinaOffset)));
}

// The face value in yuan of a hot coupon.
int hotCouponValue(const ClubOffer& offer) { return 10 + 10 * static_cast<int>(offer.itemIndex); }

// The club prices every sample shopper at level 1: "user.member" answers 0 or 1, and a level
// below 1 takes the level-1 price.
int clubLevel(const std::string&) { return 1; }

class MemberClub {
public:
    MemberClub(const GatewayRoad& sessions, std::string folder, std::shared_ptr<CouponWallet> wallet)
        : sessions_(sessions), folder_(std::move(folder)), wallet_(std::move(wallet)) {
        auto stored = readJsonFile(claimsFile());
        if (stored && stored->is_object()) claims_ = *stored;
    }

    Answer hotList(const Call& call) {
        std::lock_guard guard(lock_);
        const Catalogue& catalogue = Catalogue::shared();
        const std::string nick = callerNick(call, sessions_);
        const int level = nick.empty() ? 1 : clubLevel(nick);
        Answer answer;
        if (!catalogue.activities.empty()) {
            const auto& activity = catalogue.activities.front();
            answer.data["banner"] = {{"image", call.origin + activity.banner},
                                     {"action", actionOnOrigin(activity.action, call.origin)}};
        }
        base::Json hots = base::Json::array();
        for (const auto& offer : kClubOffers) hots.push_back(hotJson(offer, level, call.origin));
        answer.data["hots"] = hots;
        base::Json coupons = base::Json::array();
        for (size_t at = 0; at < 2; ++at) coupons.push_back(couponJson(kClubCoupons[at], level));
        answer.data["coupons"] = coupons;
        return answer;
    }

    Answer couponList(const Call& call) {
        std::lock_guard guard(lock_);
        const int page = base::jsonInt(call.data, "idx");
        const int size = base::jsonInt(call.data, "size");
        if (page < 1 || size < 1 || size > 50) return Answer::refused("参数错误");
        const std::string nick = callerNick(call, sessions_);
        const int level = nick.empty() ? 1 : clubLevel(nick);
        const size_t count = std::size(kClubCoupons);
        const size_t first = static_cast<size_t>(page - 1) * static_cast<size_t>(size);
        base::Json coupons = base::Json::array();
        for (size_t at = first; at < count && at < first + static_cast<size_t>(size); ++at)
            coupons.push_back(couponJson(kClubCoupons[at], level));
        Answer answer;
        answer.data["coupons"] = coupons;
        answer.data["hasMore"] = first + static_cast<size_t>(size) < count;
        return answer;
    }

    // "user.point": the caller's balance (the road requires a session).
    Answer balance(const Call& call) {
        std::lock_guard guard(lock_);
        Answer answer;
        answer.data["availablePoints"] = base::jsonInt(load(callerNick(call, sessions_)), "points");
        return answer;
    }

    Answer receive(const Call& call, bool hot) {
        std::lock_guard guard(lock_);
        const std::string nick = callerNick(call, sessions_);
        if (nick.empty()) return Answer::refused("您还未登录，请先登录", kNotLoggedIn);
        const int64_t id = base::jsonInt64(call.data, "activityId");
        const ClubOffer* offer = nullptr;
        if (hot) {
            for (const auto& o : kClubOffers)
                if (o.activityId == id) offer = &o;
        } else {
            for (const auto& o : kClubCoupons)
                if (o.activityId == id) offer = &o;
        }
        if (!offer) return Answer::refused("活动不存在");
        if (offer->status == 0) return Answer::refused("活动还未开始");
        if (offer->status == 2) return Answer::refused("已经抢光了");
        if (offer->status == 3) return Answer::refused("活动已经结束");
        base::Json account = load(nick);
        base::Json& taken = account["taken"];
        for (const auto& t : taken)
            if (base::int64Value(t) == id) return Answer::refused("您已经领取过了");
        const int price = offer->points[clubLevel(nick) - 1];
        const int points = base::jsonInt(account, "points");
        if (points < price) return Answer::refused("积分不足");
        if (stockLeft(*offer) < 1) return Answer::refused("已经抢光了");
        account["points"] = points - price;
        taken.push_back(id);
        save(nick, account);
        // The offer's pieces are shared by every shopper: one fewer is left.
        const std::string key = std::to_string(id);
        claims_[key] = base::jsonInt(claims_, key) + 1;
        writeJsonFile(claimsFile(), claims_);
        // A coupon goes among the shopper's coupons.
        if (offer->kind == 0 || offer->kind == 1) giveCoupon(nick, *offer);
        Answer answer;
        answer.data["points"] = points - price;
        answer.data["stockAmount"] = stockLeft(*offer);
        return answer;
    }

private:
    void giveCoupon(const std::string& nick, const ClubOffer& offer) const {
        if (!wallet_) return;
        const Catalogue& catalogue = Catalogue::shared();
        const auto now = static_cast<int64_t>(base::Clock::now());
        CouponWallet::Coupon coupon;
        coupon.activityId = offer.activityId;
        coupon.source = "会员俱乐部";
        coupon.start = now;
        if (offer.kind == 0) {
            const auto& shopCoupon = catalogue.coupons[offer.itemIndex % catalogue.coupons.size()];
            coupon.shopId = shopCoupon.shopId;
            coupon.amount = shopCoupon.amount;
            coupon.threshold = shopCoupon.threshold;
            coupon.end = now + kClubCouponDays * 86400;
        } else {
            coupon.shopId = catalogue.items[offer.itemIndex % catalogue.items.size()].shopId;
            coupon.amount = hotCouponValue(offer);
            coupon.threshold = kHotCouponThreshold;
            coupon.end = hotCouponValidUntil();
        }
        wallet_->grant(nick, coupon);
    }

    base::Json hotJson(const ClubOffer& offer, int level, const std::string& origin) const {
        const Catalogue& catalogue = Catalogue::shared();
        const auto& item = catalogue.items[offer.itemIndex % catalogue.items.size()];
        const CatalogueShop* shop = catalogue.shop(item.shopId);
        base::Json steps = base::Json::array();
        const std::string validDate = offer.kind == 1 ? hotCouponValidDate() : std::string();
        for (int at = 0; at < 3; ++at) {
            base::Json step = {{"key", std::to_string(at + 1)},
                               {"desc", "V" + std::to_string(at + 1)},
                               {"objId", std::to_string(item.id)},
                               {"points", std::to_string(offer.points[at])},
                               {"itemId", std::to_string(item.id)}};
            if (offer.kind == 1) {
                step["objPrice"] = std::to_string(hotCouponValue(offer));
                step["validDate"] = validDate;
                step["useConditions"] = "满" + std::to_string(kHotCouponThreshold) + "元可用";
            } else {
                step["objPrice"] = item.price;
                step["price"] = std::to_string(offer.moneyYuan);
            }
            steps.push_back(step);
        }
        base::Json hot = {{"activityType", offer.kind},
                          {"activityId", std::to_string(offer.activityId)},
                          {"status", offer.status == 1 && stockLeft(offer) < 1 ? 2 : offer.status},
                          {"stockAmount", stockLeft(offer)},
                          {"shopId", item.shopId},
                          {"shopName", shop ? shop->title : std::string()},
                          {"itemName", item.title},
                          {"itemUrl", origin + item.picture},
                          {"targetType", 1},
                          {"memberRank", level},
                          {"nowToStartTime", offer.status == 0 ? 2 * 86400 + 3600 : 5 * 3600},
                          {"stepList", steps}};
        if (offer.kind == 1 || offer.kind == 2) hot["receiveCondition"] = "V" + std::to_string(level) + "会员专享";
        return hot;
    }

    base::Json couponJson(const ClubOffer& offer, int level) const {
        const Catalogue& catalogue = Catalogue::shared();
        const auto& coupon = catalogue.coupons[offer.itemIndex % catalogue.coupons.size()];
        const CatalogueShop* shop = catalogue.shop(coupon.shopId);
        base::Json steps = base::Json::array();
        for (int at = 0; at < 3; ++at)
            steps.push_back({{"key", std::to_string(at + 1)},
                             {"desc", "V" + std::to_string(at + 1)},
                             {"buyValue", std::to_string(offer.points[at])}});
        return {{"activityId", std::to_string(offer.activityId)},
                {"itemName", (shop ? shop->title : std::string("店铺")) + "优惠券"},
                {"status", offer.status},
                {"source", 1},
                {"objId", std::to_string(coupon.id)},
                {"shopId", coupon.shopId},
                {"objPrice", std::to_string(coupon.amount)},
                {"targetType", 2},
                {"memberRank", std::to_string(level)},
                {"useCondition", coupon.threshold > 0 ? "满" + std::to_string(coupon.threshold) + "元可用" : "无门槛"},
                {"stepList", steps}};
    }

    // The pieces an offer had, less those shoppers have taken.
    int stockLeft(const ClubOffer& offer) const {
        if (offer.status == 2) return 0;
        const int pieces = 50 - static_cast<int>(offer.itemIndex) * 7;
        return std::max(0, pieces - base::jsonInt(claims_, std::to_string(offer.activityId)));
    }
    std::string claimsFile() const { return base::appendPath(folder_, "claims.json"); }

    base::Json load(const std::string& nick) const {
        auto stored = readJsonFile(shopperFile(folder_, nick));
        if (stored && stored->is_object()) return *stored;
        return {{"points", openingPoints(nick)}, {"taken", base::Json::array()}};
    }
    void save(const std::string& nick, const base::Json& account) const {
        writeJsonFile(shopperFile(folder_, nick), account);
    }

    const GatewayRoad& sessions_;
    std::string folder_;
    std::shared_ptr<CouponWallet> wallet_;
    std::mutex lock_;
    base::Json claims_ = base::Json::object();  // activity id → pieces taken
};

// The red-packet split. Times are the server's wall clock in seconds.
constexpr double kShakeWindow = 300;   // shakes this far apart may still meet
constexpr double kSearchTime = 20;     // a shaker alone this long is told nobody is around
constexpr double kNearMeters = 1000;
constexpr double kCommitWait = 120;    // a group whose sender does not commit in time expires
constexpr int kPollMillis = 1000;
constexpr int kSeedYuan = 10;          // each shopper's seed packet, id kSeedIdBase + n
constexpr int64_t kSeedId = kSeedRedPacketId;

struct Shaker {
    std::string nick;
    int64_t lon = 0, lat = 0;
    double at = 0;
};

class RedPacketSplit {
public:
    RedPacketSplit(const GatewayRoad& sessions, std::string file) : sessions_(sessions), file_(std::move(file)) {
        auto stored = readJsonFile(file_);
        if (stored && stored->is_object()) state_ = *stored;
        if (!state_.contains("groups")) state_["groups"] = base::Json::object();
        if (!state_.contains("used")) state_["used"] = base::Json::object();
    }

    Answer share(const Call& call) {
        std::lock_guard guard(lock_);
        const std::string nick = callerNick(call, sessions_);
        if (nick.empty()) return Answer::refused("您还未登录，请先登录", kNotLoggedIn);
        senders_[nick] = shakerOf(call, nick);
        Answer answer;
        answer.data = {{"code", "0"}, {"nextChk", kPollMillis}};
        return answer;
    }

    Answer shareCheck(const Call& call) {
        std::lock_guard guard(lock_);
        const std::string nick = callerNick(call, sessions_);
        if (nick.empty()) return Answer::refused("您还未登录，请先登录", kNotLoggedIn);
        Answer answer;
        auto sender = senders_.find(nick);
        if (sender == senders_.end()) {
            answer.data = {{"code", "0"}, {"nextChk", -1}};
            return answer;
        }
        std::vector<std::string> near;
        for (const auto& [other, shaker] : receivers_)
            if (other != nick && meets(sender->second, shaker) && !inOpenGroup(other)) near.push_back(other);
        // Shoppers the data folder has waiting at a place with their phones shaken join too.
        base::Json stillWaiting = base::Json::array();
        for (const auto& waiting : state_.value("waiting", base::Json::array())) {
            const Shaker there{base::jsonString(waiting, "nick"), base::jsonInt64(waiting, "lon"),
                               base::jsonInt64(waiting, "lat"), sender->second.at};
            if (there.nick != nick && meets(sender->second, there) && !inOpenGroup(there.nick)) near.push_back(there.nick);
            else stillWaiting.push_back(waiting);
        }
        if (state_.contains("waiting")) state_["waiting"] = stillWaiting;
        if (!near.empty()) {
            base::Json group = {{"sender", nick}, {"formed", base::Clock::now()}, {"state", "formed"}};
            base::Json members = base::Json::array();
            for (const auto& member : near) {
                members.push_back(member);
                receivers_.erase(member);
            }
            group["members"] = members;
            state_["groups"][nick] = group;
            senders_.erase(sender);
            save();
            answer.data = {{"code", "0"}, {"nextChk", -1}, {"companyInfo", companions(group, false)}};
            return answer;
        }
        const bool alone = base::Clock::now() - sender->second.at > kSearchTime;
        if (alone) senders_.erase(sender);
        answer.data = {{"code", "0"}, {"nextChk", alone ? -1 : kPollMillis}};
        return answer;
    }

    Answer shareCancel(const Call& call) {
        std::lock_guard guard(lock_);
        const std::string nick = callerNick(call, sessions_);
        if (nick.empty()) return Answer::refused("您还未登录，请先登录", kNotLoggedIn);
        base::Json& groups = state_["groups"];
        if (groups.contains(nick) && groups[nick]["state"] == "formed") {
            groups[nick]["state"] = "cancelled";
            save();
        }
        senders_.erase(nick);
        Answer answer;
        answer.data = {{"code", "0"}};
        return answer;
    }

    Answer shareCommit(const Call& call) {
        std::lock_guard guard(lock_);
        const std::string nick = callerNick(call, sessions_);
        if (nick.empty()) return Answer::refused("您还未登录，请先登录", kNotLoggedIn);
        const int64_t redId = base::int64Value(base::Json(base::jsonString(call.data, "redId")));
        Answer answer;
        if (redId != kSeedId) {
            answer.data = {{"code", "SPLIT_003"}};
            return answer;
        }
        if (state_["used"].contains(nick)) {
            answer.data = {{"code", "SPLIT_005"}};
            return answer;
        }
        base::Json& groups = state_["groups"];
        if (!groups.contains(nick) || groups[nick]["state"] != "formed") {
            answer.data = {{"code", "-2"}};
            return answer;
        }
        base::Json& group = groups[nick];
        if (base::Clock::now() - base::jsonDouble(group, "formed") > kCommitWait) {
            group["state"] = "expired";
            save();
            answer.data = {{"code", "-3"}};
            return answer;
        }
        // The seed doubles for the sender; each companion wins an equal share of the seed.
        const size_t count = group["members"].size();
        const int shareCents = static_cast<int>(kSeedYuan * 100 / (count == 0 ? 1 : count));
        base::Json values = base::Json::object();
        for (const auto& member : group["members"]) values[member.get<std::string>()] = yuanText(shareCents);
        group["values"] = values;
        group["senderValue"] = yuanText(kSeedYuan * 200);
        group["state"] = "committed";
        state_["used"][nick] = true;
        save();
        answer.data = {{"code", "0"},
                       {"win", true},
                       {"value", group["senderValue"]},
                       {"companyInfo", companions(group, true)}};
        return answer;
    }

    Answer beg(const Call& call) {
        std::lock_guard guard(lock_);
        const std::string nick = callerNick(call, sessions_);
        if (nick.empty()) return Answer::refused("您还未登录，请先登录", kNotLoggedIn);
        receivers_[nick] = shakerOf(call, nick);
        Answer answer;
        answer.data = {{"code", "0"}, {"nextChk", kPollMillis}};
        return answer;
    }

    Answer begCheck(const Call& call) {
        std::lock_guard guard(lock_);
        const std::string nick = callerNick(call, sessions_);
        if (nick.empty()) return Answer::refused("您还未登录，请先登录", kNotLoggedIn);
        Answer answer;
        answer.data = {{"code", "0"}, {"uid", campaignUid(nick)}};
        // A group this shopper belongs to and has not been paid out to yet.
        for (auto& [sender, group] : state_["groups"].items()) {
            bool member = false;
            for (const auto& m : group["members"]) member = member || m == nick;
            if (!member || group.value("paid", base::Json::object()).contains(nick)) continue;
            const std::string state = group.value("state", "");
            answer.data["parentNick"] = sender;
            answer.data["parentIcon"] = campaignIcon(sender);
            answer.data["parentUid"] = campaignUid(sender);
            answer.data["parentRedId"] = kSeedId;
            // A member first sees the group waiting for the sender, then (on a later check) the
            // split: one who comes back after the split still sees both, in that order.
            const bool seen = group.value("seen", base::Json::object()).contains(nick);
            if (state == "formed" || (state == "committed" && !seen)) {
                group["seen"][nick] = true;
                save();
                answer.data["nextChk"] = kPollMillis;
                answer.data["companyInfo"] = companions(group, false);
            } else if (state == "committed") {
                answer.data["nextChk"] = -1;
                answer.data["companyInfo"] = companions(group, true);
                answer.data["value"] = group["values"].value(nick, "0.00");
                group["paid"][nick] = true;
                receivers_.erase(nick);
                save();
            } else {
                answer.data["nextChk"] = -1;
                answer.data["code"] = state == "cancelled" ? "-2" : "-3";
                group["paid"][nick] = true;
                receivers_.erase(nick);
                save();
            }
            return answer;
        }
        auto receiver = receivers_.find(nick);
        const bool alone = receiver == receivers_.end() || base::Clock::now() - receiver->second.at > kSearchTime;
        answer.data["nextChk"] = alone ? -1 : kPollMillis;
        return answer;
    }

    Answer begCancel(const Call& call) {
        std::lock_guard guard(lock_);
        receivers_.erase(callerNick(call, sessions_));
        Answer answer;
        answer.data = {{"code", "0"}};
        return answer;
    }

private:
    static Shaker shakerOf(const Call& call, const std::string& nick) {
        return {nick, base::int64Value(base::Json(base::jsonString(call.data, "lon"))),
                base::int64Value(base::Json(base::jsonString(call.data, "lat"))), base::Clock::now()};
    }
    static bool meets(const Shaker& a, const Shaker& b) {
        if (std::fabs(a.at - b.at) > kShakeWindow) return false;
        // Millionths of a degree; one degree of latitude is about 111 km.
        const double dLat = static_cast<double>(a.lat - b.lat) / 1e6 * 111000;
        const double dLon = static_cast<double>(a.lon - b.lon) / 1e6 * 111000 * std::cos(static_cast<double>(a.lat) / 1e6 * M_PI / 180);
        return std::hypot(dLat, dLon) <= kNearMeters;
    }
    bool inOpenGroup(const std::string& nick) const {
        for (const auto& [sender, group] : state_["groups"].items()) {
            if (group.value("state", "") != "formed") continue;
            for (const auto& m : group["members"])
                if (m == nick) return true;
        }
        return false;
    }
    static base::Json companions(const base::Json& group, bool withResult) {
        base::Json list = base::Json::array();
        for (const auto& m : group["members"]) {
            const std::string nick = m.get<std::string>();
            base::Json entry = {{"nick", nick}, {"icon", campaignIcon(nick)}, {"uid", campaignUid(nick)}};
            entry["win"] = withResult;
            entry["value"] = withResult ? group["values"].value(nick, "0.00") : "";
            list.push_back(entry);
        }
        return list;
    }
    void save() const { writeJsonFile(file_, state_); }

    const GatewayRoad& sessions_;
    std::string file_;
    std::mutex lock_;
    base::Json state_;
    std::map<std::string, Shaker> senders_, receivers_;
};

}  // namespace

void installCampaignApis(AppServerRoad& road, const GatewayRoad& sessions, const std::string& dataFolder,
                         std::shared_ptr<CouponWallet> wallet) {
    auto club = std::make_shared<MemberClub>(sessions, base::appendPath(dataFolder, "appserver/club"), std::move(wallet));
    road.setHandler("darevClub.getHotList", [club](const Call& call) { return club->hotList(call); });
    road.setHandler("darevClub.getCouponList", [club](const Call& call) { return club->couponList(call); });
    road.setHandler("darevClub.receiveHot", [club](const Call& call) { return club->receive(call, true); });
    road.setHandler("darevClub.receiveCoupon", [club](const Call& call) { return club->receive(call, false); });
    road.requireSession("user.point");
    road.setHandler("user.point", [club](const Call& call) { return club->balance(call); });

    auto split = std::make_shared<RedPacketSplit>(sessions, base::appendPath(dataFolder, "appserver/split.json"));
    // "hdc.share" and "hdc.beg" also take a gift share's report (a share id and the device,
    // answered by the theme apis' gift shares, installed before this); a call with a place is a
    // shopper sharing or waiting for a red packet.
    const auto giftShare = road.handler("hdc.beg");
    road.setHandler("hdc.share", [split, giftShare](const Call& call) {
        if (giftShare && call.data.contains("shareId")) return giftShare(call);
        return split->share(call);
    });
    road.setHandler("hdc.beg", [split, giftShare](const Call& call) {
        if (giftShare && call.data.contains("shareId")) return giftShare(call);
        return split->beg(call);
    });
    road.setHandler("hdc.shareCheck", [split](const Call& call) { return split->shareCheck(call); });
    road.setHandler("hdc.shareCancel", [split](const Call& call) { return split->shareCancel(call); });
    road.setHandler("hdc.shareCommit", [split](const Call& call) { return split->shareCommit(call); });
    road.setHandler("hdc.begCheck", [split](const Call& call) { return split->begCheck(call); });
    road.setHandler("hdc.begCancel", [split](const Call& call) { return split->begCancel(call); });
}

}  // namespace sandbox
