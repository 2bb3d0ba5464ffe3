#include "Logic/Engine/ZDLogicModel_SuperMarket.h"

#include <cstdlib>

#include "base/JsonRead.h"
#include "base/StringUtil.h"

DAREV_REGISTER(ZDLogicModel_SuperMarket, DAREV_PROPERTY(name), DAREV_PROPERTY(shopId), DAREV_PROPERTY(steps));

std::shared_ptr<ZDLogicModel_SuperMarket> ZDLogicModel_SuperMarket::modelWithName(const std::string& name,
                                                                                  const std::string& shopId,
                                                                                  const std::string& steps) {
    auto model = std::make_shared<ZDLogicModel_SuperMarket>();
    model->name = name;
    model->shopId = shopId;
    model->steps = steps;
    return model;
}

std::shared_ptr<ZDLogicModel_SuperMarket> ZDLogicModel_SuperMarket::modelWithDictionary(const base::Json& element) {
    return modelWithName(base::jsonString(element, "shopName"), std::to_string(base::jsonInt64(element, "tpId")),
                         base::jsonString(element, "steps"));
}

std::vector<ZDSuperMarketLogisticStep> ZDLogicModel_SuperMarket::getLogisticSteps() const {
    std::vector<ZDSuperMarketLogisticStep> list;
    for (const std::string& piece : base::split(steps, ";")) {
        const auto parts = base::split(piece, ",");
        if (parts.size() != 2)
            continue;
        list.push_back({std::strtod(parts[0].c_str(), nullptr), std::strtod(parts[1].c_str(), nullptr)});
    }
    return list;
}

std::string ZDLogicModel_SuperMarket::description() const {
    return "name: " + name + ", shopId: " + shopId + ", steps: " + steps;
}
