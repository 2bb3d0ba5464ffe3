// One of the shopper's shipping addresses as the delivery-address APIs give it: receiver,
// mobile, post code, the division (province, city, district) with the district's division
// code, the street and whether it is the default address. Filled by field name from a reply.
//
// Contract: a plain model; no thread affinity. Every field is a text ("" when the reply left
// it out or sent null). Ids of any size pass through as texts. Not archived.
#pragma once

#include <string>

#include "SDK/Gateway/KVModel.h"

class KVShippingAddress : public KVModel {
    DAREV_OBJECT(KVShippingAddress, KVModel);

    std::string deliverId;     // the address id
    std::string fullName;      // receiver
    std::string mobile;
    std::string post;          // post code
    std::string divisionCode;  // of the district
    std::string province;
    std::string city;
    std::string area;          // district; may be missing or the text "null"
    std::string addressDetail; // street
    std::string status;        // "1" for the default address

    // Only the text "1" marks the default address.
    bool isDefault() const;
    // status "1" for true, "0" for false.
    void setAsDefaultAddress(bool on);
    // Province, city and (when usable) district, joined with no separator.
    std::string division() const;
    // The division text followed by the street, with no separator.
    std::string fullAddress() const;
    // A district is left out of the texts when missing or given as the text "null".
    bool hasUsableArea() const;
};
