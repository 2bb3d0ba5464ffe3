#include "sandbox/TradeApis.h"

#include <string>

#include "base/FileManager.h"
#include "base/JsonRead.h"
#include "sandbox/Catalogue.h"
#include "sandbox/GatewayRoad.h"
#include "sandbox/OpenPlatformRoad.h"
#include "sandbox/TradeStore.h"

namespace sandbox {

void installTradeApis(GatewayRoad& gateway, OpenPlatformRoad& openPlatform, const std::string& dataFolder) {
    auto store = TradeStore::shared(base::appendPath(dataFolder, "gateway"));
    using Operation = TradeStore::Answer (TradeStore::*)(const std::string&, const base::Json&);
    const std::pair<const char*, Operation> apis[] = {
        {"zoze.trade.queryTradeBuy", &TradeStore::queryTradeBuy},
        {"zoze.trade.createTradeOrder", &TradeStore::createTradeOrder},
        {"zoze.trade.addBag", &TradeStore::addBag},
        {"zoze.trade.updateBagCount", &TradeStore::updateBagCount},
        {"zoze.trade.deleteBag", &TradeStore::deleteBag},
        {"zoze.trade.queryBagList", &TradeStore::queryBagList},
        {"zoze.trade.queryBagQuantity", &TradeStore::queryBagQuantity},
        {"zoze.trade.batchDelBag", &TradeStore::batchDelBag},
        {"com.virivo.zoze.cart.createCartOrder", &TradeStore::createCartOrder},
        {"zoze.trade.orderOperate", &TradeStore::orderOperate},
        {"zoze.order.doPay", &TradeStore::doPay},
        {"zoze.logistic.getLogisticByOrderId", &TradeStore::logisticByOrderId},
        {"zoze.order.getOrderRateInfo", &TradeStore::orderRateInfo},
        {"zoze.order.doRate", &TradeStore::doRate},
    };
    for (const auto& [api, operation] : apis) {
        gateway.requireSession(api);
        gateway.handleApiCall(api, [store, operation = operation](const GatewayRoad::ApiCall& call) {
            auto answer = ((*store).*operation)(call.nick, call.data);
            return GatewayRoad::ApiAnswer{answer.code, answer.data};
        });
    }
    // Both generations of the cart confirmation share one API: the second names its lines
    // ("cartIds"), the first confirms the whole cart.
    gateway.requireSession("com.virivo.zoze.cart.buildConfirmOrderInfo");
    gateway.handleApiCall("com.virivo.zoze.cart.buildConfirmOrderInfo", [store](const GatewayRoad::ApiCall& call) {
        auto answer = store->buildConfirmOrderInfo(call.nick, call.data, call.data.contains("cartIds"));
        return GatewayRoad::ApiAnswer{answer.code, answer.data};
    });

    // Joining an item's group buy: the key the order passes on while the group buy sells, the
    // reason otherwise.
    gateway.requireSession("zoze.fk.group.join");
    gateway.handleApiCall("zoze.fk.group.join", [](const GatewayRoad::ApiCall& call) {
        const std::string id = base::jsonString(call.data, "itemId");
        const CatalogueItem* item = id.empty() || id.size() > 18 || id.find_first_not_of("0123456789") != std::string::npos
                                        ? nullptr
                                        : Catalogue::shared().item(std::stoll(id));
        if (!item)
            return GatewayRoad::ApiAnswer{GatewayRoad::kBadParameter, base::Json::object()};
        const int phase = item->groupBuy ? item->groupBuy->roundAt(catalogueNow()).phase : 1;
        if (phase != 0)
            return GatewayRoad::ApiAnswer{"SUCCESS::调用成功",
                                          {{"resultCode", "0"},
                                           {"success", "false"},
                                           {"message", phase == -1 ? "团购尚未开始" : "该商品没有进行中的团购"}}};
        return GatewayRoad::ApiAnswer{"SUCCESS::调用成功",
                                      {{"resultCode", "1"},
                                       {"success", "true"},
                                       {"key", item->groupBuy->key()},
                                       {"message", "参团成功"},
                                       {"url", ""}}};
    });

    // A login also opens the shopper's open-platform session, bound to the shopper, so the
    // bought-trades list answers for the one who logged in.
    gateway.setPlatformSessionMaker([&openPlatform, store](const std::string& nick) {
        const std::string session = openPlatform.createSession();
        store->bindPlatformSession(session, nick);
        return session;
    });
    openPlatform.requireSession("virivo.trades.bought.get");
    openPlatform.handleMethod("virivo.trades.bought.get", [store](const base::Json& params) {
        OpenPlatformRoad::MethodAnswer answer;
        const std::string user = store->userOfPlatformSession(base::jsonString(params, "session"));
        if (user.empty()) {
            answer.errorCode = OpenPlatformRoad::kInvalidSession;
            answer.msg = "Invalid session";
            return answer;
        }
        std::string error;
        if (auto reply = store->tradesBought(user, params, error)) {
            answer.result = *reply;
        } else {
            answer.errorCode = 40;
            answer.msg = error;
        }
        return answer;
    });
}

}  // namespace sandbox
