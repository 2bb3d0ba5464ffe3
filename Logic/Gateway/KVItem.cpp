#include "Logic/Gateway/KVItem.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cstdlib>
#include <set>
#include <string_view>

#include "Logic/Gateway/KVAuctionDetailItem.h"
#include "Logic/Gateway/KVItemPromotion.h"
#include "Logic/Gateway/KVPostage.h"
#include "Logic/Gateway/KVPropList.h"
#include "Logic/Gateway/KVUser.h"
#include "base/JsonRead.h"
#include "base/StringUtil.h"

DAREV_REGISTER(KVItem, DAREV_PROPERTY(iid), DAREV_PROPERTY(detail_url), DAREV_PROPERTY(cid),
               DAREV_PROPERTY(seller_cids), DAREV_PROPERTY(input_pids), DAREV_PROPERTY(input_str),
               DAREV_PROPERTY(desc), DAREV_PROPERTY(num), DAREV_PROPERTY(valid_thru),
               DAREV_PROPERTY(list_time), DAREV_PROPERTY(delist_time), DAREV_PROPERTY(location),
               DAREV_PROPERTY(has_discount), DAREV_PROPERTY(freight_payer), DAREV_PROPERTY(has_invoice),
               DAREV_PROPERTY(has_warranty), DAREV_PROPERTY(has_showcase), DAREV_PROPERTY(modified),
               DAREV_PROPERTY(increment), DAREV_PROPERTY(auto_repost), DAREV_PROPERTY(postage_id),
               DAREV_PROPERTY(product_id), DAREV_PROPERTY(auction_point), DAREV_PROPERTY(item_imgs),
               DAREV_PROPERTY(prop_imgs), DAREV_PROPERTY(outer_id), DAREV_PROPERTY(is_virtual),
               DAREV_PROPERTY(is_virivo), DAREV_PROPERTY(is_ex), DAREV_PROPERTY(is_timing),
               DAREV_PROPERTY(videos), DAREV_PROPERTY(is_3D), DAREV_PROPERTY(score), DAREV_PROPERTY(volume),
               DAREV_PROPERTY(one_station), DAREV_PROPERTY(second_kill), DAREV_PROPERTY(auto_fill),
               DAREV_PROPERTY(postage), DAREV_PROPERTY(ssid), DAREV_PROPERTY(sellerInfo),
               DAREV_PROPERTY(extraProperties), DAREV_PROPERTY(auctionMoreDetail));

namespace kv_item_detail {

// The category ids whose items sell ticket codes.
constexpr uint32_t kTicketCodeCategories[] = {
    50021709, 50021708, 50021707, 50021706, 50021705, 50021703, 50021702, 50021701, 50020293, 50020292, 50020286,
    50020282, 50020267, 50020264, 50020209, 50020208, 50020204, 50020201, 50020194, 50020144, 50020143, 50020122,
    50020056, 50020054, 50020049, 50020047, 50019832, 50019821, 50019789, 50019787, 50019263, 50019666, 50018255,
    50019679, 50019678, 50019676, 50019675, 50019673, 50019671, 50019669, 50019668, 50019508, 50018627, 50019490,
    50019489, 50019294, 50018296, 50019266, 50019268, 50019267, 50019265, 50019264, 50018254};

int itemIntOf(const std::string& text) { return static_cast<int>(std::strtol(text.c_str(), nullptr, 10)); }

// The Text members reached by reply key rather than as declared properties.
using ItemTextMember = KVItem::Text KVItem::*;
struct ItemTextKey {
    std::string_view key;
    ItemTextMember member;
};
constexpr ItemTextKey kItemTextKeys[] = {
    {"nick", &KVItem::nick},           {"type", &KVItem::type},
    {"props", &KVItem::props},         {"stuff_status", &KVItem::stuff_status},
    {"express_fee", &KVItem::express_fee}, {"ems_fee", &KVItem::ems_fee},
    {"approve_status", &KVItem::approve_status},
};

}  // namespace kv_item_detail
using namespace kv_item_detail;

void KVItem::setNum_iid(const base::Json& value) {
    // A numeric id only: a text of decimal digits (within 64 bits) is that number; any other
    // text ("abc", "12ab", " 12") and anything else is no id.
    if (value.is_number_integer() || value.is_number_unsigned()) {
        num_iid_ = value;
    } else if (value.is_number_float()) {
        num_iid_ = base::int64Value(value);
    } else if (value.is_string()) {
        const std::string& text = value.get_ref<const std::string&>();
        int64_t number = 0;
        auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), number);
        const bool digits = !text.empty() && std::isdigit(static_cast<unsigned char>(text[0]));
        if (digits && error == std::errc() && end == text.data() + text.size())
            num_iid_ = number;
        else
            num_iid_ = nullptr;
    } else {
        num_iid_ = nullptr;
    }
}

