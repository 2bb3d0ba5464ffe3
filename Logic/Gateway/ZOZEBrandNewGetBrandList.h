// The recommended new brands on the gateway: one page of brands, each with a featured item.
// The home page asks for 3, the new-brand list for pages of 8.
//
// Contract: as ZOZERequest (create, configure and send on the main thread). Not signed with
// the user's session. Every value of the reply is read null-safe: a JSON null is absent.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "SDK/Gateway/ZOZERequest.h"
#include "base/Json.h"

class ZOZEBrandNewBrand {
public:
    static std::shared_ptr<ZOZEBrandNewBrand> brandWithJSON(const base::Json& object);

    std::optional<std::string> brandId;  // "brand"
    std::optional<std::string> brandImg;
    std::optional<std::string> brandName;
    std::optional<std::string> itemId;  // "item"
    std::optional<std::string> itemImg;
    int32_t isFollowed = 0;  // set by the screens
};

class ZOZEBrandNewGetBrandListResponse {
public:
    static std::shared_ptr<ZOZEBrandNewGetBrandListResponse> responseWithJSON(const base::Json& object);

    std::optional<std::string> algId;
    bool hasMore = false;
    std::vector<std::shared_ptr<ZOZEBrandNewBrand>> brandList;
};

class ZOZEBrandNewGetBrandList : public ZOZERequest {
public:
    // The recommendation service's brand-list API.
    static constexpr char kApiName[] = "zoze.recommend.newBrand.getBrandList";
    static constexpr char kAppId[] = "03089";

    static std::shared_ptr<ZOZEBrandNewGetBrandList> create();

    // Data "sid", "mid", "ip", "page", "needCount" (the size), each "" when unset, then
    // "appId"; protocol "v" "1.0".
    void sendRequest() override;
    // Null when the reply has no data; else the response of its "resultValue".
    std::shared_ptr<ZOZEBrandNewGetBrandListResponse> buildResponse() const;

    std::optional<std::string> sid;
    std::optional<std::string> mid;
    std::optional<std::string> ip;
    std::optional<std::string> page;
    std::optional<std::string> size;

protected:
    ZOZEBrandNewGetBrandList() = default;
};
