#include "Logic/Gateway/KVAuctionDetailUtilEX.h"

#include <algorithm>
#include <map>

#include "Logic/Gateway/GatewayRequestConventions.h"
#include "Logic/Gateway/KVAuctionDetailItem.h"
#include "Logic/Gateway/KVItemPromotion.h"
#include "Logic/Gateway/KVPropList.h"
#include "Logic/Gateway/KVUser.h"
#include "Logic/Gateway/KVWapItem.h"
#include "SDK/Gateway/KVSDKGWAPServer.h"
#include "SDK/Gateway/KVSDKZAPIServer.h"
#include "SDK/Gateway/VADODDebugLog.h"
#include "SDK/Gateway/ZAPIRequest.h"
#include "base/JsonRead.h"
#include "base/RunLoop.h"
#include "base/StringUtil.h"

namespace auction_detail_util {

constexpr char kItemMethod[] = "virivo.item.get";
constexpr char kUserMethod[] = "virivo.user.get";
constexpr char kDetailApi[] = "zoze.wdetail.getItemDetail";
constexpr char kPromotionApi[] = "com.virivo.zoze.trade.getAllPromotion";

// The object at `path` in the reply; null when there is none.
const base::Json* replyObject(const std::optional<base::Json>& reply, gateway::KeyPath path) {
    const base::Json* found = reply ? gateway::memberAt(*reply, path) : nullptr;
    return found && found->is_object() ? found : nullptr;
}

// The open platform's result object of a method's reply; null when there is none.
const base::Json* openPlatformResult(const std::optional<base::Json>& reply, const char* method) {
    return replyObject(reply, {ZAPIRequest::responseMemberName(method)});
}

// The gateway reply's "data" object; null when there is none.
const base::Json* gatewayData(const std::optional<base::Json>& reply) { return replyObject(reply, {"data"}); }

bool tagIsTrue(const std::shared_ptr<KVAuctionTagItem>& tag) { return tag && tag->isTrue(); }

}  // namespace auction_detail_util

namespace adu = auction_detail_util;

std::shared_ptr<KVAuctionDetailUtilEX> KVAuctionDetailUtilEX::create() {
    return std::shared_ptr<KVAuctionDetailUtilEX>(new KVAuctionDetailUtilEX);
}

KVAuctionDetailUtilEX::~KVAuctionDetailUtilEX() { cancelRequests(); }

void KVAuctionDetailUtilEX::setAuction(const std::shared_ptr<KVWapItem>& item) {
    if (item == auction_)
        return;
    auction_ = item;
    sellerInfo.reset();
}

void KVAuctionDetailUtilEX::loadDetailForAuction(const std::shared_ptr<KVWapItem>& item) {
    // Answers for the previous item are of no use any more.
    cancelRequests();
    setAuction(item);
    sellerInfo.reset();
    spuNames.clear();
    spuValues.clear();
    skuNames.clear();
    skuValues.clear();
    isLoadDetailFinished = false;
    isLoadTagsFinished = false;
    loadAuctionDetail();
}

void KVAuctionDetailUtilEX::loadAuctionDetail() {
    loadDetailInfo();
    loadItemTags();
    if (auction_ && auction_->nick && !auction_->nick->empty())
        loadSellerInfo(*auction_->nick);
}

base::Json KVAuctionDetailUtilEX::userInfoForItem() const {
    return {{"num_iid", auction_ ? auction_->num_iid() : base::Json()}};
}

bool KVAuctionDetailUtilEX::isCurrentItem(const VADODServer& request) const {
    if (!auction_ || !request.userInfo || !request.userInfo->is_object())
        return false;
    auto asked = request.userInfo->find("num_iid");
    return asked != request.userInfo->end() && *asked == auction_->num_iid();
}

void KVAuctionDetailUtilEX::start(const std::shared_ptr<VADODServer>& request, Handler success, Handler failure) {
    request->setDelegate(shared_from_this());
    request->userInfo = userInfoForItem();
    // The loader is the delegate: a loader that has gone hears nothing.
    request->requestDidFinishSelector = VADODServer::selector(success);
    if (failure)
        request->requestDidFailedSelector = VADODServer::selector(failure);
    std::erase_if(requests_, [](const std::weak_ptr<VADODServer>& live) { return live.expired(); });
    requests_.push_back(request);
    request->sendRequest();
}

void KVAuctionDetailUtilEX::cancelRequests() {
    for (const auto& live : requests_)
        if (auto request = live.lock())
            request->cancel();
    requests_.clear();
}

