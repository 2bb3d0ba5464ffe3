// The trade road's models: postage modes, promotions by key, trades and their lines, pay
// results and logistics traces, as their replies and archives give them.
#include <map>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "Logic/Gateway/KVCartOrderPostMode.h"
#include "Logic/Gateway/KVDoPayResult.h"
#include "Logic/Gateway/KVLogisticsTraceSearchResult.h"
#include "Logic/Gateway/KVPostage.h"
#include "Logic/Gateway/KVPromotionManagerEX.h"
#include "Logic/Gateway/KVRateItem.h"
#include "Logic/Gateway/KVTrade.h"
#include "Logic/Gateway/KVWapPromotionInfo.h"
#include "Logic/Gateway/ZAPIOrderFormRequestEX.h"
#include "Logic/Gateway/ZOZECreateOrderRequestEX.h"
#include "Logic/Gateway/ZOZEQueryTradeBuyRequestEX.h"
#include "Logic/Gateway/ZOZELogisticRequestEX.h"
#include "Logic/Gateway/ZOZELogisticTraceSearchRequestEX.h"
#include "base/KeyedArchive.h"

namespace {

base::Json tradeJson(const char* text) { return base::Json::parse(text); }

TEST(PostageModelTest, ModeNamesCodesAndFeeTexts) {
    struct Case { const char* type; const char* postageId; const char* name; const char* wap; };
    for (const Case& c : std::vector<Case>{{"express", "", "快递", "2"}, {"express", "7", "快递", "4"},
                                           {"ems", "", "EMS", "7"}, {"post", "", "平邮", "1"},
                                           {"air", "", "运费", "0"}}) {
        auto mode = KVModel::modelWithJSON<KVPostageMode>({{"type", c.type}, {"postage_id", c.postageId}});
        ASSERT_TRUE(mode);
        EXPECT_EQ(KVPostageMode::modeNameForType(c.type), c.name) << c.type;
        EXPECT_EQ(mode->modeName().has_value(), std::string(c.type) != "air") << c.type;
        EXPECT_EQ(mode->wapModeId(), c.wap) << c.type << c.postageId;
    }
    const char* codes[] = {"0", "1", "2", "7", "3", "4", "5", "2"};
    for (int type = 0; type < 8; ++type) EXPECT_EQ(KVPostageMode::wapModeIdForType(type), codes[type]);
    EXPECT_EQ(KVPostageMode::wapModeIdForType(-1), "2");

    auto flat = KVModel::modelWithJSON<KVPostageMode>({{"price", "10.00"}, {"increase", "0"}});
    EXPECT_EQ(flat->postageString(), "10.00元");
    auto stepped = KVModel::modelWithJSON<KVPostageMode>({{"price", "10.00"}, {"increase", "5.00"}});
    EXPECT_EQ(stepped->postageString(), "首件10.00元, 加件5.00元");
}

TEST(PostageModelTest, FormModesFromBuyNowOptions) {
    auto option = KVModel::modelWithJSON<KVPostageLiteEX>({{"desc", "快递"}, {"price", "12.5"}, {"shipping", "2"}});
    ASSERT_TRUE(option);
    auto mode = option->toCartOrderPostMode();
    ASSERT_TRUE(mode);
    EXPECT_EQ(mode->postFee, "1250");
    EXPECT_FLOAT_EQ(mode->postFeeValue(), 12.5f);
    EXPECT_EQ(mode->mode, "2");
    auto express = KVModel::modelWithJSON<KVCartOrderPostMode>({{"name", "express"}, {"postFee", "500"}});
    EXPECT_EQ(express->modeString(), "express 5.00 元");
    auto info = KVModel::modelWithJSON<KVPostInfoEX>({{"mode", 3}, {"name", "EMS"}, {"postFee", "2000"}});
    EXPECT_EQ(info->mode, "3");
}

TEST(PostageModelTest, DirectionalPromotionPrices) {
    struct Case { const char* attributes; const char* promPrice; const char* range; const char* lower; };
    for (const Case& c : std::vector<Case>{
             {"price_range:10.00-20.00;x", "", "10.00~20.00", "10.00"},
             {"price_range:15-15.0", "", "15.00", "15.00"},
             {"a:b:c", "1990", "19.90", "19.90"},
             {"price_range:10-20", "1990", "10~20", "19.90"}}) {
        auto info = KVModel::modelWithJSON<KVWapPromotionInfo>({{"attributes", c.attributes}, {"promPrice", c.promPrice}});
        ASSERT_TRUE(info);
        EXPECT_EQ(info->priceRange(), c.range) << c.attributes;
        EXPECT_EQ(info->lowerPriceOfRange().value_or("none"), c.lower) << c.attributes;
    }
    auto none = KVModel::modelWithJSON<KVWapPromotionInfo>({{"attributes", "a:b:c"}});
    EXPECT_FALSE(none->lowerPriceOfRange());
    EXPECT_EQ(none->promotionPrice(), 0.0f);
    EXPECT_TRUE(none->attributesDict().empty());
}

TEST(PromotionManagerTest, PromotionsByKeyInReplyOrder) {
    KVPromotionManagerEX manager(tradeJson(R"([
        {"key": "point", "value": "100", "type": "SHOPVIP"},
        {"name": "no key", "type": "shopvip"},
        {"key": "umpItemPromId", "value": "p-1", "ext": {"remaining": "3", "itemId": 9}},
        {"key": "point", "value": "200"}])"));
    ASSERT_TRUE(manager.promotions);
    ASSERT_EQ(manager.promotions->size(), 4u);
    EXPECT_EQ((*manager.promotions)[0]->type, 4);
    EXPECT_EQ((*manager.promotions)[1]->type, 5);
    EXPECT_EQ((*manager.promotions)[3]->type, 5);
    EXPECT_EQ(manager.promMap.size(), 2u);
    ASSERT_TRUE(manager.getPromotionByKey("point"));
    EXPECT_EQ(manager.getPromotionId("point"), "200");
    EXPECT_EQ(manager.getPromotionId("umpItemPromId"), "p-1");
    EXPECT_EQ(manager.getPromotionByKey("umpItemPromId")->ext_itemId, "9");
    EXPECT_FALSE((*manager.promotions)[0]->ext_remaining);
    EXPECT_FALSE(manager.getPromotionId("umpShopPromId"));
    EXPECT_FALSE(manager.getPromotionByKey(std::nullopt));
    EXPECT_FALSE(KVPromotionManagerEX(base::Json::array()).promotions);

    auto delivery = KVModel::modelWithJSON<KVDeliveryInfoEX>(
        tradeJson(R"({"address": {"deliverId": "5", "status": "1"}, "postage": [{"desc": "EMS", "price": "20", "shipping": "7"}]})"));
    ASSERT_TRUE(delivery);
    ASSERT_TRUE(delivery->address);
    EXPECT_EQ(delivery->address->deliverId, "5");
    EXPECT_TRUE(delivery->address->isDefault());
    ASSERT_EQ(delivery->postages.size(), 1u);
    EXPECT_EQ(delivery->postages[0]->shipping, "7");
    EXPECT_FALSE(KVModel::modelWithJSON<KVDeliveryInfoEX>({{"postage", base::Json::array()}})->address);
    auto activity = KVModel::modelWithJSON<KVActivityInfoEX>({{"id", 41}, {"name", "满减"}});
    EXPECT_EQ(activity->activityId, "41");
}

TEST(TradeModelTest, StatusTextsAndNumbers) {
    struct Case { const char* status; const char* title; int number; };
    for (const Case& c : std::vector<Case>{{"TRADE_NO_CREATE_PAY", "没有创建努比拉交易", 1},
                                           {"WAIT_BUYER_PAY", "待买家付款订单", 2},
                                           {"WAIT_SELLER_SEND_GOODS", "待卖家发货订单", 3},
                                           {"WAIT_BUYER_CONFIRM_GOODS", "待买家确认收货订单", 4},
                                           {"TRADE_BUYER_SIGNED", "买家已签收", 5},
                                           {"TRADE_FINISHED", "交易成功", 6},
                                           {"TRADE_CLOSED_BY_VIRIVO", "交易被基沃关闭", 7},
                                           {"ALL_WAIT_PAY", "等待付款", 8},
                                           {"ALL_CLOSED", "已关闭", 9},
                                           {"TRADE_CLOSED", "交易关闭", 0}}) {
        EXPECT_EQ(KVTrade::titleForStatus(c.status).value_or("none"), c.title) << c.status;
        auto trade = KVModel::modelWithJSON<KVTrade>({{"status", c.status}});
        EXPECT_EQ(trade->tradeStatus(), c.number) << c.status;
    }
    EXPECT_FALSE(KVTrade::titleForStatus("wait_buyer_pay"));
    EXPECT_EQ(KVModel::modelWithJSON<KVTrade>({{"status", ""}})->tradeStatus(), 0);
    EXPECT_EQ(KVModel::model<KVTrade>()->tradeStatus(), 0);
}

TEST(TradeModelTest, ShippingFeeTexts) {
    struct Case { const char* type; std::optional<std::string> format; const char* fee; };
    for (const Case& c : std::vector<Case>{{"express", std::nullopt, "快递12.00元"},
                                           {"express", "运费：%@", "运费：快递12.00元"},
                                           {"ems", "%@", "EMS12.00元"},
                                           {"cod", std::nullopt, "运费12.00元"},
                                           {"free", "(%@)", "(卖家包邮)"},
                                           {"virtual", "(%@)", ""},
                                           {"express", "%s%n%@", "%s%n快递12.00元"}}) {
        auto trade = KVModel::modelWithJSON<KVTrade>({{"shipping_type", c.type}, {"post_fee", "12.00"}});
        EXPECT_EQ(trade->shippingFeeWithFormat(c.format), c.fee) << c.type;
    }
}

TEST(TradeModelTest, LinesCountsAndArchive) {
    auto trade = KVModel::modelWithJSON<KVTrade>(tradeJson(R"({
        "tid": 9007199254740993, "status": "WAIT_BUYER_PAY", "num": "3", "title": "帆布包",
        "created": "2026.12.01 10:00:00", "buyer_rate": "true", "is_3D": 1, "seller_flag": 2,
        "orders": {"order": [
            {"oid": "8000000000000001", "num_iid": 12345678901, "num": 2, "buyer_rate": true, "title": "a"},
            {"oid": 8000000000000002, "num": "1", "seller_rate": "1", "refund_id": "77"}]}})"));
    ASSERT_TRUE(trade);
    EXPECT_EQ(trade->tid, 9007199254740993LL);
    ASSERT_EQ(trade->orders.size(), 2u);
    EXPECT_EQ(trade->orders[0]->oid, 8000000000000001LL);
    EXPECT_EQ(trade->orders[0]->num_iid, 12345678901LL);
    EXPECT_EQ(trade->totalGoodsCount(), 3u);
    EXPECT_EQ(trade->ordersNeedBuyerRateCount(), 1u);
    EXPECT_EQ(trade->ordersNeedBuyerRate()[0], trade->orders[1]);
    EXPECT_EQ(trade->ordersNeedSellerRate()[0], trade->orders[0]);
    EXPECT_EQ(trade->keys().size(), 64u);
    EXPECT_EQ(trade->orders[0]->keys().size(), 30u);

    auto data = base::KeyedArchive::archivedData(*trade);
    ASSERT_TRUE(data);
    auto back = std::dynamic_pointer_cast<KVTrade>(base::KeyedArchive::unarchive(*data));
    ASSERT_TRUE(back);
    EXPECT_EQ(back->toDictionary(), trade->toDictionary());
    EXPECT_EQ(back->tid, trade->tid);
    EXPECT_TRUE(back->is_3D);
    EXPECT_EQ(back->seller_flag, 2u);
    ASSERT_EQ(back->orders.size(), 2u);
    EXPECT_EQ(back->orders[1]->refund_id, 77u);
    EXPECT_TRUE(back->orders[1]->sellerRated());

    auto later = KVModel::modelWithJSON<KVTrade>({{"created", "2026.12.02 09:00:00"}});
    EXPECT_EQ(trade->sortByCreateTime(*later), -1);
    EXPECT_EQ(later->sortByCreateTime(*trade), 1);
    auto none = KVModel::model<KVTrade>();
    EXPECT_EQ(none->totalGoodsCount(), 0u);
    EXPECT_TRUE(none->ordersNeedBuyerRate().empty());
}

TEST(PayResultTest, ReadsFlagsAndIds) {
    struct Case { base::Json data; bool canPay; bool securityPay; };
    for (const Case& c : std::vector<Case>{{tradeJson(R"({"canPay": "true"})"), true, true},
                                           {tradeJson(R"({"canPay": "1", "securityPay": "false"})"), true, false},
                                           {tradeJson(R"({"securityPay": "true"})"), false, true},
                                           {tradeJson(R"({"canPay": "false", "securityPay": true})"), false, false}}) {
        KVDoPayResult result(c.data);
        EXPECT_EQ(result.canPay, c.canPay) << c.data.dump();
        EXPECT_EQ(result.securityPay, c.securityPay) << c.data.dump();
    }
    KVDoPayResult full(tradeJson(R"({"price": "12.5", "orderOutIds": ["a", "b"], "vureroUrl": "http://pay"})"));
    EXPECT_DOUBLE_EQ(full.price, 12.5);
    EXPECT_EQ(full.orderOutIds.size(), 2u);
    EXPECT_EQ(full.vureroUrl, "http://pay");
}

TEST(LogisticsModelTest, TraceStepsAndDefaults) {
    auto trace = KVModel::modelWithJSON<KVLogisticsTraceSearchResult>(tradeJson(R"({
        "out_sid": "SF1", "tid": "12345678901234", "trace_list": {"transit_step_info": [
            {"status_time": "10:00", "status_desc": "揽收"},
            {"status_time": "11:00"},
            {"status_time": "12:00", "status_desc": "派送"}]}})"));
    ASSERT_TRUE(trace);
    EXPECT_EQ(trace->tid, 12345678901234LL);
    ASSERT_EQ(trace->trace_list.size(), 2u);
    EXPECT_EQ(trace->trace_list[1]->status_desc, "派送");
    EXPECT_TRUE(KVModel::modelWithJSON<KVLogisticsTraceSearchResult>({{"out_sid", "x"}})->trace_list.empty());

    ZOZELogisticTraceResult result(tradeJson(R"({"hqs": "1", "orderList": [{"bagList": [
        {"mailNo": "M1", "logisType": "EXPRESS", "transitList": [{"message": "", "time": "1"}, {"message": "签收", "operator": "王"}],
         "packageItemList": [{"itemId": "5", "quantity": "2"}]}, {"mailNo": "M2"}]}]})"));
    EXPECT_TRUE(result.isHQS);
    ASSERT_TRUE(result.defaultBag());
    EXPECT_EQ(result.defaultBag()->logisticType, "EXPRESS");
    EXPECT_EQ(result.defaultBag()->transitList[0]->message, "物流公司未返回数据");
    ASSERT_TRUE(result.defaultLastTransit());
    EXPECT_EQ(result.defaultLastTransit()->message, "签收");
    EXPECT_EQ(result.defaultLastTransit()->operatorName, "王");
    EXPECT_EQ(result.defaultBag()->packageItemList[0]->quantity, "2");
    EXPECT_TRUE(result.orderList[0]->bagList[1]->transitList.empty());

