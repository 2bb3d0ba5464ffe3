// The account area's caches (collected items and shops, order lists by state) kept as files
// in Documents. For now the shell's part: the cache manager follows logout, which drops the
// caches, and payment results, which mark the order lists for a refresh.
//
// Contract: main thread only. One instance (sharedInstance). registerNotifications observes
// "KV_NOTIFICATION_USER_LOGGED_OUT", "_ZDVureroSuccessNotification_" and
// "_ZDVureroFailNotification_" (any sender) until unregisterNotifications; registering twice
// observes once.
#pragma once

#include <memory>
#include <string>
#include <vector>

inline constexpr char _ZDVureroSuccessNotification_[] = "_ZDVureroSuccessNotification_";
inline constexpr char _ZDVureroFailNotification_[] = "_ZDVureroFailNotification_";

class MyDarevCacheMgr final : public std::enable_shared_from_this<MyDarevCacheMgr> {
public:
    static std::shared_ptr<MyDarevCacheMgr> sharedInstance();
    ~MyDarevCacheMgr();

    // The cache files, in Documents.
    static std::vector<std::string> cacheFileNames();

    void registerNotifications();
    void unregisterNotifications();
    bool isRegistered() const { return registered_; }

    // Removes every cache file.
    void clearCaches();
    // Whether the order lists must be fetched again before they are shown.
    bool orderListsNeedRefresh = false;
    // Whether the followed brands must be fetched again before they are shown.
    bool refreshBrands = false;
    // Whether the collected shops must be fetched again before they are shown.
    bool refreshCollectShop = false;

private:
    MyDarevCacheMgr() = default;
    bool registered_ = false;
};
