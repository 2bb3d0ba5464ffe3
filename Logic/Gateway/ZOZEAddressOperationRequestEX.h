// The requests that act on one of the shopper's shipping addresses on the delivery-address
// service: create, edit, delete, make default and read one. Every one is signed with the
// user's session (one automatic login and resend on an expired session) and sends no version
// of its own ("*"). Their business parameters go into "data" as texts, an unset one as "".
//
//   ZOZEAddressOperationRequestEX       deliverId; names no API, never sent by itself
//     ZOZEDeleteAddressRequestEX        "deliverId"
//     ZOZESetDefaultAddressReqeustEX    "deliverId"
//     ZOZEGetAddressDetailRequestEX     "deliverId"; buildAddressDetailResult
//     ZOZECreateAddressRequestEX        "fullName", "mobile", "post", "divisionCode",
//                                       "addressDetail"; getAddressId
//       ZOZEEditAddressRequestEX        "deliverId", then the five create parameters
//
// Contract: as ZOZERequest (create, configure and send on the main thread).
#pragma once

#include <memory>
#include <optional>
#include <string>

#include "Logic/Gateway/KVShippingAddress.h"
#include "SDK/Gateway/ZOZERequest.h"

class ZOZEAddressOperationRequestEX : public ZOZERequest {
public:
    std::optional<std::string> deliverId;

protected:
    ZOZEAddressOperationRequestEX() = default;
    // Names the API and switches session signing on.
    void initWithApi(const std::string& api);
    // Sends "deliverId" ("" when unset) and the request.
    void sendWithDeliverId();
};

class ZOZEDeleteAddressRequestEX : public ZOZEAddressOperationRequestEX {
public:
    static constexpr char kApiName[] = "com.virivo.zoze.deliver.deleteAddress";
    static std::shared_ptr<ZOZEDeleteAddressRequestEX> create();
    void sendRequest() override;

protected:
    ZOZEDeleteAddressRequestEX() = default;
};

class ZOZESetDefaultAddressReqeustEX : public ZOZEAddressOperationRequestEX {
public:
    static constexpr char kApiName[] = "com.virivo.zoze.deliver.editAddressStatus";
    static std::shared_ptr<ZOZESetDefaultAddressReqeustEX> create();
    void sendRequest() override;

protected:
    ZOZESetDefaultAddressReqeustEX() = default;
};

// Sent by nothing in the app; kept with its reader for completeness of the service.
class ZOZEGetAddressDetailRequestEX : public ZOZEAddressOperationRequestEX {
public:
    static constexpr char kApiName[] = "com.virivo.zoze.deliver.getAddressById";
    static std::shared_ptr<ZOZEGetAddressDetailRequestEX> create();
    void sendRequest() override;
    // The address built from the whole reply data; null when the reply has none.
    std::shared_ptr<KVShippingAddress> buildAddressDetailResult() const;

protected:
    ZOZEGetAddressDetailRequestEX() = default;
};

class ZOZECreateAddressRequestEX : public ZOZEAddressOperationRequestEX {
public:
    static constexpr char kApiName[] = "com.virivo.zoze.deliver.createAddress";
    static std::shared_ptr<ZOZECreateAddressRequestEX> create();
    // The five address fields, each "" when unset (the inherited deliverId is not sent).
    void sendRequest() override;
    // The new address's id ("addressId" of the reply data); nullopt without data or key.
    std::optional<std::string> getAddressId() const;

    std::optional<std::string> fullName;
    std::optional<std::string> mobile;
    std::optional<std::string> post;
    std::optional<std::string> divisionCode;
    std::optional<std::string> addressDetail;

protected:
    ZOZECreateAddressRequestEX() = default;
};

class ZOZEEditAddressRequestEX : public ZOZECreateAddressRequestEX {
public:
    static constexpr char kApiName[] = "com.virivo.zoze.deliver.editAddress";
    static std::shared_ptr<ZOZEEditAddressRequestEX> create();
    // "deliverId" first, then what the create request sends.
    void sendRequest() override;

protected:
    ZOZEEditAddressRequestEX() = default;
};
