#include "Logic/Engine/ZDIntlBrandResponses.h"

#include "base/JsonRead.h"
#include "base/KeyedArchive.h"

DAREV_REGISTER(ZDLogicModel_IntlBrand, DAREV_PROPERTY(shopId));

std::shared_ptr<ZDLogicModel_IntlBrand> ZDLogicModel_IntlBrand::modelWithDictionary(
    const base::Json& dictionary) {
    auto brand = std::make_shared<ZDLogicModel_IntlBrand>();
    brand->shopId = base::jsonInt64(dictionary, "shopId");
    if (auto name = base::jsonOptionalString(dictionary, "brandName")) {
        const size_t slash = name->rfind('/');
        brand->brandName = slash == std::string::npos ? *name : name->substr(slash + 1);
    }
    brand->brandImgUrl = base::jsonOptionalString(dictionary, "brandImg");
    return brand;
}

void ZDLogicModel_IntlBrand::encodeWithCoder(base::Coder& coder) const {
    coder.encodeInt64("shopId", shopId);
    if (brandName) coder.encodeString("brandName", *brandName);
    if (brandImgUrl) coder.encodeString("brandImg", *brandImgUrl);
}

bool ZDLogicModel_IntlBrand::initWithCoder(const base::Coder& coder) {
    shopId = coder.decodeInt64("shopId");
    const base::Json name = coder.decodeJson("brandName");
    if (name.is_string()) brandName = name.get<std::string>();
    const base::Json image = coder.decodeJson("brandImg");
    if (image.is_string()) brandImgUrl = image.get<std::string>();
    return true;
}

void ZDIntlBrandResponse::initWithDictionary(const base::Json& data) {
    intlBrandArray.clear();
    for (const base::Json& element : base::jsonArray(data, "intlBrands"))
        intlBrandArray.push_back(ZDLogicModel_IntlBrand::modelWithDictionary(element));
}

void ZDMarketEntryResponse::initWithDictionary(const base::Json& data) {
    retCode = 0;
    result = static_cast<uint32_t>(base::jsonInt(data, "support"));
}
