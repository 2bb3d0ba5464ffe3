// The gateway's recommendation service for new brands
// ("com.virivo.recommend.newbrand.getBrandList"): one page of the catalogue's brands, each with
// its first recommended item as the featured one, the service's algorithm id and whether more
// pages exist. It checks the app id and that "page" and "needCount" are positive numbers.
#pragma once

namespace sandbox {

class GatewayRoad;

void installBrandNewApis(GatewayRoad& gateway);

}  // namespace sandbox
