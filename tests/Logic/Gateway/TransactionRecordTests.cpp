// The transaction record request against the sandbox's gateway: what it sends, the records of
// an item page by page to the empty page past the end, and the gateway's refusals.
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "Logic/Gateway/ZDSTransactionRecordRequest.h"
#include "SearchSandbox.h"

namespace {

using TransactionRecordTest = test::SearchSandboxTest;

TEST_F(TransactionRecordTest, PagesThroughAnItemsRecordsToTheEnd) {
    // An item with more than two pages of records (its sales decide how many).
    const auto& item = itemWhere([](const sandbox::CatalogueItem& i) { return i.sold % 26 > 20; });
    std::vector<std::shared_ptr<ZDSTransactionRecordData>> records;
    int page = 1;
    for (; page < 10; ++page) {
        auto request = ZDSTransactionRecordRequest::create();
        request->page = page;
        request->itemID = std::to_string(item.id);
        ASSERT_TRUE(test::sendAndWait(env, *request, caller)) << page;
        auto response = request->buildResponse();
        ASSERT_TRUE(response) << page;
        EXPECT_EQ(response->auctionType, item.groupBuy ? "fk" : "b");
        if (response->bidRecord.empty()) break;
        EXPECT_LE(response->bidRecord.size(), 10u);
        records.insert(records.end(), response->bidRecord.begin(), response->bidRecord.end());
    }
    EXPECT_EQ(page, 4);  // three pages, then an empty one
    ASSERT_EQ(records.size(), static_cast<size_t>(item.sold % 26));
    EXPECT_FALSE(records.front()->buyerNick.empty());
    // What a buyer paid: the price its page shows a logged-in shopper.
    EXPECT_EQ(records.front()->price, sandbox::yuanText(item.memberPriceCents(0, item.pricedCity(""))));
    EXPECT_GT(records.front()->payTime, records.back()->payTime);  // newest first
    EXPECT_GE(std::stoi(records.front()->quantity), 1);

    const auto calls = sandbox.gateway().calls(ZDSTransactionRecordRequest::kApiName);
    ASSERT_EQ(calls.size(), 4u);
    EXPECT_EQ(calls[2].params["v"], "1.0");
    EXPECT_EQ(calls[2].params["sid"], "");
    EXPECT_EQ(calls[2].params["data"], (base::Json{{"page", "3"}, {"itemId", std::to_string(item.id)}}));
}

TEST_F(TransactionRecordTest, ALoggedInShopperSendsTheSessionAndTheGatewayRefusesBadParameters) {
    sandbox.logIn("tb-records");
    const auto& item = catalogue.items.front();
    auto request = ZDSTransactionRecordRequest::create();
    request->page = 1;
    request->itemID = std::to_string(item.id);
    ASSERT_TRUE(test::sendAndWait(env, *request, caller));
    const auto calls = sandbox.gateway().calls(ZDSTransactionRecordRequest::kApiName);
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_FALSE(calls[0].params["sid"].get<std::string>().empty());

    struct Case {
        int page;
        std::string itemID;
    } refused[] = {{0, std::to_string(item.id)}, {1, ""}, {1, "abc"}, {1, "999"}};
    for (const Case& c : refused) {
        auto bad = ZDSTransactionRecordRequest::create();
        bad->page = c.page;
        bad->itemID = c.itemID;
        EXPECT_FALSE(test::sendAndWait(env, *bad, caller)) << c.page << " " << c.itemID;
        const auto answered = sandbox.gateway().calls(ZDSTransactionRecordRequest::kApiName).back().answeredCode;
        EXPECT_EQ(answered.rfind("FAIL_BIZ_", 0), 0u) << answered;
    }
}

TEST_F(TransactionRecordTest, AReplyWithoutRecordsOrTypeGivesAnEmptyPageAndRecordsReadTheirTexts) {
    sandbox.gateway().script(ZDSTransactionRecordRequest::kApiName,
                             {.body = R"({"api": "zoze.order.queryBidList", "v": "1.0", "ret": ["SUCCESS::调用成功"],
                                         "data": {}})"});
    auto empty = ZDSTransactionRecordRequest::create();
    empty->page = 1;
    empty->itemID = "1";
    ASSERT_TRUE(test::sendAndWait(env, *empty, caller));
    auto response = empty->buildResponse();
    ASSERT_TRUE(response);
    EXPECT_EQ(response->auctionType, std::nullopt);
    EXPECT_TRUE(response->bidRecord.empty());

    auto record = KVModel::modelWithJSON<ZDSTransactionRecordData>(base::Json::parse(
        R"({"buyerNick": "a***b", "payTime": "2026-01-01 10:00:00", "price": 12.5, "quantity": 2, "vipCode": null})"));
    ASSERT_TRUE(record);
    EXPECT_EQ(record->price, "12.5");
    EXPECT_EQ(record->quantity, "2");
    EXPECT_EQ(record->vipCode, "");
}

}  // namespace
