#include "Logic/Gateway/KVWapItem.h"

#include <map>

#include "Logic/Gateway/KVUser.h"
#include "Logic/Gateway/KVWapPromotionInfo.h"
#include "base/JsonRead.h"
#include "base/StringUtil.h"
#include "base/Utf16.h"

DAREV_REGISTER(KVWapItem, DAREV_PROPERTY(directionalPromotion));

namespace {

using TextField = KVItem::Text KVWapItem::*;

// The plain text fields, filled, archived and exported by name.
const std::map<std::string, TextField, std::less<>>& wapTextFields() {
    static const std::map<std::string, TextField, std::less<>> fields = {
        {"item_id", &KVWapItem::item_id},
        {"auctionURL", &KVWapItem::auctionURL},
        {"quantity", &KVWapItem::quantity},
        {"sold", &KVWapItem::sold},
        {"ratesum", &KVWapItem::ratesum},
        {"shipping", &KVWapItem::shipping},
        {"spuId", &KVWapItem::spuId},
        {"isCod", &KVWapItem::isCod},
        {"isprepay", &KVWapItem::isprepay},
        {"isB2c", &KVWapItem::isB2c},
        {"ordinaryPostFee", &KVWapItem::ordinaryPostFee},
        {"autoPost", &KVWapItem::autoPost},
        {"userId", &KVWapItem::userId},
        {"auctionFlag", &KVWapItem::auctionFlag},
        {"fastPostFee", &KVWapItem::fastPostFee},
        {"sellerLoc", &KVWapItem::sellerLoc},
        {"isInLimitPromotion", &KVWapItem::isInLimitPromotion},
        {"promotionPrice", &KVWapItem::promotionPrice},
    };
    return fields;
}

KVItem::Text withoutYuanSign(KVItem::Text price) {
    constexpr std::string_view yuan = "元";
    if (price && price->ends_with(yuan))
        price->erase(price->size() - yuan.size());
    return price;
}

bool isDigits(const std::string& text) {
    return !text.empty() && text.find_first_not_of("0123456789") == std::string::npos;
}

}  // namespace

void KVWapItem::setPic_path(Text path) {
    if (path) {
        // scheme "://" host [":" port] path ["?" query] ["#" fragment]
        const std::string& text = *path;
        const size_t schemeEnd = text.find("://");
        if (schemeEnd != std::string::npos && schemeEnd > 0) {
            const size_t hostStart = schemeEnd + 3;
            const size_t hostEnd = std::min(text.find_first_of(":/?#", hostStart), text.size());
            const std::string host = text.substr(hostStart, hostEnd - hostStart);
            const std::string domain = std::string(".") + kMobileImageDomain;
            if (host.size() > domain.size() && host.ends_with(domain)) {
                size_t pathStart = std::min(text.find_first_of("/?#", hostStart), text.size());
                size_t pathEnd = std::min(text.find_first_of("?#", pathStart), text.size());
                path = text.substr(0, schemeEnd) + "://it" + host + text.substr(pathStart, pathEnd - pathStart);
            }
        }
    }
    pic_path_ = std::move(path);
}

void KVWapItem::setPriceWithRate(Text price) { priceWithRate_ = withoutYuanSign(std::move(price)); }

void KVWapItem::setPrice(Text price) { KVItem::setPrice(withoutYuanSign(std::move(price))); }

KVItem::Text KVWapItem::promotedService() const {
    if (promotedService_)
        return promotedService_;
    const Text services = KVItem::promoted_service();
    if (!services || services->empty())
        return std::nullopt;
    int mask = 0;
    for (const std::string& service : base::split(*services, ",")) {
        const int bit = base::intValue(base::Json(service));
        if (bit >= 1 && bit <= 9)
            mask |= 1 << bit;
    }
    return std::to_string(mask);
}

base::Json KVWapItem::num_iid() const {
    base::Json stored = KVItem::num_iid();
    if (!stored.is_null() || !item_id)
        return stored;
    return isDigits(*item_id) ? base::Json(base::int64Value(*item_id)) : base::Json();
}

KVItem::Text KVWapItem::pic_url() const {
    if (Text stored = KVItem::pic_url())
        return stored;
    if (!pic_path_)
        return std::nullopt;
    // Characters as the platform counts them (UTF-16 units).
    const size_t length = base::utf16Length(*pic_path_);
    if (length < 11)
        return std::nullopt;
    base::Utf16Range kept = base::utf16RangeToUtf8(*pic_path_, {0, length - 10});
    return pic_path_->substr(0, kept.length);
}

KVItem::Text KVWapItem::post_fee() const {
    if (Text stored = KVItem::post_fee())
        return stored;
    return fastPostFee;
}

KVItem::Text KVWapItem::promoted_service() const {
    if (Text stored = KVItem::promoted_service())
        return stored;
    const int mask = base::intValue(base::Json(promotedService_.value_or("")));
    std::string bits;
    for (int bit = 1; bit <= 9; ++bit)
        if (mask & (1 << bit))
            bits += (bits.empty() ? "" : ",") + std::to_string(bit);
    return bits;
}

std::string KVWapItem::locationString() const {
    if (location)
        return location->state + " " + location->city;
    return locationText.value_or("");
}

float KVWapItem::limitPromotionRate() const {
    if (!isLimitPromotionAuction())
        return 1.0f;
    return base::floatValue(base::Json(priceWithRate_.value_or(""))) /
           base::floatValue(base::Json(price().value_or("")));
}

KVItem::Text KVWapItem::limitPromotionPriceRange() const {
    return isLimitPromotionAuction() ? priceWithRate_ : price();
}

KVItem::Text KVWapItem::pic_middle_resolution() const {
    if (Text url = pic_url())
        return *url + "_120x120.jpg";
    return pic_path();
}

std::vector<std::string> KVWapItem::keys() const {
    std::vector<std::string> names = {"pic_path", "item_id",         "quantity", "isprepay",        "sold",
                                      "isB2c",    "ordinaryPostFee", "autoPost", "promotedService", "auctionFlag"};
    for (std::string& name : KVItem::keys())
        names.push_back(std::move(name));
    return names;
}

void KVWapItem::setValueForUndefinedKey(const base::Json& value, std::string_view key) {
    if (key == "pic_path") setPic_path(textOf(value));
    else if (key == "priceWithRate") setPriceWithRate(textOf(value));
    else if (key == "promotedService") setPromotedService(textOf(value));
    else if (auto field = wapTextFields().find(key); field != wapTextFields().end()) this->*(field->second) = textOf(value);
    else KVItem::setValueForUndefinedKey(value, key);
}

base::Json KVWapItem::valueForUndefinedKey(std::string_view key) const {
    if (key == "pic_path") return jsonOf(pic_path());
    if (key == "priceWithRate") return jsonOf(priceWithRate());
    if (key == "promotedService") return jsonOf(promotedService());
    if (auto field = wapTextFields().find(key); field != wapTextFields().end()) return jsonOf(this->*(field->second));
    return KVItem::valueForUndefinedKey(key);
}