void KVItem::setTitle(Text text) {
    if (text) {
        *text = base::replaceAll(std::move(*text), "<span class=H>", "");
        *text = base::replaceAll(std::move(*text), "</span>", "");
        *text = base::replaceAll(std::move(*text), "&mdash;", "—");
        *text = base::replaceAll(std::move(*text), "&amp;", "&");
    }
    title = std::move(text);
}

KVItem::Text KVItem::pic_url() const {
    if (pic_url_)
        return pic_url_;
    if (!item_imgs.empty() && item_imgs.front())
        return item_imgs.front()->url;
    return std::nullopt;
}

void KVItem::dropSkuCaches() {
    propValuesMap_.reset();
    skuPropsList_.reset();
}

void KVItem::setSkus(std::vector<std::shared_ptr<KVSku>> skus) {
    if (skus == skus_)
        return;
    skus_ = std::move(skus);
    selectedSku_.reset();
    dropSkuCaches();
}

void KVItem::setProps_name(Text text) {
    props_name_ = std::move(text);
    dropSkuCaches();
}

void KVItem::setProperty_alias(Text text) {
    property_alias_ = std::move(text);
    dropSkuCaches();
}

void KVItem::setItemPromotion(std::shared_ptr<KVItemPromotion> promotion) {
    itemPromotion_ = std::move(promotion);
    if (itemPromotion_)
        itemPromotion_->setItem(std::dynamic_pointer_cast<KVItem>(weak_from_this().lock()));
}

KVItem::PriceRange KVItem::priceRange() const {
    if (skus_.empty()) {
        if (!price_)
            return std::nullopt;
        return std::vector<std::string>{*price_};
    }
    float low = base::floatValue(base::Json(price_.value_or("")));
    float high = low;
    for (const auto& sku : skus_) {
        if (!sku)
            continue;
        const float value = base::floatValue(base::Json(sku->price));
        low = std::min(low, value);
        high = std::max(high, value);
    }
    std::vector<std::string> range{detail_reading::priceText(low)};
    if (high != low)
        range.push_back(detail_reading::priceText(high));
    return range;
}

KVItem::PriceRange KVItem::priceRangeWithSku() const {
    if (auto sku = selectedSku())
        return std::vector<std::string>{sku->price};
    return priceRange();
}

std::string KVItem::priceRangeString() const { return detail_reading::joinedPriceRange(priceRange()); }

KVItem::Text KVItem::stuffStatusTitle() const {
    if (!stuff_status || stuff_status->empty())
        return std::nullopt;
    if (*stuff_status == "new")
        return "全新";
    if (*stuff_status == "unused")
        return "闲置";
    return "二手";
}

std::vector<std::shared_ptr<KVPostageMode>> KVItem::postageModesForDivision(const std::string& division) const {
    if (postage_id != 0 && postage)
        return postage->postageModesForDivision(division);
    return KVPostage::postageModesForAuction(*this);
}

bool KVItem::isTicketCodeAuction() const {
    if (auctionMoreDetail)
        return auctionMoreDetail->itemTags && auctionMoreDetail->itemTags->voucher &&
               auctionMoreDetail->itemTags->voucher->isTrue();
    return std::find(std::begin(kTicketCodeCategories), std::end(kTicketCodeCategories), cid) !=
           std::end(kTicketCodeCategories);
}

KVItem::Text KVItem::vaziriParams() const {
    if (!extraProperties.is_object())
        return std::nullopt;
    auto tks = extraProperties.find("tks");
    if (tks == extraProperties.end() || tks->is_null())
        return std::nullopt;
    return "tks=" + base::stringValue(*tks) + ";";
}

std::string KVItem::itemLinkForWeb() const {
    return std::string(kItemWebHost) + "/item.htm?id=" + base::stringValue(num_iid());
}

std::string KVItem::itemLinkForWap() const {
    return std::string(kItemWapHost) + "/auction/item_detail-0db2-" + base::stringValue(num_iid()) + ".jhtml";
}

