// The item detail loader over real HTTP: both roads merged into the item, answers for an
// item that is no longer current, a failure of one road, and the questions it answers.
#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "Logic/Gateway/KVAuctionDetailItem.h"
#include "Logic/Gateway/KVAuctionDetailUtilEX.h"
#include "Logic/Gateway/KVItemPromotion.h"
#include "Logic/Gateway/KVUser.h"
#include "Logic/Gateway/KVWapItem.h"
#include "SearchSandbox.h"
#include "sandbox/Catalogue.h"

namespace {

using Kind = sandbox::CataloguePromotion::Kind;

class ItemDetailLoaderTest : public test::SearchSandboxTest {
protected:
    void SetUp() override {
        loader->setDelegate(delegate);
        auto note = [this](const char* name) {
            return [this, name](KVAuctionDetailUtilEX&) { log.push_back(name); };
        };
        loader->detailLoadedSelector = note("detailLoaded");
        loader->detailLoadFailedSelector = note("detailLoadFailed");
        loader->refreshSpuInfoSelector = note("spu");
        loader->refreshPromotionSelector = note("promotion");
        loader->refreshSellerInfoSelector = note("seller");
        loader->refreshCanBuySelector = note("canBuy");
        loader->refreshExpressFeeSelector = note("expressFee");
        loader->loadItemDetailFromZozeFinishedSelector = note("tagsLoaded");
        loader->loadItemDetailFromZozeFailedSelector = note("tagsFailed");
    }

    std::shared_ptr<KVWapItem> wapItemOf(const sandbox::CatalogueItem& item, bool withNick = true) {
        auto wapItem = KVModel::model<KVWapItem>();
        wapItem->setNum_iid(item.id);
        if (withNick) wapItem->nick = catalogue.shop(item.shopId)->nick;
        return wapItem;
    }
    size_t count(const std::string& name) const { return static_cast<size_t>(std::count(log.begin(), log.end(), name)); }
    bool waitFor(const std::string& name, size_t times = 1) {
        return env.runUntil([&] { return count(name) >= times; });
    }

