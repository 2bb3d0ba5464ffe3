// The favourites service's list and removal, over the same per-shopper files as the account
// APIs' favourites (<data>/gateway/favorites/<sha-256 of the nick>.json: "auctions" and "shops",
// ids newest first). Both need a live session and a call signed with its ecode.
// - "com.virivo.favorite.api.getCollects" ("type" 0 shops, 1 items; "page" from 1, 0 also
//   meaning the first, and "pageSize", positive): {"collects": [record...], "totalCount": n},
//   newest first. A record
//   is {"auctionType", "collectInfoId" (id + type digit), "collectorcount" (a number),
//   "itemNumId", "itemType", "ownerNumid", "ownernick", "picurl" (a path below the image
//   server's /img/uploaded/i3), "price" (yuan text), "sellerSum" (a number), "title"}.
// - "com.virivo.favorite.api.deleteCollect" ("infoId" = id + type digit): removes it; the
//   removal of what is not a favourite is a business error.
//
// Threads: any; changes of a shopper's file are serialised with the account APIs' ones.
#pragma once

#include <mutex>
#include <string>

namespace sandbox {

class GatewayRoad;

// Held by every change of a favourites file, whichever API makes it.
std::mutex& favouriteFilesMutex();

void installFavouriteApis(GatewayRoad& gateway, const std::string& dataFolder);

}  // namespace sandbox
