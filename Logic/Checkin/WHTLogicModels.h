// The models of the check-in service's replies. Each is built by initWithDictionary from one
// JSON object; an absent object (null) leaves every field absent, empty or 0. Fields are read
// with the tolerant readers (a missing key and a JSON null both read as absent).
//
// Readings: text as received ("" when absent; ids sent as numbers become their decimal text);
// int the integer reading; amount the 64-bit reading cut to its low 32 bits (hundredths of
// the currency unit); date the first ten characters of a text of at least ten ("" otherwise);
// flag the truth reading.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "base/Json.h"

namespace wht_read {
std::string text(const base::Json& object, const char* key);
int32_t integer(const base::Json& object, const char* key);
int32_t amount(const base::Json& object, const char* key);
std::string date(const base::Json& object, const char* key);
bool flag(const base::Json& object, const char* key);
}  // namespace wht_read

class WHTLogicModel_CheckinShop {
public:
    void initWithDictionary(const base::Json& dictionary);
    std::string shopName;
    std::string shopLogo;
};

class WHTLogicModel_CheckinRule {
public:
    // 0 days in a row ("nogap..."), 1 days in total ("leiji..."); -1 for any other text.
    static int ruleTypeWithString(const std::string& text);
    void initWithDictionary(const base::Json& dictionary);
    std::string ruleId;
    int ruleType = -1;
    int32_t ruleDays = 0;
};

class WHTLogicModel_CheckinButton {
public:
    void initWithDictionary(const base::Json& dictionary);
    std::string checkinDate;  // "yyyy-MM-dd"
    std::string buttonDesc;
    int32_t remainDays = 0;
};

class WHTLogicModel_CheckinPrize {
public:
    // 0 a coupon (a text beginning "coupon" in any case), 1 every other text (points).
    static int prizeTypeWithString(const std::string& text);
    void initWithDictionary(const base::Json& dictionary);
    int32_t prizeAmount = 0;
    int32_t faceValue = 0;
    int prizeType = 1;
};

class WHTLogicModel_CheckinHistory {
public:
    void initWithDictionary(const base::Json& dictionary);
    std::string lastDate;  // "yyyy-MM-dd"
    int32_t continusDays = 0;
    std::string historyDesc;
    std::shared_ptr<WHTLogicModel_CheckinPrize> historyPrize;  // always built
};

class WHTLogicModel_ShopInfo {
public:
    void initWithDictionary(const base::Json& dictionary);
    std::string shopId;
    std::string shopName;
    std::string shopNick;
    std::string shopLogo;
    std::string sellerId;
    bool checkinFlag = false;
};

class WHTLogicModel_CouponInfo {
public:
    void initWithDictionary(const base::Json& dictionary);
    std::string activityId;
    int32_t discount = 0;
    int32_t startFee = 0;
    std::string startTime;
    std::string endTime;
    std::string desc;
    std::string sellerId;
    std::string shopName;  // not in the reply; the coupon card fills in a default
};
