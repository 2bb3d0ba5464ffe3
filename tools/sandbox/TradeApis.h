// The trade service's APIs on the gateway (buy now, cart lines, cart confirmation and order
// creation, order operation, paying, logistics traces, ratings; every one for the shopper of
// the call's session) and the open platform's bought trades ("virivo.trades.bought.get", for
// the shopper its session is bound to). All answer from TradeStore::shared(<data>/gateway).
#pragma once

#include <string>

namespace sandbox {

class GatewayRoad;
class OpenPlatformRoad;

void installTradeApis(GatewayRoad& gateway, OpenPlatformRoad& openPlatform, const std::string& dataFolder);

}  // namespace sandbox
