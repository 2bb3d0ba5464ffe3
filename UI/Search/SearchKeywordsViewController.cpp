#include "UI/Search/SearchKeywordsViewController.h"

#include "Assist/UIColorEX.h"
#include "SDK/Analytics/UT.h"
#include "UI/Kit/UserTrackRecordV2.h"
#include "UI/Search/SearchResultListController.h"
#include "base/Bundle.h"
#include "ui/NavigationController.h"

std::shared_ptr<SearchKeywordsViewController> SearchKeywordsViewController::create() {
    return ZDViewController::create<SearchKeywordsViewController>();
}

void SearchKeywordsViewController::init() {
    ZDViewController::init();
    edgesForExtendedLayout = ui::RectEdgeNone;
    setTitle(base::Bundle::localizedString("tabbar_category_title"));
}

void SearchKeywordsViewController::viewDidLoad() {
    ZDViewController::viewDidLoad();
    view()->setBackgroundColor(UIColorEX::colorWithHexValue(0xF2F2F2));
    auto self = std::static_pointer_cast<SearchKeywordsViewController>(sharedFromThis());
    searchController_ = MainSearchController::initWithMode(1, self);
    searchController_->setDelegate(self);
}

void SearchKeywordsViewController::onBeginSearch(const std::string& keyword, int type) {
    auto navigation = navigationController();
    if (!navigation) return;
    const bool shops = type == 1;
    UT::searchKeyword(keyword, std::string(shops ? "shop" : "item"));
    auto record = std::make_shared<UserTrackRecordV2>();
    record->listType = shops ? "搜索店铺" : "搜索宝贝";
    record->clearListParam();
    record->addListParam(keyword);
    auto results = SearchResultListController::initItemShopListWith(keyword, std::nullopt, !shops);
    results->hidesBottomBarWhenPushed = true;
    results->userTrackRecordV2 = record->copy();
    if (searchController_->galaDayEnable()) results->setAuctionTag("20482");
    navigation->pushViewController(results, true);
}
