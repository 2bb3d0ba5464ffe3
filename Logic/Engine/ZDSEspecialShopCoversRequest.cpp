#include "Logic/Engine/ZDSEspecialShopCoversRequest.h"

#include "Logic/Gateway/EscpecialShopCovers.h"

std::shared_ptr<ZDSEspecialShopCoversRequest> ZDSEspecialShopCoversRequest::create() {
    return make<ZDSEspecialShopCoversRequest>();
}

void ZDSEspecialShopCoversRequest::init() {
    initWithMethod(contentDocumentURL("ZC_URL_ZDS_ESPECIAL_SHOP_COVERS"));
}

std::shared_ptr<EscpecialShopCovers> ZDSEspecialShopCoversRequest::buildEspecialShopCovers() {
    const std::optional<base::Json>& json = responseJSON();
    if (!json)
        return nullptr;
    return KVModel::modelWithJSON<EscpecialShopCovers>(*json);
}
