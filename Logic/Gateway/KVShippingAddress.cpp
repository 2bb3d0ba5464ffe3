#include "Logic/Gateway/KVShippingAddress.h"

DAREV_REGISTER(KVShippingAddress, DAREV_PROPERTY(deliverId), DAREV_PROPERTY(fullName),
               DAREV_PROPERTY(mobile), DAREV_PROPERTY(post), DAREV_PROPERTY(divisionCode),
               DAREV_PROPERTY(province), DAREV_PROPERTY(city), DAREV_PROPERTY(area),
               DAREV_PROPERTY(addressDetail), DAREV_PROPERTY(status));

bool KVShippingAddress::isDefault() const {
    return status == "1";
}

void KVShippingAddress::setAsDefaultAddress(bool on) { status = on ? "1" : "0"; }

bool KVShippingAddress::hasUsableArea() const {
    return !area.empty() && area != "null";
}

std::string KVShippingAddress::division() const {
    return province + city + (hasUsableArea() ? area : std::string());
}

std::string KVShippingAddress::fullAddress() const {
    return division() + addressDetail;
}
