// One shop's profile from the gateway ("zoze.shop.getWapShopInfo", version "1.0"): title,
// icon, location, phone, counts and detailed scores, asked by seller id, shop id or seller
// nick (callers set one).
//
// Contract: as ZOZERequest (create, configure and send on the main thread).
#pragma once

#include <memory>
#include <optional>
#include <string>

#include "SDK/Gateway/ZOZERequest.h"
#include "base/Json.h"

// The profile, every field as the reply gives it; nullopt where the reply has none.
class ZOZEQueryShopInfoResultEX {
public:
    using Value = std::optional<base::Json>;

    explicit ZOZEQueryShopInfoResultEX(const base::Json& dictionary);

    Value shopId;  // "id"
    Value title;
    Value isMall;
    Value sellerNick;  // "nick"
    Value sellerId;
    Value wapIcon;
    Value picUrl;  // none for an empty value
    Value rankType;
    Value rankNum;
    Value prov;
    Value city;
    Value phone;
    Value phoneExt;
    Value collectorCount;
    Value starts;
    Value productCount;
    // From "shopDSRScore"; all none without it.
    Value merchandisScore;
    Value mg;
    Value serviceScore;
    Value sg;
    Value consignmentScore;
    Value cg;
    Value sellerGoodPercent;
};

class ZOZEShopInfoSearchRequestEX : public ZOZERequest {
public:
    static constexpr char kApiName[] = "zoze.shop.getWapShopInfo";

    static std::shared_ptr<ZOZEShopInfoSearchRequestEX> create();

    // "sellerId", "shopId", "userNick" in "data", each only when set; then "v" "1.0".
    void sendRequest() override;
    // Never null: a reply without "data" gives a result with every field none.
    std::shared_ptr<ZOZEQueryShopInfoResultEX> buildShopInfoResult() const;

    std::optional<std::string> sellerId;
    std::optional<std::string> shopId;
    std::optional<std::string> sellerNick;

protected:
    ZOZEShopInfoSearchRequestEX() = default;
};
