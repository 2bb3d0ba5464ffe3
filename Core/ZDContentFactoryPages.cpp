// The app's screens that internal URLs may open, entered in the class registry with the
// properties a URL may set. The page registry (app_config.json) names these classes.
#include "Core/ZDContentFactory.h"
#include "Core/ZDPageClass.h"
#ifdef DAREV_DEVELOPER_PANEL
#include "Core/Developer/KVTestController.h"
#endif
#include "UI/Brand/DailyBrandController.h"
#include "UI/Brand/ThemeMultiController.h"
#include "UI/Brand/ZDChannelThemeListController.h"
#include "UI/Brand/ZDPromoteTopicController.h"
#include "UI/ShakeGift/ShakeGiftViewController.h"
#include "UI/VIP/VIPHomeViewController.h"
#include "UI/Campaign/WHTCheckinViewController.h"
#include "UI/Chat/RidoIMController.h"
#include "UI/Campaign/WHTCouponListViewController.h"
#include "UI/Detail/DetailController.h"
#include "UI/Feed/FolloweeListViewController.h"
#include "UI/Feed/FollowingViewController.h"
#include "UI/Feed/HotMessageViewController.h"
#include "UI/Feed/ShopActivityItemListViewController.h"
#include "UI/FrontPage/BannerIndexViewController.h"
#include "UI/FrontPage/BannerListController.h"
#include "UI/FrontPage/ZDChannelViewController.h"
#include "UI/Login/MyDarevLoginViewController.h"
#include "UI/MyCenter/ZDCollectItemViewController.h"
#include "UI/PostPhoto/PostActivityController.h"
#include "UI/Recharge/KVRechargeViewController.h"
#include "UI/Search/ItemListController.h"
#include "UI/Search/SearchResultListController.h"
#include "UI/Shop/ShopController.h"
#include "UI/Web/ZDWebViewController.h"

namespace {

template <class T>
std::shared_ptr<ui::ViewController> makeScreen() {
    return T::create();
}

}  // namespace

