#include "sandbox/Road.h"

#include <httplib.h>

#include "base/Calendar.h"
#include "base/Clock.h"
#include "base/FileManager.h"
#include "base/TextEncoding.h"
#include "sandbox/AddressBook.h"
#include "sandbox/AdRoad.h"
#include "sandbox/AnalyticsCollectorRoad.h"
#include "sandbox/AppServerApis.h"
#include "sandbox/AppServerRoad.h"
#include "sandbox/BuyerListRoad.h"
#include "sandbox/CallRecord.h"
#include "sandbox/CashierRoad.h"
#include "sandbox/Catalogue.h"
#include "sandbox/CheckinRoad.h"
#include "sandbox/ContentRoad.h"
#include "sandbox/AccountFavouriteApis.h"
#include "sandbox/GatewayAccountApis.h"
#include "sandbox/GatewayBidRecordApis.h"
#include "sandbox/GatewayAlbumApis.h"
#include "sandbox/GatewayBrandApis.h"
#include "sandbox/GatewayCodeApis.h"
#include "sandbox/GatewayLogoApis.h"
#include "sandbox/GatewayRechargeApis.h"
#include "sandbox/GatewayTopUpApis.h"
#include "sandbox/GatewayUploadApis.h"
#include "sandbox/GatewayRoad.h"
#include "sandbox/GatewayTinyUrlApis.h"
#include "sandbox/ImageRoad.h"
#include "sandbox/ItemDetailApis.h"
#include "sandbox/MessengerRoad.h"
#include "sandbox/MessengerWebRoad.h"
#include "sandbox/MicroblogRoad.h"
#include "sandbox/MobileSiteRoad.h"
#include "sandbox/OpenPlatformRoad.h"
#include "sandbox/PushServiceRoad.h"
#include "sandbox/RoadSupport.h"
#include "sandbox/SearchApis.h"
#include "sandbox/SuggestRoad.h"
#include "sandbox/TradeApis.h"
#include "sandbox/TradeStore.h"
#include "sandbox/WeiboProfileRoad.h"