    for (const char* hqs : {R"({"hqs": 1})", R"({"hqs": true})"}) EXPECT_TRUE(ZOZELogisticTraceResult(tradeJson(hqs)).isHQS);
    ZOZELogisticTraceResult empty(tradeJson(R"({"orderList": []})"));
    EXPECT_FALSE(empty.isHQS);
    EXPECT_FALSE(empty.defaultOrder());
    EXPECT_FALSE(empty.defaultBag());
    EXPECT_FALSE(empty.defaultLastTransit());
    ZOZELogisticTraceResult noSteps(tradeJson(R"({"orderList": [{"bagList": [{"mailNo": "M"}]}]})"));
    EXPECT_TRUE(noSteps.defaultBag());
    EXPECT_FALSE(noSteps.defaultLastTransit());
}

}  // namespace

namespace {

TEST(RateModelTest, NestedItemsAreBuiltByKey) {
    auto main = KVModel::modelWithJSON<KVOrderRateInfo>(base::Json::parse(R"({
        "orderMerchandiseScore": {"type": "score", "choiceValueEnum": ["5", "1"]},
        "extendsRateOptions": {"type": "extra", "nullable": 1}})"));
    ASSERT_TRUE(main);
    EXPECT_EQ(main->itemCount(), 2);
    ASSERT_TRUE(main->extendsRateOptions);
    EXPECT_EQ(main->extendsRateOptions->className(), "KVRateScoreItem");

    auto part = KVModel::modelWithJSON<KVSubOrderRateInfo>(base::Json::parse(R"({
        "key": "77", "auctionInfo": {"auctionId": "12345678901", "auctionTitle": "包"},
        "rateAnnoy": {"type": "check", "checked": 1}, "feedback": {"type": "text", "maxLength": 500},
        "orderMerchandiseScore": {"type": "score"}, "rateResult": {"type": "score"},
        "extendsRateOptions": {"type": "check"}})"));
    ASSERT_TRUE(part && part->auctionInfo && part->rateAnnoy && part->extendsRateOptions);
    EXPECT_EQ(part->auctionInfo->auctionId, 12345678901LL);
    EXPECT_EQ(part->rateAnnoy->checked, 1);
    EXPECT_EQ(part->extendsRateOptions->className(), "KVRateScoreItem");
    EXPECT_EQ(part->itemCategoryCount(), (std::map<std::string, int>{{"check", 2}, {"score", 2}, {"text", 1}}));
}

}  // namespace

