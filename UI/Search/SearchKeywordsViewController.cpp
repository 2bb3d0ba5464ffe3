#include "UI/Search/SearchKeywordsViewController.h"

#include "Assist/UIColorEX.h"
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
    navigation->pushViewController(
        SearchResultListController::forCommittedSearch(keyword, type, searchController_->galaDayEnable()), true);
}
