// The app server's sample apis: handlers that answer with realistic data, installed on the
// app-server road when the sandbox makes its roads. Each family keeps its own state (behind
// its own lock where it changes); the gateway road tells whose session a call carries.
#pragma once

namespace sandbox {

class AppServerRoad;
class GatewayRoad;

// "feed.list" and the followee apis. `sessions` tells whose sid a call carries.
void installFeedApis(AppServerRoad& road, const GatewayRoad& sessions);
// "card.getCard" and the other member-card apis.
void installMemberCardApis(AppServerRoad& road, const GatewayRoad& sessions);
// The activity banner, shop activity and timeline apis ("banner.*", "activity.*", "timeline.*").
void installBannerApis(AppServerRoad& road);
// "stats.trace", "barcode.scan", "push.collect", "user.point", "user.member", "ui.getPage",
// "ui.getLibs", "ui.getMenuState", "shop.getShopInfoByDomain", "oss.egg", and the signed
// page "activities" (<base>/as/page/activities).
void installServiceApis(AppServerRoad& road, const GatewayRoad& sessions);
// "splash.current", "oss.ver", the scan and gift apis and the "fm." theme apis.
void installThemeApis(AppServerRoad& road, const GatewayRoad& sessions);
// "oss.brand", the "brands.*" and "coupon.*" apis, and the followed-brand count of "user.info"
// ("stats.trace", which brand follows also send, is the service apis').
void installBrandApis(AppServerRoad& road, const GatewayRoad& sessions);

// "oss.intlBrands", "oss.queryShoppoStore", "oss.ad" and "oss.config": the home page's
// brands, supermarket switch, advertisements, channel grid and supermarket shop list.
void installHomeApis(AppServerRoad& road);
// "queryOrder.periodicOrders": the deliveries of the shopper's periodic orders (a session
// is required).
void installOrderApis(AppServerRoad& road, const GatewayRoad& sessions);

}  // namespace sandbox
