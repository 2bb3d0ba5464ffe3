// The deal-record request: its query, its signature with the settings' salt, its Referer, and
// how a page is read; round trips against the sandbox's buyer-list service.
#include <memory>
#include <string>

#include <gtest/gtest.h>

#include "Assist/NSStringEX.h"
#include "Logic/Gateway/KVDealRecordRequest.h"
#include "SDK/Gateway/ZAPI.h"
#include "base/AppSettings.h"
#include "base/Device.h"
#include "base/FileManager.h"
#include "base/JsonRead.h"
#include "base/Sandbox.h"
#include "sandbox/BuyerListRoad.h"
#include "sandbox/Catalogue.h"
#include "sandbox/MarketplaceSandbox.h"
#include "support/TestEnvironment.h"

namespace {

class Listener : public ZDSRequestDelegate {
public:
    void zdsRequestSuccess(ZDSRequest&) override { log.push_back("finish"); }
    void zdsRequestFailed(ZDSRequest&) override { log.push_back("failed"); }
    std::vector<std::string> log;
};

class DealRecordTest : public testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(server.start()) << server.error();
        road = dynamic_cast<sandbox::BuyerListRoad*>(server.road("buyerlist"));
        ASSERT_TRUE(road);
        base::AppSettings::setOverrides(
            {{"dealRecord", {{"url", server.baseURL() + sandbox::BuyerListRoad::kListPath}}}});
    }
    void TearDown() override {
        base::AppSettings::setOverrides(nullptr);
        base::Device::resetForTesting();
    }
    std::shared_ptr<KVDealRecordRequest> request(int page, int size) {
        auto made = KVDealRecordRequest::create();
        made->page = page;
        made->pageSize = size;
        made->itemID = std::to_string(item.id);
        made->sellID = std::to_string(item.shopId);
        return made;
    }
    // Sends and runs the loop until the listener heard of it; true when it finished.
    bool send(KVDealRecordRequest& r) {
        r.delegate = listener;
        const size_t before = listener->log.size();
        r.sendRequest();
        return env.runUntil([&] { return listener->log.size() > before; }) && listener->log.back() == "finish";
    }
    std::string query(KVDealRecordRequest& r) {
        const auto url = r.buildURL();
        return url ? url->substr(url->find('?')) : "";
    }

    test::TestEnvironment env;
    sandbox::MarketplaceSandbox server{
        sandbox::Options{.dataFolder = base::appendPath(base::Sandbox::root(), "sandbox-data")}};
    sandbox::BuyerListRoad* road = nullptr;
    const sandbox::CatalogueItem& item = sandbox::Catalogue::shared().items.front();
    std::shared_ptr<Listener> listener = std::make_shared<Listener>();
};

TEST_F(DealRecordTest, SignedQueryBringsAPageOfBuyers) {
    auto first = request(1, 10);
    // "ends" is the time of sending, in whole seconds: between these two readings.
    const auto before = static_cast<int64_t>(ZAPI::timestamp().timeIntervalSince1970());
    ASSERT_TRUE(send(*first));
    const auto after = static_cast<int64_t>(ZAPI::timestamp().timeIntervalSince1970());
    const std::string salt = base::jsonString(base::AppSettings::value("dealRecord"), "salt");
    ASSERT_EQ(salt.size(), 32u);
    const std::string itemId = std::to_string(item.id), sellerId = std::to_string(item.shopId);
    const std::string sent = query(*first);
    const size_t endsAt = sent.find("&ends=");
    ASSERT_NE(endsAt, std::string::npos);
    const int64_t ends = std::stoll(sent.substr(endsAt + 6));
    EXPECT_GE(ends, before);
    EXPECT_LE(ends, after);
    EXPECT_EQ(sent, "?bid_page=1&page_size=10&item_type=b&ends=" + std::to_string(ends) +
                        "&starts=1308580762000&item_id=" + itemId + "&seller_num_id=" + sellerId +
                        "&wap=y&sbn=" + NSStringEX::md5Value(itemId + salt + sellerId));
    EXPECT_EQ(first->customHeaders.get("Referer"), "Darev-vEdoru-Client");

    auto page = first->buildResponse();
    ASSERT_TRUE(page && page->recordList);
    ASSERT_EQ(page->recordList->size(), 10u);
    EXPECT_FALSE(page->endPage);
    const auto& record = *page->recordList->front();
    EXPECT_EQ(record.title, item.title);
    // What a buyer paid: the price its page shows a logged-in shopper.
    EXPECT_EQ(record.price, sandbox::yuanText(item.memberPriceCents(0, item.pricedCity(""))));
    EXPECT_GE(record.rank, 1);
    EXPECT_EQ(record.status, "成交");

    // The last page, asked from a tablet.
    base::Device::update([](base::DeviceFacts& facts) { facts.idiom = base::UserInterfaceIdiom::Tablet; });
    auto last = request(3, 10);
    ASSERT_TRUE(send(*last));
    EXPECT_EQ(last->customHeaders.get("Referer"), "Darev-iPad-Client");
    auto end = last->buildResponse();
    ASSERT_TRUE(end && end->recordList);
    EXPECT_TRUE(end->endPage);
    EXPECT_EQ(end->recordList->size(), 3u);
}

TEST_F(DealRecordTest, TheServiceRefusesAWrongSaltAndAMissingItem) {
    road->setSalt("another-salt-of-thirty-two-chars");
    EXPECT_FALSE(send(*request(1, 10)));
    road->setSalt(base::jsonString(base::AppSettings::value("dealRecord"), "salt"));
    ASSERT_TRUE(send(*request(1, 10)));

    auto noItem = request(1, 10);
    noItem->itemID.reset();
    EXPECT_FALSE(send(*noItem));
    EXPECT_EQ(query(*noItem).find("item_id"), std::string::npos);
    EXPECT_EQ(road->answered(), (std::vector<int>{403, 200, 400}));
}

TEST_F(DealRecordTest, PagesAreReadByTheirOwnRules) {
    struct Case {
        const char* reply;
        bool built, hasList, endPage;
        size_t records;
    };
    const Case cases[] = {
        {R"({"data":{"endPage":"true","list":[{"buyer":"a***1","rank":"3"}]}})", true, true, true, 1},
        {R"({"data":{"endPage":true,"list":[]}})", true, true, false, 0},  // not a text
        {R"({"data":{"endPage":"false","list":[]}})", true, true, false, 0},
        {R"({"data":{"endPage":"yes","list":{"a":1}}})", true, false, true, 0},
        {R"({"data":{}})", true, false, false, 0},
        {R"({"list":[]})", false, false, false, 0},
    };
    for (const Case& c : cases) {
        auto r = KVDealRecordRequest::create();
        r->setResponseJSON(base::Json::parse(c.reply));
        auto page = r->buildResponse();
        ASSERT_EQ(page != nullptr, c.built) << c.reply;
        if (!page) continue;
        EXPECT_EQ(page->recordList.has_value(), c.hasList) << c.reply;
        EXPECT_EQ(page->endPage, c.endPage) << c.reply;
        if (page->recordList) {
            EXPECT_EQ(page->recordList->size(), c.records) << c.reply;
        }
    }
    auto r = KVDealRecordRequest::create();
    r->setResponseJSON(base::Json::parse(cases[0].reply));
    auto page = r->buildResponse();
    ASSERT_TRUE(page && page->recordList && page->recordList->size() == 1u);
    EXPECT_EQ(page->recordList->front()->rank, 3);
    EXPECT_EQ(page->recordList->front()->buyer, "a***1");
}

}  // namespace
