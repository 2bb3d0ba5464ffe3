#include "Logic/Gateway/KVCartOrderPostMode.h"

#include <cstdio>

#include "Logic/Gateway/DetailReading.h"
#include "base/JsonRead.h"

DAREV_REGISTER(KVCartOrderPostMode, DAREV_PROPERTY(mode), DAREV_PROPERTY(name), DAREV_PROPERTY(postFee));
DAREV_REGISTER(KVPostageLiteEX, DAREV_PROPERTY(desc), DAREV_PROPERTY(price), DAREV_PROPERTY(shipping));
DAREV_REGISTER(KVPostInfoEX, DAREV_PROPERTY(mode), DAREV_PROPERTY(name), DAREV_PROPERTY(postFee));

float KVCartOrderPostMode::postFeeValue() const {
    return static_cast<float>(base::doubleValue(base::Json(postFee))) / 100.0f;
}

std::string KVCartOrderPostMode::postFeeText() const {
    return detail_reading::priceText(static_cast<double>(postFeeValue()));
}

std::string KVCartOrderPostMode::modeString() const {
    return name + " " + postFeeText() + " 元";
}

std::string KVCartOrderPostMode::optionTitle(const std::string& coin) const {
    return name + "(" + coin + postFeeText() + ")";
}

bool KVPostageLiteEX::initWithDictionary(const base::Json& dictionary) {
    KVModel::initWithDictionary(dictionary);
    desc = base::jsonString(dictionary, "desc");
    price = base::jsonString(dictionary, "price");
    shipping = base::jsonString(dictionary, "shipping");
    return true;
}

std::shared_ptr<KVCartOrderPostMode> KVPostageLiteEX::toCartOrderPostMode() const {
    auto mode = KVModel::model<KVCartOrderPostMode>();
    mode->name = desc;
    char cents[64];
    std::snprintf(cents, sizeof cents, "%0.0f", static_cast<double>(base::floatValue(base::Json(price)) * 100.0f));
    mode->postFee = cents;
    mode->mode = shipping;
    return mode;
}

bool KVPostInfoEX::initWithDictionary(const base::Json& dictionary) {
    KVModel::initWithDictionary(dictionary);
    mode = base::jsonString(dictionary, "mode");
    name = base::jsonString(dictionary, "name");
    postFee = base::jsonString(dictionary, "postFee");
    return true;
}
