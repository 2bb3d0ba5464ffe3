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
    return sharedMyDarevCacheMgr().get([] {
        auto manager = std::shared_ptr<MyDarevCacheMgr>(new MyDarevCacheMgr());
        manager->observeLogin();
        return manager;
    });
}

void resetMyDarevCacheMgrForTesting() { sharedMyDarevCacheMgr().resetForTesting(); }

MyDarevCacheMgr::~MyDarevCacheMgr() {
    auto& center = base::NotificationCenter::defaultCenter();
    center.removeObserver(this);
    if (registeredToken_) center.removeObserver(registeredToken_.get());
}

std::vector<std::string> MyDarevCacheMgr::cacheFileNames() {
    return {kCollectItemsFile,    kCollectItemsOnWebFile, kCollectShopsFile,   kWaitPayOrderFile,
            kWaitDeliverOrderFile, kWaitConfirmOrderFile,  kFinishedOrderFile, kBrandsFile};
}

std::string MyDarevCacheMgr::cachePath(const std::string& name) {
    return base::appendPath(base::Sandbox::documents(), name);
}

void MyDarevCacheMgr::saveObject(const base::Object& object, const std::string& name) {
    base::KeyedArchive::archiveToFile(cachePath(name), object);
}

std::shared_ptr<base::Object> MyDarevCacheMgr::loadDataFromCache(
    const std::string& name, const std::optional<base::ClassList>& allowedClasses) {
    const std::string path = cachePath(name);
    if (!base::fileExists(path)) return nullptr;
    return base::KeyedArchive::unarchiveFromFile(path, allowedClasses);
}

void MyDarevCacheMgr::removeCache(const std::string& name) { base::removeItem(cachePath(name)); }

void MyDarevCacheMgr::clearCache() {
    for (const auto& name : cacheFileNames())
        removeCache(name);
}

void MyDarevCacheMgr::observeLogin() {
    std::weak_ptr<MyDarevCacheMgr> weak = weak_from_this();
    base::NotificationCenter::defaultCenter().addObserver(
        shared_from_this(), KV_NOTIFICATION_USER_LOGGED_IN, nullptr,
        base::bindWeak(weak, [](MyDarevCacheMgr& self, const base::Notification&) {
            self.refreshCollectItem = true;
            self.refreshCollectItemOnWeb = true;
            self.refreshCollectShop = true;
            self.markOrdersForRefresh();
            self.refreshBrands = true;
        }));
}

void MyDarevCacheMgr::markOrdersForRefresh() {
    refreshWaitpayOrder = true;
    refreshWaitConfirmOrder = true;
    refreshFinishedOrder = true;
    refreshWaitDeliveryOrder = true;
}

void MyDarevCacheMgr::registerNotifications() {
    if (registered_) return;
    registered_ = true;
    // The three observations are kept under a token of their own, so unregistering leaves the
    // login observation in place.
    registeredToken_ = std::make_shared<int>(0);
    auto& center = base::NotificationCenter::defaultCenter();
    std::weak_ptr<MyDarevCacheMgr> weak = weak_from_this();
    center.addObserver(registeredToken_, KV_NOTIFICATION_USER_LOGGED_OUT, nullptr,
                       base::bindWeak(weak, [](MyDarevCacheMgr& self, const base::Notification&) {
                           self.clearCache();
                       }));
    for (const char* name : {_ZDVureroSuccessNotification_, _ZDVureroFailNotification_})
        center.addObserver(registeredToken_, name, nullptr,
                           base::bindWeak(weak, [](MyDarevCacheMgr& self, const base::Notification&) {
                               self.markOrdersForRefresh();
                           }));
}

void MyDarevCacheMgr::unregisterNotifications() {
    registered_ = false;
    if (registeredToken_) base::NotificationCenter::defaultCenter().removeObserver(registeredToken_.get());
    registeredToken_.reset();
}
