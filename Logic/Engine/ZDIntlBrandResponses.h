// The replies of the international-brand and supermarket-entry engines: the brands the
// all-categories pop-up shows as a grid, and whether the supermarket entrance may be shown.
//
// Contract: plain values made on the main thread from the reply's "data" object (any JSON
// value: a missing or null "data" gives an empty list and a result of 0). A brand is
// keyed-archivable under "shopId", "brandName" and "brandImg".
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "Logic/Engine/ZDResponse.h"
#include "base/Json.h"
#include "base/Object.h"
#include "base/Reflection.h"

class ZDLogicModel_IntlBrand : public base::Object {
    DAREV_OBJECT(ZDLogicModel_IntlBrand, base::Object);

public:
    static std::shared_ptr<ZDLogicModel_IntlBrand> modelWithDictionary(const base::Json& dictionary);

    int64_t shopId = 0;                    // the brand's flagship shop
    std::optional<std::string> brandName;  // only the text after the last "/"
    std::optional<std::string> brandImgUrl;

    void encodeWithCoder(base::Coder& coder) const override;
    bool initWithCoder(const base::Coder& coder) override;
};

class ZDIntlBrandResponse : public ZDResponse {
public:
    // One brand per element of "intlBrands", in order.
    void initWithDictionary(const base::Json& data) override;

    std::vector<std::shared_ptr<ZDLogicModel_IntlBrand>> intlBrandArray;
};

class ZDMarketEntryResponse : public ZDResponse {
public:
    // "support" read as an integer; 0 when missing.
    void initWithDictionary(const base::Json& data) override;

    uint32_t result = 0;  // non-zero: the supermarket entrance is supported
};
