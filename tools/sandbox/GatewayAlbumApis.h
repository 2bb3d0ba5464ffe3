// The gateway's brand-album service ("com.darev.brand.service.*"): the photo-show album sets
// of the catalogue's brand shops, the albums (photo posts) shoppers publish into them with
// up to three pictures, their likes and comments. Seeded posts show the shop's item pictures.
// Ids of sets, brand sites and albums lie past the signed 32-bit range, as the service's do.
// Liking (1 when liked now, -6 when liked before), commenting and publishing (rewarded with
// a coupon of 500 cents) need the shopper's session; what shoppers add is kept in
// the data folder ("albums.json") and survives a restart. Bad paging numbers, unknown sets or
// albums, an empty comment and a post without a picture are refused with the parameter error.
#pragma once

#include <string>

namespace sandbox {

class GatewayRoad;

void installAlbumApis(GatewayRoad& gateway, const std::string& dataFolder);

}  // namespace sandbox
