// The tracking manager: attribution rows in the main database file, backflow URLs of shares,
// and what reaches the analytics SDK (set-up order, page properties, clicks, share event).
#include "UI/Kit/UserTrackManagerV2.h"

#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "Assist/ZDConfig.h"
#include "Core/RecordingUTProxy.h"
#include "Logic/Database/DatabaseHelperDelegate.h"
#include "Logic/Database/ZDSQLiteDatabase.h"
#include "Logic/Database/ZDSQLiteHelper.h"
#include "SDK/Analytics/UT.h"
#include "support/TestEnvironment.h"

namespace {

class UserTrackManagerTest : public testing::Test {
protected:
    void SetUp() override {
        UT::setExecProxy(proxy);
        // The main database as the app opens it, before the manager is first used.
        ZDSQLiteHelper helper("darev.db", 2);
        helper.delegate = std::make_shared<DatabaseHelperDelegate>();
        auto db = helper.getWritableDatabase();
        ASSERT_TRUE(db);
        ZDSQLiteHelper::setSharedDB(db);
        manager = UserTrackManagerV2::sharedInstance();
        ASSERT_TRUE(manager);
        ASSERT_EQ(manager->db, db);
    }
    void TearDown() override {
        UT::setExecProxy(nullptr);
        UT::uninit();
    }

