// The app's thin layer over the analytics SDK: sets the SDK up at launch, reports page
// properties, control clicks and action records of the screens' tracking records, keeps the
// record under which an item and SKU went into the cart (so the order placed later can be
// attributed to it), and marks shared URLs with a backflow tag.
//
// Contract:
// - Main thread only; no locks here (the analytics SDK locks its own entry points).
// - One manager for the process (sharedInstance), made on first use. It takes the shared main
//   database and the analytics session id as they are at that moment; without a database
//   every attribution operation fails (false / nullopt).
// - Attribution rows live in the main database's "UserTrackRecordEntity" table, one row per
//   item and SKU; storing the same pair again overwrites its row.
// - The share fields hold the last share only.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "SDK/Analytics/UT.h"
#include "UI/Kit/UserTrackRecordV2.h"
#include "base/Json.h"

class ZDSQLiteDatabase;

class UserTrackManagerV2 final {
public:
    static std::shared_ptr<UserTrackManagerV2> sharedInstance();
    UserTrackManagerV2(const UserTrackManagerV2&) = delete;
    UserTrackManagerV2& operator=(const UserTrackManagerV2&) = delete;

    // Sets the analytics SDK up from the configuration store: key, secret, channel, debug
    // switch, navigation tracking of every screen and the page-name map; then starts it.
    static void setupUserTrack();

    // Sends the record's dictionary form as the page's properties, unless the record is
    // missing or its list type is empty or "0".
    static void updatePageProperties(const std::shared_ptr<UserTrackRecordV2>& record, const UTPage& page);
    // The page's "shop_id" property from the record's middle parameters (an empty set of
    // properties when it has none), as pages opened from a shop report it.
    static void updateShopPageProperty(const std::shared_ptr<UserTrackRecordV2>& record, const UTPage& page);
    static void ctrlClicked(const UT::Text& controlName, const UTPage& page);
    static void ctrlClicked(const UT::Text& controlName, const UTPage& page, const base::Json& args);
    // Reports a click whose arguments are a copy of the record carrying the action, object
    // type and object id.
    static void sendActionRecordtoUserTrack(const std::shared_ptr<UserTrackRecordV2>& record,
                                            const std::string& action, const std::string& objectType,
                                            const std::string& objectID, const UT::Text& controlName,
                                            const UTPage& page);
    // The backflow URL of the URL for the scene and the platform of the share type; nullopt
    // for an empty URL.
    static std::optional<std::string> formatShareUrlForBackflow(const std::string& url, const std::string& scene,
                                                                int shareType);

    // Stores the record's list type and parameters for the item and SKU (a numeric SKU id is
    // stored as its decimal text); true when the database took it.
    bool insertUserTrackRecord(const std::string& itemID, const std::string& skuID, const UserTrackRecordV2& data);
    bool insertUserTrackRecord(const std::string& itemID, int64_t skuID, const UserTrackRecordV2& data);
    // The stored record (its action fields empty); nullopt when there is none.
    std::shared_ptr<UserTrackRecordV2> queryUserTrackRecordWithItemID(const std::string& itemID,
                                                                      const std::string& skuID);
    bool deleteUserTrackRecordWithItemID(const std::string& itemID, const std::string& skuID);

    // The platform name of a share type ("Other" for an unknown one).
    static std::string shareToWithShareType(int shareType);
    // The backflow URL of the last share (utURL, shareScene, shareTo).
    std::string urlForBackflow() const;
    // The URL with the tag "ut_sk=1.<session>.<platform>.<scene>" put into its query, before
    // any fragment.
    std::string urlForBackflow(const std::string& url, const std::string& scene, const std::string& platform) const;
    // Percent-escapes the text as UTF-8; also "!*'();@+$,%[]".
    static std::string urlEscapedWithUrlString(const std::string& text);
    // Keeps the share as the last one and records analytics event 5002 (scene, platform, URL).
    // The content is not used. (The class operation of the same name is this, on the shared
    // manager.)
    void shareContent(const std::string& content, const std::string& url, const std::string& scene, int shareType);

    std::shared_ptr<ZDSQLiteDatabase> db;
    std::string utsid;
    std::string shareTo;
    std::string shareScene;
    std::string utURL;
    std::string shareURL;

    static constexpr int32_t kShareEventId = 5002;

private:
    UserTrackManagerV2();
};
