// One page of the new brands the gateway's recommendation service recommends to the shopper,
// each with a featured item, and the reply model.
//
// Contract: as ZOZERequest (create, configure and send on the main thread; the delegate's
// selectors run on the main thread). Not session signed; API version "1.0".
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "SDK/Gateway/ZOZERequest.h"
#include "base/Json.h"

class ZOZEBrandNewBrand {
public:
    ZOZEBrandNewBrand() = default;
    // One element of "brandList"; a JSON null reads as absent.
    explicit ZOZEBrandNewBrand(const base::Json& dictionary);

    std::optional<std::string> brandId;    // "brand"
    std::optional<std::string> brandImg;   // logo URL
    std::optional<std::string> brandName;
    std::optional<std::string> itemId;     // "item": the featured item
    std::optional<std::string> itemImg;    // the featured item's picture URL
    int32_t isFollowed = 0;                // not read; set by the screens
};

class ZOZEBrandNewGetBrandListResponse {
public:
    ZOZEBrandNewGetBrandListResponse() = default;
    // The reply's "resultValue" object.
    explicit ZOZEBrandNewGetBrandListResponse(const base::Json& dictionary);

    std::optional<std::string> algId;
    bool hasMore = false;
    std::vector<std::shared_ptr<ZOZEBrandNewBrand>> brandList;
};

class ZOZEBrandNewGetBrandList : public ZOZERequest {
public:
    // The recommendation service's brand-list API.
    static constexpr char kApiName[] = "com.virivo.recommend.newbrand.getBrandList";
    static constexpr char kAppId[] = "03089";

    static std::shared_ptr<ZOZEBrandNewGetBrandList> create();

    // Data "sid", "mid", "ip", "page", "needCount" (= size), each "" when unset, then
    // "appId"; protocol "v" = "1.0".
    void sendRequest() override;
    // The reply's "resultValue" read as a response; null when the reply has no data.
    std::shared_ptr<ZOZEBrandNewGetBrandListResponse> buildResponse() const;

    std::optional<std::string> sid, mid, ip, page, size;

protected:
    ZOZEBrandNewGetBrandList() = default;
};