namespace sandbox {

std::vector<std::unique_ptr<Road>> makeRoads(const std::string& dataFolder) {
    std::vector<std::unique_ptr<Road>> roads;
    roads.push_back(std::make_unique<ContentRoad>(dataFolder));
    roads.push_back(std::make_unique<ImageRoad>(dataFolder));
    auto gateway = std::make_unique<GatewayRoad>(dataFolder);
    auto appServer = std::make_unique<AppServerRoad>(dataFolder);
    // The app server shares the gateway's sessions; both roads live as long as the sandbox.
    GatewayRoad* sessions = gateway.get();
    appServer->setSessionCheck([sessions](const std::string& sid) {
        return sessions->isLiveSession(sid);
    });
    installFeedApis(*appServer, *sessions, dataFolder);
    installMemberCardApis(*appServer, *sessions);
    installBannerApis(*appServer, *sessions, dataFolder);
    std::shared_ptr<PushRegistry> pushRegistry = installServiceApis(*appServer, *sessions, dataFolder);
    installThemeApis(*appServer, *sessions, dataFolder);
    installDiscoverApis(*appServer);
    std::shared_ptr<CouponWallet> coupons = installBrandApis(*appServer, *sessions);
    installHomeApis(*appServer);
    // The orders of this sandbox's trade store take the stock every road answers.
    std::shared_ptr<const TradeStore> stock = TradeStore::shared(base::appendPath(dataFolder, "gateway"));
    installCodeApis(*gateway, dataFolder);
    installLogoApis(*gateway);
    installAccountApis(*gateway, dataFolder);
    installFavouriteApis(*gateway, dataFolder);
    installUploadApis(*gateway, dataFolder);
    installTopUpApis(*gateway, dataFolder);
    installRechargeApis(*gateway, dataFolder);
    installAlbumApis(*gateway, dataFolder);
    installItemApis(*appServer, stock);
    installSearchApis(*appServer, *sessions, dataFolder);
    installShopApis(*appServer, *sessions, dataFolder);
    installDynamicPageApis(*appServer);
    installLikeApis(*appServer, *sessions, dataFolder);
    linkThemeLikes(*appServer);
    installRateApis(*appServer, *sessions);
    installDetailApis(*appServer, *sessions, stock);  // after the rating apis, whose counts it shows
    installOrderApis(*appServer, *sessions, dataFolder);
    installCartApis(*appServer, *sessions, dataFolder);
    installCampaignApis(*appServer, *sessions, dataFolder, coupons);
    auto openPlatform = std::make_unique<OpenPlatformRoad>(dataFolder);
    installSearchApis(*gateway, *openPlatform, dataFolder);
    installBrandNewApis(*gateway, dataFolder);
    installTinyUrlApi(*gateway);
    installBidRecordApi(*gateway);
    installItemDetailApis(*gateway, *openPlatform, stock);
    installAddressApis(*gateway, dataFolder);
    installTradeApis(*gateway, *openPlatform, dataFolder);
    roads.push_back(std::move(gateway));
    roads.push_back(std::move(appServer));
    roads.push_back(std::move(openPlatform));
    // The collector knows the apps the gateway knows: the app signs its uploads with its
    // gateway key and secret.
    auto collector = std::make_unique<AnalyticsCollectorRoad>(dataFolder);
    collector->setAppDirectory([sessions](const std::string& appKey) { return sessions->appSecret(appKey); });
    roads.push_back(std::move(collector));
    roads.push_back(std::make_unique<CashierRoad>(dataFolder));
    auto ads = std::make_unique<AdRoad>();
    installAdApis(*sessions, *ads);
    roads.push_back(std::move(ads));
    roads.push_back(std::make_unique<MobileSiteRoad>());
    roads.push_back(std::make_unique<BuyerListRoad>());
    roads.push_back(std::make_unique<SuggestRoad>());
    roads.push_back(std::make_unique<MicroblogRoad>(dataFolder));
    roads.push_back(std::make_unique<WeiboProfileRoad>());
    auto messenger = std::make_unique<MessengerRoad>(dataFolder);
    // The web services take the hashed form of the tokens the messenger server gives out.
    auto* messengerServer = messenger.get();
    // A chat message to a shopper away from the messenger reaches the shopper's phones that
    // allow pushes at this hour as a notification; a tap opens the chat with the sender.
    auto push = std::make_unique<PushServiceRoad>(dataFolder);
    PushServiceRoad* pushService = push.get();
    messenger->setAwayNotifier([pushRegistry, pushService](const std::string& to, const std::string& from,
                                                          const std::string& text) {
        const int hour = base::calendarFields(base::Date(base::Clock::now())).hour;
        for (const std::string& token : pushRegistry->tokensFor(to, hour))
            pushService->send(token, {{"aps", {{"alert", from + "：" + text}, {"badge", 1}, {"sound", "default"}}},
                                      {"action", "internal:url=darev://zidevezazuz/page/chat?sellerNick=" +
                                                     base::percentEncode(from) + "#needLogin"}});
    });
    roads.push_back(std::move(messenger));
    auto web = std::make_unique<MessengerWebRoad>(
        dataFolder, [messengerServer](const std::string& nick, const std::string& hashed) {
            return messengerServer->ownsHashedToken(nick, hashed);
        });
    web->setAccounts({[messengerServer] { return messengerServer->accountNicks(); },
                      [messengerServer](const std::string& nick) { return messengerServer->isOnline(nick); },
                      [messengerServer](const std::string& nick) { return messengerServer->isSeller(nick); },
                      [messengerServer](const std::string& nick) { return messengerServer->phoneNumberOf(nick); },
                      [messengerServer](const std::string& nick) { return messengerServer->phoneHashOf(nick); },
                      [](const std::string& nick) {
                          const CatalogueShop* shop = Catalogue::shared().shopByNick(nick);
                          return shop ? shop->logo : std::string();
                      }});
    web->setCloudHistory(messengerServer->cloudHistory());
    roads.push_back(std::move(web));
    // The check-in service knows the gateway's sessions and shoppers.
    auto checkin = std::make_unique<CheckinRoad>(dataFolder);
    checkin->setSessions([sessions](const std::string& sid) { return sessions->nickOfSession(sid); },
                         [sessions](const std::string& sid) { return sessions->userIdOfSession(sid); });
    roads.push_back(std::move(checkin));
    roads.push_back(std::move(push));
    return roads;
}

void Road::refuseAsText(int status, httplib::Response& response) {
    response.status = status;
    response.set_content(std::string(refusalOf(status).reason) + "\n", "text/plain");
}

void Road::noteCall(const std::string& api, const base::Json& fields) const {
    if (record_)
        record_->note(name(), api, fields);
}

void Road::noteCall(const std::string& api, const std::map<std::string, std::string>& fields) const {
    if (record_)
        record_->note(name(), api, fields);
}

bool isSafeFileName(const std::string& name) {
    if (name.empty() || name.front() == '.' || name.find("..") != std::string::npos)
        return false;
    for (char c : name) {
        bool plain = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
                     c == '-' || c == '_' || c == '.';
        if (!plain)
            return false;
    }
    return true;
}

}  // namespace sandbox
