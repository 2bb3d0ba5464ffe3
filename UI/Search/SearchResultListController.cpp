#include "UI/Search/SearchResultListController.h"

#include "SDK/Analytics/UT.h"
#include "UI/Kit/UserTrackRecordV2.h"

std::shared_ptr<SearchResultListController> SearchResultListController::initItemShopListWith(
    const std::string& keyword, const std::optional<std::string>& brandId, bool isItem) {
    auto page = create();
    page->setKeyword(keyword);
    page->brandId = brandId;
    page->isItem = isItem;
    return page;
}

std::shared_ptr<SearchResultListController> SearchResultListController::forCommittedSearch(
    const std::string& keyword, int type, bool saleDay) {
    const bool shops = type == 1;
    UT::searchKeyword(keyword, std::string(shops ? "shop" : "item"));
    auto record = std::make_shared<UserTrackRecordV2>();
    record->listType = shops ? "搜索店铺" : "搜索宝贝";
    record->clearListParam();
    record->addListParam(keyword);
    auto results = initItemShopListWith(keyword, std::nullopt, !shops);
    results->hidesBottomBarWhenPushed = true;
    results->userTrackRecordV2 = record->copy();
    if (saleDay)
        results->setAuctionTag("20482");
    return results;
}

void SearchResultListController::viewDidLoad() {
    if (!title())
        setTitle(keyword());
    ItemListController::viewDidLoad();
}

void SearchResultListController::prepareFilter(ItemSearchFilter& filter) {
    if (brandId && !brandId->empty())
        filter.brandIds = *brandId;
    if (!auctionTag.empty())
        filter.auctionTag = auctionTag;
}
