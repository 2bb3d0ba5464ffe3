// The shopper's settings kept in the user defaults: image quality, push notifications and
// their daily window, and the bound microblog accounts.
//
// Contract: class operations, main thread. Reads answer the documented default when a key was
// never stored; setters store at once (the account setters also synchronise).
#pragma once

#include <string>

class ZDSettingManager final {
public:
    ZDSettingManager() = delete;

    static constexpr char kImageQualityKey[] = "_SettingImageQunlity_";
    static constexpr char kPushStatusKey[] = "_SettingPushStatus_";
    static constexpr char kPushStartKey[] = "_SettingPushStart_";
    static constexpr char kPushEndKey[] = "_SettingPushEnd_";
    static constexpr char kSinaAccountKey[] = "_SettingSina_";
    static constexpr char kTXAccountKey[] = "_SettingTX_";

    // 0 automatic, 1 high, 2 normal; 0 when never set.
    static int getImageQuality();
    // Applies the quality before storing it: 2 switches the gateway's high-resolution mode off
    // and installs the WebP strategy on the shared URL cache; any other value switches high
    // resolution on and removes the cache's strategy.
    static void setImageQuality(int quality);
    static bool getPushStatus();  // true when never set
    static void setPushStatus(bool on);
    static int getPushStartTime();  // 0 when never set
    static void setPushStartTime(int hour);
    static int getPushEndTime();  // 23 when never set
    static void setPushEndTime(int hour);
    static std::string getSinaWeiboAccount();  // empty when never set
    static void setSinaWeiboAccount(const std::string& name);
    static std::string getTXWeiboAccount();
    static void setTXWeiboAccount(const std::string& nick);
};
