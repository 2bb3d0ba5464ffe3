// Four content documents of the member area: the member card's header picture and action
// (kept in Documents/"zundacardjson.data" so it can be rebuilt later), the VIP rebate offers,
// whether the VIP card is switched on, and the largest size of the local cache. Each fetches
// its configured document without parameters.
//
// Contract: main thread, as ZDSRequest. A URL is used only when it is https, or http to the
// loopback host (the local sandbox); otherwise the request has none and fails when sent.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "Assist/ZDSRequest.h"
#include "base/Json.h"

class DarevCardHeader {
public:
    // The header of a saved document text; null for an empty text. A text without a
    // "zdCardHeader" object gives a header with both fields absent.
    static std::shared_ptr<DarevCardHeader> buildData(const std::string& text);
    // "imgUrl" and "action" of the object.
    static std::shared_ptr<DarevCardHeader> headerOf(const base::Json& object);

    std::optional<std::string> imgUrl;
    std::optional<std::string> action;  // run when the header is tapped
};

// One rebate offer.
class VipRebateData {
public:
    VipRebateData() = default;
    explicit VipRebateData(const base::Json& dictionary);

    std::optional<std::string> itemTitle, itemImgUrl, itemContent, title, imgUrl, content;
};

// "ZC_URL_ZDS_ZUNDACARD_HEADER_URL".
class ZDSDarevCardHeaderRequest : public ZDSRequest {
public:
    static std::shared_ptr<ZDSDarevCardHeaderRequest> create() { return make<ZDSDarevCardHeaderRequest>(); }
    void init() override;
    // Writes a reply text that is not empty to the saved document (atomically, replacing the
    // earlier one), then answers the header of its "zdCardHeader"; null when the reply is not
    // JSON.
    std::shared_ptr<DarevCardHeader> buildCardHeader();
    // Documents/"zundacardjson.data".
    static std::string savedDocumentPath();
};

// "ZC_URL_ZDS_VIPREBATE_URL".
class ZDSVIPRebateRequest : public ZDSRequest {
public:
    static std::shared_ptr<ZDSVIPRebateRequest> create() { return make<ZDSVIPRebateRequest>(); }
    void init() override;
    // One offer per object of "vipRebate", in order; nullopt when the reply is not JSON.
    std::optional<std::vector<std::shared_ptr<VipRebateData>>> buildVIPRebateList();
};

// "ZC_URL_ZDS_MYZUNDA_VIPCARD_URL".
class ZDSVIPCardRequest : public ZDSRequest {
public:
    static std::shared_ptr<ZDSVIPCardRequest> create() { return make<ZDSVIPCardRequest>(); }
    void init() override;
    // "zdCardSwitch"."cardSwitch" read as a boolean; false without it or without JSON.
    bool isVIPCardEnabled();
};

// "ZC_URL_ZDS_CACHE_SIZE_URL".
class ZDSCacheSizeRequest : public ZDSRequest {
public:
    static std::shared_ptr<ZDSCacheSizeRequest> create() { return make<ZDSCacheSizeRequest>(); }
    void init() override;
    // "local_cache_max" (a number or a numeric text); 0 without it or without JSON.
    int32_t localCacheMaxSize();
};
