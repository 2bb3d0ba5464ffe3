#include <algorithm>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <set>
#include <string>

#include "sandbox/AppServerApis.h"

#include "base/JsonRead.h"
#include "sandbox/AppServerRoad.h"
#include "sandbox/GatewayRoad.h"

namespace sandbox {

namespace {

// Activation states of a card.
constexpr int kActive = 1;
constexpr int kLocked = 2;

struct Card {
    int64_t id = 0;
    std::string code, pass, qrCodeUrl, owner, cellPhone;
    int64_t userId = 0;
    int activeStatus = kActive;
};

struct Coupon {
    int64_t activityId;
    const char* shopName;
    const char* faceValue;
    const char* useCondition;
    const char* endTime;
};

// Coupons offered to card holders, newest first.
constexpr Coupon kCoupons[] = {
    {4000000001LL, "晴川家居旗舰店", "20", "满199元可用", "2014-12-31 23:59:59"},
    {4000000002LL, "山禾母婴专营店", "10", "满99元可用", "2014-12-20 23:59:59"},
    {4000000003LL, "北岸运动户外店", "50", "满399元可用", "2014-11-30 23:59:59"},
    {4000000004LL, "青梧茶叶铺", "5", "满49元可用", "2014-11-15 23:59:59"},
};

// The apis' state: one card per user (a user holds none until applying), the coupons each
// user has received. Handlers run with the road's lock held; this lock is only ours.
class MemberCards {
public:
    explicit MemberCards(const GatewayRoad& sessions) : sessions_(sessions) {}

    using Answer = AppServerRoad::Answer;

