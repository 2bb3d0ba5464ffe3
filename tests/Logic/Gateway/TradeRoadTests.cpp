// The trade road end to end against the sandbox: buy now, the order in the bought-trades
// list by state, paying ids, the carrier's trace as time goes by, cancelling, rating, and the
// store surviving a restart.
#include <map>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "Logic/Gateway/OrderFormModel.h"
#include "Logic/Gateway/ZAPIOrderFormRequestEX.h"
#include "Logic/Gateway/ZOZEAddressOperationRequestEX.h"
#include "Logic/Gateway/ZOZEBuildConfirmOrderInfoRequest.h"
#include "Logic/Gateway/ZOZECreateOrderRequestEX.h"
#include "Logic/Gateway/ZOZEGetOrderRateInfoRequest.h"
#include "Logic/Gateway/ZOZEGetOrdersVureroIdsRequest.h"
#include "Logic/Gateway/ZOZELogisticRequestEX.h"
#include "Logic/Gateway/ZOZELogisticTraceSearchRequestEX.h"
#include "Logic/Gateway/ZOZEOrderOperateRequestEx.h"
#include "Logic/Gateway/ZOZEQueryTradeBuyRequestEX.h"
#include "SDK/Gateway/VADODAccountInfo.h"
#include "SDK/Gateway/VADODConfiguration.h"
#include "SDK/Gateway/VADODDebugLog.h"
#include "SDK/Gateway/ZAPI.h"
#include "SearchSandbox.h"
#include "base/AppLog.h"
#include "base/FileManager.h"
#include "base/JsonRead.h"
#include "base/Sandbox.h"
#include "sandbox/Catalogue.h"
#include "sandbox/TradeStore.h"
#include "support/ShopperAddress.h"

namespace {

class BatchCaller : public ZOZEGetOrdersVureroIdsRequestDelegate {
public:
    void batchGetVureroIdFinished(const std::vector<std::string>& ids) override { finished = ids; }
    void batchGetVureroIdFailed() override { failed = true; }
    std::optional<std::vector<std::string>> finished;
    bool failed = false;
};

class TradeRoadTest : public test::SearchSandboxTest {
protected:
    void SetUp() override {
        sandbox.logIn("shopper");
        const std::string platformSession = sandbox.openPlatform().createSession();
        VADODConfiguration::shareInstance()->accountInfo()->setZapiSession(platformSession);
        ASSERT_TRUE(store);
        ASSERT_FALSE(test::giveAddress(store->dataFolder(), "shopper").empty());
        store->setClock([] { return base::Clock::now(); });
        store->bindPlatformSession(platformSession, "shopper");
    }

    // An item on a time-limited discount with SKUs and a postage fee.
    const sandbox::CatalogueItem& discountedItem() {
        for (const auto& item : sandbox::Catalogue::shared().items)
            if (item.promotion.kind == sandbox::CataloguePromotion::Kind::LimitDiscount && !item.skus.empty() &&
                item.postFeeCents > 0 && !item.soldOut)
                for (const auto& sku : item.skus)
                    if (sku.quantity >= 2) return item;
        throw std::logic_error("the catalogue has no discounted item in stock");
    }
    const sandbox::CatalogueSku& skuInStock(const sandbox::CatalogueItem& item) {
        for (const auto& sku : item.skus)
            if (sku.quantity >= 2) return sku;
        throw std::logic_error("no SKU in stock");
    }

    std::shared_ptr<ZOZEQueryTradeBuyResultEX> queryTradeBuy(const sandbox::CatalogueItem& item,
                                                             const sandbox::CatalogueSku& sku, int quantity) {
        auto query = ZOZEQueryTradeBuyRequestEX::create();
        query->itemId = std::to_string(item.id);
        query->skuId = std::to_string(sku.id);
        query->quantity = quantity;
        query->includeDeliver = true;
        query->queryAddressWithDeliverId(std::nullopt);
        if (!test::sendAndWait(env, *query, caller)) return nullptr;
        return query->buildResult();
    }

    // Buys `quantity` of the discounted item with its promotion and the first delivery option.
    std::shared_ptr<KVCreateTradeResultEX> buyNow(int quantity) {
        const auto& item = discountedItem();
        auto prepared = queryTradeBuy(item, skuInStock(item), quantity);
        if (!prepared || !prepared->deliverList || prepared->deliverList->empty()) return nullptr;
        const auto& delivery = prepared->deliverList->front();
        if (!delivery->address) return nullptr;
        auto create = ZOZECreateOrderRequestEX::create();
        create->setHidden(prepared->hidden);
        create->setPromotionManager(prepared->promotionManager);
        create->shipping = delivery->postages.at(0)->shipping;
        create->addressId = delivery->address->deliverId;
        create->memo = "请尽快发货";
        if (!test::sendAndWait(env, *create, caller)) return nullptr;
        return create->buildeCreateTradeResult();
    }

