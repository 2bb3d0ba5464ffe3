// The content request for the shop-cover document, at the URL configured under
// "ZC_URL_ZDS_ESPECIAL_SHOP_COVERS" when it may carry a content document (https, or http to the
// loopback host; see contentDocumentURL).
//
// Contract: create() reads the configuration (it throws base::Exception "ConfigNotInitialize"
// before the configuration was set up; a missing key, or a URL refused by the rule above,
// makes a request whose send fails).
// buildEspecialShopCovers() reads the kept reply: null when it had no JSON.
#pragma once

#include <memory>

#include "Assist/ZDSRequest.h"

class EscpecialShopCovers;

class ZDSEspecialShopCoversRequest : public ZDSRequest {
public:
    static std::shared_ptr<ZDSEspecialShopCoversRequest> create();

    void init() override;
    std::shared_ptr<EscpecialShopCovers> buildEspecialShopCovers();
};