const std::map<std::string, std::shared_ptr<KVPropValue>>& KVItem::propValuesMap() const {
    if (propValuesMap_)
        return *propValuesMap_;
    auto& map = propValuesMap_.emplace();
    if (props_name_ && props_name_->empty())
        return map;
    if (props_name_) {
        for (const std::string& entry : base::split(*props_name_, ";")) {
            std::vector<std::string> parts = base::split(entry, ":");
            if (parts.size() < 4)
                continue;  // an empty or short entry names nothing
            auto value = KVModel::model<KVPropValue>();
            value->pid = itemIntOf(parts[0]);
            value->vid = itemIntOf(parts[1]);
            value->name = parts[2];
            std::string valueName = parts[3];
            for (size_t k = 4; k < parts.size(); ++k)
                valueName += ":" + parts[k];
            value->prop_name = std::move(valueName);
            map[std::to_string(value->pid) + ":" + std::to_string(value->vid)] = value;
        }
    }
    if (property_alias_ && !property_alias_->empty()) {
        for (const std::string& entry : base::split(*property_alias_, ";")) {
            std::vector<std::string> parts = base::split(entry, ":");
            if (parts.size() < 3)
                continue;
            std::string alias = parts[2];
            for (size_t k = 3; k < parts.size(); ++k)
                alias += ":" + parts[k];
            const std::string key = parts[0] + ":" + parts[1];
            if (auto found = map.find(key); found != map.end()) {
                found->second->prop_name = std::move(alias);
            } else {
                auto value = KVModel::model<KVPropValue>();
                value->pid = itemIntOf(parts[0]);
                value->vid = itemIntOf(parts[1]);
                value->name = "自定义属性";
                value->prop_name = std::move(alias);
                map[key] = value;
            }
        }
    }
    return map;
}

std::optional<std::vector<std::shared_ptr<KVPropList>>> KVItem::skuPropsList() const {
    if (skuPropsList_)
        return skuPropsList_;
    const auto& values = propValuesMap();
    std::optional<std::vector<std::shared_ptr<KVPropList>>> list{std::in_place};
    std::map<std::string, std::shared_ptr<KVPropList>> byProperty;
    std::set<std::string> placed;
    bool first = true;
    for (const auto& sku : skus_) {
        if (!list)
            break;  // dropped: later SKUs change nothing
        std::vector<std::string> entries;
        if (sku)
            for (std::string& entry : base::split(sku->properties, ";"))
                if (!entry.empty())
                    entries.push_back(std::move(entry));
        if (first) {
            first = false;
            for (const std::string& entry : entries) {
                auto found = values.find(entry);
                if (found == values.end()) {
                    list.reset();
                    break;
                }
                auto property = KVModel::model<KVPropList>();
                property->cid = found->second->cid;
                property->pid = found->second->pid;
                property->name = found->second->name;
                list->push_back(property);
                byProperty[std::to_string(property->pid)] = property;
            }
            if (!list)
                break;
        }
        for (const std::string& entry : entries) {
            if (placed.count(entry))
                continue;
            auto found = values.find(entry);
            if (found == values.end()) {
                list.reset();
                break;
            }
            if (auto property = byProperty.find(std::to_string(found->second->pid)); property != byProperty.end())
                property->second->props.push_back(found->second);
            placed.insert(entry);
        }
    }
    if (list)
        skuPropsList_ = list;
    return list;
}

std::vector<std::string> KVItem::keys() const {
    return {"pic_url", "num_iid", "title", "nick", "price", "type"};
}

void KVItem::setup() {
    volume = UINT32_MAX;
}

void KVItem::setFromDictionary(const base::Json& dictionary) {
    KVModel::setFromDictionary(dictionary);
    if (dictionary.is_object())
        if (auto found = dictionary.find("location"); found != dictionary.end() && found->is_string())
            locationText = found->get<std::string>();
}

void KVItem::setValueForUndefinedKey(const base::Json& value, std::string_view key) {
    for (const ItemTextKey& text : kItemTextKeys)
        if (text.key == key) {
            this->*text.member = textOf(value);
            return;
        }
    if (key == "num_iid") setNum_iid(value);
    else if (key == "title") setTitle(textOf(value));
    else if (key == "pic_url") setPic_url(textOf(value));
    else if (key == "price") setPrice(textOf(value));
    else if (key == "post_fee") setPost_fee(textOf(value));
    else if (key == "promoted_service") setPromoted_service(textOf(value));
    else if (key == "props_name") setProps_name(textOf(value));
    else if (key == "property_alias") setProperty_alias(textOf(value));
    else if (key == "skus") {
        // A list, or the open platform's object wrapping the list under its first key.
        const base::Json* list = &value;
        if (value.is_object() && !value.empty())
            list = &value.begin().value();
        if (list->is_array())
            setSkus(KVModel::modelArrayWithJSON<KVSku>(*list));
    }
}

base::Json KVItem::valueForUndefinedKey(std::string_view key) const {
    for (const ItemTextKey& text : kItemTextKeys)
        if (text.key == key)
            return jsonOf(this->*text.member);
    if (key == "num_iid") return num_iid();
    if (key == "pic_url") return jsonOf(pic_url());
    if (key == "price") return jsonOf(price());
    if (key == "post_fee") return jsonOf(post_fee());
    if (key == "promoted_service") return jsonOf(promoted_service());
    if (key == "title") return jsonOf(title);
    if (key == "props_name") return jsonOf(props_name_);
    if (key == "property_alias") return jsonOf(property_alias_);
    return nullptr;
}