    std::shared_ptr<KVOrderFormResultEX> bought(int status) {
        auto list = ZAPIOrderFormRequestEX::create();
        list->status = status;
        list->page_size = 100;
        if (!test::sendAndWait(env, *list, caller)) return nullptr;
        return list->buildOrderFormResult();
    }

    std::shared_ptr<ZOZELogisticTraceResult> trace(const std::string& orderId) {
        auto request = ZOZELogisticTraceSearchRequestEX::create();
        request->orderId = orderId;
        if (!test::sendAndWait(env, *request, caller)) return nullptr;
        return request->buildLogisticTraceResult();
    }

    std::shared_ptr<sandbox::TradeStore> store =
        sandbox::TradeStore::shared(base::appendPath(base::appendPath(base::Sandbox::root(), "sandbox-data"), "gateway"));
};

TEST_F(TradeRoadTest, BuyNowPreparesTheOrderWithPromotionAndDeliveryOptions) {
    const auto& item = discountedItem();
    const auto& sku = skuInStock(item);
    auto prepared = queryTradeBuy(item, sku, 2);
    ASSERT_TRUE(prepared);
    const base::Json sent = sandbox.gateway().calls(ZOZEQueryTradeBuyRequestEX::kApiName).back().params["data"];
    EXPECT_EQ(sent["address"], "");  // no address id: sent empty, not "default"
    EXPECT_EQ(sent["includeDeliver"], "true");
    EXPECT_EQ(sent["includeCheckCode"], "false");
    EXPECT_EQ(sent["quantity"], "2");
    EXPECT_EQ(sent["tgKey"], "");
    for (const char* choice : {"serviceId", "divisionCode", "cycleCount", "cycleInterval", "preorder"})
        EXPECT_FALSE(sent.contains(choice)) << choice;  // the sheet's choices only when made
    ASSERT_FALSE(ZAPI::appKey().empty());
    EXPECT_EQ(sandbox.gateway().calls(ZOZEQueryTradeBuyRequestEX::kApiName).back().params["appKey"], ZAPI::appKey());

    EXPECT_FALSE(prepared->needAddress);
    ASSERT_TRUE(prepared->hidden.is_object());
    EXPECT_EQ(prepared->itemId, std::to_string(item.id));
    EXPECT_EQ(prepared->skuId, std::to_string(sku.id));
    EXPECT_EQ(prepared->quantity, 2u);
    EXPECT_EQ(prepared->title, item.title);
    EXPECT_DOUBLE_EQ(prepared->price, sku.priceCents / 100.0);
    EXPECT_LT(prepared->promPrice, prepared->price);
    ASSERT_TRUE(prepared->promotionManager);
    EXPECT_EQ(prepared->promotionManager->getPromotionId("umpItemPromId"), std::to_string(item.promotion.id));
    ASSERT_TRUE(prepared->deliverList);
    ASSERT_EQ(prepared->deliverList->size(), 1u);
    const auto& delivery = prepared->deliverList->front();
    ASSERT_TRUE(delivery->address);
    EXPECT_EQ(delivery->address->status, "1");
    ASSERT_EQ(delivery->postages.size(), 3u);
    auto express = delivery->postages[0]->toCartOrderPostMode();
    // The postage its page names to the default address's city.
    EXPECT_EQ(express->postFee, std::to_string(sandbox::Catalogue::shared().postageCents(item, "330100")));
    EXPECT_FALSE(prepared->checkCode);

    // A check code is asked for on its own.
    auto again = ZOZEQueryTradeBuyRequestEX::create();
    again->itemId = std::to_string(item.id);
    again->skuId = std::to_string(sku.id);
    again->quantity = 1;
    again->includeCheckCode = true;
    ASSERT_TRUE(test::sendAndWait(env, *again, caller));
    auto withCode = again->buildResult();
    ASSERT_TRUE(withCode);
    EXPECT_TRUE(withCode->checkCode);
    EXPECT_FALSE(withCode->deliverList);

    // The server checks what it is asked for.
    auto tooMany = ZOZEQueryTradeBuyRequestEX::create();
    tooMany->itemId = std::to_string(item.id);
    tooMany->skuId = std::to_string(sku.id);
    tooMany->quantity = sku.quantity + 1;
    EXPECT_FALSE(test::sendAndWait(env, *tooMany, caller));
    ASSERT_TRUE(tooMany->responseError());
    EXPECT_EQ(tooMany->responseError()->errorString(), "库存不足");
    auto noSku = ZOZEQueryTradeBuyRequestEX::create();
    noSku->itemId = std::to_string(item.id);
    noSku->quantity = 1;
    EXPECT_FALSE(test::sendAndWait(env, *noSku, caller));
}

// The shopper's default address in the address book is the one a buy-now offers.
TEST_F(TradeRoadTest, BuyNowCarriesTheSheetsServicesAndPreorderAndReadsTheirPrice) {
    const sandbox::CatalogueItem* item = nullptr;
    for (const auto& candidate : sandbox::Catalogue::shared().items)
        if (!item && candidate.offersServices && candidate.soldAreas.empty() && !candidate.soldOut &&
            candidate.skus.empty() && candidate.stock >= 1 && !candidate.periodicOffer)
            item = &candidate;
    ASSERT_TRUE(item) << "the catalogue has no item with services sold everywhere";
    auto query = ZOZEQueryTradeBuyRequestEX::create();
    query->itemId = std::to_string(item->id);
    query->quantity = 1;
    query->includeDeliver = true;
    query->serviceId = "101|1-102|0";
    query->preorder = true;
    ASSERT_TRUE(test::sendAndWait(env, *query, caller));
    const base::Json sent = sandbox.gateway().calls(ZOZEQueryTradeBuyRequestEX::kApiName).back().params["data"];
    EXPECT_EQ(sent["serviceId"], "101|1-102|0");
    EXPECT_EQ(sent["preorder"], "true");
    EXPECT_FALSE(sent.contains("cycleCount"));
    auto prepared = query->buildResult();
    ASSERT_TRUE(prepared);
    EXPECT_EQ(prepared->serviceDesc, "延保一年,送货上门");
    EXPECT_DOUBLE_EQ(prepared->servicePrice, static_cast<double>(item->priceCents / 20) / 100);
    EXPECT_TRUE(prepared->preorder);
}

TEST_F(TradeRoadTest, BuyNowOffersTheShoppersDefaultAddress) {
    test::clearAddresses(store->dataFolder(), "shopper");  // the one added is the first, the default
    auto address = ZOZECreateAddressRequestEX::create();
    address->fullName = "王五";
    address->mobile = "13700137000";
    address->divisionCode = "330106";
    address->addressDetail = "文三路 90 号";
    ASSERT_TRUE(test::sendAndWait(env, *address, caller));
    const auto id = address->getAddressId();
    ASSERT_TRUE(id);
    const auto& item = discountedItem();
    auto prepared = queryTradeBuy(item, skuInStock(item), 1);
    ASSERT_TRUE(prepared && prepared->deliverList && !prepared->deliverList->empty());
    const auto offered = prepared->deliverList->front()->address;
    ASSERT_TRUE(offered);
    EXPECT_EQ(offered->deliverId, *id);
    EXPECT_EQ(offered->fullName, "王五");
}

TEST_F(TradeRoadTest, ATradeQueryWithoutAnAppKeyOfItsOwnSendsTheConfiguredOne) {
    const auto& item = discountedItem();
    ASSERT_FALSE(ZAPI::appKey().empty());
    struct Case {
        std::optional<std::string> appKey;
        std::string sent;
        bool answered;  // the gateway knows only the configured key
    } cases[] = {{std::nullopt, ZAPI::appKey(), true}, {"", ZAPI::appKey(), true}, {"40000001", "40000001", false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.appKey.value_or("(unset)"));
        auto query = ZOZEQueryTradeBuyRequestEX::create();
        query->itemId = std::to_string(item.id);
        query->skuId = std::to_string(skuInStock(item).id);
        query->quantity = 1;
        query->appKey = c.appKey;
        EXPECT_EQ(test::sendAndWait(env, *query, caller), c.answered);
        const auto calls = sandbox.gateway().calls(ZOZEQueryTradeBuyRequestEX::kApiName);
        ASSERT_FALSE(calls.empty());
        EXPECT_EQ(calls.back().params["appKey"], c.sent);
    }
}

TEST_F(TradeRoadTest, AnOrderFromBuyNowIsListedPaidShippedAndFinished) {
    auto created = buyNow(2);
    ASSERT_TRUE(created);
    ASSERT_FALSE(created->bizOrderId.empty());
    ASSERT_FALSE(created->vureroOrderId.empty());
    EXPECT_EQ(created->buyerNick, "shopper");
    EXPECT_FALSE(created->secretPay);
    const base::Json sent = sandbox.gateway().calls(ZOZECreateOrderRequestEX::kApiName).back().params;
    EXPECT_EQ(sent["v"], "2.0");
    EXPECT_EQ(sent["data"]["securityPay"], "true");
    EXPECT_EQ(sent["data"]["anony"], false);
    EXPECT_EQ(sent["data"]["point"], 0);
    EXPECT_EQ(sent["data"]["quantity"], "2");
    EXPECT_EQ(sent["data"]["umpShopPromId"], "");

    // Waiting for payment: listed under "unpaid" and under all, nowhere else.
    auto unpaid = bought(2);
    ASSERT_TRUE(unpaid);
    ASSERT_EQ(unpaid->total_results, 1u);
    ASSERT_EQ(unpaid->trades.size(), 1u);
    const auto& trade = unpaid->trades[0];
    EXPECT_EQ(std::to_string(trade->tid), created->bizOrderId);
    EXPECT_EQ(trade->tradeStatus(), 2);
    EXPECT_EQ(trade->totalGoodsCount(), 2u);
    ASSERT_EQ(trade->orders.size(), 1u);
    EXPECT_EQ(trade->orders[0]->num, 2u);
    const auto& item = discountedItem();
    const int64_t unit = skuInStock(item).priceCents * item.promotion.rateThousandths / 1000;
    const int64_t postage = sandbox::Catalogue::shared().postageCents(item, "330100");
    EXPECT_EQ(trade->payment, sandbox::yuanText(unit * 2 + postage));
    EXPECT_EQ(trade->shippingFeeWithFormat(std::nullopt), "快递" + sandbox::yuanText(postage) + "元");
    EXPECT_TRUE(trade->sid.empty());  // a field the list did not ask for
    EXPECT_EQ(bought(0)->total_results, 1u);
    auto waiting = bought(3);
    ASSERT_TRUE(waiting);
    EXPECT_EQ(waiting->total_results, 0u);
    EXPECT_TRUE(waiting->trades.empty());

    // The pay ids, then the payment service's notice.
    auto delegate = std::make_shared<BatchCaller>();
    auto batch = ZOZEGetOrdersVureroIdsRequest::create();
    batch->setOrderIds({created->bizOrderId});
    batch->setDelegate(delegate);
    batch->sendRequest();
    ASSERT_TRUE(env.runUntil([&] { return delegate->finished || delegate->failed; }));
    ASSERT_TRUE(delegate->finished);
    EXPECT_EQ(*delegate->finished, std::vector<std::string>{created->vureroOrderId});
    ASSERT_TRUE(store->markPaid(created->vureroOrderId));
    EXPECT_EQ(bought(3)->total_results, 1u);
    EXPECT_EQ(bought(2)->total_results, 0u);

    // A paid order cannot be cancelled; the server's message is read from its reply.
    auto cancel = ZOZEOrderOperateRequestEx::create();
    cancel->type = "0";
    cancel->bizOrderId = created->bizOrderId;
    cancel->reasonId = "1";
    EXPECT_FALSE(test::sendAndWait(env, *cancel, caller));
    EXPECT_EQ(cancel->getRetMsg(), "订单状态已改变，请联系卖家");

    // No trace before the seller ships; then one step after another as time goes by.
    EXPECT_FALSE(trace(created->bizOrderId));
    env.advanceClock(sandbox::TradeStore::kShipDelay + 7 * 3600);
    auto shipped = trace(created->bizOrderId);
    ASSERT_TRUE(shipped);
    ASSERT_TRUE(shipped->defaultBag());
    EXPECT_EQ(shipped->defaultBag()->transitList.size(), 2u);
    ASSERT_TRUE(shipped->defaultLastTransit());
    EXPECT_NE(shipped->defaultLastTransit()->message.find("转运中心"), std::string::npos);
    ASSERT_EQ(shipped->defaultBag()->packageItemList.size(), 1u);
    EXPECT_EQ(shipped->defaultBag()->packageItemList[0]->quantity, "2");
    EXPECT_EQ(bought(4)->total_results, 1u);
    env.advanceClock(24 * 3600);
    auto delivered = trace(created->bizOrderId);
    ASSERT_TRUE(delivered && delivered->defaultLastTransit());
    EXPECT_EQ(delivered->defaultBag()->transitList.size(), 4u);
    EXPECT_NE(delivered->defaultLastTransit()->message.find("签收"), std::string::npos);

    // Unconfirmed receipt times out into a finished trade.
    env.advanceClock(10 * 24 * 3600);
    auto finished = bought(6);
    ASSERT_TRUE(finished);
    ASSERT_EQ(finished->trades.size(), 1u);
    EXPECT_EQ(finished->trades[0]->ordersNeedBuyerRateCount(), 1u);
}

TEST_F(TradeRoadTest, AnUnpaidOrderIsCancelledAndCannotBePaid) {
    auto first = buyNow(1);
    auto second = buyNow(1);
    ASSERT_TRUE(first && second);

    auto cancel = ZOZEOrderOperateRequestEx::create();
    cancel->type = "0";
    cancel->bizOrderId = first->bizOrderId;
    ASSERT_TRUE(test::sendAndWait(env, *cancel, caller));
    EXPECT_FALSE(sandbox.gateway().calls(ZOZEOrderOperateRequestEx::kApiName).back().params["data"].contains("reasonId"));
    for (int status : {7, 9}) {
        auto closed = bought(status);
        ASSERT_TRUE(closed);
        ASSERT_EQ(closed->trades.size(), 1u) << status;
        EXPECT_EQ(std::to_string(closed->trades[0]->tid), first->bizOrderId);
    }
    EXPECT_EQ(bought(2)->total_results, 1u);

    // Paying both: the cancelled one cannot be paid, so the batch fails and stops there.
    auto delegate = std::make_shared<BatchCaller>();
    auto batch = ZOZEGetOrdersVureroIdsRequest::create();
    batch->setOrderIds({first->bizOrderId, second->bizOrderId});
    batch->setOrderPayTypes(std::vector<int>{4, 0});
    batch->setDelegate(delegate);
    batch->sendRequest();
    ASSERT_TRUE(env.runUntil([&] { return delegate->finished || delegate->failed; }));
    EXPECT_TRUE(delegate->failed);
    const auto pays = sandbox.gateway().calls("zoze.order.doPay");
    ASSERT_EQ(pays.size(), 1u);
    EXPECT_EQ(pays[0].params["data"]["payType"], 4);
    EXPECT_EQ(pays[0].params["v"], "1.0");

    // A cancelled batch reports nothing.
    auto quiet = std::make_shared<BatchCaller>();
    auto cancelled = ZOZEGetOrdersVureroIdsRequest::create();
    cancelled->setOrderIds({second->bizOrderId});
    cancelled->setDelegate(quiet);
    cancelled->sendRequest();
    cancelled->cancel();
    ASSERT_TRUE(bought(2));  // another call's round trip: time for a late answer to show
    EXPECT_FALSE(quiet->finished || quiet->failed);

    // An empty batch finishes at once.
    auto none = std::make_shared<BatchCaller>();
    auto empty = ZOZEGetOrdersVureroIdsRequest::create();
    empty->setDelegate(none);
    empty->sendRequest();
    ASSERT_TRUE(none->finished);
    EXPECT_TRUE(none->finished->empty());
}

TEST_F(TradeRoadTest, AnOfferIsUsedOnceAndOrdersSurviveARestart) {
    const auto& item = discountedItem();
    auto prepared = queryTradeBuy(item, skuInStock(item), 1);
    ASSERT_TRUE(prepared && prepared->deliverList && !prepared->deliverList->empty());
    ASSERT_TRUE(prepared->deliverList->front()->address);
    auto create = [&](const std::string& shipping) {
        auto request = ZOZECreateOrderRequestEX::create();
        request->setHidden(prepared->hidden);
        request->shipping = shipping;
        request->addressId = prepared->deliverList->front()->address->deliverId;
        return request;
    };
    auto wrongShipping = create("99");
    EXPECT_FALSE(test::sendAndWait(env, *wrongShipping, caller));
    auto plain = create(prepared->deliverList->front()->postages.back()->shipping);  // no promotion taken
    ASSERT_TRUE(test::sendAndWait(env, *plain, caller));
    auto result = plain->buildeCreateTradeResult();
    ASSERT_TRUE(result);
    auto twice = create(prepared->deliverList->front()->postages.back()->shipping);
    EXPECT_FALSE(test::sendAndWait(env, *twice, caller));
    ASSERT_TRUE(twice->responseError());

    // An offer left longer than it holds is gone.
    auto stale = queryTradeBuy(item, skuInStock(item), 1);
    ASSERT_TRUE(stale && stale->deliverList && !stale->deliverList->empty());
    ASSERT_TRUE(stale->deliverList->front()->address);
    env.advanceClock(sandbox::TradeStore::kOfferLifetime + 1);
    auto late = ZOZECreateOrderRequestEX::create();
    late->setHidden(stale->hidden);
    late->shipping = stale->deliverList->front()->postages.front()->shipping;
    late->addressId = stale->deliverList->front()->address->deliverId;
    EXPECT_FALSE(test::sendAndWait(env, *late, caller));
    ASSERT_TRUE(late->responseError());
    EXPECT_EQ(late->responseError()->errorString(), "订单信息已过期，请重新下单");

    sandbox::TradeStore reopened(base::appendPath(base::appendPath(base::Sandbox::root(), "sandbox-data"), "gateway"),
                                 sandbox::Catalogue::shared());
    const base::Json order = reopened.order(result->bizOrderId);
    ASSERT_TRUE(order.is_object());
    EXPECT_EQ(order["status"], "WAIT_BUYER_PAY");
    EXPECT_EQ(order["lines"][0]["unitCents"], skuInStock(item).priceCents);  // full price without the promotion
}

TEST_F(TradeRoadTest, AFinishedOrderIsRatedOnce) {
    auto created = buyNow(1);
    ASSERT_TRUE(created);
    auto formOf = [&] {
        auto request = ZOZEGetOrderRateInfoRequest::create();
        request->orderId = created->bizOrderId;
        return request;
    };
    EXPECT_FALSE(test::sendAndWait(env, *formOf(), caller));  // not finished yet
    ASSERT_TRUE(store->markPaid(created->vureroOrderId));
    env.advanceClock(sandbox::TradeStore::kShipDelay + 11 * 24 * 3600);

    auto form = formOf();
    ASSERT_TRUE(test::sendAndWait(env, *form, caller));
    const base::Json sent = sandbox.gateway().calls(ZOZEGetOrderRateInfoRequest::kApiName).back().params;
    EXPECT_EQ(sent["v"], "1.0");
    EXPECT_EQ(sent["sid"], VADODAccountInfo::shareInstance()->sid());
    auto result = form->buildGetOrderRateInfoResult();
    ASSERT_TRUE(result && result->mainOrderRateInfo && result->subOrderRateInfos);
    EXPECT_EQ(result->mainOrderRateInfo->itemCount(), 4);
    ASSERT_EQ(result->subOrderRateInfos->size(), 1u);
    const auto& part = result->subOrderRateInfos->front();
    ASSERT_TRUE(part->auctionInfo && part->rateResult && part->feedback && part->rateAnnoy);
    EXPECT_EQ(std::to_string(part->auctionInfo->auctionId), std::to_string(discountedItem().id));
    EXPECT_EQ(part->feedback->maxLength, 500);
    EXPECT_EQ(part->itemCategoryCount(), (std::map<std::string, int>{{"checkbox", 1}, {"rate", 1}, {"text", 1}}));

    auto submit = [&](const base::Json& subs) {
        auto rate = ZOZEDoRateRequest::create();
        rate->orderId = created->bizOrderId;
        rate->mainOrderRateInfo = {{"orderMerchandiseScore", "5"}, {"serviceQualityScore", "5"},
                                   {"saleConsignmentScore", "4"}, {"logisticsServiceScore", "5"}};
        rate->subOrderRateInfo = subs;
        return test::sendAndWait(env, *rate, caller);
    };
    EXPECT_FALSE(submit(base::Json::array()));  // every item must be rated
    EXPECT_FALSE(sandbox.gateway().calls(ZOZEDoRateRequest::kApiName).back().params["data"].contains("subOrderRateInfo"));
    ASSERT_TRUE(submit(base::Json::array({{{"key", part->key}, {"rateResult", "1"}, {"feedback", "很好"}}})));
    const base::Json data = sandbox.gateway().calls(ZOZEDoRateRequest::kApiName).back().params["data"];
    EXPECT_TRUE(data["mainOrderRateInfo"].is_string());
    EXPECT_TRUE(data["subOrderRateInfo"].is_string());
    auto finished = bought(6);
    ASSERT_TRUE(finished && finished->trades.size() == 1);
    EXPECT_EQ(finished->trades[0]->ordersNeedBuyerRateCount(), 0u);
    EXPECT_FALSE(test::sendAndWait(env, *formOf(), caller));  // rated once
}

TEST_F(TradeRoadTest, OpenPlatformQueriesSendTheirFields) {
    auto user = ZAPIGetUserInfoRequestEX::create();
    test::sendAndWait(env, *user, caller);
    auto named = ZAPIGetUserInfoRequestEX::create();
    named->nick = "seller";
    test::sendAndWait(env, *named, caller);
    auto desc = ZAPIQueryItemDescRequestEX::create();
    desc->itemNumId = std::to_string(discountedItem().id);
    test::sendAndWait(env, *desc, caller);
    auto single = ZAPISingleTradeRequestEX::create();
    test::sendAndWait(env, *single, caller);
    auto list = ZAPIOrderFormRequestEX::create();
    list->status = 12;
    ASSERT_TRUE(test::sendAndWait(env, *list, caller));

    const auto calls = sandbox.openPlatform().calls();
    ASSERT_EQ(calls.size(), 5u);
    EXPECT_FALSE(calls[0].params.contains("nick"));
    EXPECT_EQ(calls[1].params["nick"], "seller");
    EXPECT_EQ(calls[2].params["fields"], "num_iid,desc");
    EXPECT_EQ(calls[2].params["num_iid"], std::to_string(discountedItem().id));
    EXPECT_EQ(calls[3].params["tid"], "");
    EXPECT_EQ(calls[3].params["method"], "virivo.trade.fullinfo.get");
    EXPECT_EQ(calls[4].params["status"], "");
    EXPECT_EQ(calls[4].params["page_no"], "1");
    EXPECT_EQ(calls[4].params["page_size"], "10");
    EXPECT_EQ(calls[4].params["show_deleted"], "false");
    EXPECT_EQ(calls[4].params["start_created"], "");
    EXPECT_EQ(calls[4].params["type"], "guarantee_trade,auto_delivery,ec,cod,super_market_trade,eticket,step");
}

TEST_F(TradeRoadTest, CartLinesOfTwoSellersBecomeTwoOrders) {
    // Two items of different sellers, without SKUs, in the shopper's cart.
    std::vector<const sandbox::CatalogueItem*> picked;
    for (const auto& item : sandbox::Catalogue::shared().items)
        if (item.skus.empty() && !item.soldOut && item.stock >= 3 && item.postFeeCents > 0 &&
            (picked.empty() || picked[0]->shopId != item.shopId) && picked.size() < 2)
            picked.push_back(&item);
    ASSERT_EQ(picked.size(), 2u);
    // The cart calls of the gateway (their request classes belong to the cart screens), sent
    // as plain gateway calls of the logged-in shopper.
    auto cartCall = [&](const std::string& api, const base::Json& data) -> std::optional<base::Json> {
        auto call = KVSDKGWAPServer::requestWithMethod(api);
        for (const auto& [key, value] : data.items()) call->addDataParam(value, key);
        if (!test::sendAndWait(env, *call, caller)) return std::nullopt;
        const auto reply = call->responseJSON();  // the whole reply for a plain gateway call
        if (!reply) return std::nullopt;
        return base::jsonObject(*reply, "data");
    };
    std::vector<std::string> cartIds;
    for (size_t k = 0; k < 2; ++k) {
        auto added = cartCall("zoze.trade.addBag", {{"itemNumId", std::to_string(picked[k]->id)}, {"quantity", "1"}});
        ASSERT_TRUE(added);
        cartIds.push_back(base::jsonString(*added, "cartId"));
    }
    EXPECT_TRUE(cartCall("zoze.trade.updateBagCount", {{"cartId", cartIds[1]}, {"quantity", "2"}}));
    EXPECT_FALSE(cartCall("zoze.trade.updateBagCount", {{"cartId", cartIds[1]}, {"quantity", std::to_string(picked[1]->stock + 1)}}));
    auto extra = cartCall("zoze.trade.addBag", {{"itemNumId", std::to_string(picked[0]->id)}, {"skuId", "5"}});
    EXPECT_FALSE(extra);  // an item without SKUs takes none
    auto third = cartCall("zoze.trade.addBag", {{"itemNumId", std::to_string(picked[0]->id)}});
    ASSERT_TRUE(third);
    EXPECT_EQ(base::jsonString(*third, "cartId"), cartIds[0]);  // the same line grows
    // Deleted, the line comes back under a new id.
    EXPECT_TRUE(cartCall("zoze.trade.deleteBag", {{"cartId", cartIds[0]}}));
    EXPECT_FALSE(cartCall("zoze.trade.deleteBag", {{"cartId", cartIds[0]}}));
    auto back = cartCall("zoze.trade.addBag", {{"itemNumId", std::to_string(picked[0]->id)}});
    ASSERT_TRUE(back);
    EXPECT_NE(base::jsonString(*back, "cartId"), cartIds[0]);
    cartIds[0] = base::jsonString(*back, "cartId");

    // The first generation confirms the whole cart, per seller.
    auto first = ZOZEBuildConfirmOrderInfoRequestEX::create();
    ASSERT_TRUE(test::sendAndWait(env, *first, caller));
    auto totals = first->buildConfirmOrderInfoResultEX();
    ASSERT_TRUE(totals);
    ASSERT_EQ(totals->cartOrderItems().size(), 2u);
    for (const auto& part : totals->cartOrderItems()) {
        ASSERT_EQ(part->items.size(), 1u);
        EXPECT_EQ(part->items[0]->quantity, part->items[0]->cartId == cartIds[1] ? "2" : "1");
    }
    EXPECT_TRUE(totals->actualTotalFee);

    auto confirm = ZOZEBuildConfirmOrderInfoRequestEXV2::create();
    for (const auto& id : cartIds) confirm->addCartId(id);
    ASSERT_TRUE(test::sendAndWait(env, *confirm, caller));
    const base::Json sent = sandbox.gateway().calls(ZOZEBuildConfirmOrderInfoRequestEXV2::kApiName).back().params;
    EXPECT_EQ(sent["data"]["cartIds"], cartIds[0] + "," + cartIds[1]);
    EXPECT_EQ(sent["data"]["cartType"], 0);
    auto confirmed = confirm->buildConfirmOrderInfoResult();
    ASSERT_TRUE(confirmed && confirmed->cartSectionList);
    ASSERT_EQ(confirmed->cartSectionList->size(), 2u);
    auto form = confirmed->toFormModel();
    ASSERT_EQ(form->numberOfSection(), 2u);
    const auto& item = *picked[1];
    const int64_t unit = item.promotion.kind == sandbox::CataloguePromotion::Kind::LimitDiscount
                             ? item.priceCents * item.promotion.rateThousandths / 1000
                             : item.priceCents;
    EXPECT_DOUBLE_EQ(form->elementList[1]->realTotal, unit * 2 / 100.0);
    EXPECT_EQ(form->elementList[1]->itemCount, 1);
    // The shopper picks EMS for the second seller.
    auto postage = std::dynamic_pointer_cast<RowElementPostage>(form->elementList[1]->rowElementList.back()->elementData);
    ASSERT_TRUE(postage);
    ASSERT_EQ(postage->postageList.size(), 3u);
    postage->postageId = postage->postageList[1]->postageId;
    confirmed->updateFromFormModel(*form);

    auto create = ZOZECreateCartOrderRequestEXV2::create();
    ASSERT_TRUE(confirmed->address);
    create->addressId = confirmed->address->deliverId;
    for (const auto& section : *confirmed->cartSectionList) {
        create->addItemHiddenDataArray(section->getItemHiddenDataArray());
        create->addCartOrderInfo(section->getCartInfo(section->defaultPost->mode));
    }
    create->manifestPart = confirmed->manifest;
    ASSERT_TRUE(test::sendAndWait(env, *create, caller));
    auto created = create->buildResult();
    ASSERT_TRUE(created);
    const auto ids = created->getBizOrderIdArray();
    ASSERT_EQ(ids.size(), 2u);
    EXPECT_EQ(created->getVureroOrderIdArray().size(), 2u);

    auto unpaid = bought(2);
    ASSERT_TRUE(unpaid);
    ASSERT_EQ(unpaid->trades.size(), 2u);
    for (const auto& trade : unpaid->trades)
        EXPECT_TRUE(std::to_string(trade->tid) == ids[0] || std::to_string(trade->tid) == ids[1]);
    const base::Json second = store->order(ids[1]);
    EXPECT_EQ(second["shippingType"], "ems");
    EXPECT_EQ(second["lines"][0]["quantity"], 2);

    // The cart lines are gone: confirming them again fails.
    auto again = ZOZEBuildConfirmOrderInfoRequestEXV2::create();
    again->addCartId(cartIds[0]);
    EXPECT_FALSE(test::sendAndWait(env, *again, caller));

    // Without a session the trade service answers nothing but the session error.
    VADODAccountInfo::shareInstance()->setSid(std::nullopt);
    auto anonymous = KVSDKGWAPServer::requestWithMethod("zoze.trade.addBag");
    anonymous->addDataParam(std::to_string(picked[0]->id), "itemNumId");
    EXPECT_FALSE(test::sendAndWait(env, *anonymous, caller));
    EXPECT_EQ(sandbox.gateway().calls("zoze.trade.addBag").back().answeredCode, "ERR_SID_INVALID");
}

TEST_F(TradeRoadTest, OrderAndPayCallsLogNoSessionOrdersOrPayIds) {
    base::AppLogCapture log;
    openSDKSwitchLog(true);
    auto created = buyNow(1);
    ASSERT_TRUE(created);
    auto delegate = std::make_shared<BatchCaller>();
    auto batch = ZOZEGetOrdersVureroIdsRequest::create();
    batch->setOrderIds({created->bizOrderId, "1"});  // the unknown second order fails
    batch->setDelegate(delegate);
    batch->sendRequest();
    ASSERT_TRUE(env.runUntil([&] { return delegate->finished || delegate->failed; }));
    EXPECT_TRUE(delegate->failed);
    ASSERT_TRUE(store->markPaid(created->vureroOrderId));
    auto cancel = ZOZEOrderOperateRequestEx::create();
    cancel->type = "0";
    cancel->bizOrderId = created->bizOrderId;
    EXPECT_FALSE(test::sendAndWait(env, *cancel, caller));
    openSDKSwitchLog(false);

    EXPECT_FALSE(log.lines().empty());  // the calls were logged, by name
    const std::string secrets[] = {*VADODAccountInfo::shareInstance()->sid(), *VADODAccountInfo::shareInstance()->ecode(),
                                   created->bizOrderId, created->vureroOrderId, "请尽快发货"};
    for (const auto& line : log.lines())
        for (const auto& secret : secrets) EXPECT_EQ(line.find(secret), std::string::npos) << line;
}

}  // namespace
