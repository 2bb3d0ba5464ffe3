#include "Logic/Gateway/ZDDetailPeriodicOrder.h"

#include <climits>

DAREV_REGISTER(ZDDetailPeriodicOrderItem, DAREV_PROPERTY(periodicity), DAREV_PROPERTY(periodicityName),
               DAREV_PROPERTY(price), DAREV_PROPERTY(phasePrices), DAREV_PROPERTY(deliveryInterval),
               DAREV_PROPERTY(deliveryIntervalName), DAREV_PROPERTY(deliveryTimes));
DAREV_REGISTER(ZDDetailPeriodicOrder, DAREV_PROPERTY(maxPerDelivery), DAREV_PROPERTY(minPerDelivery),
               DAREV_PROPERTY(startTime), DAREV_PROPERTY(endTime), DAREV_PROPERTY(firstOrderPrice),
               DAREV_PROPERTY(payType), DAREV_PROPERTY(fixedPrice), DAREV_PROPERTY(buyerAmount),
               DAREV_PROPERTY(state), DAREV_PROPERTY(itemList));

const KVModel::KeyMap* ZDDetailPeriodicOrderItem::keyMapDictionary() const {
    static const KeyMap map = {{"id", "periodicity"},
                               {"name", "periodicityName"},
                               {"price", "price"},
                               {"phasePrices", "phasePrices"},
                               {"deliveryId", "deliveryInterval"},
                               {"deliveryUnit", "deliveryIntervalName"},
                               {"deliveryTimes", "deliveryTimes"}};
    return &map;
}

const base::ClassInfo* ZDDetailPeriodicOrder::classForKey(std::string_view key) const {
    return key == "itemList" ? &ZDDetailPeriodicOrderItem::staticClassInfo() : nullptr;
}

std::shared_ptr<ZDDetailPeriodicOrderItem> ZDDetailPeriodicOrder::getMinPeriodicOrderItem() const {
    std::shared_ptr<ZDDetailPeriodicOrderItem> fewest;
    int least = INT_MAX;
    for (const auto& option : itemList)
        if (option && option->deliveryTimes < least) {
            least = option->deliveryTimes;
            fewest = option;
        }
    return fewest;
}

std::shared_ptr<ZDDetailPeriodicOrderItem> ZDDetailPeriodicOrder::getMaxPeriodicOrderItem() const {
    std::shared_ptr<ZDDetailPeriodicOrderItem> most;
    int greatest = 0;
    for (const auto& option : itemList)
        if (option && option->deliveryTimes > greatest) {
            greatest = option->deliveryTimes;
            most = option;
        }
    return most;
}
