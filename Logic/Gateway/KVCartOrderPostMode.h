// The postage modes of the order forms: one mode as the forms show it (KVCartOrderPostMode:
// mode id, display name, fee in cents), one delivery option of the buy-now trade query
// (KVPostageLiteEX: text, fee in yuan, option id) and a mode of a newer reply layout
// (KVPostInfoEX).
//
// Contract: plain models on the main thread, filled by field name.
#pragma once

#include <memory>
#include <string>

#include "SDK/Gateway/KVModel.h"

class KVCartOrderPostMode : public KVModel {
    DAREV_OBJECT(KVCartOrderPostMode, KVModel);

    std::string mode;
    std::string name;
    std::string postFee;  // cents

    // The fee in yuan.
    float postFeeValue() const;
    // The fee in yuan with two decimals: "12.50".
    std::string postFeeText() const;
    // "<name> <fee, two decimals> 元".
    std::string modeString() const;
    // "<name>(<coin><fee, two decimals>)": the mode as an order form lists it.
    std::string optionTitle(const std::string& coin) const;
};

class KVPostageLiteEX : public KVModel {
    DAREV_OBJECT(KVPostageLiteEX, KVModel);

    std::string desc;
    std::string price;  // yuan
    std::string shipping;

    bool initWithDictionary(const base::Json& dictionary) override;
    // A form mode: name the text, fee the price in whole cents, mode the option id.
    std::shared_ptr<KVCartOrderPostMode> toCartOrderPostMode() const;
};

class KVPostInfoEX : public KVModel {
    DAREV_OBJECT(KVPostInfoEX, KVModel);

    std::string mode;
    std::string name;
    std::string postFee;

    bool initWithDictionary(const base::Json& dictionary) override;
};
