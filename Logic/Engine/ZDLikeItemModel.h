// An item the shopper liked, as the app server's like apis and the device's like store
// describe it. Made with KVModel::modelWithJSON<ZDLikeItemModel>(json): the members named
// like its fields fill them, then "price" (a number) becomes the text of a hundred times it
// with two decimals and "pid" becomes the affiliate id. Archived under its field names, and
// converted to and from the mobile-site item model the list screens share.
//
// Contract: a plain value, no thread affinity.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "SDK/Gateway/KVModel.h"

class KVWapItem;

class ZDLikeItemModel : public KVModel {
    DAREV_OBJECT(ZDLikeItemModel, KVModel);

    int64_t iId = 0;           // item id
    int64_t mId = 0;           // id of the like record
    int64_t createDate = 0;
    int64_t modifyDate = 0;
    int64_t likeTimestamp = 0;  // time of the like; the like list pages by it
    std::string itemName;
    std::string itemDesc;
    std::string previewURL;
    std::string url;
    std::string price;      // "%0.2f" of the reply's price times 100
    std::string promPrice;
    int stock = 0;
    int likeCnt = 0;
    std::string vaziriPid;  // "pid": the affiliate id the item was liked under

    // The base fill, then price and vaziriPid as above ("0.00" and "" when absent).
    bool initWithDictionary(const base::Json& dictionary) override;
    // The fourteen fields, in archive order.
    std::vector<std::string> keys() const override;

    // A mobile-site item with this item's id, picture, title, price and stock.
    std::shared_ptr<KVWapItem> toWapItem() const;
    // Takes id, picture, title, price and stock from a mobile-site item; the rest stays.
    void updateWithWapItem(const KVWapItem& item);
};
