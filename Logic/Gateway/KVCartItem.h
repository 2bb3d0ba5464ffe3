// One cart line of the first cart confirmation (KVCartItem: cart id, quantity, unit price in
// cents, the SKU's properties, its seller and item) and one seller's part of that
// confirmation (KVCartOrderItem: its lines, postage modes, totals and the chosen mode).
//
// Contract: plain models on the main thread, filled by field name and then by hand.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "Logic/Gateway/KVCartOrderPostMode.h"
#include "Logic/Gateway/KVUser.h"
#include "Logic/Gateway/KVWapItem.h"
#include "SDK/Gateway/KVModel.h"

class KVCartItem : public KVModel {
    DAREV_OBJECT(KVCartItem, KVModel);

    std::string cartId, outerId, outerIdType, quantity, status, stockCount;
    std::string unitPrice;  // cents
    base::Json skuDO;
    std::shared_ptr<KVUser> seller;
    std::shared_ptr<KVWapItem> item;
    base::Json skuProps = base::Json::object();  // property text -> value text, in reply order

    void setFromDictionary(const base::Json& dictionary) override;
    float itemPrice() const;
    std::string itemPriceString() const;
    // "name:value" of every named property, joined by ", ".
    std::string skuPropsString() const;
    // The form the local cart keeps: item and seller as their own exports, then the fields set.
    base::Json toDictionaryEX() const;
    static std::shared_ptr<KVCartItem> initWithDictionaryEX(const base::Json& dictionary);
};

class KVCartOrderItem : public KVModel {
    DAREV_OBJECT(KVCartOrderItem, KVModel);

    std::vector<std::shared_ptr<KVCartItem>> items;
    std::shared_ptr<KVUser> seller;
    std::vector<std::shared_ptr<KVCartOrderPostMode>> postModes;
    std::string selectedOrderPostMode = "0";
    std::string freePostFee;
    std::string totalFee, realAllTotalFee, discountFee, sellerPostFee;  // cents
    std::string saleWinSeq, postMode, memo;
    bool anonymous = false;

    bool initWithDictionary(const base::Json& dictionary) override;
    bool isFreeShipping() const { return freePostFee == "true"; }
    std::shared_ptr<KVCartOrderPostMode> selectedPostMode() const;
    float totalPostFee() const;
    float totalFeeWithPost() const;
    // "免运费" for free shipping, else the chosen mode's text; nullopt without a chosen mode.
    std::optional<std::string> selectedPostModeString() const;
};
