// The barcode price engine: the offers for a scanned product code (GTIN), a page at a time,
// with the product's title and picture (ZDPriceQueryResponse).
//
// Contract: a feature engine on the ZDLogicEngine core (main thread; the caller is not owned).
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "Logic/Engine/ZDLogicEngine.h"

class ZDLogicEngine_Price : public ZDLogicEngine {
public:
    static constexpr int32_t kPriceQuery = 700;

    static std::shared_ptr<ZDLogicEngine_Price> sharedEngine();

    // "gtin" only when given; page 1 and 10 offers unless given.
    bool sendPriceQueryWithGtin(const std::optional<std::string>& gtin,
                                std::optional<int64_t> page, std::optional<int64_t> size,
                                const std::shared_ptr<ZDLogicEngineDelegate>& delegate);
    bool sendPriceQuery(const std::optional<std::string>& gtin,
                        const std::shared_ptr<ZDLogicEngineDelegate>& delegate);

    // Every reply is a ZDPriceQueryResponse (the engine has one command).
    std::shared_ptr<ZDResponse> requestSuccess(ZDURLRequest& request,
                                               const base::Json& document) override;
};
