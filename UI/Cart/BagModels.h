// The cart screen's view models: a group of lines (a shop's, a combination's, a supermarket's,
// or the one group of lines that can no longer be bought), a line with its prices already in
// currency units and its quantity limits, and an after-sale service of a line. Made afresh
// by BagModelsConverter for every cart reply and every load of the local cart.
//
// Contract: plain objects on the main thread. A group owns its lines and its header view; a
// line's link to its group, and a header's link to its group, are weak, so they read as none
// once the group has gone.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "base/Json.h"
#include "ui/AttributedString.h"
#include "ui/Geometry.h"

namespace ui {
class View;
}

class BagGroupModel;

class ItemSupportServiceModel {
public:
    std::string title;
    double price = 0;  // for one unit, in currency units; 0 for a free service
    std::optional<std::string> picURL;
    ui::Rect drawRect;  // where the line's view draws it
};

class BagItemModel {
public:
    std::string title;
    std::string picUrl;
    double unitPrice = 0;
    double totalPrice = 0;  // before services
    double originalPrice = 0;
    double descendPrice = 0;
    double savePrice = 0;  // on one unit
    int quantity = 0;
    int weight = 0;  // grams of one unit
    std::string skuInfo;
    std::string itemId;
    std::string skuId;
    std::string cartId;
    std::string sellerId;
    std::string shopName;
    int maxQuantity = 0;
    int multiple = 0;  // 0 or 1: no step
    int limit = 0;     // 0: no limit
    std::optional<std::vector<std::shared_ptr<ItemSupportServiceModel>>> supportServices;
    bool isMarket = false;
    bool isCombo = false;
    bool isValid = false;
    double cellHeight = 0;
    std::weak_ptr<BagGroupModel> bagGroupModel;

    // The services' prices added up, times the quantity.
    double totalServicePrice() const;
    // {"cartId", "itemId", "skuId", "quantity"}: the given quantity, or the line's own for -1.
    base::Json buildDeleteOperate(int quantity) const;
    // A copy of everything but the row height (0) and the group (the caller's to set).
    std::shared_ptr<BagItemModel> duplicate() const;
};

class BagGroupModel {
public:
    bool isValid = false;
    bool cartIdsAdded = false;  // scratch flag of one delete batch
    std::string groupType;      // "shop", "combo"; unset for the invalid group
    std::string groupId;
    std::string groupTitle;
    std::vector<std::shared_ptr<BagItemModel>> itemList;
    std::string relatedCartIds;
    std::string groupPromotion;
    std::vector<std::string> groupDescriptions;
    int weight = 0;  // 2 a supermarket's group, 1 another buyable one, 0 the invalid one
    std::shared_ptr<ui::View> headerView;
    std::optional<ui::AttributedString> staticHint;  // the supermarket's logistics hint

    bool isMarket() const { return weight == 2; }
    std::vector<std::string> getAllItemCartIds() const;
    // A copy with copies of the lines pointing to it; no header, hint or batch flag.
    std::shared_ptr<BagGroupModel> duplicate() const;
};
