// The item list page in the form the shell opens it: made with create(), given a keyword, a
// category id and a title (its navigation title). It embeds the universal item list, whose
// searches it runs as the app server's item search (command 1904) with every condition of
// the list's filter and page; the list's rows open the item detail. The search result page
// is this page too (a subclass adds its brand and promotion tag to the filter).
//
// Contract: main thread only; a ZDViewController. Keyword and category are read when the
// view loads.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "Logic/Engine/ZDLogicEngineDelegate.h"
#include "UI/Kit/ZDViewController.h"
#include "UI/Search/UniversalItemListViewController.h"

class ItemListData;

class ItemListController : public ZDViewController,
                           public ItemListDataSource,
                           public ItemListViewControllerDelegate {
public:
    static std::shared_ptr<ItemListController> create() { return ZDViewController::create<ItemListController>(); }
    std::string className() const override { return "ItemListController"; }

    const std::string& keyword() const { return keyword_; }
    void setKeyword(const std::string& keyword) { keyword_ = keyword; }
    const std::string& categoryId() const { return categoryId_; }
    void setCategoryId(const std::string& categoryId) { categoryId_ = categoryId; }
    // The sale-property condition ("pid:vid" pairs) the list starts with; none when unset.
    const std::optional<std::string>& prop() const { return prop_; }
    void setProp(const std::optional<std::string>& prop) { prop_ = prop; }

    void viewDidLoad() override;

    const std::shared_ptr<UniversalItemListViewController>& itemList() const { return itemList_; }
    // The rows listed so far.
    const std::vector<std::shared_ptr<ItemListData>>& items() const;

    // ItemListDataSource: the app server's item search for the filter and the list's page.
    void requestItemList(ItemSearchFilter& filter) override;
    // ItemListViewControllerDelegate: the list keeps its top under the shrinking bar.
    void navigationBarDidDecrease(double decrease) override;
    std::optional<std::string> titleForNavigationBarHide() override { return title(); }

    void zdLogicEngineSuccess(ZDLogicEngine& engine, ZDURLRequest& request,
                              const std::shared_ptr<ZDResponse>& data) override;
    void zdLogicEngineFail(ZDLogicEngine& engine, ZDURLRequest& request,
                           const std::shared_ptr<ZDResponseError>& data) override;

protected:
    // Whether the page lists items at all (true here).
    virtual bool searchesItems() const { return true; }
    // Adds what a subclass searches with to the list's first filter.
    virtual void prepareFilter(ItemSearchFilter&) {}

private:
    std::string keyword_;
    std::string categoryId_;
    std::optional<std::string> prop_;
    std::shared_ptr<UniversalItemListViewController> itemList_;
};
