// The barcode price engine over real HTTP against the sandbox's catalogue, and the offer
// model's conversions.
#include <memory>
#include <string>

#include <gtest/gtest.h>

#include "AppServerSandbox.h"
#include "EngineRecorder.h"
#include "Logic/Engine/ZDLogicEngine_Price.h"
#include "Logic/Engine/ZDPriceItemModel.h"
#include "Logic/Engine/ZDURLNetworkQueue.h"
#include "support/TestEnvironment.h"

namespace {

TEST(PriceEngineTest, FirstPageOfTenOffersByDefaultThenTheAskedPage) {
    test::TestEnvironment env;
    test::AppServerSandbox sandbox;
    auto caller = std::make_shared<test::EngineRecorder>();
    auto engine = ZDLogicEngine_Price::sharedEngine();
    auto heard = [&](size_t count) {
        return env.runUntil([&] {
            return caller->log.size() >= count &&
                   ZDURLNetworkQueue::sharedQueue()->urlRequests.empty();
        });
    };
    engine->sendPriceQuery("6901234567892", caller);
    ASSERT_TRUE(heard(1));
    auto calls = sandbox.appRoad().calls("barcode.scan");
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(calls[0].data, (base::Json{{"gtin", "6901234567892"}, {"page", 1}, {"size", 10}}));
    ASSERT_EQ(caller->log, std::vector<std::string>{"ok 700"});
    auto first = std::dynamic_pointer_cast<ZDPriceQueryResponse>(caller->replies[0]);
    ASSERT_TRUE(first);
    EXPECT_FALSE(first->title.empty());
    EXPECT_NE(first->majorImage.find("/img/"), std::string::npos);
    ASSERT_FALSE(first->items.empty());
    ASSERT_TRUE(first->items[0]->itemId && first->items[0]->price && first->items[0]->name);
    EXPECT_GT(*first->items[0]->price, 0);

    engine->sendPriceQueryWithGtin("6901234567892", 2, 1, caller);
    ASSERT_TRUE(heard(2));
    auto second = std::dynamic_pointer_cast<ZDPriceQueryResponse>(caller->replies.back());
    ASSERT_TRUE(second);
    ASSERT_EQ(second->items.size(), 1u);
    EXPECT_EQ(second->title, first->title);
    ASSERT_GE(first->items.size(), 2u);
    EXPECT_EQ(second->items[0]->itemId, first->items[1]->itemId);

    // Without a code the server refuses; the refusal reaches the caller.
    engine->sendPriceQueryWithGtin(std::nullopt, std::nullopt, std::nullopt, caller);
    ASSERT_TRUE(heard(3));
    EXPECT_EQ(caller->log.back(), "fail 700 -1");
    EXPECT_EQ(sandbox.appRoad().calls("barcode.scan").back().data,
              (base::Json{{"page", 1}, {"size", 10}}));
}

TEST(PriceItemModelTest, ReadsTheReplyTolerantly) {
    ZDPriceQueryResponse reply;
    reply.initWithDictionary(base::Json::parse(R"({"title": "保温杯", "hasMore": "1",
        "items": [{"itemId": "8000000001", "name": "杯", "price": "59.9", "sellerPay": 0,
                   "selledNum": null, "addr": "杭州"}, 3]})"));
    EXPECT_EQ(reply.title, "保温杯");
    EXPECT_EQ(reply.majorImage, "");
    EXPECT_TRUE(reply.hasMore);
    ASSERT_EQ(reply.items.size(), 1u);  // a non-object is no offer
    const ZDPriceItemModel& offer = *reply.items[0];
    EXPECT_EQ(offer.itemId, 8000000001LL);
    EXPECT_EQ(offer.price, 59.9);
    EXPECT_EQ(offer.sellerPay, 0);       // present, zero
    EXPECT_FALSE(offer.selledNum);       // null reads as absent
    EXPECT_FALSE(offer.itemImage);
    EXPECT_EQ(offer.addr, "杭州");

    ZDPriceQueryResponse empty;
    empty.initWithDictionary(base::Json{{"title", "x"}});
    EXPECT_TRUE(empty.items.empty());
    EXPECT_FALSE(empty.hasMore);
}

}  // namespace
