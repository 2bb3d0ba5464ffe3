#include "Assist/ZDSEspecialShopCoversRequest.h"

#include "Core/ZDConfig.h"
#include "Logic/Gateway/EscpecialShopCovers.h"

std::shared_ptr<ZDSEspecialShopCoversRequest> ZDSEspecialShopCoversRequest::create() {
    return make<ZDSEspecialShopCoversRequest>();
}

void ZDSEspecialShopCoversRequest::init() {
    base::Json url = ZDConfig::get("ZC_URL_ZDS_ESPECIAL_SHOP_COVERS");
    initWithMethod(url.is_string() ? std::optional<std::string>(url.get<std::string>())
                                   : std::nullopt);
}

std::shared_ptr<EscpecialShopCovers> ZDSEspecialShopCoversRequest::buildEspecialShopCovers() {
    const std::optional<base::Json>& json = responseJSON();
    if (!json)
        return nullptr;
    return KVModel::modelWithJSON<EscpecialShopCovers>(*json);
}
