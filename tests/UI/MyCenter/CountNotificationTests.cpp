// The badge-count service's announcements: every count it sets is posted with itself as
// object and {"NewCount", "Cause"}, marking the cart read clears the stored local count, and
// isAllRead ignores the totals.
#include "UI/MyCenter/CountNotification.h"

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "base/NotificationCenter.h"
#include "base/UserDefaults.h"
#include "support/TestEnvironment.h"

namespace {

class CountNotificationTest : public testing::Test {
protected:
    CountNotificationTest() {
        token = base::NotificationCenter::defaultCenter().addObserverForName("", nullptr, [this](const base::Notification& n) {
            if (n.object.get() == counts.get())
                posts.push_back(n.name + " " + base::dumpJson(n.userInfo));
        });
    }
    ~CountNotificationTest() override { base::NotificationCenter::defaultCenter().removeObserver(token); }

    test::TestEnvironment env;
    std::shared_ptr<CountNotification> counts = CountNotification::create();
    std::vector<std::string> posts;
    base::NotificationCenter::Token token = 0;
};

TEST_F(CountNotificationTest, EachTypeIsStoredThenPostedUnderItsName) {
    struct Case {
        int type;
        const char* name;
        int32_t (CountNotification::*value)() const;
    };
    const Case cases[] = {
        {0, "ZDShopCartNewCount", &CountNotification::shopcartNew},
        {1, "OrderNewCountUnpaid", &CountNotification::orderNewUnpaid},
        {2, "OrderNewCountUndeliver", &CountNotification::orderNewUnDeliver},
        {3, "OrderNewCountUnconfirm", &CountNotification::orderNewUnconfirm},
        {4, "OrderNewCountFinished", &CountNotification::orderNewFinished},
        {6, "DoderedNewCount", &CountNotification::doderedNew},
        {7, "ItemLikeTotalCount", &CountNotification::itemLikeTotal},
        {8, "ShopCollectTotalCount", &CountNotification::shopCollectTotal},
        {9, "BrandFollowTotalCount", &CountNotification::brandFollowTotal},
    };
    for (const Case& c : cases) {
        posts.clear();
        int32_t seen = -1;
        auto token = base::NotificationCenter::defaultCenter().addObserverForName(
            c.name, nullptr, [&](const base::Notification&) { seen = (counts.get()->*c.value)(); });
        counts->updateCount(c.type + 10, c.type, 2);
        base::NotificationCenter::defaultCenter().removeObserver(token);
        EXPECT_EQ(posts, std::vector<std::string>{std::string(c.name) + R"( {"NewCount":)" +
                                                  std::to_string(c.type + 10) + R"(,"Cause":2})"});
        EXPECT_EQ(seen, c.type + 10) << c.name << ": stored before it is posted";
    }
    posts.clear();
    counts->updateCount(4, 5, 1);
    counts->updateCount(4, 10, 1);
    counts->updateCount(4, -1, 1);
    EXPECT_TRUE(posts.empty());
}

TEST_F(CountNotificationTest, AllReadIgnoresTheTotals) {
    for (int type : {7, 8, 9})
        counts->updateCount(5, type, 1);
    EXPECT_TRUE(counts->isAllRead());
    for (int type : {0, 1, 2, 3, 4, 6}) {
        counts->updateCount(1, type, 1);
        EXPECT_FALSE(counts->isAllRead()) << type;
        counts->updateCount(0, type, 1);
        EXPECT_TRUE(counts->isAllRead()) << type;
    }
}

TEST_F(CountNotificationTest, MarkingTheCartReadClearsTheStoredCountAndPostsZero) {
    auto defaults = base::UserDefaults::standard();
    defaults->setInteger(4, CountNotification::kLocalCartNewKey);
    counts->updateCount(3, 0, 3);
    posts.clear();
    counts->markShopCartRead();
    EXPECT_EQ(posts, std::vector<std::string>{R"(ZDShopCartNewCount {"NewCount":0,"Cause":6})"});
    EXPECT_EQ(counts->shopcartNew(), 0);
    EXPECT_EQ(counts->localShopCartNew(), 0);
    EXPECT_EQ(defaults->integerForKey(CountNotification::kLocalCartNewKey), 0);
}

}  // namespace