    test::TestEnvironment env;
    std::shared_ptr<test::RecordingUTProxy> proxy = std::make_shared<test::RecordingUTProxy>();
    std::shared_ptr<UserTrackManagerV2> manager;
};

UserTrackRecordV2 recordOf(const std::string& listType, std::vector<std::string> list) {
    UserTrackRecordV2 record;
    record.listType = listType;
    record.listParam = std::move(list);
    return record;
}

TEST_F(UserTrackManagerTest, AttributionRowsAreKeptPerItemAndSku) {
    UserTrackRecordV2 first = recordOf("search", {"shoes", ""});
    first.setMidParam("x=1", "k");
    first.action = "gmv";  // actions are not stored
    ASSERT_TRUE(manager->insertUserTrackRecord("100", int64_t{7}, first));

    UserTrackRecordV2 later = recordOf("banner", {"a_b", "3"});
    later.setOtherParam("from", "home");
    ASSERT_TRUE(manager->insertUserTrackRecord("100", "7", later));  // the same row: numbers are text
    ASSERT_TRUE(manager->insertUserTrackRecord("100", "8", first));

    auto rows = manager->db->queryDictionaries(
        "SELECT itemID, skuID, listType, listParam, midParam, otherParam FROM UserTrackRecordEntity ORDER BY skuID");
    ASSERT_TRUE(rows);
    ASSERT_EQ(rows->size(), 2u);
    EXPECT_EQ(base::dumpJson((*rows)[0]), R"({"itemID":"100","skuID":"7","listType":"banner",)"
                                          R"("listParam":"a%5Fb_3","midParam":"0","otherParam":"from:home"})");
    EXPECT_EQ(base::dumpJson((*rows)[1]), R"({"itemID":"100","skuID":"8","listType":"search",)"
                                          R"("listParam":"shoes_0","midParam":"k:x=1","otherParam":"0"})");

    auto loaded = manager->queryUserTrackRecordWithItemID("100", "8");
    ASSERT_TRUE(loaded);
    EXPECT_EQ(loaded->listType, "search");
    EXPECT_EQ(loaded->listParam, (std::vector<std::string>{"shoes", "0"}));
    EXPECT_EQ(loaded->midParam, (std::map<std::string, std::string>{{"k", "x=1"}}));
    EXPECT_TRUE(loaded->otherParam.empty()) << "\"0\" reads back as no entry";
    EXPECT_EQ(loaded->action, "");
    EXPECT_FALSE(manager->queryUserTrackRecordWithItemID("100", "9"));
    EXPECT_FALSE(manager->queryUserTrackRecordWithItemID("7", "100"));

    EXPECT_TRUE(manager->deleteUserTrackRecordWithItemID("100", "8"));
    EXPECT_FALSE(manager->queryUserTrackRecordWithItemID("100", "8"));
    EXPECT_TRUE(manager->queryUserTrackRecordWithItemID("100", "7")) << "only that SKU's row goes";
    EXPECT_EQ(manager->db->countRows("UserTrackRecordEntity"), 1);
}

TEST_F(UserTrackManagerTest, ValuesWithQuotesAndSqlStayData) {
    UserTrackRecordV2 record = recordOf("it's", {"x'); DROP TABLE UserTrackRecordEntity; --"});
    ASSERT_TRUE(manager->insertUserTrackRecord("1' OR '1'='1", "2", record));
    auto loaded = manager->queryUserTrackRecordWithItemID("1' OR '1'='1", "2");
    ASSERT_TRUE(loaded);
    EXPECT_EQ(loaded->listType, "it's");
    EXPECT_FALSE(manager->queryUserTrackRecordWithItemID("1", "2"));
    EXPECT_TRUE(manager->deleteUserTrackRecordWithItemID("1' OR '1'='1", "2"));
    EXPECT_EQ(manager->db->countRows("UserTrackRecordEntity"), 0);
}

TEST_F(UserTrackManagerTest, BackflowUrlPutsTheTagIntoTheQueryBeforeAnyFragment) {
    manager->utsid = "S1";
    const std::string tag = "ut_sk=1.S1.Weixin.detail";
    struct Case {
        std::string url, expected;
    };
    const Case cases[] = {
        {"http://m.example/a", "http://m.example/a?" + tag},
        {"http://m.example/a#top", "http://m.example/a?" + tag + "#top"},
        {"http://m.example/a?b=1#top", "http://m.example/a?b=1&" + tag + "#top"},
        {"http://m.example/a?b=1&c=2", "http://m.example/a?b=1&c=2&" + tag},
        {"http://m.example/a?b=1&c=2#x#y", "http://m.example/a?b=1&c=2&" + tag + "#x&" + tag + "#y"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(manager->urlForBackflow(c.url, "detail", "Weixin"), c.expected) << c.url;

    // The tag is escaped as UTF-8, with the characters that would break the query.
    EXPECT_EQ(manager->urlForBackflow("u", "a b@c,d(e)!", "QQ"), "u?ut_sk=1.S1.QQ.a%20b%40c%2Cd%28e%29%21");
    EXPECT_EQ(manager->urlForBackflow("u", "商品", "QQ"), "u?ut_sk=1.S1.QQ.%E5%95%86%E5%93%81");
    EXPECT_EQ(UserTrackManagerV2::urlEscapedWithUrlString("a/b?c=d&e#f%g+h'*;$[]"), "a/b?c=d&e#f%25g%2Bh%27%2A%3B%24%5B%5D");

    EXPECT_EQ(UserTrackManagerV2::formatShareUrlForBackflow("", "detail", 8), std::nullopt);
    EXPECT_EQ(UserTrackManagerV2::formatShareUrlForBackflow("u", "detail", 4), "u?ut_sk=1.S1.Other.detail");
}

TEST_F(UserTrackManagerTest, ShareTypesNameTheirPlatforms) {
    const std::pair<int, const char*> types[] = {
        {1, "SinaWeibo"}, {2, "TencentWeibo"}, {3, "QZone"}, {4, "Other"}, {5, "QQ"}, {8, "Weixin"},
        {9, "WeixinPengyouquan"}, {11, "SMS"}, {12, "Copy"}, {0, "Other"}, {-1, "Other"}};
    for (const auto& [type, name] : types)
        EXPECT_EQ(UserTrackManagerV2::shareToWithShareType(type), name) << type;
}

TEST_F(UserTrackManagerTest, ShareKeepsTheLastShareAndRecordsEvent5002) {
    manager->utsid = "S2";
    manager->shareContent("ignored", "http://m.example/i?id=3", "detail", 9);
    EXPECT_EQ(manager->shareTo, "WeixinPengyouquan");
    EXPECT_EQ(manager->shareScene, "detail");
    EXPECT_EQ(manager->utURL, "http://m.example/i?id=3");
    EXPECT_EQ(manager->shareURL, "http://m.example/i?id=3&ut_sk=1.S2.WeixinPengyouquan.detail");
    EXPECT_EQ(proxy->calls,
              std::vector<std::string>{"commitEvent Page_Extend 5002 detail WeixinPengyouquan http://m.example/i?id=3"});
}

TEST_F(UserTrackManagerTest, PagePropertiesNeedAListType) {
    auto record = std::make_shared<UserTrackRecordV2>(recordOf("", {"1"}));
    UserTrackManagerV2::updatePageProperties(record, "Page_Detail");
    record->listType = "0";
    UserTrackManagerV2::updatePageProperties(record, "Page_Detail");
    UserTrackManagerV2::updatePageProperties(nullptr, "Page_Detail");
    EXPECT_TRUE(proxy->calls.empty());

    record->listType = "search";
    record->setMidParam("x=1,2", "k");
    UserTrackManagerV2::updatePageProperties(record, "Page_Detail");
    EXPECT_EQ(proxy->calls, std::vector<std::string>{"updatePageProperties Page_Detail"});
    EXPECT_EQ(proxy->lastArgs, record->convertToDictionary());
    EXPECT_EQ(proxy->lastArgs["middle_param"], "k:x%3D1%2C2");
}

TEST_F(UserTrackManagerTest, ClicksAndActionRecordsReachTheSdk) {
    UserTrackManagerV2::ctrlClicked("Button-Buy", "Page_Detail");
    UserTrackManagerV2::ctrlClicked("Button-Cart", "Page_Detail", base::Json{{"n", "1"}});
    EXPECT_EQ(proxy->lastArgs, (base::Json{{"n", "1"}}));

    auto record = std::make_shared<UserTrackRecordV2>(recordOf("cart", {"5"}));
    record->action = "old";
    UserTrackManagerV2::sendActionRecordtoUserTrack(record, "gmv", "order_id", "11,12", "Order", "Page_Confirm");
    EXPECT_EQ(proxy->calls, (std::vector<std::string>{"ctrlClicked Button-Buy Page_Detail",
                                                      "ctrlClicked Button-Cart Page_Detail",
                                                      "ctrlClicked Order Page_Confirm"}));
    EXPECT_EQ(proxy->lastArgs["list_type"], "cart");
    EXPECT_EQ(proxy->lastArgs["list_param"], "5");
    EXPECT_EQ(proxy->lastArgs["action"], "gmv");
    EXPECT_EQ(proxy->lastArgs["object_type"], "order_id");
    EXPECT_EQ(proxy->lastArgs["object_id"], "11%2C12");
    EXPECT_EQ(record->action, "old") << "the caller's record is not changed";
}

class UserTrackSetupTest : public testing::TestWithParam<bool> {
protected:
    void TearDown() override {
        UT::setExecProxy(nullptr);
        UT::uninit();
    }
    test::TestEnvironment env;
};

TEST_P(UserTrackSetupTest, SetsTheSdkUpFromTheConfigurationInOrderAndStartsIt) {
    const bool debug = GetParam();
    ZDConfig::add(base::Json{{"ZP_APP_KEY", "21000"},
                             {"ZP_APP_SECRET", "test-secret"},
                             {"ZP_TTID", "700145@darev_phone_4.2.0"},
                             {"ZC_DEBUG", debug},
                             {"ZC_USER_TRACK_MAPLIST", {{"FrontPageController", "Page_Home"}}}});
    auto proxy = std::make_shared<test::RecordingUTProxy>();
    UT::setExecProxy(proxy);
    UserTrackManagerV2::setupUserTrack();

    std::vector<std::string> expected = {"setKey 21000 test-secret", "setChannel 700145@darev_phone_4.2.0",
                                         "turnOffLogFriendly"};
    if (debug)
        expected.push_back("turnOnDebug");
    expected.push_back("turnOnGlobalNavigationTrack 0");
    expected.push_back(R"(bindPageName {"FrontPageController":"Page_Home"})");
    EXPECT_EQ(proxy->calls, expected);

    // The set-up made the SDK's engine (its own proxy answers once ours is gone) and started it.
    UT::setExecProxy(nullptr);
    auto engineProxy = UT::getExecProxy();
    ASSERT_TRUE(engineProxy);
    EXPECT_TRUE(engineProxy->mRuntime());
    env.runUntilIdle();
}

INSTANTIATE_TEST_SUITE_P(DebugSwitch, UserTrackSetupTest, testing::Bool());

}  // namespace
