// A shop by its seller's nick on the open platform ("virivo.shop.get"), with a field list.
//
// Contract: as ZAPIRequest (create, configure and send on the main thread).
#pragma once

#include <memory>
#include <optional>
#include <string>

#include "SDK/Gateway/ZAPIRequest.h"

class KVShop;

class KVShopInfoRequestEX : public ZAPIRequest {
public:
    static constexpr char kApiName[] = "virivo.shop.get";
    static constexpr char kDefaultFields[] =
        "sid,cid,title,nick,desc,bulletin,pic_path,created,modified,shop_score";

    static std::shared_ptr<KVShopInfoRequestEX> create();

    // "fields" ("" when unset) and "nick" only when set.
    void sendRequest() override;
    // The reply's "shop" object of "shop_get_response" as a KVShop; null without it.
    std::shared_ptr<KVShop> buildShopInfo() const;

    std::optional<std::string> fields = std::string(kDefaultFields);
    std::optional<std::string> nick;

protected:
    KVShopInfoRequestEX() = default;
};
