#include "base/NotificationCenter.h"

#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

namespace {

using base::Notification;
using base::NotificationCenter;

class NotificationCenterTest : public testing::Test {
protected:
    NotificationCenter center;
    std::vector<std::string> log;
};

TEST_F(NotificationCenterTest, DeliversByNameAndSenderInRegistrationOrder) {
    auto cart = std::make_shared<int>(1);
    auto other = std::make_shared<int>(2);
    auto owner = std::make_shared<int>(0);
    center.addObserver(owner, "ZDRefreshShopCartNotification", nullptr,
                       [&](const Notification& n) { log.push_back("any:" + n.userInfo["k"].get<std::string>()); });
    center.addObserver(owner, "ZDRefreshShopCartNotification", cart.get(),
                       [&](const Notification&) { log.push_back("cart-only"); });
    center.addObserverForName("", nullptr, [&](const Notification& n) { log.push_back("all:" + n.name); });

    center.postNotificationName("ZDRefreshShopCartNotification", cart, {{"k", "v"}});
    center.postNotificationName("ZDRefreshShopCartNotification", other, {{"k", "w"}});
    center.postNotificationName("KV_NOTIFICATION_USER_LOGGED_IN");
    EXPECT_EQ(log, (std::vector<std::string>{"any:v", "cart-only", "all:ZDRefreshShopCartNotification",
                                             "any:w", "all:ZDRefreshShopCartNotification",
                                             "all:KV_NOTIFICATION_USER_LOGGED_IN"}));
}

TEST_F(NotificationCenterTest, ObserverRemovedDuringDeliveryIsNotCalledAfterwards) {
    NotificationCenter::Token second = 0;
    center.addObserverForName("n", nullptr, [&](const Notification&) {
        log.push_back("first");
        center.removeObserver(second);
        center.addObserverForName("n", nullptr, [&](const Notification&) { log.push_back("late"); });
    });
    second = center.addObserverForName("n", nullptr, [&](const Notification&) { log.push_back("second"); });
    center.postNotificationName("n");
    EXPECT_EQ(log, (std::vector<std::string>{"first"}));
    log.clear();
    center.postNotificationName("n");
    EXPECT_EQ(log, (std::vector<std::string>{"first", "late"}));
}

TEST_F(NotificationCenterTest, GoneOwnerIsSkippedAndOwnerRemovalIsSelective) {
    auto screen = std::make_shared<int>(0);
    auto gone = std::make_shared<int>(0);
    center.addObserver(screen, "login", nullptr, [&](const Notification&) { log.push_back("login"); });
    center.addObserver(screen, "logout", nullptr, [&](const Notification&) { log.push_back("logout"); });
    center.addObserver(gone, "login", nullptr, [&](const Notification&) { log.push_back("gone"); });
    gone.reset();
    EXPECT_EQ(center.observerCount(), 2u);

    center.removeObserver(screen.get(), "logout");
    center.postNotificationName("login");
    center.postNotificationName("logout");
    EXPECT_EQ(log, (std::vector<std::string>{"login"}));

    center.removeObserver(screen.get());
    EXPECT_EQ(center.observerCount(), 0u);
}

}  // namespace