void KVAuctionDetailUtilEX::loadDetailInfo() {
    isLoadDetailFinished = false;
    auto request = KVSDKZAPIServer::requestWithMethod(adu::kItemMethod);
    request->needsUserSession = false;
    request->addParam(kItemFields, "fields");
    if (auction_ && auction_->nick && !auction_->nick->empty())
        request->addParam(*auction_->nick, "nick");
    request->addParam(auction_ ? base::stringValue(auction_->num_iid()) : std::string(), "num_iid");
    start(request, &KVAuctionDetailUtilEX::itemDetailRequestSuccess, &KVAuctionDetailUtilEX::itemDetailRequestFailed);
}

void KVAuctionDetailUtilEX::loadItemTags() {
    isLoadTagsFinished = false;
    auto request = KVSDKGWAPServer::requestWithMethod(adu::kDetailApi);
    request->addDataParam(auction_ ? auction_->num_iid() : base::Json(), "item_num_id");
    start(request, &KVAuctionDetailUtilEX::loadItemTagsSuccess, &KVAuctionDetailUtilEX::loadItemTagsFailed);
}

void KVAuctionDetailUtilEX::loadSellerInfo(const std::string& nick) {
    if (nick.empty())
        return;
    auto request = KVSDKZAPIServer::requestWithMethod(adu::kUserMethod);
    request->addParam(nick, "nick");
    request->addParam(kSellerFields, "fields");
    start(request, &KVAuctionDetailUtilEX::sellerInfoRequestSuccess, nullptr);
}

void KVAuctionDetailUtilEX::sendPromotionRequest() {
    auto request = KVSDKGWAPServer::requestWithMethod(adu::kPromotionApi);
    request->addDataParam(auction_ ? base::stringValue(auction_->num_iid()) : std::string(), "itemId");
    start(request, &KVAuctionDetailUtilEX::promotionRequestSuccess, nullptr);
}

// --- answers -----------------------------------------------------------------------------------

void KVAuctionDetailUtilEX::itemDetailRequestSuccess(VADODServer& request) {
    if (!isCurrentItem(request))
        return;
    isLoadDetailFinished = true;
    const auto reply = request.responseJSON();
    if (const base::Json* result = adu::openPlatformResult(reply, adu::kItemMethod))
        if (auto item = result->find("item"); item != result->end())
            auction_->setFromDictionary(*item);
    responseToSelector(detailLoadedSelector);
    buildSpuList();
    buildSkuList();
    if (!auction_->itemPromotion())
        sendPromotionRequest();
}

void KVAuctionDetailUtilEX::itemDetailRequestFailed(VADODServer& request) {
    if (!isCurrentItem(request))
        return;
    responseToSelector(detailLoadFailedSelector);
}

void KVAuctionDetailUtilEX::promotionRequestSuccess(VADODServer& request) {
    if (!isCurrentItem(request))
        return;
    const auto reply = request.responseJSON();
    const base::Json* data = adu::gatewayData(reply);
    auction_->setItemPromotion(KVModel::modelWithJSON<KVItemPromotion>(data ? *data : base::Json()));
    responseToSelector(refreshPromotionSelector);
}

void KVAuctionDetailUtilEX::sellerInfoRequestSuccess(VADODServer& request) {
    if (!isCurrentItem(request))
        return;
    const auto reply = request.responseJSON();
    const base::Json* user = adu::replyObject(reply, {ZAPIRequest::responseMemberName(adu::kUserMethod), "user"});
    sellerInfo = KVModel::modelWithJSON<KVUser>(user ? *user : base::Json());
    responseToSelector(refreshSellerInfoSelector);
}

void KVAuctionDetailUtilEX::loadItemTagsSuccess(VADODServer& request) {
    // Tags of an item that is no longer shown would set another item's rules and seller.
    if (!isCurrentItem(request))
        return;
    const auto reply = request.responseJSON();
    const base::Json* data = adu::gatewayData(reply);
    auction_->auctionMoreDetail = KVModel::modelWithJSON<KVAuctionDetailItem>(data ? *data : base::Json());
    sellerInfo = auction_->auctionMoreDetail ? auction_->auctionMoreDetail->user : nullptr;
    isLoadTagsFinished = true;
    responseToSelector(refreshCanBuySelector);
    responseToSelector(refreshSellerInfoSelector);
    responseToSelector(refreshExpressFeeSelector);
    responseToSelector(loadItemDetailFromZozeFinishedSelector);
}

void KVAuctionDetailUtilEX::loadItemTagsFailed(VADODServer& request) {
    if (!isCurrentItem(request))
        return;
    auto error = request.responseError();
    openSDKNSLog("%s %d: request responseError:%s", __func__, __LINE__,
                 error ? error->errorString().value_or("").c_str() : "");
    responseToSelector(loadItemDetailFromZozeFailedSelector);
}

