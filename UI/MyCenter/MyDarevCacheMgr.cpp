#include "UI/MyCenter/MyDarevCacheMgr.h"

#include "SDK/Gateway/KVLoginEngine.h"
#include "UI/TestingReset.h"
#include "base/FileManager.h"
#include "base/NotificationCenter.h"
#include "base/Sandbox.h"
#include "base/SharedInstance.h"

namespace {
base::SharedInstance<MyDarevCacheMgr>& sharedMyDarevCacheMgr() {
    static auto* slot = new base::SharedInstance<MyDarevCacheMgr>();
    return *slot;
}
}  // namespace

std::shared_ptr<MyDarevCacheMgr> MyDarevCacheMgr::sharedInstance() {
    return sharedMyDarevCacheMgr().get([] { return std::shared_ptr<MyDarevCacheMgr>(new MyDarevCacheMgr()); });
}

void resetMyDarevCacheMgrForTesting() { sharedMyDarevCacheMgr().resetForTesting(); }

MyDarevCacheMgr::~MyDarevCacheMgr() { base::NotificationCenter::defaultCenter().removeObserver(this); }

std::vector<std::string> MyDarevCacheMgr::cacheFileNames() {
    return {"CollectItems.data", "CollectShops.data", "OrderListUnpaid.data", "OrderListUndeliver.data",
            "OrderListUnconfirm.data", "OrderListFinished.data"};
}

void MyDarevCacheMgr::registerNotifications() {
    if (registered_) return;
    registered_ = true;
    auto& center = base::NotificationCenter::defaultCenter();
    std::weak_ptr<MyDarevCacheMgr> weak = weak_from_this();
    center.addObserver(shared_from_this(), KV_NOTIFICATION_USER_LOGGED_OUT, nullptr,
                       base::bindWeak(weak, [](MyDarevCacheMgr& self, const base::Notification&) {
                           self.clearCaches();
                       }));
    for (const char* name : {_ZDVureroSuccessNotification_, _ZDVureroFailNotification_})
        center.addObserver(shared_from_this(), name, nullptr,
                           base::bindWeak(weak, [](MyDarevCacheMgr& self, const base::Notification&) {
                               self.orderListsNeedRefresh = true;
                           }));
}

void MyDarevCacheMgr::unregisterNotifications() {
    registered_ = false;
    base::NotificationCenter::defaultCenter().removeObserver(this);
}

void MyDarevCacheMgr::clearCaches() {
    for (const auto& name : cacheFileNames())
        base::removeItem(base::appendPath(base::Sandbox::documents(), name));
    orderListsNeedRefresh = true;
}
