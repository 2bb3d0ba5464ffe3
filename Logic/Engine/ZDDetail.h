// The item detail model: the whole "data" object of the app server's item detail reply read
// into a tree of small models (the item itself, SKUs, prices, territory, stock, services,
// delivery, sales, trade, seller, protection, group buy, presale, supermarket, periodic offer,
// restrictions), and the questions that combine several branches: the price text shown for
// the item, what one SKU costs, its stock, which SKU a path names, the current presale price,
// the quantity bounds of one order, and whether a SKU can be sold.
//
// A group buy runs while its status is below 3 and not 0 (0 has not opened: the item's own
// price applies until it opens); a presale runs while its status is 2. Prices are
// currency units; the group-buy, presale and periodic amounts the tree holds are hundredths.
//
// Contract: made with KVModel::modelWithJSON<ZDDetail>(data) on the main thread; any branch
// may be absent, and every operation treats an absent branch as the lack of that offer. The
// operations are pure reads of whatever branches the tree holds when they are called (the
// purchase sheet swaps in the branches of a location reply).
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "Logic/Engine/ZDDetailDelivery.h"
#include "Logic/Engine/ZDDetailPrice.h"
#include "Logic/Engine/ZDDetailSKU.h"
#include "Logic/Engine/ZDDetailService.h"
#include "Logic/Engine/ZDDetailTrade.h"
#include "Logic/Gateway/ZDDetailPeriodicOrder.h"
#include "Logic/Gateway/ZDDetailRestriction.h"
#include "SDK/Gateway/KVModel.h"

class ZDDetailItem : public KVModel {
    DAREV_OBJECT(ZDDetailItem, KVModel);

    int64_t itemID = 0;  // "id"
    std::string title;
    int status = 0;
    std::string statusTitle;
    std::string location;
    std::vector<std::string> images;  // the first is the main picture
    int commentsCount = 0;
    bool isWaitForStart = false;
    double rateScore = -1.0;  // -1 when the member is absent
    std::vector<std::shared_ptr<ZDDetailProperty>> props;  // descriptive properties
    bool hasSku = false;
    int64_t startTime = 0;
    int64_t endTime = 0;
    base::Json tagText;  // price tag texts
    base::Json tags;
    bool isPostageFree = false;

    const KeyMap* keyMapDictionary() const override;
    // Refuses no dictionary.
    bool initWithDictionary(const base::Json& dictionary) override;
};

class ZDDetail : public KVModel {
    DAREV_OBJECT(ZDDetail, KVModel);

    std::shared_ptr<ZDDetailItem> item;
    std::shared_ptr<ZDDetailSKU> sku;
    std::shared_ptr<ZDDetailPrice> price;
    std::shared_ptr<ZDDetailSalesTerritory> salesTerritory;
    std::shared_ptr<ZDDetailInventory> inventory;
    std::shared_ptr<ZDDetailService> service;
    std::shared_ptr<ZDDetailDelivery> delivery;
    std::shared_ptr<ZDSalesVolume> salesVolume;
    std::shared_ptr<ZDDetailTrade> trade;
    std::shared_ptr<ZDDetailSeller> seller;
    std::shared_ptr<ZDDetailConsumerProtection> consumerProtection;
    std::shared_ptr<ZDDetailFkb> fkb;
    std::shared_ptr<ZDDetailPresale> presale;
    std::shared_ptr<ZDDetailSuperMarket> superMarket;
    std::shared_ptr<ZDDetailPeriodicOrder> periodicOrder;
    std::shared_ptr<ZDDetailRestriction> restriction;

    // The price text shown for the item as a whole; nullopt when nothing gives one.
    std::optional<std::string> getDefaultPromotionPrice() const;
    // The unit price of one SKU in currency units. `periodIndex` picks the periodic option; an
    // index outside the offer's options means no periodic option.
    double getSKUPrice(const std::shared_ptr<ZDDetailItemSku>& sku, int32_t periodIndex) const;
    int64_t getSKUInventoryCount(const std::shared_ptr<ZDDetailItemSku>& sku) const;
    // The SKU whose path holds the same pairs, in any order; null when none does.
    std::shared_ptr<ZDDetailItemSku> getSKUByPath(const std::optional<std::string>& path) const;
    // Currency units; -1 when no presale phase price applies.
    double getPresalePriceInCurrentPhase() const;
    // [most, fewest] per delivery for a periodic offer, [limit] for a limit above 0, nullopt
    // for no limit.
    std::optional<std::vector<int64_t>> getLimitCount(int64_t skuId) const;
    bool isShopVip() const;
    bool canSellSKU(int64_t skuId) const;
    // A group buy whose price applies: status below 3 but not 0 (negative ones included).
    bool isGroupBuyRunning() const;
    // A group buy that has not opened yet (status 0): its price is not one anyone pays yet.
    bool isGroupBuyUpcoming() const;

private:
    bool isPresaleRunning() const;
    std::shared_ptr<ZDDetailItemPrice> skuPrice(int64_t skuId) const;
};
