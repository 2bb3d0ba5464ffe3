// The item info engine: asks the app server ("item.info") for what the purchase sheet needs
// beyond the gateway's item detail: the buy mark that picks the purchase road, the services
// that can be bought with each SKU, the stock of each SKU, and where the item may be sold with
// the prices of each SKU per location. Replies are ZDItemInfoResponse.
//
// Contract: as ZDLogicEngine (main thread; callers not owned). sharedEngine() makes the one
// instance on first use. The three calls differ in the query mask that tells the server which
// parts to answer; every number travels as a JSON number.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>

#include "Logic/Engine/ZDItemInfoResponse.h"
#include "Logic/Engine/ZDLogicEngine.h"

class ZDLogicEngine_Item : public ZDLogicEngine {
public:
    static constexpr int32_t kItemInfo = 400;        // the full information, or the buy mark
    static constexpr int32_t kChangeLocation = 401;  // services and stock for a new area

    static std::shared_ptr<ZDLogicEngine_Item> sharedEngine();

    // Query mask 0. A null `skuPrices` goes out as the empty text.
    void getItemInfo(int64_t itemId, int32_t location, const base::Json& skuPrices,
                     const std::shared_ptr<ZDLogicEngineDelegate>& delegate);
    // Query mask 8; the caller reads the reply's buyMark.
    void getBuyMark(int64_t itemId, int32_t location, const std::shared_ptr<ZDLogicEngineDelegate>& delegate);
    // Query mask 3.
    void changeLocation(int64_t itemId, int32_t location, const base::Json& skuPrices,
                        const std::shared_ptr<ZDLogicEngineDelegate>& delegate);

    // One location price per element of a JSON list, in order (none for a non-list).
    static ZDLocPriceList toLocPriceList(const base::Json& list);
    // The same keys, each list converted by toLocPriceList (none for a non-object).
    static std::map<std::string, ZDLocPriceList> toAreaSkuPriceDic(const base::Json& dictionary);

    std::shared_ptr<ZDResponse> requestSuccess(ZDURLRequest& request, const base::Json& document) override;

private:
    void send(int32_t command, int64_t itemId, int32_t location, const base::Json* skuPrices, int queryMask,
              const std::shared_ptr<ZDLogicEngineDelegate>& delegate);
};
