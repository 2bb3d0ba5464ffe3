// The item or shop search result page, in the form its openers make it: a keyword, a brand id
// or none, and whether items (else shops) are listed; an auction tag passed with the searches.
// It lists the items of its keyword (with the brand and the auction tag) as the item list
// page does, titled with the keyword; a shop search lists nothing yet.
//
// Contract: main thread only; a ZDViewController.
#pragma once

#include <memory>
#include <optional>
#include <string>

#include "UI/Search/ItemListController.h"

class SearchResultListController : public ItemListController {
public:
    static std::shared_ptr<SearchResultListController> create() {
        return ZDViewController::create<SearchResultListController>();
    }
    // initItemShopListWith:withBrandId:isItem:.
    static std::shared_ptr<SearchResultListController> initItemShopListWith(
        const std::string& keyword, const std::optional<std::string>& brandId, bool isItem);
    // The page a search bar's committed keyword opens (type 1: shops, else items): the search
    // is tracked, the page carries its list record, and a sale day tags its searches.
    static std::shared_ptr<SearchResultListController> forCommittedSearch(const std::string& keyword, int type,
                                                                          bool saleDay);
    std::string className() const override { return "SearchResultListController"; }

    std::optional<std::string> brandId;
    bool isItem = true;
    std::string auctionTag;
    void setAuctionTag(const std::string& tag) { auctionTag = tag; }

    void viewDidLoad() override;

protected:
    bool searchesItems() const override { return isItem; }
    void prepareFilter(ItemSearchFilter& filter) override;
};
