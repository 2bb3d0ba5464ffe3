// The gateway's recommendation service for new brands
// ("com.virivo.recommend.newbrand.getBrandList"): one page of the catalogue's brands, each with
// its first recommended item as the featured one, the service's algorithm id and whether more
// pages exist. It checks the app id and that "page" and "needCount" are positive numbers.
// The item list of one brand ("zoze.virivo.zedov.service.SblRecommendService.item"): a page
// of the brand's recommended items with the brand's name, description and logo; it checks
// the app id, the paging numbers and that the brand is the catalogue's.
#pragma once

#include <string>

namespace sandbox {

class GatewayRoad;

// A brand's items are at the prices their pages show the caller, whose default address the
// book under `dataFolder` keeps.
void installBrandNewApis(GatewayRoad& gateway, const std::string& dataFolder);

}  // namespace sandbox
