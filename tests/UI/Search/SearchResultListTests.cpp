// The search result page against the sandbox's app server (item search, brand lookups and
// follows) and open platform (shop search) over HTTP: the brand header, following a brand,
// searching again in place, switching between items and shops, sifting, and the auction tag
// of a sale day.
#include "UI/Search/SearchResultListController.h"

#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "Logic/Engine/ZDBrandResponses.h"
#include "Logic/Gateway/KVItemListEX.h"
#include "SDK/Gateway/VADODConfiguration.h"
#include "SearchFixture.h"
#include "UI/Kit/UserTrackRecordV2.h"
#include "UI/MyCenter/MyDarevCacheMgr.h"
#include "UI/Search/ShopListSiftController.h"
#include "base/Clock.h"
#include "base/NotificationCenter.h"
#include "sandbox/Catalogue.h"
#include "sandbox/OpenPlatformRoad.h"
#include "ui/AlertView.h"
#include "ui/ImageView.h"
#include "ui/Label.h"
#include "ui/NavigationBar.h"

namespace {

class SearchResultListTest : public test::SearchFixture {
protected:
    SearchResultListTest() {
        auto* open = dynamic_cast<sandbox::OpenPlatformRoad*>(sandbox.server().road("openplatform"));
        EXPECT_NE(open, nullptr);
        if (!open) return;
        open->registerApp(test::kSandboxAppKey, test::kSandboxAppSecret);
        open->setClock([] { return base::Clock::now(); });
        VADODConfiguration::shareInstance()->setZapiAPIURL(sandbox.server().baseURL() +
                                                           sandbox::OpenPlatformRoad::kEndpointPath);
    }
    // Pushes a result page over a root screen and waits until its first list and its brand
    // lookup have answered.
    void open(const std::shared_ptr<SearchResultListController>& made) {
        page = made;
        show(ZDViewController::create());
        navigation->pushViewController(page, false);
        env.runUntilIdle();
        ASSERT_TRUE(env.runUntil([&] { return page->rsp() && !listLoading(); }))
            << "brand answered " << (page->rsp() != nullptr) << ", list loading " << listLoading();
    }
    bool listLoading() {
        if (page->isItem) return page->itemList() && page->itemList()->isLoading();
        return page->shopListCtrl() && page->shopListCtrl()->isLoading();
    }
    void settle() {
        env.fastForwardBy(1);  // the bar's closing animation and the header's
        ASSERT_TRUE(env.runUntil([&] { return !listLoading(); }));
    }

