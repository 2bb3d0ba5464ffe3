#include "UI/Search/SearchResultListController.h"

std::shared_ptr<SearchResultListController> SearchResultListController::initItemShopListWith(
    const std::string& keyword, const std::optional<std::string>& brandId, bool isItem) {
    auto page = create();
    page->setKeyword(keyword);
    page->brandId = brandId;
    page->isItem = isItem;
    return page;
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
