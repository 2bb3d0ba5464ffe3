// The trade, seller, protection and supermarket branches of the item detail tree: the buy and
// cart switches with the item-kind bits, the seller with the shop's rating lines, the
// consumer-protection badges, and the supermarket's sale unit.
//
// Contract: plain models on the main thread, read from the detail reply by field name.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "SDK/Gateway/KVModel.h"

class ZDDetailTrade : public KVModel {
    DAREV_OBJECT(ZDDetailTrade, KVModel);

    bool buyEnable = false;
    bool cartEnable = false;
    int tradeType = 0;
    base::Json param;  // extra trade texts ("preorder_label", "preorder_url")
    int64_t itemMask = 0;  // item-kind bits; only the low 32 are read
    std::string wapUrl;
    bool useWap = false;

    // The item-kind bits of itemMask.
    bool isMall() const { return bit(2); }
    bool isVirtual() const { return bit(4); }
    bool isPCKill() const { return bit(5); }
    bool isWapKill() const { return bit(6); }
    bool isNearo() const { return bit(7); }
    bool isTicket() const { return bit(8); }
    bool isSupermarket() const { return bit(9); }
    bool isToGo() const { return bit(10); }
    bool isBehalf() const { return bit(11); }
    bool isCoin() const { return bit(12); }
    bool isFk() const { return bit(14); }
    bool isMedicine() const { return bit(15); }
    bool isDigital() const { return bit(16); }
    bool isPresell() const { return bit(25); }
    bool isPreOrder() const { return bit(27); }

    // param's "preorder_label" / "preorder_url" when param holds anything; else nullopt.
    std::optional<std::string> preOrderExplanTitle() const;
    std::optional<std::string> preOrderExplanURL() const;

private:
    bool bit(int index) const { return (static_cast<uint32_t>(itemMask) >> index) & 1u; }
};

// One rating line of the shop.
class ZDDetailEvaluateItem : public KVModel {
    DAREV_OBJECT(ZDDetailEvaluateItem, KVModel);

    std::string title;
    std::string score;
    std::string highGap;  // signed difference to like shops, in percent
    int64_t count = 0;
};

class ZDDetailSeller : public KVModel {
    DAREV_OBJECT(ZDDetailSeller, KVModel);

    int64_t userId = 0;
    std::string nick;
    int64_t shopId = 0;
    std::string shopName;
    std::string phone;
    std::string mobile;
    int level = 0;
    std::string type;
    std::vector<std::shared_ptr<ZDDetailEvaluateItem>> evaluateItems;
};

class ZDDetailConsumerProtectionItem : public KVModel {
    DAREV_OBJECT(ZDDetailConsumerProtectionItem, KVModel);

    std::string title;
    std::string icon;
};

class ZDDetailConsumerProtection : public KVModel {
    DAREV_OBJECT(ZDDetailConsumerProtection, KVModel);

    std::vector<std::shared_ptr<ZDDetailConsumerProtectionItem>> items;
};

class ZDDetailSuperMarket : public KVModel {
    DAREV_OBJECT(ZDDetailSuperMarket, KVModel);

    int unitCount = 0;  // pieces per sale unit (1 or more multiplies prices, divides limits)
    std::string weight;
};
