// The delivery-address service of the gateway: each shopper's shipping addresses, kept in
// <data>/gateway/addresses.json (written atomically after every change, so they survive a
// restart), and the tree of administrative divisions they are located in.
//
// APIs (installAddressApis), all for the shopper of the call's live session (ERR_SID_INVALID
// without one):
//   "com.virivo.zoze.deliver.getAddressList"     {"addressList": [address...]}; a shopper
//                                                without addresses gets ADDRESS_EMPTY
//   "com.virivo.zoze.deliver.getAddressById"     the address ("deliverId")
//   "com.virivo.zoze.deliver.createAddress"      {"addressId": id}
//   "com.virivo.zoze.deliver.editAddress"        {} ("deliverId" and the five fields)
//   "com.virivo.zoze.deliver.deleteAddress"      {} ("deliverId")
//   "com.virivo.zoze.deliver.editAddressStatus"  {} ("deliverId" becomes the default)
//   "com.virivo.zoze.deliver.getProvince"        {"province": [division...]}
//   "com.virivo.zoze.deliver.getDivisionChild"   {"childDivision": [division...]}
// An address is {"deliverId", "fullName", "mobile", "post", "divisionCode", "province",
// "city", "area", "addressDetail", "status"} with every value a text: the id a decimal past
// 32 bits, "status" "1" for the default address, "area" the text "null" for an address in a
// city without districts. A division is {"divisionCode", "divisionName", "isLeaf": 0 or 1}.
//
// Checks, as the service does: a receiver name and a street address that are not blank, an
// 11-digit mobile number starting with 1, a post code of six digits or none, a division code
// that names a division without sub-divisions, and a "deliverId" of the caller's own address.
// Bad input is answered with the gateway's business errors ("FAIL_BIZ_...::text").
// A shopper's first address becomes the default; removing the default makes the first of
// the rest the default.
//
// Threads: any; the book locks itself (and takes no lock of the gateway's).
#pragma once

#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "base/Json.h"
#include "sandbox/GatewayRoad.h"

namespace sandbox {

struct Division {
    std::string code;
    std::string name;
    std::vector<Division> children;  // none for a leaf
};

// The provinces of the service's division tree, each with its cities and their districts.
const std::vector<Division>& divisionTree();

class AddressBook final {
public:
    explicit AddressBook(const std::string& dataFolder);

    GatewayRoad::ApiAnswer answer(const std::string& api, const base::Json& data,
                                  const std::string& nick);

    // The shopper's addresses, in the order they were added.
    std::vector<base::Json> addresses(const std::string& nick);

    static std::string pathIn(const std::string& dataFolder);

private:
    // Reads the file the first time; the lock held.
    base::Json& shopperLocked(const std::string& nick);
    bool saveLocked();

    std::string path_;
    std::mutex mutex_;
    bool loaded_ = false;
    base::Json state_;  // {"nextId": n, "shoppers": {nick: [address...]}}
};

void installAddressApis(GatewayRoad& gateway, const std::string& dataFolder);

// The default shipping address of a shopper as the address list gives it, read from the
// book in `dataFolder`; nullopt when the shopper has none.
std::optional<base::Json> defaultAddressJson(const std::string& dataFolder, const std::string& nick);

}  // namespace sandbox
