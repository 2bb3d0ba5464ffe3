#include "Logic/Gateway/ZOZEShippingAddressListRequestEX.h"

#include "Logic/Gateway/GatewayRequestConventions.h"

std::shared_ptr<ZOZEShippingAddressListRequestEX> ZOZEShippingAddressListRequestEX::create() {
    std::shared_ptr<ZOZEShippingAddressListRequestEX> request(new ZOZEShippingAddressListRequestEX);
    request->initWithMethod(kApiName);
    request->setNeedEcode(true);
    return request;
}

std::optional<KVShippingAddressList> ZOZEShippingAddressListRequestEX::buildAddressListResult() const {
    const auto list = gateway::nestedValue(*this, {"addressList"});
    if (!list)
        return std::nullopt;
    // Each element becomes an address in order; a list that is not an array holds none.
    KVShippingAddressList addresses;
    if (list->is_array()) {
        for (const auto& element : *list)
            if (auto address = KVModel::modelWithJSON<KVShippingAddress>(element.is_object() ? element : base::Json()))
                addresses.push_back(std::move(address));
    }
    return addresses;
}

std::shared_ptr<ZOZEGetAddressListRequestEX> ZOZEGetAddressListRequestEX::create() {
    std::shared_ptr<ZOZEGetAddressListRequestEX> request(new ZOZEGetAddressListRequestEX);
    request->initWithMethod(kApiName);
    request->setNeedEcode(true);
    return request;
}

std::optional<KVShippingAddressList> ZOZEGetAddressListRequestEX::buildAddressListResult() const {
    const auto list = gateway::nestedValue(*this, {"addressList"});
    if (!list || !list->is_array())
        return std::nullopt;
    return KVModel::modelArrayWithJSON<KVShippingAddress>(*list);
}
