// A new brand's detail screen against the sandbox's gateway and app server: the item pages
// (ten a page, the next as the last row shows, failures that leave paging working), the
// session kept out of the request's data, the rows' texts, a picture that arrives for a row
// reused since, following behind the login box with the shared follow encoding (nothing sent
// while the state is unknown) and the way back to the new-brand list.
#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "Assist/NSStringEX.h"
#include "Assist/ZDURLCache.h"
#include "BrandFixture.h"
#include "Logic/Gateway/ZOZEBrandNewGetBrandList.h"
#include "Logic/Gateway/ZOZEBrandNewGetItemList.h"
#include "UI/Brand/NewBrandDetailViewController.h"
#include "UI/Brand/NewBrandDetailViews.h"
#include "UI/Detail/DetailController.h"
#include "UI/FrontPage/FrontPageModuleHost.h"
#include "UI/FrontPage/NewBrandListViewController.h"
#include "UI/Kit/UserTrackRecordV2.h"
#include "UI/Kit/ZDImageView.h"
#include "UI/MyCenter/MyDarevViewController.h"
#include "base/Bundle.h"
#include "base/JsonRead.h"
#include "base/NotificationCenter.h"
#include "sandbox/Catalogue.h"
#include "ui/Button.h"
#include "ui/Image.h"
#include "ui/Label.h"

