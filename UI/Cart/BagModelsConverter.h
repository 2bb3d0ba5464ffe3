// Turns a cart-list reply (or the local cart put into one) into the cart screen's view
// models: the buyable groups in the reply's order, then one group of the lines that can no
// longer be bought when the reply has it. Amounts come in hundredths and leave in currency
// units; a supermarket's group weighs 2, another buyable group 1, the invalid group 0; a line
// over its purchase limit shows the limit; the services come from the line's "售后服务" text
// ("title:hundredths[:icon URL]" pieces joined by ",").
//
// Contract: main thread (it asks the shell which sellers are supermarkets). It neither sorts
// nor filters, and nothing in it fails: a missing text stays empty, a missing number is 0.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "UI/Cart/BagModels.h"
#include "base/Json.h"

class ZDCartQueryResponse;

class BagModelsConverter final {
public:
    static std::vector<std::shared_ptr<BagGroupModel>> convertBagListResultToGroupModels(
        const ZDCartQueryResponse& result);
    // An amount text in hundredths as currency units (0 without a leading number).
    static double amountOf(const std::string& hundredths);
    // The services of a "售后服务" text; none for a missing or empty text.
    static std::optional<std::vector<std::shared_ptr<ItemSupportServiceModel>>> servicesOf(
        const base::Json& additionalDisplayPart);
};
