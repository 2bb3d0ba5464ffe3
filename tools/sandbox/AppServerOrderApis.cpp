// "queryOrder.periodicOrders": the deliveries of the shopper's paid periodic orders, as the
// trade store plans them.
#include <string>

#include "sandbox/AppServerApis.h"

#include "base/FileManager.h"
#include "sandbox/AppServerRoad.h"
#include "sandbox/GatewayRoad.h"
#include "sandbox/TradeStore.h"

namespace sandbox {

void installOrderApis(AppServerRoad& road, const GatewayRoad& sessions, const std::string& dataFolder) {
    auto store = TradeStore::shared(base::appendPath(dataFolder, "gateway"));
    road.requireSession("queryOrder.periodicOrders");
    road.setHandler("queryOrder.periodicOrders", [store, &sessions](const AppServerRoad::Call& call) {
        AppServerRoad::Answer answer;
        answer.data["orders"] = store->periodicDeliveries(callerNick(call, sessions));
        return answer;
    });
}

}  // namespace sandbox
