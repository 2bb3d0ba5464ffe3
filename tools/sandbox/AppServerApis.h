// The app server's sample apis: handlers that answer with realistic data, installed on the
// app-server road when the sandbox makes its roads. Each family keeps its own state (behind
// its own lock where it changes); the gateway road tells whose session a call carries.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "base/Json.h"
#include "sandbox/AppServerRoad.h"

namespace sandbox {

class GatewayRoad;
class TradeStore;
struct CatalogueTheme;

// The shopper whose live session the call's "sid" field names; "" without one.
std::string callerNick(const AppServerRoad::Call& call, const GatewayRoad& sessions);

// "feed.list" and the followee apis. `sessions` tells whose sid a call carries; each shopper's
// follows are kept under <dataFolder>/appserver/follows.
void installFeedApis(AppServerRoad& road, const GatewayRoad& sessions, const std::string& dataFolder);
// The page of a post of the fixed accounts' stream on the mobile site: its title, account and
// time, its text and pictures (on `origin`); none for an id that is no post of the stream now.
std::optional<std::string> feedPostPage(int64_t id, const std::string& origin);
// "card.getCard" and the other member-card apis.
void installMemberCardApis(AppServerRoad& road, const GatewayRoad& sessions);
// The activity banner, shop activity and timeline apis ("banner.*", "activity.*", "timeline.*").
// Their item lists quote the prices the item pages show the caller (whose default address the
// book under `dataFolder` keeps).
void installBannerApis(AppServerRoad& road, const GatewayRoad& sessions, const std::string& dataFolder);
// The phones registered for pushes ("push.collect"), per device id: its token, whether it
// allows pushes, its hours, and the account whose live session made the latest call (none
// when the call carried no live session: a logged-out phone gets no one's pushes).
class PushRegistry {
public:
    explicit PushRegistry(const GatewayRoad& sessions) : sessions_(sessions) {}
    AppServerRoad::Answer collect(const AppServerRoad::Call& call);
    // The tokens of the account's devices that allow pushes at `hour` (0-23): their window
    // start <= hour <= end, or, for a start after the end, one that wraps past midnight.
    std::vector<std::string> tokensFor(const std::string& nick, int hour) const;

private:
    struct Device {
        std::string token;
        bool allowed = false;
        int start = 0, end = 23;
        std::string nick;
    };
    const GatewayRoad& sessions_;
    mutable std::mutex lock_;
    std::map<std::string, Device> devices_;
};

// "stats.trace", "barcode.scan", "push.collect", "user.member",
// "ui.getMenuState", "shop.getShopInfoByDomain", "oss.egg", and the signed
// page "activities" (<base>/as/page/activities). The push registrations are returned for the
// servers that send pushes; they live as long as the road.
// The barcode's offers are at the prices and postage their pages show the caller (whose
// default address the book under `dataFolder` keeps).
std::shared_ptr<PushRegistry> installServiceApis(AppServerRoad& road, const GatewayRoad& sessions,
                                                const std::string& dataFolder);
// "splash.current", "oss.ver", the scan and gift apis and the "fm." theme apis, whose goods are
// at the prices their pages show the caller (whose default address the book under
// `dataFolder` keeps).
void installThemeApis(AppServerRoad& road, const GatewayRoad& sessions, const std::string& dataFolder);
// "fm.category" (the topics page's theme categories) and "fm.channelTheme" (the themes of a
// channel or of a theme category, paged by their sort keys).
void installDiscoverApis(AppServerRoad& road);
// A theme as the "fm." apis list it; pictures on `origin`.
base::Json themeJson(const CatalogueTheme& theme, const std::string& origin);
// The shoppers' coupons as "coupon.getCoupons" lists them. Besides the shop coupons a shopper
// claims at a shop, a coupon another campaign hands a shopper (the member club's, bought with
// points) is kept here, so that the shopper finds it among their coupons.
class CouponWallet {
public:
    struct Coupon {
        int64_t activityId = 0;  // the campaign's offer that gave it
        int64_t shopId = 0;      // a catalogue shop
        int amount = 0;          // face value in yuan
        int threshold = 0;       // spending in yuan from which it applies; 0 for none
        int64_t start = 0;       // valid from, seconds since 1970
        int64_t end = 0;         // valid until
        std::string source;      // who gave it, as the list names it
    };
    virtual ~CouponWallet() = default;
    // Puts the coupon among the shopper's coupons (kept in the data folder) unless the
    // shopper already holds one of that offer; false then, or for no shopper.
    virtual bool grant(const std::string& nick, const Coupon& coupon) = 0;
};

// "oss.brand", the "brands.*" and "coupon.*" apis, and the followed-brand count of "user.info"
// ("stats.trace", which brand follows also send, is the service apis'). Answers the shoppers'
// coupon wallet the coupon apis list.
std::shared_ptr<CouponWallet> installBrandApis(AppServerRoad& road, const GatewayRoad& sessions);

// "oss.intlBrands", "oss.queryShoppoStore", "oss.ad" and "oss.config": the home page's
// brands, supermarket switch, advertisements, channel grid and supermarket shop list.
void installHomeApis(AppServerRoad& road);
// "queryOrder.periodicOrders": the deliveries of the shopper's paid periodic orders in the
// trade store under <dataFolder>/gateway (a session is required).
void installOrderApis(AppServerRoad& road, const GatewayRoad& sessions, const std::string& dataFolder);

// "darevCart.queryCartList", "darevCart.addCart", "darevCart.updateCartCount" and
// "darevCart.delCart": the shopper's cart (TradeStore.h), kept under <dataFolder>/gateway.
void installCartApis(AppServerRoad& road, const GatewayRoad& sessions, const std::string& dataFolder);

// "darevSearch.searchItems" and "darevSearch.searchShops": the catalogue's item search with
// its filters, facets, sorts and pages, and the shops a keyword finds. Its rows quote the
// prices the item pages show the caller (whose default address the book under `dataFolder`
// keeps).
void installSearchApis(AppServerRoad& road, const GatewayRoad& sessions, const std::string& dataFolder);

// "showcase.showcaseList": a catalogue shop's showcases, by shop id or seller id, their items
// at the prices their pages show the caller (whose default address the book under
// `dataFolder` keeps).
void installShopApis(AppServerRoad& road, const GatewayRoad& sessions, const std::string& dataFolder);

// "item.info" (buy mark, services, stock left after the trade store's orders and sale areas
// of a catalogue item) and "oss.itemCategory" (the catalogue's category tree).
void installItemApis(AppServerRoad& road, std::shared_ptr<const TradeStore> stock);
// "darevDetail.query" and "darevDetail.locate": a catalogue item's detail as the item detail
// screen reads it, and its prices, territory, stock, services and delivery for one city
// ("locationId", a division id). A shop member's promotion is marked for callers without a
// live session. Installed after installRateApis: the item's review count and score are theirs.
// The stock is what the trade store's orders left.
void installDetailApis(AppServerRoad& road, const GatewayRoad& sessions, std::shared_ptr<const TradeStore> stock);
// The "like.*" apis and the liked-item total of "user.info" (value 1; other values go to the
// "user.info" handler installed before). Each shopper's likes are kept under
// <dataFolder>/appserver/likes.
void installLikeApis(AppServerRoad& road, const GatewayRoad& sessions, const std::string& dataFolder);
// After both the theme and the like apis: a theme's items tell whether the caller likes them
// and how many shoppers do.
void linkThemeLikes(AppServerRoad& road);
// The "rate.*" apis: reviews of catalogue items, the sub-orders of an order to rate, and the
// ratings shoppers submit (kept while the sandbox runs).
void installRateApis(AppServerRoad& road, const GatewayRoad& sessions);

// The content road's follow recommendations ("follow_recommend.json"): the followee categories
// as interest groups, each listing the accounts of the followee apis that belong to it, with
// pictures on `origin`. The first group starts selected.
base::Json followRecommendDocument(const std::string& origin);

// The red-packet seed packet every shopper holds and may split among the shoppers around.
inline constexpr int64_t kSeedRedPacketId = 10;

// The member club ("darevClub.*": hot items, club coupons, taking them with points, kept per
// shopper under <dataFolder>/appserver/club, with the shopper's one points balance, which
// "user.point" reports; a coupon taken goes into the shopper's `wallet`) and the red-packet
// split ("hdc.*": shakers near each other grouped, the seed packet split among the group, kept
// in <dataFolder>/appserver/split.json).
void installCampaignApis(AppServerRoad& road, const GatewayRoad& sessions, const std::string& dataFolder,
                         std::shared_ptr<CouponWallet> wallet);

// The dynamic pages ("ui.getPage", "ui.getLibs"): the home ("shopWindow") of the sample shops
// that have one described (kDynamicPageShops; every other shop is answered "SYS", its built-in
// home), with their component libraries. Each layout names its libraries' SHA-256 digests.
void installDynamicPageApis(AppServerRoad& road);
// The shops whose home is a described page: the runners' festival activity page and the page
// that shows every element and action kind.
inline constexpr int64_t kDynamicActivityShop = 61004027;
inline constexpr int64_t kDynamicControlsShop = 61011118;
// Every later page reply carries new layout and content versions (and the content's pictures
// change): what a seller's new edition of the pages looks like.
void advanceDynamicPageEdition();

}  // namespace sandbox
