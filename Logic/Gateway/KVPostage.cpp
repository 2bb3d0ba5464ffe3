#include "Logic/Gateway/KVPostage.h"

#include <algorithm>

#include "Logic/Gateway/DetailReading.h"
#include "Logic/Gateway/KVItem.h"
#include "base/JsonRead.h"
#include "base/StringUtil.h"

DAREV_REGISTER(KVPostageMode, DAREV_PROPERTY(postage_id), DAREV_PROPERTY(id), DAREV_PROPERTY(type),
               DAREV_PROPERTY(dests), DAREV_PROPERTY(price), DAREV_PROPERTY(increase));
DAREV_REGISTER(KVPostage, DAREV_PROPERTY(postage_id), DAREV_PROPERTY(name), DAREV_PROPERTY(memo),
               DAREV_PROPERTY(created), DAREV_PROPERTY(modified), DAREV_PROPERTY(postage_modes));

namespace kv_postage {

constexpr const char* kPostageKinds[] = {"express", "ems", "post"};

std::shared_ptr<KVPostageMode> postageModeOf(const std::string& price, const std::optional<std::string>& increase,
                                      const std::string& type) {
    base::Json json = {{"price", price}, {"type", type}};
    if (increase)
        json["increase"] = *increase;
    return KVModel::modelWithJSON<KVPostageMode>(json);
}

// The display name of a postage kind; none for another type.
std::optional<std::string> nameOfType(const std::string& type) {
    if (type == "express") return "快递";
    if (type == "ems") return "EMS";
    if (type == "post") return "平邮";
    return std::nullopt;
}

}  // namespace kv_postage
using namespace kv_postage;

std::string KVPostageMode::modeNameForType(const std::string& type) {
    return nameOfType(type).value_or("运费");
}

std::optional<std::string> KVPostageMode::modeName() const {
    return nameOfType(type);
}

std::string KVPostageMode::postageString() const {
    if (base::doubleValue(base::Json(increase)) > 0)
        return "首件" + price + "元, 加件" + increase + "元";
    return price + "元";
}

std::string KVPostageMode::wapModeId() const {
    if (type == "express") return postage_id.empty() ? "2" : "4";
    if (type == "ems") return "7";
    if (type == "post") return "1";
    return "0";
}

std::string KVPostageMode::wapModeIdForType(int type) {
    static const char* const kCodes[] = {"0", "1", "2", "7", "3", "4", "5"};
    return type >= 0 && type < 7 ? kCodes[type] : "2";
}

std::vector<std::shared_ptr<KVPostageMode>> KVPostage::postageModesForAuction(const KVItem& item) {
    std::vector<std::shared_ptr<KVPostageMode>> modes;
    const KVItem::Text fees[] = {item.express_fee, item.ems_fee, item.post_fee()};
    for (size_t k = 0; k < std::size(kPostageKinds); ++k)
        if (fees[k])
            modes.push_back(postageModeOf(*fees[k], std::nullopt, kPostageKinds[k]));
    return modes;
}

std::vector<std::shared_ptr<KVPostageMode>> KVPostage::postageModesForDivision(const std::string& division) const {
    std::vector<std::shared_ptr<KVPostageMode>> modes;
    const std::string province = base::asciiLowercase(division.substr(0, 2) + "0000");
    const std::pair<const Text*, const Text*> fees[] = {
        {&express_price, &express_increase}, {&ems_price, &ems_increase}, {&post_price, &post_increase}};
    for (size_t k = 0; k < std::size(kPostageKinds); ++k) {
        if (!*fees[k].first)
            continue;
        auto match = std::find_if(postage_modes.begin(), postage_modes.end(), [&](const auto& mode) {
            return mode && mode->type == kPostageKinds[k] && base::asciiLowercase(mode->dests).find(province) != std::string::npos;
        });
        modes.push_back(match != postage_modes.end() ? *match : postageModeOf(**fees[k].first, *fees[k].second, kPostageKinds[k]));
    }
    return modes;
}

void KVPostage::setValueForUndefinedKey(const base::Json& value, std::string_view key) {
    const Text text = detail_reading::textOf(value);
    if (key == "post_price") post_price = text;
    else if (key == "post_increase") post_increase = text;
    else if (key == "express_price") express_price = text;
    else if (key == "express_increase") express_increase = text;
    else if (key == "ems_price") ems_price = text;
    else if (key == "ems_increase") ems_increase = text;
}

base::Json KVPostage::valueForUndefinedKey(std::string_view key) const {
    using detail_reading::jsonOf;
    if (key == "post_price") return jsonOf(post_price);
    if (key == "post_increase") return jsonOf(post_increase);
    if (key == "express_price") return jsonOf(express_price);
    if (key == "express_increase") return jsonOf(express_increase);
    if (key == "ems_price") return jsonOf(ems_price);
    if (key == "ems_increase") return jsonOf(ems_increase);
    return nullptr;
}
