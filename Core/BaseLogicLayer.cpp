#include "Core/BaseLogicLayer.h"

#include <cstdio>

#include "Assist/ZDProjectConfiguration.h"
#include "Logic/Engine/ZDLogicEngine.h"
#include "Logic/Engine/ZDURLNetworkQueue.h"
#include "Logic/Engine/ZDURLRequest.h"
#include "base/FileManager.h"
#include "base/JsonRead.h"
#include "base/KeyedArchive.h"

namespace {

std::vector<std::shared_ptr<ZDLogicModel_SuperMarket>>& supermarkets() {
    static std::vector<std::shared_ptr<ZDLogicModel_SuperMarket>> list;
    return list;
}

}  // namespace

std::string BaseLogicLayer::formatHint(const char* pattern, double first, double second) {
    char text[160];
    std::snprintf(text, sizeof text, pattern, first, second);
    return text;
}

void BaseLogicLayer::init() { initializeSupermarketList(); }

std::string BaseLogicLayer::supermarketListPath() {
    return base::appendPath(ZDProjectConfiguration::libDir(), kSupermarketListFile);
}

void BaseLogicLayer::initializeSupermarketList() {
    auto& list = supermarkets();
    list.clear();
    if (base::fileExists(supermarketListPath()))
        if (auto stored = base::KeyedArchive::unarchiveObjectsFromFile<ZDLogicModel_SuperMarket>(
                supermarketListPath(), base::ClassList{"ZDLogicModel_SuperMarket"}))
            list = std::move(*stored);
    if (list.empty()) {
        list.reserve(10);
        list.push_back(ZDLogicModel_SuperMarket::modelWithName("尊达超市华东店", "725677994", kDefaultSteps));
        list.push_back(ZDLogicModel_SuperMarket::modelWithName("尊达超市华南店", "1129326215", kDefaultSteps));
        storeSupermarketList();
    }
    fetchDarevSupermarketList();
}

void BaseLogicLayer::fetchDarevSupermarketList() {
    auto request = ZDLogicEngine::sharedEngine()->requestWithApi("oss.config", base::Json{{"id", 2}});
    request->publicCMDID = kSupermarketListCommand;
    request->setResponseDelegate(shared_from_this());
    ZDURLNetworkQueue::sharedQueue()->sendRequest(request);
}

void BaseLogicLayer::handleUpdateSupermarketList(const base::Json& reply) {
    const base::Json& elements = base::jsonArray(base::jsonObject(reply, "data"), "elements");
    if (elements.empty())
        return;
    auto& list = supermarkets();
    list.clear();
    for (const base::Json& element : elements)
        list.push_back(ZDLogicModel_SuperMarket::modelWithDictionary(element));
    storeSupermarketList();
}

void BaseLogicLayer::storeSupermarketList() {
    base::KeyedArchive::archiveObjectsToFile(supermarketListPath(), supermarkets());
}

const std::vector<std::shared_ptr<ZDLogicModel_SuperMarket>>& BaseLogicLayer::getSupermarketList() {
    return supermarkets();
}

std::shared_ptr<ZDLogicModel_SuperMarket> BaseLogicLayer::getSupermarketShop(const std::string& shopId) {
    for (const auto& shop : supermarkets())
        if (shop->shopId == shopId)
            return shop;
    return nullptr;
}

bool BaseLogicLayer::isSupermarket(const std::string& shopId) { return getSupermarketShop(shopId) != nullptr; }

std::optional<ZDSuperMarketLogisticStep> BaseLogicLayer::stepForShop(const std::string& shopId, double weight,
                                                                     double price) {
    if (weight == 0 || price == 0)
        return std::nullopt;
    auto shop = getSupermarketShop(shopId);
    if (!shop)
        return std::nullopt;
    for (const auto& step : shop->getLogisticSteps())
        if (step.weight >= weight)
            return step;
    return std::nullopt;
}

std::string BaseLogicLayer::getSupermarketLogisticHintForShop(const std::string& shopId, double weight,
                                                              double price) {
    const auto step = stepForShop(shopId, weight, price);
    if (!step)
        return {};
    if (price < step->price)
        return formatHint("再买%.2f元，总重少于%.1fkg，即可免运费", step->price - price, step->weight);
    return formatHint("您可以享受\"商品总价超过%.2f元\"免运费优惠", step->price);
}