namespace {

TEST(LogisticsModelTest, OlderLogisticResults) {
    KVQueryLogisticResultEX summary(base::Json::parse(R"({"total": "3", "logistic": {"title": "包", "seller": "s"}})"));
    EXPECT_EQ(summary.total, 3u);
    EXPECT_EQ(summary.currentNum, 1u);
    EXPECT_EQ(summary.num, 0u);
    EXPECT_EQ(summary.title, "包");
    KVQueryLogisticResultEX bare(base::Json::parse(R"({"total": 2})"));
    EXPECT_EQ(bare.currentNum, 0u);
    EXPECT_FALSE(bare.title);

    KVQueryLogisticTraceResultEX trace(base::Json::parse(
        R"({"mailNo": "M", "detail": [{"statusDesc": "揽收", "statusTime": "10:00"}, {"statusTime": "11:00"}]})"));
    ASSERT_TRUE(trace.detail);
    ASSERT_EQ(trace.detail->size(), 2u);
    EXPECT_EQ((*trace.detail)[0]->status_desc, "揽收");
    EXPECT_FALSE((*trace.detail)[1]->status_desc);
    EXPECT_FALSE(KVQueryLogisticTraceResultEX(base::Json::parse(R"({"mailNo": "M"})")).detail);
}

TEST(TradeModelTest, BoughtTradesResultReadsTradesOnlyWhenCounted) {
    auto none = KVModel::modelWithJSON<KVOrderFormResultEX>(
        base::Json::parse(R"({"total_results": 0, "trades": {"trade": [{"tid": 1}]}})"));
    ASSERT_TRUE(none);
    EXPECT_TRUE(none->trades.empty());
    auto some = KVModel::modelWithJSON<KVOrderFormResultEX>(
        base::Json::parse(R"({"total_results": "2", "trades": {"trade": [{"tid": 1, "orders": {"order": [{"oid": 5}]}}, {"tid": 2}]}})"));
    ASSERT_TRUE(some);
    ASSERT_EQ(some->trades.size(), 2u);
    auto data = base::KeyedArchive::archivedData(*some);
    ASSERT_TRUE(data);
    auto back = std::dynamic_pointer_cast<KVOrderFormResultEX>(base::KeyedArchive::unarchive(*data));
    ASSERT_TRUE(back);
    EXPECT_EQ(back->total_results, 2u);
    ASSERT_EQ(back->trades.size(), 2u);
    EXPECT_EQ(back->trades[1]->tid, 2);
    ASSERT_EQ(back->trades[0]->orders.size(), 1u);
    EXPECT_EQ(back->trades[0]->orders[0]->oid, 5);

    const char* texts[] = {"", "TRADE_NO_CREATE_PAY", "WAIT_BUYER_PAY", "WAIT_SELLER_SEND_GOODS",
                           "WAIT_BUYER_CONFIRM_GOODS", "TRADE_BUYER_SIGNED", "TRADE_FINISHED",
                           "TRADE_CLOSED_BY_VIRIVO", "ALL_WAIT_PAY", "ALL_CLOSED"};
    for (int status = 0; status < 10; ++status) EXPECT_EQ(ZAPIOrderFormRequestEX::statusText(status), texts[status]);
    EXPECT_EQ(ZAPIOrderFormRequestEX::statusText(12), "");
}

}  // namespace

