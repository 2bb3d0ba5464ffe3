// The item or shop search result page, in the form its openers make it: a keyword, a brand id
// or none, and whether items (else shops) are listed; an auction tag passed with the searches.
// Until the search screens are built it is the item list of the search tab for its keyword
// (with the brand and the auction tag), titled with the keyword; a shop search shows the
// search it was given.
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
    std::string className() const override { return "SearchResultListController"; }

    std::optional<std::string> brandId;
    bool isItem = true;
    std::string auctionTag;
    void setAuctionTag(const std::string& tag) { auctionTag = tag; }

    void viewDidLoad() override;

protected:
    bool searchesItems() const override { return isItem; }
    void prepareSearch(ZOZEGetItemListRequestEX& request) override;
};