namespace {

class NewBrandDetailTest : public test::BrandScreenTest {
protected:
    std::shared_ptr<ZOZEBrandNewBrand> brandRecord(size_t at = 0) {
        const auto& brand = sandbox::Catalogue::shared().brands.at(at);
        auto record = std::make_shared<ZOZEBrandNewBrand>();
        record->brandId = std::to_string(brand.id);
        record->brandName = brand.name;
        record->itemId = std::to_string(brand.recommendedItems.at(0));
        return record;
    }
    // The number of goods the service pages through for the brand.
    size_t goodsOf(size_t at = 0) {
        const auto& catalogue = sandbox::Catalogue::shared();
        const auto& brand = catalogue.brands.at(at);
        size_t goods = brand.recommendedItems.size();
        for (const auto& item : catalogue.items)
            goods += item.shopId == brand.shopId &&
                     std::find(brand.recommendedItems.begin(), brand.recommendedItems.end(), item.id) ==
                         brand.recommendedItems.end();
        return goods;
    }
    std::shared_ptr<NewBrandDetailViewController> open(const std::shared_ptr<ZOZEBrandNewBrand>& record) {
        auto screen = NewBrandDetailViewController::initWithBrand(record);
        show(screen);
        settle(*screen);
        return screen;
    }
    void settle(NewBrandDetailViewController& screen) {
        ASSERT_TRUE(env.runUntil([&] {
            return !screen.flags.isRefreshing && !screen.flags.isLoadingMore && !screen.flags.isUpdatingFollow &&
                   !screen.flags.isFollowing;
        }));
        env.runUntilIdle();
    }
    void showLastRow(NewBrandDetailViewController& screen) {
        const int last = static_cast<int>(screen.brandList.size()) - 1;
        auto cell = screen.tableViewCellForRowAtIndexPath(*screen.tableView, {0, last});
        screen.tableViewWillDisplayCell(*screen.tableView, *cell, {0, last});
    }
    std::vector<base::Json> pagesSent() {
        std::vector<base::Json> sent;
        for (const auto& call : sandbox.road().calls(ZOZEBrandNewGetItemList::kApiName)) sent.push_back(call.params["data"]);
        return sent;
    }
    void scriptPageFailure() {
        sandbox.road().script(ZOZEBrandNewGetItemList::kApiName, {.status = 500, .body = "down"});
    }
};

TEST_F(NewBrandDetailTest, PagesTheBrandsItemsTenAtATimeAndKeepsTheSessionOutOfTheData) {
    sandbox.logIn("pager");
    const size_t goods = goodsOf();
    ASSERT_GT(goods, 10u);
    auto record = brandRecord();
    auto screen = open(record);
    EXPECT_EQ(screen->title(), record->brandName);
    ASSERT_EQ(screen->brandList.size(), 10u);
    EXPECT_EQ(screen->tableView->numberOfRowsInSection(0), 10);
    EXPECT_EQ(screen->tableHeader->lblBrandTitle->text(), *record->brandName);
    EXPECT_FALSE(screen->tableHeader->lblBrandDesc->text().empty());
    ASSERT_EQ(pagesSent().size(), 1u);
    const base::Json first = pagesSent()[0];
    EXPECT_EQ(first["sid"], "");  // the session travels with the gateway's own parameters only
    EXPECT_FALSE(base::jsonString(first, "mid").empty());
    EXPECT_EQ(first["page"], "1");
    EXPECT_EQ(first["needCount"], "10");
    EXPECT_EQ(first["brandId"], *record->brandId);
    EXPECT_EQ(first["itemId"], *record->itemId);
    ASSERT_TRUE(screen->userTrackRecordV2);
    EXPECT_EQ(screen->userTrackRecordV2->otherParam["alg_id"], screen->algId.value_or("-"));

    // A failed next page returns to idle; the next try asks the same page.
    scriptPageFailure();
    showLastRow(*screen);
    ASSERT_NO_FATAL_FAILURE(settle(*screen));
    EXPECT_EQ(tip(), base::Bundle::localizedString("common_network_error"));
    EXPECT_EQ(screen->brandList.size(), 10u);
    while (screen->hasMore) {
        showLastRow(*screen);
        ASSERT_NO_FATAL_FAILURE(settle(*screen));
    }
    EXPECT_EQ(screen->brandList.size(), goods);
    const auto sent = pagesSent();
    ASSERT_GE(sent.size(), 3u);
    EXPECT_EQ(sent[1]["page"], "2");
    EXPECT_EQ(sent[2]["page"], "2");
    const size_t asked = sent.size();
    showLastRow(*screen);  // no more pages
    env.runUntilIdle();
    EXPECT_EQ(pagesSent().size(), asked);

    // A pull keeps the items until the first page is back, then replaces them.
    screen->refreshBrandDetail();
    EXPECT_EQ(screen->brandList.size(), goods);
    ASSERT_NO_FATAL_FAILURE(settle(*screen));
    EXPECT_EQ(screen->brandList.size(), 10u);

    // A tap opens the item.
    screen->tableViewDidSelectRowAtIndexPath(*screen->tableView, {0, 2});
    auto detail = std::dynamic_pointer_cast<DetailController>(top());
    ASSERT_TRUE(detail);
    EXPECT_EQ(detail->itemID(), screen->brandList[2]->itemId.value_or("-"));
    EXPECT_TRUE(tracker->clicked("Button-NewBrand-Detail-Item"));
}

TEST_F(NewBrandDetailTest, RowsShowTwoTitleLinesThePricesAndTheLastWordOfTheLocation) {
    auto cell = NewBrandDetailCell::create("c");
    cell->setFrame({0, 0, 320, 100});
    struct Case {
        const char* title;
        const char* price;
        const char* origin;
        const char* location;
        bool secondLine;
        const char* struck;
        const char* place;
    } cases[] = {
        {"短标题", "10.00", "10.00", "浙江 杭州", false, "", "杭州"},
        {"一个相当长的商品标题，需要两行才能完整显示出来的样子", "9.90", "19.90", "上海", true, "¥19.90", "上海"},
        {"", "1.00", "2.00", "", false, "¥2.00", ""},
    };
    for (const Case& c : cases) {
        auto item = std::make_shared<ZOZEBrandNewItem>();
        item->title = c.title;
        item->price = c.price;
        item->originPrice = c.origin;
        item->location = c.location;
        item->sellNum = "12";
        cell->setBrandDetailData(item);
        cell->layoutSubviews();
        EXPECT_EQ(!cell->nameLabel2->text().empty(), c.secondLine) << c.title;
        EXPECT_EQ(cell->priceLabel->text(), std::string("¥") + c.price);
        EXPECT_EQ(cell->priceOriLabel->text(), c.struck) << c.title;
        EXPECT_EQ(cell->locationLabel->text(), c.place) << c.title;
        EXPECT_EQ(cell->soldLabel->text(), "月销量：12");
        EXPECT_EQ(cell->priceOriLabel->frame().size.width > 0, std::string(c.struck).size() > 0) << c.title;
    }
    // A title of four lines: the second label runs lines two and three together.
    auto item = std::make_shared<ZOZEBrandNewItem>();
    item->title = std::string(70, 'W');
    cell->setBrandDetailData(item);
    const auto lines = *NSStringEX::splitStringForWidthUseFont(*item->title, 200, cell->nameLabel1->font());
    ASSERT_GE(lines.size(), 4u);
    EXPECT_EQ(cell->nameLabel1->text(), lines[0]);
    EXPECT_EQ(cell->nameLabel2->text(), lines[1] + lines[2]);
}

TEST_F(NewBrandDetailTest, APictureForARowShowingAnotherItemSinceIsDropped) {
    auto screen = open(brandRecord());
    auto cell = NewBrandDetailCell::create("c");
    const auto& catalogue = sandbox::Catalogue::shared();
    const std::string first = sandbox.server().baseURL() + catalogue.items.at(0).picture;
    const std::string second = sandbox.server().baseURL() + catalogue.items.at(1).picture;
    auto shown = ui::Image::filled({10, 10}, ui::Color::black());
    ZDURLCache::sharedCache()->addUrl(sizedPictureURL(second, 80, 80), shown);
    EXPECT_FALSE(screen->requestImageWithUrl(first, 80, 80, cell));  // on its way
    auto cached = screen->requestImageWithUrl(second, 80, 80, cell);  // the row shows another item now
    ASSERT_EQ(cached, shown);
    cell->imgView->setImage(cached);
    ASSERT_TRUE(env.runUntil([&] { return ZDURLCache::sharedCache()->imageWithUrl(sizedPictureURL(first, 80, 80)) != nullptr; }));
    env.runUntilIdle();
    EXPECT_EQ(cell->imgView->image(), shown);
}

TEST_F(NewBrandDetailTest, FollowingWaitsForALoginAndAKnownStateAndSharesTheEncoding) {
    auto record = brandRecord(2);
    auto screen = open(record);
    EXPECT_EQ(callsOf("feed.checkFollow"), 0u);  // logged out: no check
    screen->btnFocusClick();
    ASSERT_TRUE(screen->portableLogin);
    sandbox.logIn("follower");
    screen->zdPortableLoginSuccess(*screen->portableLogin);
    ASSERT_NO_FATAL_FAILURE(settle(*screen));
    EXPECT_EQ(lastData("feed.checkFollow"),
              (base::Json{{"followeeType", 3}, {"followeeRawId", *record->brandId}}));
    EXPECT_EQ(record->isFollowed, NewBrandDetailViewController::kNotFollowed);
    EXPECT_EQ(callsOf("brands.update"), 0u);  // the login only asks the state
    EXPECT_EQ(screen->tableHeader->lblFocus->text(), "+关注");

    int likesPosted = 0;
    auto token = base::NotificationCenter::defaultCenter().addObserverForName(
        ZDRefreshMyDarevLikesNotification, nullptr, [&](const base::Notification&) { ++likesPosted; });
    screen->btnFocusClick();
    screen->btnFocusClick();  // ignored while the first is out
    ASSERT_NO_FATAL_FAILURE(settle(*screen));
    EXPECT_EQ(callsOf("brands.update"), 1u);
    EXPECT_EQ(lastData("brands.update"), (base::Json{{"brandId", std::stoll(*record->brandId)}, {"action", 0}}));
    EXPECT_EQ(record->isFollowed, NewBrandDetailViewController::kFollowed);  // the list's record too
    EXPECT_EQ(screen->tableHeader->lblFocus->text(), "已关注");
    EXPECT_EQ(tip(), "关注成功");
    EXPECT_EQ(likesPosted, 1);
    EXPECT_TRUE(tracker->clicked("Brand-Search-Follow"));

    screen->btnFocusClick();
    ASSERT_NO_FATAL_FAILURE(settle(*screen));
    EXPECT_EQ(lastData("brands.update"), (base::Json{{"brandId", std::stoll(*record->brandId)}, {"action", 1}}));
    EXPECT_EQ(record->isFollowed, NewBrandDetailViewController::kNotFollowed);
    EXPECT_EQ(tip(), "取消关注成功");
    base::NotificationCenter::defaultCenter().removeObserver(token);

    // With the state unknown (the check failed), a tap asks the state again and sends nothing.
    record->isFollowed = NewBrandDetailViewController::kFollowUnknown;
    sandbox.appRoad().script("feed.checkFollow", {.status = 500, .body = "down"});
    const size_t checks = callsOf("feed.checkFollow");
    screen->btnFocusClick();
    ASSERT_NO_FATAL_FAILURE(settle(*screen));
    EXPECT_EQ(callsOf("brands.update"), 2u);
    EXPECT_EQ(callsOf("feed.checkFollow"), checks + 1);
    EXPECT_EQ(screen->tableHeader->lblFocus->text(), "+关注");
}

TEST_F(NewBrandDetailTest, AllBrandsReturnsToTheListBelowOrOpensOne) {
    auto list = NewBrandListViewController::create();
    show(list);
    auto screen = NewBrandDetailViewController::initWithBrand(brandRecord());
    navigation->pushViewController(screen, false);
    env.runUntilIdle();
    screen->allBrandsClicked();
    env.runUntilIdle();
    EXPECT_EQ(top(), list);
    EXPECT_EQ(navigation->viewControllers().size(), 1u);

    auto alone = NewBrandDetailViewController::initWithBrand(brandRecord());
    show(alone);
    alone->allBrandsClicked();
    env.runUntilIdle();
    auto opened = std::dynamic_pointer_cast<NewBrandListViewController>(top());
    ASSERT_TRUE(opened);
    EXPECT_TRUE(opened->hidesBottomBarWhenPushed);
}

}  // namespace