void ZDRegisterPageClasses() {
    using ZDPageClass::property;
    using ZDPageClass::registerScreen;

    const base::ClassInfo& base = registerScreen<ZDViewController>(
        "ZDViewController", nullptr, [] { return ZDViewController::create(); },
        {property("unionId", &ZDViewController::unionId), property("vaziriName", &ZDViewController::vaziriName),
         // A link may title the page it opens.
         property<ZDViewController, std::string>(
             "title", [](const ZDViewController& s) { return s.title().value_or(""); },
             [](ZDViewController& s, std::string v) { s.setTitle(v); })});

    registerScreen<DetailController>(
        "DetailController", &base, makeScreen<DetailController>,
        {property<DetailController, std::string>(
             "itemID", [](const DetailController& s) { return s.itemID(); },
             [](DetailController& s, std::string v) { s.setItemID(v); }),
         property<DetailController, std::string>(
             "vaziriURL", [](const DetailController& s) { return s.vaziriURL(); },
             [](DetailController& s, std::string v) { s.setVaziriURL(v); })});

    registerScreen<ShopController>(
        "ShopController", &base, makeScreen<ShopController>,
        {property("shopId", &ShopController::shopId), property("sellerId", &ShopController::sellerId),
         property("sellerNick", &ShopController::sellerNick),
         property<ShopController, std::string>(
             "vaziriURL", [](const ShopController& s) { return s.vaziriURL(); },
             [](ShopController& s, std::string v) { s.setVaziriURL(v); })});

    registerScreen<ItemListController>(
        "ItemListController", &base, makeScreen<ItemListController>,
        {property<ItemListController, std::string>(
             "keyword", [](const ItemListController& s) { return s.keyword(); },
             [](ItemListController& s, std::string v) { s.setKeyword(v); }),
         property<ItemListController, std::string>(
             "categoryId", [](const ItemListController& s) { return s.categoryId(); },
             [](ItemListController& s, std::string v) { s.setCategoryId(v); }),
         property<ItemListController, std::string>(
             "title", [](const ItemListController& s) { return s.title().value_or(""); },
             [](ItemListController& s, std::string v) { s.setTitle(v); })});

    registerScreen<SearchResultListController>(
        "SearchResultListController", &base, makeScreen<SearchResultListController>,
        {property<SearchResultListController, std::string>(
             "keyword", [](const SearchResultListController& s) { return s.keyword(); },
             [](SearchResultListController& s, std::string v) { s.setKeyword(v); }),
         property("isItem", &SearchResultListController::isItem),
         property("auctionTag", &SearchResultListController::auctionTag)});

    registerScreen<BannerListController>("BannerListController", &base, makeScreen<BannerListController>,
                                         {property("activityId", &BannerListController::bannerId)});

    registerScreen<ZDChannelViewController>("ZDChannelViewController", &base, makeScreen<ZDChannelViewController>);
    registerScreen<BannerIndexViewController>("BannerIndexViewController", &base,
                                              makeScreen<BannerIndexViewController>);

    registerScreen<DailyBrandController>("DailyBrandController", &base, makeScreen<DailyBrandController>);

    registerScreen<ZDWebViewController>(
        "ZDWebViewController", &base, makeScreen<ZDWebViewController>,
        {property<ZDWebViewController, std::string>(
             "url", [](const ZDWebViewController& s) { return s.url(); },
             [](ZDWebViewController& s, std::string v) { s.setUrl(v); }),
         property<ZDWebViewController, bool>(
             "scalesPageToFit", [](const ZDWebViewController& s) { return s.scalesPageToFit(); },
             [](ZDWebViewController& s, bool v) { s.setScalesPageToFit(v); })});

    registerScreen<MyDarevLoginViewController>("MyDarevLoginViewController", &base,
                                               makeScreen<MyDarevLoginViewController>);

    registerScreen<KVRechargeViewController>("KVRechargeViewController", &base, makeScreen<KVRechargeViewController>);

    registerScreen<ZDPromoteTopicController>("ZDPromoteTopicController", &base, makeScreen<ZDPromoteTopicController>);

    // Pages whose own screens are still in their least form.
    registerScreen<ZDCollectItemViewController>("ZDCollectItemViewController", &base,
                                                makeScreen<ZDCollectItemViewController>,
                                                {property("entryType", &ZDCollectItemViewController::entryType)});
    registerScreen<ThemeMultiController>("ThemeMultiController", &base, makeScreen<ThemeMultiController>,
                                         {property("themeId", &ThemeMultiController::themeId)});
    registerScreen<ZDChannelThemeListController>("ZDChannelThemeListController", &base,
                                                 makeScreen<ZDChannelThemeListController>,
                                                 {property("channelId", &ZDChannelThemeListController::channelId)});
    registerScreen<ShakeGiftViewController>("ShakeGiftViewController", &base, makeScreen<ShakeGiftViewController>,
                                            {property("bonusId", &ShakeGiftViewController::bonusId)});
    registerScreen<WHTCheckinViewController>("WHTCheckinViewController", &base,
                                             makeScreen<WHTCheckinViewController>,
                                             {property("shopId", &WHTCheckinViewController::shopId)});
    registerScreen<WHTCouponListViewController>("WHTCouponListViewController", &base,
                                                makeScreen<WHTCouponListViewController>,
                                                {property("sellerId", &WHTCouponListViewController::sellerId)});
    registerScreen<PostActivityController>("PostActivityController", &base, makeScreen<PostActivityController>,
                                           {property("shopId", &PostActivityController::shopId)});
    registerScreen<HotMessageViewController>("HotMessageViewController", &base, makeScreen<HotMessageViewController>);
    registerScreen<ShopActivityItemListViewController>(
        "ShopActivityItemListViewController", &base, makeScreen<ShopActivityItemListViewController>,
        {property("activityId", &ShopActivityItemListViewController::activityId)});
    registerScreen<FolloweeListViewController>("FolloweeListViewController", &base,
                                               makeScreen<FolloweeListViewController>);
    // The chat with a seller, as a push of the seller's answer names it.
    registerScreen<RidoIMController>("RidoIMController", &base, makeScreen<RidoIMController>,
                                     {property<RidoIMController, std::string>(
                                         "sellerNick", [](const RidoIMController& s) { return s.sellerNick(); },
                                         [](RidoIMController& s, std::string v) { s.setSellerNick(v); })});
    registerScreen<FollowingViewController>("FollowingViewController", &base, makeScreen<FollowingViewController>);
    registerScreen<VIPHomeViewController>("VIPHomeViewController", &base, makeScreen<VIPHomeViewController>);

#ifdef DAREV_DEVELOPER_PANEL
    // Debug builds only: the page "test" opens the developer panel.
    registerScreen<KVTestController>("KVTestController", nullptr, makeScreen<KVTestController>);
#endif
}
