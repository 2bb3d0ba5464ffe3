// The app server's cart apis, each for the shopper of the call's session, on the trade
// store's cart lines (the gateway's cart and the order confirmation see the same lines).
#include <string>

#include "base/FileManager.h"
#include "sandbox/AppServerApis.h"
#include "sandbox/AppServerRoad.h"
#include "sandbox/GatewayRoad.h"
#include "sandbox/TradeStore.h"

namespace sandbox {

void installCartApis(AppServerRoad& road, const GatewayRoad& sessions, const std::string& dataFolder) {
    auto store = TradeStore::shared(base::appendPath(dataFolder, "gateway"));
    auto answerOf = [](const TradeStore::CartAnswer& cart) {
        if (cart.code != 0) return AppServerRoad::Answer::refused(cart.message, cart.code);
        AppServerRoad::Answer answer;
        answer.data = cart.data;
        return answer;
    };
    for (const char* api : {"darevCart.queryCartList", "darevCart.addCart", "darevCart.updateCartCount",
                            "darevCart.delCart"})
        road.requireSession(api);
    road.setHandler("darevCart.queryCartList", [store, answerOf, &sessions](const AppServerRoad::Call& call) {
        return answerOf(store->queryAppCart(callerNick(call, sessions), call.data, call.origin));
    });
    road.setHandler("darevCart.addCart", [store, answerOf, &sessions](const AppServerRoad::Call& call) {
        return answerOf(store->addAppCart(callerNick(call, sessions), call.data));
    });
    auto modify = [store, answerOf, &sessions](const AppServerRoad::Call& call) {
        return answerOf(store->modifyAppCart(callerNick(call, sessions), call.data));
    };
    road.setHandler("darevCart.updateCartCount", modify);
    road.setHandler("darevCart.delCart", modify);
}

}  // namespace sandbox
