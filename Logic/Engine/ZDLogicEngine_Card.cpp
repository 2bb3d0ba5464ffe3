#include "Logic/Engine/ZDLogicEngine_Card.h"

#include "Logic/Engine/ZDCardResponse.h"
#include "Logic/Engine/ZDURLRequest.h"
#include "base/JsonRead.h"

namespace {

// The fields a card reply carries; the reply to an application has no id and no owner.
std::shared_ptr<ZDCardResponse> cardResponse(const base::Json& data, bool withIdAndOwner) {
    auto response = std::make_shared<ZDCardResponse>();
    response->hasCard = base::jsonInt(data, "hasCard");
    const base::Json& card = base::jsonObject(data, "card");
    if (withIdAndOwner) response->cardId = base::jsonInt64(card, "id");
    response->cardCode = base::jsonString(card, "cardCode");
    response->cardPass = base::jsonString(card, "cardPass");
    response->qrCodeUrl = base::jsonString(card, "qrCodeUrl");
    response->userId = base::jsonInt64(card, "userId");
    if (withIdAndOwner) response->owner = base::jsonString(card, "owner");
    response->cellPhone = base::jsonString(card, "cellPhone");
    response->activeStatus = base::jsonInt(card, "activeStatus");
    return response;
}

const base::Json kTypeOne = {{"type", 1}};
const base::Json kTypeOneSourceOne = {{"type", 1}, {"source", 1}};

}  // namespace

std::shared_ptr<ZDLogicEngine_Card> ZDLogicEngine_Card::sharedEngine() {
    return singleton<ZDLogicEngine_Card>();
}

bool ZDLogicEngine_Card::getCardWithDelegate(const std::shared_ptr<ZDLogicEngineDelegate>& delegate,
                                             std::any userInfo) {
    return sendApi("card.getCard", base::Json::object(), kGetCard, delegate, std::move(userInfo));
}

bool ZDLogicEngine_Card::getCardCountWithDelegate(
    const std::shared_ptr<ZDLogicEngineDelegate>& delegate) {
    return sendApi("card.getCardCount", kTypeOne, kGetCardCount, delegate);
}

bool ZDLogicEngine_Card::checkWillGivePointWithDelegate(
    const std::shared_ptr<ZDLogicEngineDelegate>& delegate) {
    return sendApi("card.isNeedFlag", kTypeOne, kCheckWillGivePoint, delegate);
}

bool ZDLogicEngine_Card::lockCardWithDelegate(const std::shared_ptr<ZDLogicEngineDelegate>& delegate) {
    return sendApi("card.lockCard", kTypeOneSourceOne, kLockCard, delegate);
}

bool ZDLogicEngine_Card::unlockCard(int64_t cardId,
                                    const std::shared_ptr<ZDLogicEngineDelegate>& delegate) {
    return sendApi("card.unlockCard", {{"id", cardId}}, kUnlockCard, delegate);
}

bool ZDLogicEngine_Card::applyCardWithDelegate(
    const std::shared_ptr<ZDLogicEngineDelegate>& delegate) {
    return sendApi("card.applyCard", kTypeOneSourceOne, kApplyCard, delegate);
}

bool ZDLogicEngine_Card::queryCouponFrom(int32_t from, int32_t to,
                                         const std::shared_ptr<ZDLogicEngineDelegate>& delegate) {
    return sendApi("card.couponList", {{"from", from}, {"to", to}}, kQueryCoupon, delegate);
}

bool ZDLogicEngine_Card::receiveCoupon(int64_t activityId,
                                       const std::shared_ptr<ZDLogicEngineDelegate>& delegate) {
    return sendApi("card.receiveCoupon", {{"activityId", activityId}}, kReceiveCoupon, delegate);
}

std::shared_ptr<ZDResponse> ZDLogicEngine_Card::requestSuccess(ZDURLRequest& request,
                                                               const base::Json& document) {
    const base::Json& data = replyData(document);
    std::shared_ptr<ZDResponse> response;
    switch (request.publicCMDID) {
    case kGetCard:
        response = cardResponse(data, true);
        break;
    case kApplyCard:
        response = cardResponse(data, false);
        break;
    case kGetCardCount: {
        auto count = std::make_shared<ZDCardCountResponse>();
        count->count = base::jsonInt(data, "count");
        response = count;
        break;
    }
    case kLockCard: {
        auto lock = std::make_shared<ZDCardLockResponse>();
        lock->cardId = base::jsonInt64(data, "id");
        response = lock;
        break;
    }
    case kCheckWillGivePoint:
    case kUnlockCard: {
        auto common = std::make_shared<ZDCardCommonResponse>();
        common->retCode = base::jsonInt(data, "retCode");
        common->retMsg = base::jsonString(data, "retMsg");
        response = common;
        break;
    }
    case kQueryCoupon: {
        auto query = std::make_shared<ZDCardQueryCouponResponse>();
        if (data.is_array() && !data.empty()) {
            query->coupons.emplace();
            for (const base::Json& element : data)
                query->coupons->push_back(std::make_shared<ZDVipShopCouponModel>(element));
        }
        response = query;
        break;
    }
    case kReceiveCoupon: {
        auto receive = std::make_shared<ZDCardReceiveCouponResponse>();
        receive->success = true;
        receive->retMsg = base::jsonString(base::jsonObject(document, "ret"), "retMsg");
        response = receive;
        break;
    }
    default:
        return nullptr;
    }
    response->publicCMDID = request.publicCMDID;
    return response;
}