    std::shared_ptr<KVAuctionDetailUtilEX> loader = KVAuctionDetailUtilEX::create();
    std::shared_ptr<int> delegate = std::make_shared<int>(0);
    std::vector<std::string> log;
};

TEST_F(ItemDetailLoaderTest, BothRoadsAreMergedIntoTheItem) {
    const auto& known = itemWhere([](const auto& item) {
        return item.skuProperties.size() == 2 && item.promotion.kind == Kind::LimitDiscount && !item.soldOut &&
               item.soldAreas.empty() && item.postFeeCents > 0;
    });
    const auto& shop = *catalogue.shop(known.shopId);
    auto item = wapItemOf(known);
    loader->loadDetailForAuction(item);
    ASSERT_TRUE(waitFor("promotion") && waitFor("tagsLoaded") && env.runUntil([&] { return count("seller") >= 2; }));
    EXPECT_TRUE(loader->isLoadDetailFinished && loader->isLoadTagsFinished);

    // What each road was asked.
    auto openCalls = sandbox.openPlatform().calls();
    auto record = std::find_if(openCalls.begin(), openCalls.end(), [](const auto& c) { return c.method == "virivo.item.get"; });
    ASSERT_NE(record, openCalls.end());
    EXPECT_EQ(record->params["fields"], KVAuctionDetailUtilEX::kItemFields);
    EXPECT_EQ(record->params["num_iid"], std::to_string(known.id));
    EXPECT_EQ(record->params["nick"], shop.nick);
    EXPECT_FALSE(record->params.contains("session"));
    auto tags = sandbox.gateway().calls("zoze.wdetail.getItemDetail");
    ASSERT_EQ(tags.size(), 1u);
    EXPECT_EQ(tags[0].params["data"], (base::Json{{"item_num_id", known.id}}));
    EXPECT_EQ(tags[0].params["v"], "*");
    auto promotions = sandbox.gateway().calls("com.virivo.zoze.trade.getAllPromotion");
    ASSERT_EQ(promotions.size(), 1u);
    EXPECT_EQ(promotions[0].params["data"], (base::Json{{"itemId", std::to_string(known.id)}}));

    // The record merged: title, SKUs, property lines.
    EXPECT_EQ(item->title, known.title);
    EXPECT_EQ(item->skusCount(), known.skus.size());
    EXPECT_EQ(item->approve_status, "onsale");
    ASSERT_EQ(loader->spuNames.size(), 2u);
    EXPECT_EQ(loader->spuNames[0], known.skuProperties[0].name + ":");
    std::string colours;
    for (const auto& value : known.skuProperties[0].values)
        colours += (colours.empty() ? "" : ",") + (value.alias.empty() ? value.name : value.alias);
    EXPECT_EQ(loader->spuValues[0], colours);
    // The promotions: the running discount prices the item's range.
    ASSERT_TRUE(item->itemPromotion());
    EXPECT_TRUE(item->itemPromotion()->hasLimitPromotion());
    EXPECT_EQ(item->itemPromotion()->promotionId(), std::to_string(known.promotion.id));
    // The tags: seller, rules, postage.
    ASSERT_TRUE(loader->sellerInfo);
    EXPECT_EQ(loader->sellerInfo->nick, shop.nick);
    EXPECT_TRUE(loader->canBuy());
    EXPECT_TRUE(loader->canAddToCart());
    EXPECT_EQ(loader->cannotBuyReason(), std::nullopt);
    // The postage the order form charges to Hangzhou.
    const int64_t express = catalogue.postageCents(known, "330100");
    EXPECT_EQ(loader->postageInfo(), "运费(至杭州): 快递: " + sandbox::yuanText(express) + "元; EMS: " +
                                         sandbox::yuanText(express + 1000) + "元");
    EXPECT_EQ(std::count(log.begin(), log.end(), "detailLoaded"), 1);
}

TEST_F(ItemDetailLoaderTest, WithoutNickOrWithAPromotionFewerRequests) {
    const auto& known = itemWhere([](const auto& item) { return item.groupBuy.has_value(); });
    auto item = wapItemOf(known, false);
    item->setItemPromotion(KVModel::model<KVItemPromotion>());
    loader->loadDetailForAuction(item);
    ASSERT_TRUE(waitFor("detailLoaded") && waitFor("tagsLoaded"));
    env.runUntilIdle();
    auto openCalls = sandbox.openPlatform().calls();
    ASSERT_EQ(openCalls.size(), 1u);  // no seller request without a nick
    EXPECT_EQ(openCalls[0].method, "virivo.item.get");
    EXPECT_FALSE(openCalls[0].params.contains("nick"));
    EXPECT_TRUE(sandbox.gateway().calls("com.virivo.zoze.trade.getAllPromotion").empty());
    EXPECT_EQ(count("promotion"), 0u);

    // A group-buy item: bought alone, not through the cart.
    loader->loadDetailForAuction(item = wapItemOf(known));
    ASSERT_TRUE(waitFor("promotion") && waitFor("tagsLoaded", 2));
    ASSERT_TRUE(item->itemPromotion());
    EXPECT_TRUE(item->itemPromotion()->hasFlockbuyPromotion());
    EXPECT_EQ(item->itemPromotion()->priceRange(),
              std::vector<std::string>{sandbox::yuanText(known.groupBuy->activityPriceCents)});
    EXPECT_FALSE(loader->canAddToCart());
}

TEST_F(ItemDetailLoaderTest, AnswersForAnotherItemChangeNothing) {
    const auto& first = catalogue.items.at(0);
    const auto& second = catalogue.items.at(1);
    // The item changes under running requests: their answers are for the first one.
    loader->loadDetailForAuction(wapItemOf(first));
    auto current = wapItemOf(second);
    loader->setAuction(current);
    ASSERT_TRUE(env.runUntil([&] {
        return sandbox.gateway().calls("zoze.wdetail.getItemDetail").size() == 1 && sandbox.openPlatform().calls().size() == 2;
    }));
    env.runUntilIdle();
    EXPECT_TRUE(log.empty());
    EXPECT_EQ(current->title, std::nullopt);
    EXPECT_EQ(current->auctionMoreDetail, nullptr);  // the tags too
    EXPECT_EQ(loader->sellerInfo, nullptr);

    // A newer load cancels the older one's requests: only the second item's answers arrive.
    loader->loadDetailForAuction(wapItemOf(first));
    loader->loadDetailForAuction(current);
    ASSERT_TRUE(waitFor("detailLoaded") && waitFor("tagsLoaded"));
    env.runUntilIdle();
    EXPECT_EQ(count("detailLoaded"), 1u);
    EXPECT_EQ(count("tagsLoaded"), 1u);
    EXPECT_EQ(current->title, second.title);
    ASSERT_TRUE(current->auctionMoreDetail);
    EXPECT_EQ(current->auctionMoreDetail->itemNumId, std::to_string(second.id));
}

TEST_F(ItemDetailLoaderTest, AFailedRoadIsReportedAndTheOtherStillArrives) {
    const auto& known = catalogue.items.at(2);
    sandbox.gateway().script("zoze.wdetail.getItemDetail",
                             {.body = R"({"api":"zoze.wdetail.getItemDetail","v":"*","ret":["FAIL_SYS_SERVICE_UNAVAILABLE::服务不可用"],"data":{}})"});
    auto item = wapItemOf(known);
    loader->loadDetailForAuction(item);
    ASSERT_TRUE(waitFor("tagsFailed") && waitFor("detailLoaded"));
    EXPECT_FALSE(loader->isLoadTagsFinished);
    EXPECT_TRUE(loader->isLoadDetailFinished);
    EXPECT_EQ(item->title, known.title);
    EXPECT_FALSE(loader->canBuy());
    EXPECT_EQ(loader->postageInfo(), "运费：正在加载...");

    sandbox.openPlatform().script("virivo.item.get",
                                  {.body = R"({"error_response":{"code":15,"msg":"Remote service error"}})"});
    loader->loadDetailForAuction(wapItemOf(known));
    ASSERT_TRUE(waitFor("detailLoadFailed") && waitFor("tagsLoaded"));
    EXPECT_FALSE(loader->isLoadDetailFinished);
    EXPECT_EQ(count("spu"), 1u);  // lines only from the first, loaded record
}

// --- the questions, on tags set by hand -------------------------------------------------------

std::shared_ptr<KVAuctionDetailItem> tagsOf(const base::Json& tags, const base::Json& delivery = nullptr) {
    base::Json json = {{"purchaseRule", {{"isAllowVedoru", "true"}, {"isAllowShopCart", "true"}}}, {"itemTags", tags}};
    if (!delivery.is_null()) json["delivery"] = delivery;
    return KVModel::modelWithJSON<KVAuctionDetailItem>(json);
}

TEST(ItemDetailQuestionsTest, CannotBuyReasonsInOrder) {
    const base::Json on = {{"value", "true"}};
    struct Case {
        const char* approve;
        base::Json tags;
        std::optional<std::string> reason;
    } cases[] = {
        {"onsale", base::Json::object(), std::nullopt},
        {"instock", {{"auction", on}, {"seckillWap", on}}, "此宝贝已下架"},
        {"onsale", {{"auction", on}, {"virtual", on}}, "暂时不支持购买拍卖的宝贝"},
        {"onsale", {{"directRecharge", on}, {"virtual", on}}, "请通过首页充值中心进行购买"},
        {"onsale", {{"directRecharge", on}}, std::nullopt},  // can still be bought
        {"onsale", {{"virtual", on}}, "请通过首页充值中心进行购买"},
        {"onsale", {{"supermarket", on}}, "商超商品，请使用购物车购买"},
        {"onsale", {{"seckillWap", on}}, "暂不支持此类商品在手机上购买"},
        {"onsale", {{"seckillPc", on}}, "暂不支持此类商品在手机上购买"},
    };
    auto loader = KVAuctionDetailUtilEX::create();
    for (const auto& c : cases) {
        auto item = KVModel::model<KVWapItem>();
        item->approve_status = c.approve;
        item->auctionMoreDetail = tagsOf(c.tags);
        loader->setAuction(item);
        EXPECT_EQ(loader->canBuy(), !c.reason) << c.tags.dump();
        EXPECT_EQ(loader->cannotBuyReason(), c.reason) << c.tags.dump();
    }
}

TEST(ItemDetailQuestionsTest, PostageTexts) {
    const base::Json fees = {{{"title", "快递: 10.00元"}}};
    struct Case {
        base::Json delivery;
        std::optional<std::string> text;
    } cases[] = {
        {{{"deliveryFeeType", "0"}}, "运费(至全国): 虚拟商品不需要运费"},
        {{{"deliveryFeeType", "2"}}, "运费(至全国): 卖家承担运费"},
        {{{"deliveryFeeType", "1"}, {"destination", "杭州"}, {"deliveryFees", fees}}, "运费(至杭州): 快递: 10.00元"},
        {{{"deliveryFeeType", "1"}, {"deliveryFees", fees}}, std::nullopt},  // no destination
        {{{"deliveryFeeType", "3"}, {"deliveryFees", fees}}, "运费(至全国): 快递: 10.00元"},
    };
    auto loader = KVAuctionDetailUtilEX::create();
    for (const auto& c : cases) {
        auto item = KVModel::model<KVWapItem>();
        item->auctionMoreDetail = tagsOf(base::Json::object(), c.delivery);
        loader->setAuction(item);
        EXPECT_EQ(loader->postageInfo(), c.text) << c.delivery.dump();
    }
}

}  // namespace