    Answer getCard(const AppServerRoad::Call& call) {
        std::lock_guard guard(lock_);
        const Card* card = cardOf(nickOf(call));
        Answer answer;
        answer.data["hasCard"] = card ? 1 : 0;
        if (card) answer.data["card"] = cardJson(*card, true);
        return answer;
    }
    Answer applyCard(const AppServerRoad::Call& call) {
        std::lock_guard guard(lock_);
        const std::string nick = nickOf(call);
        if (!cardOf(nick)) cards_[nick] = issue(nick);
        Answer answer;
        answer.data["hasCard"] = 1;
        answer.data["card"] = cardJson(cards_[nick], false);
        return answer;
    }
    Answer getCardCount(const AppServerRoad::Call& call) {
        std::lock_guard guard(lock_);
        Answer answer;
        answer.data["count"] = cardOf(nickOf(call)) ? 1 : 0;
        return answer;
    }
    Answer isNeedFlag(const AppServerRoad::Call& call) {
        std::lock_guard guard(lock_);
        const Card* card = cardOf(nickOf(call));
        Answer answer;
        const bool gives = card && card->activeStatus == kActive;
        answer.data["retCode"] = gives ? 0 : 1;
        answer.data["retMsg"] = gives ? "本次购物可获得积分" : "会员卡未激活";
        return answer;
    }
    Answer lockCard(const AppServerRoad::Call& call) {
        std::lock_guard guard(lock_);
        Card* card = cardOf(nickOf(call));
        if (!card) return Answer::refused("您还没有会员卡");
        card->activeStatus = kLocked;
        Answer answer;
        answer.data["id"] = card->id;
        return answer;
    }
    Answer unlockCard(const AppServerRoad::Call& call) {
        std::lock_guard guard(lock_);
        Card* card = cardOf(nickOf(call));
        Answer answer;
        if (!card || card->id != base::jsonInt64(call.data, "id")) {
            answer.data["retCode"] = 1;
            answer.data["retMsg"] = "会员卡不存在";
        } else {
            card->activeStatus = kActive;
            answer.data["retCode"] = 0;
            answer.data["retMsg"] = "解锁成功";
        }
        return answer;
    }
    Answer couponList(const AppServerRoad::Call& call) {
        std::lock_guard guard(lock_);
        const std::string nick = nickOf(call);
        const int64_t from = std::max<int64_t>(0, base::jsonInt64(call.data, "from"));
        const int64_t to = base::jsonInt64(call.data, "to");
        Answer answer;
        answer.data = base::Json::array();
        if (!cardOf(nick)) return answer;
        const int64_t count = static_cast<int64_t>(std::size(kCoupons));
        for (int64_t at = from; at < count && at <= to; ++at) {
            const Coupon& coupon = kCoupons[at];
            const bool received = received_[nick].count(coupon.activityId) > 0;
            answer.data.push_back({{"activityId", coupon.activityId},
                                   {"status", received ? 1 : 0},
                                   {"shopName", coupon.shopName},
                                   {"shopUrl", "http://shop.darev.test/" +
                                                   std::to_string(coupon.activityId)},
                                   {"faceValue", coupon.faceValue},
                                   {"receiveCondition", "会员卡用户"},
                                   {"useCondition", coupon.useCondition},
                                   {"endTime", coupon.endTime}});
        }
        return answer;
    }
    Answer receiveCoupon(const AppServerRoad::Call& call) {
        std::lock_guard guard(lock_);
        const std::string nick = nickOf(call);
        if (!cardOf(nick)) return Answer::refused("您还没有会员卡");
        const int64_t activityId = base::jsonInt64(call.data, "activityId");
        for (const Coupon& coupon : kCoupons) {
            if (coupon.activityId != activityId) continue;
            if (!received_[nick].insert(activityId).second) return Answer::refused("您已领取过该优惠券");
            Answer answer;
            answer.retMsg = "领取成功";
            return answer;
        }
        return Answer::refused("优惠券不存在");
    }

private:
    std::string nickOf(const AppServerRoad::Call& call) const {
        return callerNick(call, sessions_);
    }
    Card* cardOf(const std::string& nick) {
        auto found = cards_.find(nick);
        return found == cards_.end() ? nullptr : &found->second;
    }
    Card issue(const std::string& nick) {
        const uint64_t hash = std::hash<std::string>{}(nick);
        Card card;
        card.id = ++lastCardId_;
        card.code = "8688" + std::to_string(100000000000ULL + hash % 900000000000ULL);
        card.pass = std::to_string(100000 + (hash / 7) % 900000);
        card.qrCodeUrl = "http://img.darev.test/card/qr/" + card.code + ".png";
        card.owner = nick;
        card.cellPhone = "139" + std::to_string(10000000 + (hash / 13) % 90000000);
        card.userId = 5000000000LL + static_cast<int64_t>(hash % 1000000);  // past 32 bits
        return card;
    }
    static base::Json cardJson(const Card& card, bool withIdAndOwner) {
        base::Json json = base::Json::object();
        if (withIdAndOwner) json["id"] = card.id;
        json["cardCode"] = card.code;
        json["cardPass"] = card.pass;
        json["qrCodeUrl"] = card.qrCodeUrl;
        json["userId"] = card.userId;
        if (withIdAndOwner) json["owner"] = card.owner;
        json["cellPhone"] = card.cellPhone;
        json["activeStatus"] = card.activeStatus;
        return json;
    }

    const GatewayRoad& sessions_;
    std::mutex lock_;
    std::map<std::string, Card> cards_;
    std::map<std::string, std::set<int64_t>> received_;
    int64_t lastCardId_ = 3000000000LL;  // ids past 32 bits
};

}  // namespace

void installMemberCardApis(AppServerRoad& road, const GatewayRoad& sessions) {
    auto cards = std::make_shared<MemberCards>(sessions);
    using Method = AppServerRoad::Answer (MemberCards::*)(const AppServerRoad::Call&);
    const std::pair<const char*, Method> apis[] = {
        {"card.getCard", &MemberCards::getCard},
        {"card.getCardCount", &MemberCards::getCardCount},
        {"card.isNeedFlag", &MemberCards::isNeedFlag},
        {"card.lockCard", &MemberCards::lockCard},
        {"card.unlockCard", &MemberCards::unlockCard},
        {"card.applyCard", &MemberCards::applyCard},
        {"card.couponList", &MemberCards::couponList},
        {"card.receiveCoupon", &MemberCards::receiveCoupon},
    };
    for (const auto& [api, method] : apis) {
        road.requireSession(api);
        road.setHandler(api, [cards, method](const AppServerRoad::Call& call) {
            return ((*cards).*method)(call);
        });
    }
}

}  // namespace sandbox
