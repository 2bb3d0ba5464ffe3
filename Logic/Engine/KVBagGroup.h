// The cart as the app server describes it: groups (one per shop, or a combination), each a
// header and a list of lines; a line made of a display part, a price part, a shop part, a
// hidden part with its ids and quantity limits, and a free dictionary of extra display texts.
// The local cart store builds the same models from its files. A smaller pair of models carries
// the new prices of the groups a quantity change or a delete touched.
//
// Contract: plain KVModel values (main thread, owned by their holder). Every price is a decimal
// text in hundredths of the currency unit. Text fields take a JSON number as its decimal text.
// A line always has its four parts, and every hidden part has an amount (all zero when the
// reply has none), also when made with model<T>().
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "SDK/Gateway/KVModel.h"
#include "base/Json.h"

class KVBagGroupInfo : public KVModel {
    DAREV_OBJECT(KVBagGroupInfo, KVModel);

    std::string groupTitle;                 // the shop name; the seller nick in a local group
    std::vector<std::string> groupDesc;     // promotion lines, cleaned by the cart engine
    std::string groupId;                    // the seller id in a local group
    std::string groupType;                  // "shop", or "combo" for a combination group
    std::string groupPromotionInfo;
};

class KVBagGroupItemDisplayPart : public KVModel {
    DAREV_OBJECT(KVBagGroupItemDisplayPart, KVModel);

    std::string title;
    std::string pic;
    int quantity = 0;
    int weight = 0;        // grams of one unit
    base::Json skuInfo;    // a text, or a dictionary of property name to value
    std::string serviceInfo;
};

class KVBagGroupItemPrice : public KVModel {
    DAREV_OBJECT(KVBagGroupItemPrice, KVModel);

    std::string originalPrice;
    std::string unitPrice;
    std::string descendPrice;  // the drop since the line was added
    std::string tprice;        // the line's total
    std::string save;
};

class KVBagGroupItemShop : public KVModel {
    DAREV_OBJECT(KVBagGroupItemShop, KVModel);

    std::string sellerId;
    std::string shopName;
};

class KVBagGroupItemHiddenPartAmount : public KVModel {
    DAREV_OBJECT(KVBagGroupItemHiddenPartAmount, KVModel);

    int now = 0;
    int max = 0;
    int multiple = 0;
    int limit = 0;
};

class KVBagGroupItemHiddenPart : public KVModel {
    DAREV_OBJECT(KVBagGroupItemHiddenPart, KVModel);

    bool isMarket = false;
    std::string cartId;
    std::string itemId;
    std::string skuId;  // "0" for an item without SKUs
    std::string serviceId;
    std::string divisionCode;
    std::string maxQuantity;
    std::string unionId;
    std::shared_ptr<KVBagGroupItemHiddenPartAmount> amount;

    // "amount" is always rebuilt: an empty amount when the dictionary has none.
    bool initWithDictionary(const base::Json& dictionary) override;
};

class KVBagGroupItem : public KVModel {
    DAREV_OBJECT(KVBagGroupItem, KVModel);

    std::shared_ptr<KVBagGroupItemDisplayPart> itemDisplayPart;
    std::shared_ptr<KVBagGroupItemPrice> price;
    std::shared_ptr<KVBagGroupItemShop> shop;
    std::shared_ptr<KVBagGroupItemHiddenPart> itemHiddenPart;
    base::Json additionalDisplayPart;  // texts shown with the line ("售后服务": the services)

    // Sets the four parts from their members (an empty part for each one missing) and the
    // extra display texts as they are; other members are ignored.
    bool initWithDictionary(const base::Json& dictionary) override;

    const std::string& title() const { return itemDisplayPart->title; }
    const std::string& picUrl() const { return itemDisplayPart->pic; }
    int quantity() const { return itemDisplayPart->quantity; }
    // The unit price read as a number.
    double promotionPrice() const;
    // The SKU text, or the dictionary's pairs as "name：value" joined by "，"; "" otherwise.
    std::string skuInfoString() const;
    const std::string& itemId() const { return itemHiddenPart->itemId; }
    const std::string& cartId() const { return itemHiddenPart->cartId; }
    const std::string& serviceId() const { return itemHiddenPart->serviceId; }
    const std::string& divisionCode() const { return itemHiddenPart->divisionCode; }
    const std::string& unionId() const { return itemHiddenPart->unionId; }
    bool isMarket() const { return itemHiddenPart->isMarket; }
    const std::string& skuId() const { return itemHiddenPart->skuId; }
    const std::string& maxQuantity() const { return itemHiddenPart->maxQuantity; }
    const std::string& sellerId() const { return shop->sellerId; }
    const std::string& shopName() const { return shop->shopName; }
};

class KVBagGroup : public KVModel {
    DAREV_OBJECT(KVBagGroup, KVModel);

    std::shared_ptr<KVBagGroupInfo> groupInfo;
    std::vector<std::shared_ptr<KVBagGroupItem>> itemList;  // display order

    // The header from "groupInfo" and the lines from "itemList", an empty header and no lines
    // when the members are missing.
    bool initWithDictionary(const base::Json& dictionary) override;

    const std::string& groupId() const { return groupInfo->groupId; }
    const std::string& groupTitle() const { return groupInfo->groupTitle; }
    const std::string& groupType() const { return groupInfo->groupType; }
    // Each line's cart id in order joined by ","; a line without one adds "".
    std::string allCartIds() const;
};

class KVUpdateBagGroupItem : public KVModel {
    DAREV_OBJECT(KVUpdateBagGroupItem, KVModel);

    std::string cartId;
    std::string descendPrice;
    std::string originalPrice;
    std::string tprice;
    std::string unitPrice;
};

// A group whose prices changed after a quantity change or a delete.
class KVUpdateBagGroup : public KVModel {
    DAREV_OBJECT(KVUpdateBagGroup, KVModel);

    std::string groupId;
    std::vector<std::shared_ptr<KVUpdateBagGroupItem>> itemList;
    std::string darevPromoInfo;

    bool initWithDictionary(const base::Json& dictionary) override;
};
