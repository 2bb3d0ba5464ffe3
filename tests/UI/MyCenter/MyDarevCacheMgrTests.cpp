// The account area's cache: the flags a login and a payment result set, and the files it
// saves, loads and drops at logout.
#include "UI/MyCenter/MyDarevCacheMgr.h"

#include <string>

#include <gtest/gtest.h>

#include "SDK/Gateway/KVLoginEngine.h"
#include "UI/Scan/QRHistoryModel.h"
#include "base/FileManager.h"
#include "base/NotificationCenter.h"
#include "support/TestEnvironment.h"

namespace {

struct Flags {
    bool collectItem, collectItemOnWeb, collectShop, waitPay, waitDeliver, waitConfirm, finished, brands;
    bool operator==(const Flags&) const = default;
};

Flags refreshFlags(const MyDarevCacheMgr& caches) {
    return {caches.refreshCollectItem,      caches.refreshCollectItemOnWeb, caches.refreshCollectShop,
            caches.refreshWaitpayOrder,     caches.refreshWaitDeliveryOrder, caches.refreshWaitConfirmOrder,
            caches.refreshFinishedOrder,    caches.refreshBrands};
}

void clearAll(MyDarevCacheMgr& caches) {
    for (auto* flag : {&caches.refreshCollectItem, &caches.refreshCollectItemOnWeb, &caches.refreshCollectShop,
                       &caches.refreshWaitpayOrder, &caches.refreshWaitDeliveryOrder, &caches.refreshWaitConfirmOrder,
                       &caches.refreshFinishedOrder, &caches.refreshBrands})
        *flag = false;
}

TEST(MyDarevCacheMgrFlagsTest, LoginRefreshesEveryListAndPaymentsOnlyTheOrders) {
    test::TestEnvironment env;
    auto caches = MyDarevCacheMgr::sharedInstance();
    // Fresh: every list but the web-liked items is due for a reload, and no list has more.
    EXPECT_EQ(refreshFlags(*caches), (Flags{true, false, true, true, true, true, true, true}));
    EXPECT_FALSE(caches->hasMoreCollectItem || caches->hasMoreCollectItemOnWeb || caches->hasMoreCollectShop);

    auto& center = base::NotificationCenter::defaultCenter();
    caches->hasMoreCollectShop = true;
    clearAll(*caches);
    center.postNotificationName(KV_NOTIFICATION_USER_LOGGED_IN);
    EXPECT_EQ(refreshFlags(*caches), (Flags{true, true, true, true, true, true, true, true}));
    EXPECT_TRUE(caches->hasMoreCollectShop);  // paging is the screens' business

    caches->registerNotifications();
    for (const char* payment : {_ZDVureroSuccessNotification_, _ZDVureroFailNotification_}) {
        SCOPED_TRACE(payment);
        clearAll(*caches);
        center.postNotificationName(payment);
        EXPECT_EQ(refreshFlags(*caches), (Flags{false, false, false, true, true, true, true, false}));
    }
    // Unregistering stops the payment and logout observations, not the login one.
    caches->unregisterNotifications();
    clearAll(*caches);
    center.postNotificationName(_ZDVureroSuccessNotification_);
    EXPECT_FALSE(caches->refreshWaitpayOrder);
    center.postNotificationName(KV_NOTIFICATION_USER_LOGGED_IN);
    EXPECT_TRUE(caches->refreshBrands);
}

TEST(MyDarevCacheMgrFilesTest, SavesLoadsAndDropsEveryFileAtLogout) {
    test::TestEnvironment env;
    auto caches = MyDarevCacheMgr::sharedInstance();
    EXPECT_EQ(caches->loadDataFromCache(MyDarevCacheMgr::kCollectShopsFile), nullptr);
    caches->removeCache(MyDarevCacheMgr::kCollectShopsFile);  // nothing there: silent
    caches->clearCache();

    QRHistoryModel saved;
    saved.type = QRHistoryTypeShop;
    saved.title = "a shop";
    for (const auto& name : MyDarevCacheMgr::cacheFileNames())
        caches->saveObject(saved, name);
    auto loaded = std::dynamic_pointer_cast<QRHistoryModel>(caches->loadDataFromCache(MyDarevCacheMgr::kBrandsFile));
    ASSERT_TRUE(loaded);
    EXPECT_EQ(loaded->title, "a shop");
    // A class the reader does not allow is not revived.
    EXPECT_EQ(caches->loadDataFromCache(MyDarevCacheMgr::kBrandsFile, base::ClassList{}), nullptr);

    caches->registerNotifications();
    base::NotificationCenter::defaultCenter().postNotificationName(KV_NOTIFICATION_USER_LOGGED_OUT);
    for (const auto& name : MyDarevCacheMgr::cacheFileNames())
        EXPECT_FALSE(base::fileExists(MyDarevCacheMgr::cachePath(name))) << name;
    EXPECT_EQ(MyDarevCacheMgr::cacheFileNames().size(), 8u);
    caches->unregisterNotifications();
}

}  // namespace
