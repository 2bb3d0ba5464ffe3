// The shopper's shipping addresses ("com.virivo.zoze.deliver.getAddressList"): two request
// classes of the one API, signed with the user's session, no parameters and no version of
// their own ("*"). Both read the reply data's "addressList" and differ only in what they make
// of it:
// - ZOZEShippingAddressListRequestEX (the one the address screens send): one address per
//   element, in reply order, whenever the key is present; nullopt when it is missing.
// - ZOZEGetAddressListRequestEX (sent by nothing in the app): the list only when the key
//   holds an array; nullopt otherwise.
//
// Contract: as ZOZERequest (create, configure and send on the main thread).
#pragma once

#include <memory>
#include <optional>
#include <vector>

#include "Logic/Gateway/KVShippingAddress.h"
#include "SDK/Gateway/ZOZERequest.h"

using KVShippingAddressList = std::vector<std::shared_ptr<KVShippingAddress>>;

class ZOZEShippingAddressListRequestEX : public ZOZERequest {
public:
    static constexpr char kApiName[] = "com.virivo.zoze.deliver.getAddressList";
    static std::shared_ptr<ZOZEShippingAddressListRequestEX> create();
    std::optional<KVShippingAddressList> buildAddressListResult() const;

protected:
    ZOZEShippingAddressListRequestEX() = default;
};

class ZOZEGetAddressListRequestEX : public ZOZERequest {
public:
    static constexpr char kApiName[] = "com.virivo.zoze.deliver.getAddressList";
    static std::shared_ptr<ZOZEGetAddressListRequestEX> create();
    std::optional<KVShippingAddressList> buildAddressListResult() const;

protected:
    ZOZEGetAddressListRequestEX() = default;
};
