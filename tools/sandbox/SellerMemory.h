// What the messenger's sellers remember of their conversations with shoppers, kept with each
// conversation so that it outlives the servers: the day the seller last greeted the shopper
// (the marketplace's day, "yyyy-MM-dd") and the catalogue item the conversation last named.
// A conversation holds one day, the latest: an earlier day is dropped once a later one is
// greeted, so what is kept grows with the conversations, never with the days.
//
// Kept in a JSON file, {"conversations": {seller: {shopper: {"greeted": day, "item": id}}}},
// written at every change. Not locked: the owning road's lock guards it. A change that cannot
// be written still holds until the servers stop; a damaged file, or a damaged conversation in
// it, is forgotten.
#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <utility>

namespace sandbox {

class SellerMemory {
public:
    explicit SellerMemory(std::string path) : path_(std::move(path)) {}

    // Reads what was kept before the servers last stopped, replacing what is held.
    void load();
    // Whether the seller is to greet the shopper on `day`: true (and the day kept) the first
    // time that day, false after.
    bool greets(const std::string& seller, const std::string& shopper, const std::string& day);
    // The item the conversation last named, if any.
    std::optional<int64_t> item(const std::string& seller, const std::string& shopper) const;
    void nameItem(const std::string& seller, const std::string& shopper, int64_t item);

private:
    struct Conversation {
        std::string greeted;  // the day of the latest greeting; "" for none
        int64_t item = 0;     // the item last named; 0 for none
    };
    void save() const;

    std::string path_;
    std::map<std::string, std::map<std::string, Conversation>> conversations_;  // seller -> shopper ->
};

}  // namespace sandbox
