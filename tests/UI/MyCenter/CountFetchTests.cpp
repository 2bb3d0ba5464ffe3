// The badge counts fetched from the sandbox: orders by state counted against the lists the
// shopper marked read (kept in "hintNum" across restarts), the totals, the logged-out cart,
// and nothing from a logged-out or failed fetch.
#include "UI/MyCenter/CountNotification.h"

#include <algorithm>
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "Assist/ZDConfig.h"
#include "Logic/Gateway/KVManageCollectRequestEx.h"
#include "Logic/Gateway/SearchSandbox.h"
#include "SDK/Gateway/KVLoginEngine.h"
#include "SDK/Gateway/VADODAccountInfo.h"
#include "SDK/Gateway/VADODConfiguration.h"
#include "SDK/Gateway/VADODServerQueue.h"
#include "SDK/Gateway/ZAPI.h"
#include "UI/Kit/ZDShellServices.h"
#include "UI/MyCenter/MyDarevCacheMgr.h"
#include "base/FileManager.h"
#include "base/JsonRead.h"
#include "base/KeyedArchive.h"
#include "base/NotificationCenter.h"
#include "base/Sandbox.h"
#include "base/UserDefaults.h"
#include "sandbox/AppServerRoad.h"
#include "sandbox/TradeStore.h"
#include "support/ShopperAddress.h"

namespace {

constexpr char kShopper[] = "shopper";

class CountFetchTest : public test::SearchSandboxTest {
protected:
    void SetUp() override {
        ASSERT_TRUE(store);
        auto* app = dynamic_cast<sandbox::AppServerRoad*>(sandbox.server().road("appserver"));
        ASSERT_NE(app, nullptr);
        app->registerApp("31337", "count-test-secret");
        ZDConfig::setValue("ZC_URL_DAREV_SERVER", sandbox.server().baseURL() + sandbox::AppServerRoad::kEndpointPath);
        ZDConfig::setValue("ZP_DAREV_APP_KEY", "31337");
        ZDConfig::setValue("ZP_DAREV_APP_SECRET", "count-test-secret");
        sandbox.logIn(kShopper);
        const std::string platformSession = sandbox.openPlatform().createSession();
        VADODConfiguration::shareInstance()->accountInfo()->setZapiSession(platformSession);
        store->setClock([] { return base::Clock::now(); });
        store->bindPlatformSession(platformSession, kShopper);
        token = base::NotificationCenter::defaultCenter().addObserverForName("", nullptr, [this](const base::Notification& n) {
            if (counts && n.object.get() == counts.get())
                posts.push_back(n.name + " " + base::dumpJson(n.userInfo));
        });
    }
    void TearDown() override {
        base::NotificationCenter::defaultCenter().removeObserver(token);
        ZDShellServices::install(nullptr);
    }

    // An order of the shopper for a catalogue item, waiting for payment; its id.
    std::string placeOrder() {
        const auto& item = itemWhere([](const sandbox::CatalogueItem& item) {
            return !item.soldOut && item.skus.empty() && item.stock >= 10;
        });
        const base::Json want = {{"itemId", std::to_string(item.id)}, {"skuId", "0"}, {"quantity", "1"},
                                 {"includeDeliver", "true"}};
        test::giveAddress(store->dataFolder(), kShopper);
        const auto prepared = store->queryTradeBuy(kShopper, want);
        EXPECT_TRUE(prepared.ok()) << prepared.code;
        const base::Json& deliver = prepared.data["deliverList"][0];
        base::Json order = prepared.data["hidden"];
        order["shipping"] = deliver["postage"][0]["shipping"];
        order["addressId"] = deliver["address"]["deliverId"];
        const auto created = store->createTradeOrder(kShopper, order);
        EXPECT_TRUE(created.ok()) << created.code;
        return base::jsonString(created.data, "bizOrderId");
    }
    void pay(const std::string& orderId) { ASSERT_TRUE(store->markPaid(base::jsonString(store->order(orderId), "payId"))); }

    // Runs the loop until `n` more counts were posted.
    bool heard(size_t n) {
        const size_t wanted = posts.size() + n;
        return env.runUntil([&] { return posts.size() >= wanted; });
    }
    std::string post(const char* name, int count, int cause) {
        return std::string(name) + " {\"NewCount\":" + std::to_string(count) + ",\"Cause\":" + std::to_string(cause) + "}";
    }

