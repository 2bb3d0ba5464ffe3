// The gateway cart in sections: a section groups the lines of one seller (or of one activity)
// with its order total, hidden order data and postage choices. A section of the confirmation
// layout turns into one section of the order confirmation form and reads the chosen postage
// back from it.
//
// Contract: plain values on the main thread. Layout type 0 is the cart list, 1 the
// confirmation; any other reads only the section's configuration.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "Logic/Gateway/KVCartItemEXV2.h"
#include "Logic/Gateway/KVCartOrderPostMode.h"
#include "Logic/Gateway/KVPromotionManagerEX.h"
#include "Logic/Gateway/KVUser.h"

class OrderFormModel;
class FormSectionElement;

class ZOZEQueryCartListSection {
public:
    virtual ~ZOZEQueryCartListSection() = default;
    std::shared_ptr<KVUser> shopOwner;
    std::vector<std::shared_ptr<KVCartItemEXV2>> cartItems;
};

class ZOZEQueryCartListSectionEX : public ZOZEQueryCartListSection {
public:
    ZOZEQueryCartListSectionEX() = default;
    explicit ZOZEQueryCartListSectionEX(const base::Json& dictionary, int type = 0);

    int32_t cartConfigType = 0;  // 0 seller, 1 activity
    std::shared_ptr<KVActivityInfoEX> activity;
    base::Json attributes;
    std::optional<std::string> orderTotalPrice;  // cents
    base::Json cartOrderHiddenData;              // {"attributes": {...}}; null when none
    std::shared_ptr<KVCartOrderPostMode> defaultPost;
    std::optional<std::vector<std::shared_ptr<KVCartOrderPostMode>>> postList;

    // {"attributes": the hidden attributes with every key holding "|post" set to `postage`};
    // null without hidden data.
    base::Json getCartInfo(const std::string& postage) const;
    // The hidden data of every line that has some, in line order.
    std::vector<base::Json> getItemHiddenDataArray() const;
    // A form with this section as its only section.
    std::shared_ptr<OrderFormModel> toFormModel() const;
    // This section as one form section (seller, count, total, item rows, then the postage row).
    std::shared_ptr<FormSectionElement> toFormSection() const;
    // The chosen postage of each form section into defaultPost.
    void updateFromFormModel(const OrderFormModel& form);
};

class ZOZEQueryCartListResult {
public:
    std::vector<std::shared_ptr<ZOZEQueryCartListSectionEX>> validItemSections;
    std::vector<std::shared_ptr<ZOZEQueryCartListSectionEX>> invalidItemSections;
};
