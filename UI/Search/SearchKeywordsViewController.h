// The search tab's root page: the search bar (mode 1) in its navigation bar; a committed
// search opens the result page for the keyword, items or shops as the bar says.
//
// Contract: main thread only. Made with create().
#pragma once

#include <memory>
#include <string>

#include "UI/Kit/ZDViewController.h"
#include "UI/Search/MainSearchController.h"

class SearchKeywordsViewController : public ZDViewController, public MainSearchControllerDelegate {
public:
    static std::shared_ptr<SearchKeywordsViewController> create();
    std::string className() const override { return "SearchKeywordsViewController"; }
    // The page starts below the navigation bar.
    void init() override;

    void viewDidLoad() override;

    // MainSearchControllerDelegate: pushes the result page for the keyword.
    void onBeginSearch(const std::string& keyword, int type) override;

    const std::shared_ptr<MainSearchController>& searchController() const { return searchController_; }

private:
    std::shared_ptr<MainSearchController> searchController_;
};
