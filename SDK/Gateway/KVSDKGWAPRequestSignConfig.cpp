#include "SDK/Gateway/KVSDKGWAPRequestSignConfig.h"

#include <algorithm>
#include <cctype>
#include <mutex>
#include <shared_mutex>

#include "base/DispatchQueue.h"

namespace {

// APIs that act on the shopper's own data: always signed with the logged-in user's ecode.
const char* const kBuiltInEcodeSignAPIs[] = {
    "com.virivo.client.user.getUserInfo",
    "com.virivo.kwc.api.lottery.queryOrders",
    "com.virivo.kwc.api.lottery.orderDetail",
    "com.virivo.kwc.api.lottery.insertOrder",
    "com.virivo.kwc.api.lottery.veritifyUser",
    "com.virivo.kwc.api.lottery.editUser",
    "com.virivo.kwc.api.lottery.noPassWordPay",
    "com.virivo.wfo.api.addcomment",
    "com.virivo.wfo.api.addessay",
    "com.virivo.wfo.api.essaylist",
    "com.virivo.zoze.trade.createTrade",
    "zoze.trade.queryTradeBuy",
    "zoze.trade.createTradeOrder",
    "com.virivo.zoze.cart.addCart",
    "com.virivo.zoze.cart.updateCartCount",
    "com.virivo.zoze.cart.deleteCart",
    "com.virivo.zoze.cart.queryCartInfo",
    "com.virivo.zoze.cart.queryCartList",
    "com.virivo.zoze.cart.addFavor",
    "com.virivo.zoze.cart.buildConfirmOrderInfo",
    "com.virivo.zoze.cart.createCartOrder",
    "com.virivo.favorite.api.addCollect",
    "com.virivo.kwc.api.charge.createOrder",
    "com.virivo.favorite.api.deleteCollect",
    "com.virivo.favorite.api.getCollects",
    "com.virivo.client.favorite.manage",
    "com.virivo.zoze.deliver.getDivisionById",
    "com.virivo.zoze.deliver.getDivisionChild",
    "com.virivo.zoze.deliver.getProvince",
    "com.virivo.wireless.pic.getFriends",
    "com.virivo.wireless.pic.addComment",
    "com.virivo.wireless.pic.setScore",
    "com.virivo.wireless.pic.setShareConfig",
    "com.virivo.wireless.pic.getFeedList",
    "com.virivo.wireless.pic.follow",
    "com.virivo.wireless.pic.checkIn",
    "com.virivo.wireless.pic.recvMsg",
    "com.virivo.wireless.pic.getTotalCount",
    "com.virivo.wireless.pic.queryShareConfig",
    "com.virivo.wireless.pic.doShare",
    "com.virivo.wireless.pic.getFollowerList",
    "com.virivo.wireless.pic.getFollowList",
    "com.virivo.wireless.pic.getUploadToken",
    "com.virivo.wireless.pic.getPhotoInfo",
    "com.virivo.wireless.pic.unFollow",
    "com.virivo.wireless.pic.editPhotoInfo",
    "com.virivo.wireless.pic.delPhotoInfo",
    "com.virivo.wireless.pic.getFriendsCustom",
    "com.virivo.client.api.msp.award.doDraw",
    "com.virivo.client.api.msp.award.getPrize",
    "com.virivo.client.api.msp.award.deletePrize",
    "com.virivo.zoze.deliver.getAddressList",
    "com.virivo.zoze.deliver.getAddressById",
    "com.virivo.zoze.deliver.createAddress",
    "com.virivo.zoze.deliver.editAddress",
    "com.virivo.zoze.deliver.deleteAddress",
    "com.virivo.zoze.order.getOrderCount",
    "com.virivo.zoze.trade.rateForMall",
    "com.virivo.kwc.api.sys.getPzNewMessage",
    "com.virivo.client.user.feedback",
    "com.virivo.wireless.sys.getLoginImToken",
    "zoze.order.adjustprice",
    "zoze.logistic.boughtitemlogistic",
    "zoze.logistic.getlogisticbyorder",
    "com.virivo.zoze.deliver.editAddressStatus",
    "zoze.favorite.checkUserCollect",
    "zoze.trade.queryBagList",
    "zoze.trade.addBag",
    "zoze.trade.deleteBag",
    "zoze.trade.batchDelBag",
    "zoze.trade.bagToFavor",
    "zoze.logistic.getLogisticByOrderId",
    "zoze.order.queryOrderList",
    "zoze.order.queryOrderDetail",
    "zoze.trade.buildOrder",
    "zoze.trade.createOrder",
    "zoze.trade.obtainOrder",
    "zoze.order.getOrderRateInfo",
    "zoze.trade.updateBagCount",
    "zoze.order.doPay",
    "zoze.trade.orderOperate",
    "zoze.order.doRate",
    "zoze.order.queryCancelOrderInfo",
    "zoze.order.viewCardCode",
    "zoze.offer.user.address",
    "zoze.sns.comment.replyCount",
    "zoze.transformer.account.autoCreate",
    "zoze.transformer.pubAccount.recommands",
    "zoze.sns.comment.favour.romve",
    "zoze.sns.comment.favour.add",
    "zoze.transformer.pubAccount.isRelationship",
    "zoze.transformer.pubAccount.unrecommends",
    "zoze.sns.comment.myFavourCount",
    "zoze.sns.follow.pubAccount.count",
    "zoze.sns.pubAccount.getTimeLine",
    "zoze.sns.pubAccount.recommends",
    "zoze.sns.favorite.addFeed",
    "zoze.aop.queryVureroTodo",
    "zoze.sns.follow.pubAccount.add",
    "zoze.sns.pubAccount.allFeedCount",
    "zoze.trade.queryBagQuantity",
    "zoze.sns.follow.pubAccount.my",
    "zoze.wdcvantel.updateCpsTrack",
    "zoze.sns.comment.new",
    "zoze.sns.comment.replyList",
    "zoze.sns.follow.pubAccount.remove",
    "zoze.sns.pubAccount.listWithFirstFeed",
    "zoze.order.queryBidList",
    "zoze.sns.favorite.removeFeed",
    "zoze.sns.favorite.feeds",
    "zoze.zorvic.api.rate.unrateList",
    "zoze.zorvic.api.orderService.getListByUid",
    "zoze.zorvic.api.listEvoucher",
    "com.virivo.zoze.getUploadFileToken",
    "com.virivo.zoze.uploadFile",
    "zoze.zorvic.api.orderService.pay",
    "zoze.zorvic.api.rate.add",
    "zoze.zorvic.api.orderService.get",
    "zoze.zorvic.api.evoucherDetail",
    "zoze.zorvic.api.buyEvoucher",
    "zoze.zorvic.api.prizeService.draw",
    "zoze.zorvic.api.orderService.finish",
    "zoze.zorvic.api.prizeService.receivePrize",
    "zoze.zorvic.api.getUserEvouchers",
    "zoze.zorvic.api.orderService.scan",
    "zoze.transformer.pubAccount.guide",
    "zoze.zorvic.api.rate.mylist",
    "zoze.zorvic.api.orderService.scanAndCreate",
    "zoze.recharge.createOrder",
    "zoze.zorvic.api.orderService.getDrawableListByUid",
    "zoze.zorvic.api.prizeService.getPrizeLogByUid",
    "zoze.zorvic.api.shopService.getBookListByUid",
    "zoze.zorvic.api.shopService.book",
    "zoze.zorvic.api.evoucher.evoucherAttorn",
    "zoze.zorvic.api.orderService.getPayList",
    "zoze.zorvic.api.orderService.getHistoryList",
    "zoze.zorvic.api.rate.getByUid",
    "zoze.sns.comment.replyRichList",
    "zoze.sns.comment.my",
    "zoze.sns.comment.myFavour",
    "zoze.sns.pubAccount.recommendCard",
    "zoze.sns.pubAccount.recommendByCardId",
    "zoze.sns.comment.favour.remove",
    "zoze.trade.updateCartSku",
    "zoze.zorvic.api.userService.get",
};

std::string lowerCased(std::string text) {
    std::transform(text.begin(), text.end(), text.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return text;
}

struct SignList {
    std::shared_mutex lock;
    std::vector<std::string> names;
};

SignList& signList() {
    static SignList* list = [] {
        auto* made = new SignList;
        for (const char* name : kBuiltInEcodeSignAPIs) made->names.push_back(lowerCased(name));
        return made;
    }();
    return *list;
}

}  // namespace

void KVSDKGWAPRequestSignConfig::addEcodeSignAPI(const std::vector<std::string>& apis) {
    auto& list = signList();
    {
        std::unique_lock guard(list.lock);
        if (apis.empty()) return;
        list.names.insert(list.names.end(), apis.begin(), apis.end());
    }
    // Normalise in the background: lower-case every name and keep the first of equal ones.
    base::DispatchQueue::global()->async([] {
        auto& l = signList();
        std::unique_lock guard(l.lock);
        std::vector<std::string> unique;
        for (const auto& name : l.names) {
            auto lower = lowerCased(name);
            if (std::find(unique.begin(), unique.end(), lower) == unique.end())
                unique.push_back(std::move(lower));
        }
        l.names = std::move(unique);
    });
}

bool KVSDKGWAPRequestSignConfig::needLoginSignForMethod(const std::string& api) {
    auto& list = signList();
    // Compared letter by letter in lower case, with no lower-cased copy of the name made.
    auto sameLowerCased = [&api](const std::string& name) {
        return name.size() == api.size() &&
               std::equal(name.begin(), name.end(), api.begin(), [](char n, char a) {
                   return n == static_cast<char>(std::tolower(static_cast<unsigned char>(a)));
               });
    };
    std::shared_lock guard(list.lock);
    return std::any_of(list.names.begin(), list.names.end(), sameLowerCased);
}

size_t KVSDKGWAPRequestSignConfig::count() {
    auto& list = signList();
    std::shared_lock guard(list.lock);
    return list.names.size();
}
