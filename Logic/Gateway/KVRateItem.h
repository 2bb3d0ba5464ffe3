// The order rating form of the gateway: rate items (a score with its choices, a check box, a
// text field), the whole-order part (KVOrderRateInfo), the rated item (KVOrderRateInfoAuctionInfo)
// and the part of one item (KVSubOrderRateInfo).
//
// Contract: plain models on the main thread, filled by field name. Every nested object of the
// whole-order part is built as a score item; the item part builds its check box, text field
// and item by key and every other nested object as a score item.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>

#include "SDK/Gateway/KVModel.h"

class KVRateItem : public KVModel {
    DAREV_OBJECT(KVRateItem, KVModel);

    std::string type;
    std::string typeDesc;
    std::string showName;
};

class KVRateScoreItem : public KVRateItem {
    DAREV_OBJECT(KVRateScoreItem, KVRateItem);

    int nullable = 0;
    base::Json choiceValueEnum;  // the score values
    base::Json choiceNameEnum;   // their names
};

class KVRateCheckBoxItem : public KVRateItem {
    DAREV_OBJECT(KVRateCheckBoxItem, KVRateItem);

    int checked = 0;
    int disabled = 0;
};

class KVRateTextItem : public KVRateItem {
    DAREV_OBJECT(KVRateTextItem, KVRateItem);

    int nullable = 0;
    int maxLength = 0;
};

class KVOrderRateInfo : public KVModel {
    DAREV_OBJECT(KVOrderRateInfo, KVModel);

    std::shared_ptr<KVRateScoreItem> orderMerchandiseScore;
    std::shared_ptr<KVRateScoreItem> serviceQualityScore;
    std::shared_ptr<KVRateScoreItem> saleConsignmentScore;
    std::shared_ptr<KVRateScoreItem> logisticsServiceScore;
    std::shared_ptr<KVRateItem> extendsRateOptions;

    const base::ClassInfo* classForKey(std::string_view key) const override;
    // How many of the five parts are present.
    int itemCount() const;
};

class KVOrderRateInfoAuctionInfo : public KVModel {
    DAREV_OBJECT(KVOrderRateInfoAuctionInfo, KVModel);

    int64_t auctionId = 0;
    std::string auctionTitle;
    std::string auctionPicUrl;
    std::string auctionPrice;
    std::string skuInfo;
};

class KVSubOrderRateInfo : public KVModel {
    DAREV_OBJECT(KVSubOrderRateInfo, KVModel);

    std::string key;
    std::shared_ptr<KVOrderRateInfoAuctionInfo> auctionInfo;
    std::shared_ptr<KVRateCheckBoxItem> rateAnnoy;
    std::shared_ptr<KVRateTextItem> feedback;
    std::shared_ptr<KVRateScoreItem> orderMerchandiseScore;
    std::shared_ptr<KVRateScoreItem> rateResult;
    std::shared_ptr<KVRateItem> extendsRateOptions;

    const base::ClassInfo* classForKey(std::string_view key) const override;
    // Rate-item type -> how many of this part's own rate items are of that type.
    std::map<std::string, int> itemCategoryCount() const;
};