    size_t tradeQueries() {
        size_t n = 0;
        for (const auto& call : sandbox.openPlatform().calls())
            n += call.method == "virivo.trades.bought.get";
        return n;
    }

    std::shared_ptr<sandbox::TradeStore> store =
        sandbox::TradeStore::shared(base::appendPath(base::appendPath(base::Sandbox::root(), "sandbox-data"), "gateway"));
    std::shared_ptr<CountNotification> counts;
    std::vector<std::string> posts;
    base::NotificationCenter::Token token = 0;
};

TEST_F(CountFetchTest, OrderCountsAreTradesNotYetSeenAndSurviveARestart) {
    const std::string first = placeOrder();
    placeOrder();
    const std::string paid = placeOrder();
    pay(paid);
    counts = CountNotification::create();

    // A login asks every count; with no seen list every trade of a state is new.
    base::NotificationCenter::defaultCenter().postNotificationName(KV_NOTIFICATION_USER_LOGGED_IN);
    EXPECT_TRUE(posts.empty()) << "fetched on a later turn of the loop";
    // The four order states and the three totals (the cart's count goes its own way).
    auto fetched = [&] {
        return std::count_if(posts.begin(), posts.end(), [](const std::string& p) {
            return p.rfind(ZDShopCartNewCount, 0) != 0;
        });
    };
    ASSERT_TRUE(env.runUntil([&] { return fetched() >= 7; }));
    EXPECT_EQ(counts->orderNewUnpaid(), 2);
    EXPECT_EQ(counts->orderNewUnDeliver(), 1);
    EXPECT_EQ(counts->orderNewUnconfirm(), 0);
    EXPECT_EQ(counts->orderNewFinished(), 0);
    EXPECT_NE(std::find(posts.begin(), posts.end(), post(OrderNewCountUnpaid, 2, 1)), posts.end());
    EXPECT_NE(std::find(posts.begin(), posts.end(), post(ShopCollectTotalCount, 0, 1)), posts.end());
    EXPECT_NE(std::find(posts.begin(), posts.end(), post(ItemLikeTotalCount, 0, 1)), posts.end());
    EXPECT_NE(std::find(posts.begin(), posts.end(), post(BrandFollowTotalCount, 0, 1)), posts.end());
    std::vector<std::string> statuses;
    for (const auto& call : sandbox.openPlatform().calls()) {
        if (call.method != "virivo.trades.bought.get") continue;
        statuses.push_back(base::jsonString(call.params, "status"));
        EXPECT_EQ(base::jsonString(call.params, "page_size"), "100");
        EXPECT_EQ(base::jsonString(call.params, "page_no"), "1");
    }
    std::sort(statuses.begin(), statuses.end());
    EXPECT_EQ(statuses, (std::vector<std::string>{"TRADE_FINISHED", "WAIT_BUYER_CONFIRM_GOODS", "WAIT_BUYER_PAY",
                                                  "WAIT_SELLER_SEND_GOODS"}));

    posts.clear();
    counts->markOrderUnpaidRead();
    EXPECT_EQ(posts, std::vector<std::string>{post(OrderNewCountUnpaid, 0, 6)});
    ASSERT_TRUE(base::fileExists(base::appendPath(base::Sandbox::documents(), CountNotification::kHintNumFileName)));

    // One order leaves the state and a new one comes: one new, never below 0. A new service
    // (a restart) reads the seen list back from "hintNum".
    ASSERT_TRUE(store->orderOperate(kShopper, {{"bizOrderId", first}, {"type", "0"}, {"reasonId", "1"}}).ok());
    placeOrder();
    counts = CountNotification::create();
    posts.clear();
    counts->getCountWithType(CountNotification::kOrderUnpaid, 3);
    ASSERT_TRUE(heard(1));
    EXPECT_EQ(posts, std::vector<std::string>{post(OrderNewCountUnpaid, 1, 3)});

    // A payment result asks the order states again (cause 5).
    posts.clear();
    base::NotificationCenter::defaultCenter().postNotificationName(_ZDVureroSuccessNotification_);
    EXPECT_TRUE(env.runUntil([&] {
        return std::find(posts.begin(), posts.end(), post(OrderNewCountUndeliver, 1, 5)) != posts.end();
    }));
}

TEST_F(CountFetchTest, LoggedOutOnlyTheLocalCartCountsAndALateReplyCountsForNobody) {
    counts = CountNotification::create();
    placeOrder();
    // A reply that comes after a logout posts nothing.
    counts->getCountWithType(CountNotification::kOrderUnpaid, 1);
    env.runUntilIdle();  // the request is sent
    VADODAccountInfo::shareInstance()->clearAccountInfo();
    ASSERT_FALSE(ZAPI::isLoggedIn());
    ASSERT_EQ(VADODServerQueue::shareInstance()->getRequestForDelegate(counts).size(), 1u);
    ASSERT_TRUE(env.runUntil([&] { return VADODServerQueue::shareInstance()->getRequestForDelegate(counts).empty(); }));
    env.runUntilIdle();  // the reply's turn
    EXPECT_EQ(tradeQueries(), 1u);
    EXPECT_TRUE(posts.empty());
    EXPECT_EQ(counts->orderNewUnpaid(), 0);

    for (int32_t type : {1, 4, 7, 8, 9, 5, 10})
        counts->getCountWithType(type, 1);
    counts->markOrderFinishedRead();
    env.runUntilIdle();
    EXPECT_TRUE(posts.empty());
    EXPECT_EQ(tradeQueries(), 1u);

    counts->getCountWithType(CountNotification::kShopCart, 4);
    env.runUntilIdle();
    counts->addLocalShopCart();
    counts->addLocalShopCart();
    counts->getCountWithType(CountNotification::kShopCart, 1);
    env.runUntilIdle();
    EXPECT_EQ(posts, (std::vector<std::string>{post(ZDShopCartNewCount, 0, 4), post(ZDShopCartNewCount, 1, 3),
                                               post(ZDShopCartNewCount, 2, 3), post(ZDShopCartNewCount, 2, 1)}));
    EXPECT_EQ(base::UserDefaults::standard()->integerForKey(CountNotification::kLocalCartNewKey), 2);
}

// The server cart's count: every line counts, the ones no longer buyable too; the lines a
// shopper marked read are that shopper's, kept in "hintNum"; a count asked while another is on
// its way is served after it, and a failed query posts nothing but lets the next one run.
TEST_F(CountFetchTest, CartCountsAreTheShoppersUnseenLinesOneCountAtATime) {
    auto* app = dynamic_cast<sandbox::AppServerRoad*>(sandbox.server().road("appserver"));
    ASSERT_NE(app, nullptr);
    auto cart = [&](std::vector<std::string> valid, std::vector<std::string> invalid) {
        auto lines = [](const std::vector<std::string>& ids) {
            base::Json list = base::Json::array();
            for (const auto& id : ids)
                list.push_back({{"itemDisplayPart", {{"title", "t" + id}, {"quantity", 1}}},
                                {"shop", {{"sellerId", "77"}}},
                                {"itemHiddenPart", {{"cartId", id}, {"itemId", "i" + id}, {"skuId", "0"}}}});
            return list;
        };
        base::Json data = {{"validGroupList", base::Json::array({{{"groupinfo", {{"groupId", "77"}, {"groupTitle", "店"}}},
                                                                  {"itemList", lines(valid)}}})}};
        if (!invalid.empty())
            data["invalidGroup"] = {{"groupinfo", {{"groupTitle", "失效宝贝"}}}, {"itemList", lines(invalid)}};
        app->script("darevCart.queryCartList", {.body = sandbox::AppServerRoad::replyBody(0, "成功", data)});
    };
    auto queries = [&] { return app->calls("darevCart.queryCartList").size(); };
    // The main cart alone: no supermarket carts to ask after it.
    ZDShellServices::install(std::make_shared<ZDShellServices>());
    counts = CountNotification::create();

    // No seen list: every line is new, the invalid one too; posted with cause 5.
    cart({"c1", "c2"}, {"c3"});
    counts->getCountWithType(CountNotification::kShopCart, 3);
    ASSERT_TRUE(heard(1));
    EXPECT_EQ(posts.back(), post(ZDShopCartNewCount, 3, 5));
    counts->markShopCartRead();
    EXPECT_EQ(posts.back(), post(ZDShopCartNewCount, 0, 6));

    // Two counts asked together: the second waits for the first and each is posted.
    posts.clear();
    const size_t before = queries();
    cart({"c1", "c2", "c4"}, {});
    cart({"c5", "c6"}, {"c3"});
    counts->getCountWithType(CountNotification::kShopCart, 1);
    counts->getCountWithType(CountNotification::kShopCart, 1);
    ASSERT_TRUE(heard(2));
    EXPECT_EQ(posts, (std::vector<std::string>{post(ZDShopCartNewCount, 1, 5), post(ZDShopCartNewCount, 2, 5)}));
    EXPECT_EQ(queries(), before + 2);

    // A failed query posts nothing and keeps the badge; the count waiting behind it still runs.
    posts.clear();
    app->script("darevCart.queryCartList", {.body = sandbox::AppServerRoad::replyBody(-1, "服务繁忙")});
    cart({"c1"}, {"c7"});
    counts->getCountWithType(CountNotification::kShopCart, 1);
    counts->getCountWithType(CountNotification::kShopCart, 1);
    ASSERT_TRUE(heard(1));
    env.runUntilIdle();
    EXPECT_EQ(posts, std::vector<std::string>{post(ZDShopCartNewCount, 1, 5)});
    EXPECT_EQ(counts->shopcartNew(), 1);

    // The seen lines survive a restart, and are the shopper's alone.
    counts = CountNotification::create();
    posts.clear();
    cart({"c1", "c2"}, {"c3"});
    counts->getCountWithType(CountNotification::kShopCart, 1);
    ASSERT_TRUE(heard(1));
    EXPECT_EQ(posts.back(), post(ZDShopCartNewCount, 0, 5));
    sandbox.logIn("another_shopper");
    cart({"c1", "c2"}, {"c3"});
    counts->getCountWithType(CountNotification::kShopCart, 1);
    ASSERT_TRUE(heard(1));
    EXPECT_EQ(posts.back(), post(ZDShopCartNewCount, 3, 5));
}

TEST(CountNotificationNewCountTest, CountsDistinctUnseenIdsAndNeverGoesBelowZero) {
    struct Case {
        std::optional<base::Json> seen;
        base::Json current;
        int32_t expected;
    };
    const Case cases[] = {
        {std::nullopt, {1, 2, 3}, 3},
        {base::Json::array(), base::Json::array(), 0},
        {base::Json{1, 2}, {2, 3}, 1},         // one left the state, one came
        {base::Json{1, 1, 1, 2}, {1, 2}, 0},   // duplicates in the seen list
        {base::Json{"a"}, {"a", "b", "b"}, 1},  // duplicates in the fetched list
        {base::Json{5, 6, 7}, base::Json::array(), 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.current.dump());
        EXPECT_EQ(CountNotification::newCount(c.seen, c.current), c.expected);
    }
}

TEST(CountNotificationSeenListsTest, RemembersTheLastThreeShoppers) {
    test::TestEnvironment env;
    auto counts = CountNotification::create();
    auto account = VADODAccountInfo::shareInstance();
    for (const char* nick : {"a", "b", "c", "a", "d"}) {
        account->setNick(nick);
        counts->setLocalList("OrderUnpaid", base::Json{std::string(nick) + "-1"});
    }
    // "a" marking again keeps its first place, so the fourth shopper "d" evicts it.
    const auto root = base::KeyedArchive::unarchiveValueFromFile(
        base::appendPath(base::Sandbox::documents(), CountNotification::kHintNumFileName));
    ASSERT_TRUE(root);
    EXPECT_EQ((*root)["UserIdList"], (base::Json{"b", "c", "d"}));
    EXPECT_FALSE(root->contains("a"));
    auto restarted = CountNotification::create();
    account->setNick("c");
    EXPECT_EQ(restarted->getLocalList("OrderUnpaid"), base::Json{"c-1"});
    EXPECT_EQ(restarted->getLocalList("ShopCart"), std::nullopt);
    account->setNick("a");
    EXPECT_EQ(restarted->getLocalList("OrderUnpaid"), std::nullopt);
}

}  // namespace
