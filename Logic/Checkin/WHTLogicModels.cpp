#include "Logic/Checkin/WHTLogicModels.h"

#include "Assist/CollectionEX.h"
#include "base/JsonRead.h"
#include "base/StringUtil.h"

namespace wht_read {

std::string text(const base::Json& object, const char* key) {
    return base::stringValue(NSDictionaryEX::safeValueForKey(object, key));
}

int32_t integer(const base::Json& object, const char* key) {
    return base::intValue(NSDictionaryEX::safeValueForKey(object, key));
}

int32_t amount(const base::Json& object, const char* key) {
    const auto wide = static_cast<uint64_t>(base::int64Value(NSDictionaryEX::safeValueForKey(object, key)));
    return static_cast<int32_t>(static_cast<uint32_t>(wide & 0xFFFFFFFFu));
}

std::string date(const base::Json& object, const char* key) {
    const base::Json value = NSDictionaryEX::safeValueForKey(object, key);
    if (!value.is_string()) return "";
    const std::string whole = value.get<std::string>();
    return whole.size() >= 10 ? whole.substr(0, 10) : "";
}

bool flag(const base::Json& object, const char* key) {
    return base::boolValue(NSDictionaryEX::safeValueForKey(object, key));
}

}  // namespace wht_read

namespace {
std::string whtLowered(std::string text) {
    for (char& c : text)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return text;
}
}  // namespace

void WHTLogicModel_CheckinShop::initWithDictionary(const base::Json& d) {
    shopName = wht_read::text(d, "shopName");
    shopLogo = wht_read::text(d, "shopLogo");
}

int WHTLogicModel_CheckinRule::ruleTypeWithString(const std::string& text) {
    const std::string lower = whtLowered(text);
    if (lower.starts_with("nogap")) return 0;
    if (lower.starts_with("leiji")) return 1;
    return -1;
}

void WHTLogicModel_CheckinRule::initWithDictionary(const base::Json& d) {
    ruleId = wht_read::text(d, "ruleId");
    ruleType = ruleTypeWithString(wht_read::text(d, "ruleType"));
    ruleDays = wht_read::integer(d, "checkinDays");
}

void WHTLogicModel_CheckinButton::initWithDictionary(const base::Json& d) {
    checkinDate = wht_read::date(d, "theDate");
    buttonDesc = wht_read::text(d, "desc");
    remainDays = wht_read::integer(d, "needNoGap");
}

int WHTLogicModel_CheckinPrize::prizeTypeWithString(const std::string& text) {
    const std::string lower = whtLowered(text);
    return !lower.empty() && lower.starts_with("coupon") ? 0 : 1;
}

void WHTLogicModel_CheckinPrize::initWithDictionary(const base::Json& d) {
    prizeAmount = wht_read::integer(d, "amount");
    faceValue = wht_read::integer(d, "faceValue");
    prizeType = prizeTypeWithString(wht_read::text(d, "type"));
}

void WHTLogicModel_CheckinHistory::initWithDictionary(const base::Json& d) {
    lastDate = wht_read::date(d, "theDate");
    continusDays = wht_read::integer(d, "noGap");
    historyDesc = wht_read::text(d, "desc");
    historyPrize = std::make_shared<WHTLogicModel_CheckinPrize>();
    historyPrize->initWithDictionary(NSDictionaryEX::safeValueForKey(d, "prize"));
}

void WHTLogicModel_ShopInfo::initWithDictionary(const base::Json& d) {
    const base::Json info = NSDictionaryEX::safeValueForKey(d, "shopInfo");
    if (info.is_object()) {
        shopId = wht_read::text(info, "id");
        shopName = wht_read::text(info, "title");
        shopNick = wht_read::text(info, "nick");
        shopLogo = wht_read::text(info, "picUrl");
        sellerId = wht_read::text(info, "sellerId");
    }
    checkinFlag = wht_read::flag(d, "checkinDesc");
}

void WHTLogicModel_CouponInfo::initWithDictionary(const base::Json& d) {
    // Ids may be wider than 32 bits: kept as the decimal text of the number (or the text sent).
    activityId = wht_read::text(d, "id");
    discount = wht_read::amount(d, "discount");
    startFee = wht_read::amount(d, "startFee");
    startTime = wht_read::text(d, "startTime");
    endTime = wht_read::text(d, "endTime");
    desc = wht_read::text(d, "desc");
    sellerId = wht_read::text(d, "sellerId");
}
