#include "Logic/Gateway/ZOZEShippingAddressListRequestEX.h"

namespace address_list {

// The reply data's "addressList" member; null when there is no data or no such key.
const base::Json* addressListMember(const std::optional<base::Json>& data) {
    if (!data || !data->is_object())
        return nullptr;
    auto found = data->find("addressList");
    if (found == data->end() || found->is_null())
        return nullptr;
    return &*found;
}

}  // namespace address_list

std::shared_ptr<ZOZEShippingAddressListRequestEX> ZOZEShippingAddressListRequestEX::create() {
    std::shared_ptr<ZOZEShippingAddressListRequestEX> request(new ZOZEShippingAddressListRequestEX);
    request->initWithMethod(kApiName);
    request->setNeedEcode(true);
    return request;
}

std::optional<KVShippingAddressList> ZOZEShippingAddressListRequestEX::buildAddressListResult() const {
    const auto data = responseJSON();
    const base::Json* list = address_list::addressListMember(data);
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
    const auto data = responseJSON();
    const base::Json* list = address_list::addressListMember(data);
    if (!list || !list->is_array())
        return std::nullopt;
    return KVModel::modelArrayWithJSON<KVShippingAddress>(*list);
}
