// The item or shop search result page, in the form its openers make it: a keyword, a brand id
// or none, and whether items (else shops) are listed; an auction tag passed with the searches.
// It shows the search it was given.
//
// Contract: main thread only; a ZDViewController.
#pragma once

#include <memory>
#include <optional>
#include <string>

#include "UI/Kit/ZDViewController.h"

namespace ui {
class Label;
}

class SearchResultListController : public ZDViewController {
public:
    static std::shared_ptr<SearchResultListController> create() {
        return ZDViewController::create<SearchResultListController>();
    }
    // initItemShopListWith:withBrandId:isItem:.
    static std::shared_ptr<SearchResultListController> initItemShopListWith(
        const std::string& keyword, const std::optional<std::string>& brandId, bool isItem);
    std::string className() const override { return "SearchResultListController"; }

    std::string keyword;
    std::optional<std::string> brandId;
    bool isItem = true;
    std::string auctionTag;
    void setAuctionTag(const std::string& tag) { auctionTag = tag; }

    void viewDidLoad() override;
    const std::shared_ptr<ui::Label>& searchLabel() const { return searchLabel_; }

private:
    std::shared_ptr<ui::Label> searchLabel_;
};
