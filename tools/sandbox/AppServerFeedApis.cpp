#include "sandbox/AppServerApis.h"

#include "sandbox/AppServerRoad.h"
#include "sandbox/GatewayRoad.h"

namespace sandbox {

void installFeedApis(AppServerRoad& /*road*/, const GatewayRoad& /*sessions*/) {}

}  // namespace sandbox