void KVAuctionDetailUtilEX::responseToSelector(const Selector& selector) {
    if (!selector || delegate_.expired())
        return;
    if (base::RunLoop::isMainThread()) {
        selector(*this);
        return;
    }
    base::dispatchMain([self = weak_from_this(), selector] {
        if (auto loader = self.lock(); loader && !loader->delegate_.expired())
            selector(*loader);
    });
}

void KVAuctionDetailUtilEX::buildSpuList() {
    const std::optional<std::string>& props = auction_ ? auction_->props : std::optional<std::string>();
    if (props && !props->empty()) {
        const auto& values = auction_->propValuesMap();
        std::vector<std::string> order;
        std::map<std::string, std::vector<std::string>> byProperty;
        for (const std::string& entry : base::split(*props, ";")) {
            if (auto found = values.find(entry); found != values.end()) {
                auto [list, added] = byProperty.try_emplace(found->second->name);
                if (added) order.push_back(found->second->name);
                list->second.push_back(found->second->prop_name);
            }
        }
        spuNames.clear();
        spuValues.clear();
        for (const std::string& name : order) {
            spuNames.push_back(name + ":");
            std::string joined;
            for (const std::string& value : byProperty[name])
                joined += (joined.empty() ? "" : ",") + value;
            spuValues.push_back(std::move(joined));
        }
    }
    responseToSelector(refreshSpuInfoSelector);
}

// --- questions ---------------------------------------------------------------------------------

bool KVAuctionDetailUtilEX::isSuperMarketItem() const {
    const auto& detail = auction_ ? auction_->auctionMoreDetail : nullptr;
    return detail && detail->itemTags && adu::tagIsTrue(detail->itemTags->supermarket);
}

bool KVAuctionDetailUtilEX::canBuy() const {
    const auto& detail = auction_ ? auction_->auctionMoreDetail : nullptr;
    if (!detail || !detail->purchaseRule || detail->purchaseRule->isAllowVedoru != "true")
        return false;
    const auto& tags = detail->itemTags;
    if (tags && (adu::tagIsTrue(tags->seckillPc) || adu::tagIsTrue(tags->seckillWap) || adu::tagIsTrue(tags->itemVirtual)))
        return false;
    return !isSuperMarketItem();
}

bool KVAuctionDetailUtilEX::canAddToCart() const {
    const auto& detail = auction_ ? auction_->auctionMoreDetail : nullptr;
    if (!detail || !detail->purchaseRule || detail->purchaseRule->isAllowShopCart != "true")
        return false;
    const auto& promotion = auction_->itemPromotion();
    return !promotion || !promotion->hasFlockbuyPromotion();
}

std::optional<std::string> KVAuctionDetailUtilEX::cannotBuyReason() const {
    if (canBuy())
        return std::nullopt;
    if (!auction_ || auction_->approve_status != "onsale")
        return "此宝贝已下架";
    const auto& detail = auction_->auctionMoreDetail;
    const std::shared_ptr<KVAuctionTagGroup> tags = detail ? detail->itemTags : nullptr;
    if (tags) {
        if (adu::tagIsTrue(tags->auction)) return "暂时不支持购买拍卖的宝贝";
        if (adu::tagIsTrue(tags->directRecharge)) return "请通过首页充值中心进行购买";
        if (adu::tagIsTrue(tags->itemVirtual)) return "请通过首页充值中心进行购买";
        if (adu::tagIsTrue(tags->supermarket)) return "商超商品，请使用购物车购买";
        if (adu::tagIsTrue(tags->seckillWap)) return "暂不支持此类商品在手机上购买";
        if (adu::tagIsTrue(tags->seckillPc)) return "暂不支持此类商品在手机上购买";
    }
    return "暂时不支持购买此类宝贝";
}

std::optional<std::string> KVAuctionDetailUtilEX::postageInfo() const {
    const auto& detail = auction_ ? auction_->auctionMoreDetail : nullptr;
    if (!detail)
        return "运费：正在加载...";
    const std::shared_ptr<KVAuctionDeliveryItem> delivery = detail->delivery;
    const std::string type = delivery ? delivery->deliveryFeeType : "";
    const std::string fee = type == "0"   ? "虚拟商品不需要运费"
                          : type == "2" ? "卖家承担运费"
                                        : (delivery ? delivery->deliveryFeesString() : "");
    if (type == "1") {
        const bool hasFees = delivery->deliveryFees.is_array() && !delivery->deliveryFees.empty();
        if (hasFees && !delivery->destination.empty())
            return "运费(至" + delivery->destination + "): " + fee;
        return std::nullopt;
    }
    return "运费(至全国): " + fee;
}
