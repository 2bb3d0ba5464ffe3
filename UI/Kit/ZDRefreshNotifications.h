// Names of the notifications (no object) that tell screens their copies of the shopper's
// cart and orders are stale.
#pragma once

// A line was sent to the server cart: the cart's snapshot is stale.
inline constexpr char ZDRefreshShopCartNotification[] = "ZDRefreshShopCartNotification";
// A buy-now started: the order counts are stale.
inline constexpr char ZDRefreshMyDarevOrdersNotification[] = "ZDRefreshMyDarevOrdersNotification";
