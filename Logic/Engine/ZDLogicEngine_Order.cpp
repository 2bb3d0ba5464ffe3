#include "Logic/Engine/ZDLogicEngine_Order.h"

#include <algorithm>

#include "Logic/Database/UserDBHelperDelegate.h"
#include "Logic/Engine/ZDLogicEngineDelegate.h"
#include "Logic/Engine/ZDResponse.h"
#include "Logic/Engine/ZDURLRequest.h"
#include "SDK/Gateway/ZAPI.h"
#include "base/Clock.h"
#include "base/FileManager.h"
#include "base/JsonRead.h"
#include "base/NotificationCenter.h"
#include "base/Sandbox.h"

// Hears the refresh's answer for the engine and announces it.
class ZDLogicEngine_Order::RefreshListener final : public ZDLogicEngineDelegate {
public:
    void zdLogicEngineSuccess(ZDLogicEngine&, ZDURLRequest&, const std::shared_ptr<ZDResponse>& reply) override {
        const base::Json document = reply ? reply->responseData : base::Json();
        const base::Json orders = base::jsonArray(ZDLogicEngine::replyData(document), "orders");
        if (auto path = cachePath()) {
            base::createDirectories(base::deletingLastPathComponent(*path));
            base::writeFileAtomically(*path, base::dumpJson({{"time", base::Clock::now()}, {"orders", orders}}));
        }
        base::NotificationCenter::defaultCenter().postNotificationName(ZDRefreshPeriodicOrdersNotification, {},
                                                                       rawPeriodicOrdersToHierarchy(orders));
    }
    void zdLogicEngineFail(ZDLogicEngine&, ZDURLRequest&, const std::shared_ptr<ZDResponseError>&) override {
        base::NotificationCenter::defaultCenter().postNotificationName(ZDRefreshPeriodicOrdersNotification);
    }
};

std::shared_ptr<ZDLogicEngine_Order> ZDLogicEngine_Order::sharedEngine() { return singleton<ZDLogicEngine_Order>(); }

std::optional<std::string> ZDLogicEngine_Order::cachePath() {
    const auto folder = UserDBHelperDelegate::userFolderName(ZAPI::userNick());
    if (!folder) return std::nullopt;
    return base::appendPath(base::appendPath(base::Sandbox::documents(), *folder), "orders");
}

std::optional<base::Json> ZDLogicEngine_Order::loadPeriodicOrders(bool& outdated, bool) const {
    const auto path = cachePath();
    if (!path) return std::nullopt;
    const auto text = base::readTextFile(*path);
    if (!text) return std::nullopt;
    const std::optional<base::Json> cache = base::parseJson(*text);
    if (!cache || !cache->is_object()) return std::nullopt;
    outdated = base::Clock::now() - base::jsonDouble(*cache, "time") > kCacheLifetime;
    return base::jsonArray(*cache, "orders");
}

base::Json ZDLogicEngine_Order::rawPeriodicOrdersToHierarchy(const base::Json& list) {
    base::Json hierarchy = base::Json::object();
    if (!list.is_array()) return hierarchy;
    for (const auto& order : list) {
        const std::string key = base::jsonString(order, "mainOrderId");
        if (key.empty()) continue;
        if (!hierarchy.contains(key)) hierarchy[key] = {{"id", key}, {"subOrders", base::Json::array()}};
        hierarchy[key]["subOrders"].push_back(order);
    }
    for (auto& [key, entry] : hierarchy.items()) {
        auto& subOrders = entry["subOrders"];
        std::stable_sort(subOrders.begin(), subOrders.end(), [](const base::Json& a, const base::Json& b) {
            return base::jsonInt(base::jsonObject(a, "orderInfo"), "cycleIndex") <
                   base::jsonInt(base::jsonObject(b, "orderInfo"), "cycleIndex");
        });
    }
    return hierarchy;
}

void ZDLogicEngine_Order::refreshPeriodicOrders() {
    if (!listener_) listener_ = std::make_shared<RefreshListener>();
    sendApi("queryOrder.periodicOrders", base::Json::object(), kPeriodicOrders, listener_);
}

std::shared_ptr<ZDResponse> ZDLogicEngine_Order::requestSuccess(ZDURLRequest& request, const base::Json& document) {
    if (request.publicCMDID != kPeriodicOrders) return nullptr;
    return ZDLogicEngine::requestSuccess(request, document);
}