    std::shared_ptr<SearchResultListController> page;
    const sandbox::Catalogue& catalogue = sandbox::Catalogue::shared();
};

TEST_F(SearchResultListTest, ABrandKeywordShowsTheHeaderAndANewKeywordLooksAgain) {
    const auto& brand = catalogue.brands.front();
    open(SearchResultListController::initItemShopListWith(brand.name, std::nullopt, true));
    EXPECT_EQ(received("brands.getBrandByKey", "key"), std::vector<std::string>{brand.name});
    env.fastForwardBy(1);
    EXPECT_DOUBLE_EQ(page->brandView()->frame().size.height, SearchResultListController::kBrandHeight);
    EXPECT_EQ(page->lblBrandTitle()->text(), brand.name);
    EXPECT_EQ(page->lblBrandDesc()->text(), brand.description);
    EXPECT_EQ(page->lblFocus()->text(), "+关注");
    EXPECT_EQ(page->itemList()->tableView()->tableHeaderView(), page->brandView());
    EXPECT_TRUE(env.runUntil([&] { return page->brandImgView()->image() != nullptr; }));
    EXPECT_EQ(page->title(), brand.name);
    EXPECT_EQ(page->searchController()->mode(), 0);
    EXPECT_EQ(page->searchController()->searchTextField()->text(), brand.name);

    // Searching again in place: the item search runs from page 1 for the new word, the bar
    // closes, and the header follows the word (no brand: height 0).
    page->searchController()->setBeginSearch();
    page->searchController()->searchTextField()->setText("马克杯");
    page->searchController()->searchTextField()->insertText("\n");
    settle();
    EXPECT_EQ(received("darevSearch.searchItems", "q").back(), "马克杯");
    EXPECT_EQ(received("darevSearch.searchItems", "start").back(), "1");
    EXPECT_FALSE(page->searchController()->active());
    EXPECT_EQ(navigation->viewControllers().size(), 2u);
    // The brand look-up of the new word may go out and answer after the list: its empty reply
    // takes the header away.
    ASSERT_TRUE(env.runUntil([&] { return received("brands.getBrandByKey", "key").back() == "马克杯"; }));
    ASSERT_TRUE(env.runUntil([&] { return !page->itemList()->tableView()->tableHeaderView(); }));
    EXPECT_DOUBLE_EQ(page->brandView()->frame().size.height, 0);
    ASSERT_FALSE(page->items().empty());
    for (const auto& row : page->items()) EXPECT_NE(row->name.find("马克杯"), std::string::npos) << row->name;
    ASSERT_TRUE(page->userTrackRecordV2);
    EXPECT_EQ(page->userTrackRecordV2->listParam, std::vector<std::string>{"马克杯"});
    EXPECT_EQ(page->userTrackRecordV2->listType, "搜索宝贝");
}

TEST_F(SearchResultListTest, ABrandIdIsUsedUntilThePageIsLeft) {
    const auto& brand = catalogue.brands[1];
    open(SearchResultListController::initItemShopListWith(brand.name, std::to_string(brand.id), true));
    EXPECT_EQ(received("brands.getBrandById", "id"), std::vector<std::string>{std::to_string(brand.id)});
    EXPECT_TRUE(received("brands.getBrandByKey", "key").empty());
    // Leaving the page forgets the id: a lookup after a login goes by the keyword.
    navigation->pushViewController(ZDViewController::create(), false);
    env.fastForwardBy(1);
    EXPECT_FALSE(page->brandId);
    navigation->popViewControllerAnimated(false);
    env.fastForwardBy(1);
    page->zdPortableLoginSuccess(*ZDPortableLogin::create());
    ASSERT_TRUE(env.runUntil([&] { return !received("brands.getBrandByKey", "key").empty(); }));
    EXPECT_EQ(received("brands.getBrandByKey", "key").back(), brand.name);
}

TEST_F(SearchResultListTest, FollowingNeedsALoginThenFollowsAndUnfollows) {
    const auto& brand = catalogue.brands.front();
    open(SearchResultListController::initItemShopListWith(brand.name, std::nullopt, true));
    // Logged out: the login box, and nothing sent.
    page->btnFocusClick();
    ASSERT_TRUE(page->portableLogin());
    EXPECT_TRUE(page->portableLogin()->isShow);
    EXPECT_TRUE(received("brands.update", "brandId").empty());
    page->portableLogin()->delegate.reset();

    sandbox.logIn("shopper");
    size_t refreshed = 0;
    auto token = std::make_shared<int>();
    base::NotificationCenter::defaultCenter().addObserver(
        token, "ZDRefreshMyDarevLikesNotification", nullptr, [&](const base::Notification&) { ++refreshed; });
    tracker->clicks.clear();
    page->btnFocusClick();
    ASSERT_TRUE(env.runUntil([&] { return page->lblFocus()->text() == "已关注"; }));
    EXPECT_EQ(received("brands.update", "action").back(), "0");
    EXPECT_EQ(received("brands.update", "brandId").back(), std::to_string(brand.id));
    EXPECT_EQ(tracker->clicks, std::vector<std::string>{"Brand-Search-Follow"});
    EXPECT_EQ(refreshed, 1u);
    EXPECT_TRUE(MyDarevCacheMgr::sharedInstance()->refreshBrands);

    page->btnFocusClick();
    ASSERT_TRUE(env.runUntil([&] { return page->lblFocus()->text() == "+关注"; }));
    EXPECT_EQ(received("brands.update", "action").back(), "1");
    EXPECT_EQ(refreshed, 2u);
    base::NotificationCenter::defaultCenter().removeObserver(token.get());
}

TEST_F(SearchResultListTest, ShopsListInTheSamePageAndTheSwitchWaitsForTheBar) {
    open(SearchResultListController::initItemShopListWith("店", std::nullopt, false));
    ASSERT_TRUE(page->shopListCtrl());
    EXPECT_FALSE(page->itemList());
    EXPECT_FALSE(page->shopListCtrl()->listDatas().empty());
    EXPECT_EQ(page->searchController()->searchType(), 1);

    // The type menu's items while the bar is open: the list changes when the bar closes.
    page->searchController()->setBeginSearch();
    page->onChangeToSearchItem();
    EXPECT_TRUE(page->isItem);
    ASSERT_TRUE(page->itemList());
    EXPECT_FALSE(page->shopListCtrl()->view()->isHidden());
    EXPECT_EQ(tracker->clicks.back(), "Tab-SearchItem");
    EXPECT_EQ(page->userTrackRecordV2->listType, "搜索宝贝");
    page->searchController()->quitSearch();
    settle();
    EXPECT_TRUE(page->shopListCtrl()->view()->isHidden());
    EXPECT_FALSE(page->itemList()->view()->isHidden());
    EXPECT_EQ(received("darevSearch.searchItems", "q").back(), "店");

    // A shop-type search from the bar goes back to the shop list, searched for the new word.
    page->onBeginSearch("杯", 1);
    settle();
    EXPECT_FALSE(page->isItem);
    EXPECT_FALSE(page->shopListCtrl()->view()->isHidden());
    EXPECT_TRUE(page->itemList()->view()->isHidden());
    EXPECT_EQ(page->shopListCtrl()->keyword, "杯");
    EXPECT_EQ(page->userTrackRecordV2->listType, "搜索店铺");

    // The sift button in shop mode opens the shop sift screen.
    EXPECT_EQ(page->shopListCtrl()->barHiddenState(), 1);
    page->toggleSiftPage();
    env.fastForwardBy(1);
    EXPECT_TRUE(std::dynamic_pointer_cast<ShopListSiftController>(navigation->topViewController()))
        << navigation->topViewController()->className() << " " << navigation->viewControllers().size();
}

TEST_F(SearchResultListTest, ASaleDayTagsEveryItemSearchAndTheBeginningOfInputIsTracked) {
    open(SearchResultListController::forCommittedSearch("马克杯", 0, true));
    EXPECT_EQ(received("darevSearch.searchItems", "auction_tag"), std::vector<std::string>{"20482"});
    page->itemList()->soldSortButtonPressed();
    settle();
    EXPECT_EQ(received("darevSearch.searchItems", "auction_tag"), (std::vector<std::string>{"20482", "20482"}));
    EXPECT_EQ(received("darevSearch.searchItems", "sort").back(), "d");

    tracker->clicks.clear();
    page->onBeginInputSearchWord();
    page->isItem = false;
    page->onBeginInputSearchWord();
    EXPECT_EQ(tracker->clicks, (std::vector<std::string>{"Button-SecondSearchItem", "TextField-SecondSearchShop"}));
}

}  // namespace
