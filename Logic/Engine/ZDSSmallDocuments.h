// The small content documents of the content server: the schedule list, the activity list
// (also read as the recommend list) and the hot item, each fetched without parameters from
// its configured URL with the content-request time-out. The hot item's reply can be kept in
// the property list Library/"hotitem.plist" and read back.
//
// Contract: main thread, as ZDSRequest. A URL is used only when it is https, or http to the
// loopback host (the local sandbox); otherwise the request has none and fails when sent.
// Builders answer nothing when the reply held no JSON.
#pragma once

#include <memory>
#include <optional>
#include <string>

#include "Assist/ZDSRequest.h"
#include "base/Json.h"

class ZDSHotItem {
public:
    ZDSHotItem() = default;
    // "name" and "action"; missing or null members stay absent.
    explicit ZDSHotItem(const base::Json& dictionary);

    std::optional<std::string> name;
    std::optional<std::string> action;  // for the action router
};

// "ZC_URL_ZDS_SCHEDULELIST".
class ZDSScheduleRequest : public ZDSRequest {
public:
    static std::shared_ptr<ZDSScheduleRequest> create() { return make<ZDSScheduleRequest>(); }
    void init() override;
    // The whole reply.
    std::optional<base::Json> buildScheduleList();
};

// "ZC_URL_ZDS_ACTIVITY_URL".
class ZDSGetActivityRequest : public ZDSRequest {
public:
    static std::shared_ptr<ZDSGetActivityRequest> create() { return make<ZDSGetActivityRequest>(); }
    void init() override;
    // The reply's "activities"; nothing when it has none.
    std::optional<base::Json> buildActivityList();
};

// The same document as the activity list.
class ZDSGetRecommendRequest : public ZDSRequest {
public:
    static std::shared_ptr<ZDSGetRecommendRequest> create() { return make<ZDSGetRecommendRequest>(); }
    void init() override;
    std::optional<base::Json> buildRecommendList();
};

// "ZC_URL_ZDS_HOT_ITEM_URL".
class ZDSHotItemRequest : public ZDSRequest {
public:
    static std::shared_ptr<ZDSHotItemRequest> create() { return make<ZDSHotItemRequest>(); }
    void init() override;
    std::shared_ptr<ZDSHotItem> buildHotItem();

    // Writes the reply to the cache file atomically; false without a reply or when it holds a
    // value a property list cannot (a JSON null).
    bool writeCachedResponse();
    // The hot item of the cache file; null when the file is missing or holds no dictionary.
    static std::shared_ptr<ZDSHotItem> readCachedResponse();
    // Library/"hotitem.plist".
    static std::string cachePath();
};
