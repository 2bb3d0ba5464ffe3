// A shipping address of a shopper's own in the sandbox's address book, for tests that order
// (the trade service sends an order only to an address the shopper gave), or none at all.
// Both write the book's file before the sandbox's address service first reads it.
#pragma once

#include <string>

#include "base/JsonRead.h"
#include "sandbox/AddressBook.h"

namespace test {

// Adds the shopper's first address (the default), in 杭州's 西湖区 where the catalogue's first
// city lies, unless the shopper has one already; the id of the shopper's first address.
inline std::string giveAddress(const std::string& sandboxDataFolder, const std::string& shopper) {
    sandbox::AddressBook book(sandboxDataFolder);
    const auto saved = book.addresses(shopper);
    if (!saved.empty()) return base::jsonString(saved.front(), "deliverId");
    const auto answer = book.answer("com.virivo.zoze.deliver.createAddress",
                                    {{"fullName", "李明"}, {"mobile", "13800000000"}, {"post", "310000"},
                                     {"divisionCode", "330106"}, {"addressDetail", "文三路100号"}},
                                    shopper);
    return base::jsonString(answer.data, "addressId");
}

// Removes every address of the shopper's: the book is empty.
inline void clearAddresses(const std::string& sandboxDataFolder, const std::string& shopper) {
    sandbox::AddressBook book(sandboxDataFolder);
    for (const auto& address : book.addresses(shopper))
        book.answer("com.virivo.zoze.deliver.deleteAddress", {{"deliverId", address["deliverId"]}}, shopper);
}

}  // namespace test