namespace {

TEST(BuyNowModelTest, TradeQueryResultAndCreationFields) {
    ZOZEQueryTradeBuyResultEX noHidden(tradeJson(R"({"itemId": "1", "skuId": "2", "needAddress": true,
        "itemInfo": {"price": "12.50", "quantity": "3"}, "promInfo": [], "deliverList": []})"));
    EXPECT_FALSE(noHidden.itemId);
    EXPECT_FALSE(noHidden.skuId);
    EXPECT_FALSE(noHidden.needAddress);  // only the text "true"
    EXPECT_DOUBLE_EQ(noHidden.price, 12.5);
    EXPECT_EQ(noHidden.quantity, 3u);
    EXPECT_FALSE(noHidden.promotionManager);
    EXPECT_FALSE(noHidden.deliverList);
    ZOZEQueryTradeBuyResultEX withHidden(tradeJson(R"({"itemId": "1", "hidden": {"a": 1}, "needAddress": "true", "itemInfo": {}})"));
    EXPECT_EQ(withHidden.itemId, "1");
    EXPECT_FALSE(withHidden.skuId);
    EXPECT_TRUE(withHidden.needAddress);
    EXPECT_EQ(withHidden.quantity, 0u);

    auto create = ZOZECreateOrderRequestEX::create();
    EXPECT_TRUE(create->securityPay);
    EXPECT_FALSE(create->anony);
    create->outOrderId = "old";
    create->setHidden(tradeJson(R"({"itemId": "9", "skuId": "8", "quantity": "2"})"));
    EXPECT_EQ(create->itemId, "9");
    EXPECT_EQ(create->quantity, "2");
    EXPECT_FALSE(create->outOrderId);  // a member the hidden data lacks is cleared
    create->setPromotionManager(std::make_shared<KVPromotionManagerEX>(tradeJson(R"([{"key": "umpItemPromId", "value": "p"}])")));
    EXPECT_EQ(create->umpItemPromId, "p");
    EXPECT_FALSE(create->umpShopPromId);
    create->umpShopPromId = "kept";
    create->setPromotionManager(nullptr);
    EXPECT_EQ(create->umpItemPromId, "p");
    EXPECT_EQ(create->umpShopPromId, "kept");

    auto secret = KVModel::modelWithJSON<KVCreateTradeResultEX>(tradeJson(R"({"bizOrderId": 31, "secritPay": "true", "nextUrl": "u"})"));
    EXPECT_TRUE(secret->secretPay);
    EXPECT_EQ(secret->bizOrderId, "31");
    EXPECT_FALSE(KVModel::modelWithJSON<KVCreateTradeResultEX>(tradeJson(R"({"secretPay": "true"})"))->secretPay);
}

}  // namespace
