// A seller's postage template (KVPostage: default fees per delivery kind and per-destination
// modes) and one delivery kind with its fee (KVPostageMode): together they give the delivery
// choices of an item for a destination area.
//
// Contract: plain models on the main thread, read from the reply by field name.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "SDK/Gateway/KVModel.h"

class KVItem;

class KVPostageMode : public KVModel {
    DAREV_OBJECT(KVPostageMode, KVModel);

    std::string postage_id;
    std::string id;
    std::string type;  // "express", "ems" or "post"
    std::string dests;  // destination area codes
    std::string price;
    std::string increase;

    // "快递" for "express", "EMS" for "ems", "平邮" for "post", "运费" for any other type.
    static std::string modeNameForType(const std::string& type);
    // The same names; nullopt for any other type.
    std::optional<std::string> modeName() const;
    // "首件<price>元, 加件<increase>元" when increase is above 0, else "<price>元".
    std::string postageString() const;
    // The mobile-site delivery code: "4" express of a template, "2" express, "7" ems, "1" post,
    // "0" any other type.
    std::string wapModeId() const;
    // A delivery-kind number as the mobile-site code (0..6 -> "0","1","2","7","3","4","5";
    // "2" for any other).
    static std::string wapModeIdForType(int type);
};

class KVPostage : public KVModel {
    DAREV_OBJECT(KVPostage, KVModel);

    using Text = std::optional<std::string>;

    std::string postage_id;
    std::string name;
    std::string memo;
    std::string created;
    std::string modified;
    Text post_price, post_increase;
    Text express_price, express_increase;
    Text ems_price, ems_increase;
    std::vector<std::shared_ptr<KVPostageMode>> postage_modes;

    // For "express", "ems", "post" in turn, each kind whose fee the item has: a mode with that
    // fee as price and the kind as type.
    static std::vector<std::shared_ptr<KVPostageMode>> postageModesForAuction(const KVItem& item);
    // For each kind with a template fee, in that order: the first mode of postage_modes of the
    // kind whose dests hold the area's province code ("<first two digits>0000", any case);
    // else a mode of the template's fee and increase for the kind.
    std::vector<std::shared_ptr<KVPostageMode>> postageModesForDivision(const std::string& division) const;

    void setValueForUndefinedKey(const base::Json& value, std::string_view key) override;
    base::Json valueForUndefinedKey(std::string_view key) const override;
};
