#include "sandbox/SellerMemory.h"

#include "base/Json.h"
#include "sandbox/RoadSupport.h"

namespace sandbox {

namespace {

constexpr size_t kDayLength = 10;  // "yyyy-MM-dd"

}  // namespace

void SellerMemory::load() {
    conversations_.clear();
    const auto kept = readJsonFile(path_);
    const base::Json& sellers =
        kept && kept->is_object() ? kept->value("conversations", base::Json()) : base::Json();
    if (!sellers.is_object()) return;
    for (const auto& [seller, shoppers] : sellers.items()) {
        if (!shoppers.is_object()) continue;
        for (const auto& [shopper, memory] : shoppers.items()) {
            if (!memory.is_object()) continue;
            Conversation conversation;
            const base::Json greeted = memory.value("greeted", base::Json());
            if (greeted.is_string() && greeted.get<std::string>().size() == kDayLength)
                conversation.greeted = greeted.get<std::string>();
            const base::Json item = memory.value("item", base::Json());
            if (item.is_number_integer() && item.get<int64_t>() > 0) conversation.item = item.get<int64_t>();
            if (!conversation.greeted.empty() || conversation.item != 0)
                conversations_[seller][shopper] = conversation;
        }
    }
}

bool SellerMemory::greets(const std::string& seller, const std::string& shopper, const std::string& day) {
    auto& conversation = conversations_[seller][shopper];
    if (conversation.greeted == day) return false;
    conversation.greeted = day;  // the day before is of no more use
    save();
    return true;
}

std::optional<int64_t> SellerMemory::item(const std::string& seller, const std::string& shopper) const {
    const auto shoppers = conversations_.find(seller);
    if (shoppers == conversations_.end()) return std::nullopt;
    const auto conversation = shoppers->second.find(shopper);
    if (conversation == shoppers->second.end() || conversation->second.item == 0) return std::nullopt;
    return conversation->second.item;
}

void SellerMemory::nameItem(const std::string& seller, const std::string& shopper, int64_t item) {
    auto& conversation = conversations_[seller][shopper];
    if (conversation.item == item) return;
    conversation.item = item;
    save();
}

void SellerMemory::save() const {
    base::Json sellers = base::Json::object();
    for (const auto& [seller, shoppers] : conversations_)
        for (const auto& [shopper, conversation] : shoppers) {
            base::Json memory = base::Json::object();
            if (!conversation.greeted.empty()) memory["greeted"] = conversation.greeted;
            if (conversation.item != 0) memory["item"] = conversation.item;
            sellers[seller][shopper] = memory;
        }
    writeJsonFile(path_, base::Json{{"conversations", sellers}});
}

}  // namespace sandbox
