// The account area's own lists (liked items, items liked on the web site, collected shops,
// the orders of four states, followed brands) kept as keyed archives in Documents, so a list
// screen shows what it last showed at once, and the flags that tell each screen whether it
// must reload from the network first and whether more pages exist.
//
// Writers outside the manager set a refresh flag to ask for a reload; the list screens clear
// it after a good load and keep the has-more flags in step with their paging. A login sets
// every refresh flag (from the manager's creation on); a payment result, success or failure,
// sets the four order flags; a logout deletes every file (registerNotifications). The has-more
// flags are never changed by events.
//
// Contract: one instance (sharedInstance). The flags are atomic and may be read and set from
// any thread; the file operations run on the caller's thread (main). registerNotifications
// observes "KV_NOTIFICATION_USER_LOGGED_OUT", "_ZDVureroSuccessNotification_" and
// "_ZDVureroFailNotification_" (any sender) until unregisterNotifications; registering twice
// observes once.
#pragma once

#include <atomic>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "base/KeyedArchive.h"

inline constexpr char _ZDVureroSuccessNotification_[] = "_ZDVureroSuccessNotification_";
inline constexpr char _ZDVureroFailNotification_[] = "_ZDVureroFailNotification_";

class MyDarevCacheMgr final : public std::enable_shared_from_this<MyDarevCacheMgr> {
public:
    static constexpr char kCollectItemsFile[] = "CollectItems.data";
    static constexpr char kCollectItemsOnWebFile[] = "CollectItemsOnWeb.data";
    static constexpr char kCollectShopsFile[] = "CollectShops.data";
    static constexpr char kWaitPayOrderFile[] = "WaitPayOrder_v2.data";
    static constexpr char kWaitDeliverOrderFile[] = "WaitDeliverOrder_v2.data";
    static constexpr char kWaitConfirmOrderFile[] = "WaitConfirmOrder_v2.data";
    static constexpr char kFinishedOrderFile[] = "FinishedOrder_v2.data";
    static constexpr char kBrandsFile[] = "Brands.data";

    static std::shared_ptr<MyDarevCacheMgr> sharedInstance();
    ~MyDarevCacheMgr();
    MyDarevCacheMgr(const MyDarevCacheMgr&) = delete;
    MyDarevCacheMgr& operator=(const MyDarevCacheMgr&) = delete;

    // The eight cache files, in the order clearCache deletes them.
    static std::vector<std::string> cacheFileNames();
    static std::string cachePath(const std::string& name);

    // Archives the object to Documents/name, replacing the file (the outcome is not reported).
    void saveObject(const base::Object& object, const std::string& name);
    // Null when the file is missing, unreadable or holds a class not allowed.
    std::shared_ptr<base::Object> loadDataFromCache(
        const std::string& name, const std::optional<base::ClassList>& allowedClasses = std::nullopt);
    // Deletes Documents/name; a missing file is no error.
    void removeCache(const std::string& name);
    // Deletes the eight files.
    void clearCache();

    void registerNotifications();
    void unregisterNotifications();
    bool isRegistered() const { return registered_; }

    std::atomic<bool> refreshCollectItem{true};
    std::atomic<bool> hasMoreCollectItem{false};
    std::atomic<bool> refreshCollectItemOnWeb{false};
    std::atomic<bool> hasMoreCollectItemOnWeb{false};
    std::atomic<bool> refreshCollectShop{true};
    std::atomic<bool> hasMoreCollectShop{false};
    std::atomic<bool> refreshWaitpayOrder{true};
    std::atomic<bool> refreshWaitDeliveryOrder{true};
    std::atomic<bool> refreshWaitConfirmOrder{true};
    std::atomic<bool> refreshFinishedOrder{true};
    std::atomic<bool> refreshBrands{true};

private:
    MyDarevCacheMgr() = default;
    void observeLogin();
    void markOrdersForRefresh();
    bool registered_ = false;
    // The observer token of the three registered observations (the login one stays).
    std::shared_ptr<int> registeredToken_;
};
