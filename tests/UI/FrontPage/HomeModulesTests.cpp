// The portal, boutique, big-brand and party modules of the home tab against a small home page
// and the sandbox's app server: what each lays out from the feed, how the boutique mixes the
// feed's items with the discover themes, the supermarket entry's check, the clicks and
// actions every tap hands on, the show-all buttons' touch areas and the pictures' shapes.
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "Assist/ZDImage.h"
#include "Assist/ZDURLCache.h"
#include "HomeModulesFixture.h"
#include "UI/FrontPage/BigBrandView.h"
#include "UI/FrontPage/BoutiqueView.h"
#include "UI/FrontPage/FrontPageModules.h"
#include "UI/FrontPage/NewBrandItem.h"
#include "UI/FrontPage/NewBrandView.h"
#include "UI/FrontPage/PartyView.h"
#include "UI/FrontPage/PortalView.h"
#include "UI/Kit/ZDImageView.h"
#include "UI/Kit/ZDPageControl.h"
#include "net/HttpRequest.h"
#include "net/NetworkQueue.h"
#include "sandbox/Catalogue.h"
#include "ui/ImageView.h"
#include "ui/Label.h"

namespace {

using test::buttonsUnder;

base::Json themeList(size_t count) {
    base::Json find = base::Json::array();
    for (size_t at = 0; at < count; ++at)
        find.push_back({{"id", 100 + at}, {"name", "主题" + std::to_string(at + 1)}, {"image", "/img/none.jpg"},
                        {"action", "theme:id=" + std::to_string(100 + at)}, {"contentType", "theme"}});
    return {{"find", find}, {"banner", base::Json::array()}};
}

class HomeModulesTest : public test::HomeModulesTest {
protected:
    void feedBoutique(size_t count) {
        home->item->boutiqueTitle = "精品";
        home->item->boutiqueAction = "jump:page=themes";
        for (size_t at = 0; at < count; ++at) {
            auto item = std::make_shared<ZDSBoutiqueItem>();
            item->name = "精选" + std::to_string(at + 1);
            item->desc = "描述" + std::to_string(at + 1);
            item->action = "theme:feed=" + std::to_string(at + 1);
            home->item->boutiqueItems.push_back(item);
        }
    }
    std::shared_ptr<BoutiqueView> boutique() {
        auto view = BoutiqueView::create({0, 300, 320, 370});
        view->del = home;
        view->buildViewDetail();
        return view;
    }
    // Runs until the theme request has been answered.
    void settle(BoutiqueView& view) {
        ASSERT_TRUE(env.runUntil([&] { return !view.flags.isLoading; }));
        env.runUntilIdle();
    }
    static std::vector<std::string> names(const BoutiqueView& view) {
        std::vector<std::string> shown;
        for (const auto& entry : view.displayItems) shown.push_back(entry.name());
        return shown;
    }
    std::shared_ptr<PartyView> party(const std::vector<ZDSPartyItem>& entries) {
        home->item->partyTitle = "派对";
        home->item->partyItems = entries;
        auto view = PartyView::create({0, 800, 320, 0});
        view->del = home;
        view->buildViewDetail();
        return view;
    }
};

TEST_F(HomeModulesTest, PortalShowsAtMostThreeTilesAndRoutesTheirActions) {
    home->item->portalItems = {{"签到", "checked", "jump:page=checkin"}};
    auto one = PortalView::create({0, 140, 320, 106});
    one->del = home;
    one->buildViewDetail();
    // One tile, both vertical lines, the line under the view.
    ASSERT_EQ(one->subviews().size(), 4u);
    EXPECT_EQ(one->subviews()[0]->frame(), (ui::Rect{0, 0, 106, 106}));
    EXPECT_EQ(one->subviews()[1]->frame(), (ui::Rect{107, 0, 0.5, 106}));
    EXPECT_EQ(one->subviews()[2]->frame(), (ui::Rect{214, 0, 0.5, 106}));
    EXPECT_EQ(one->subviews()[3]->frame(), (ui::Rect{0, 106, 320, 0.5}));
    // A packaged picture shows without a download.
    auto picture = std::dynamic_pointer_cast<ZDImageView>(one->subviews()[0]->subviews()[0]);
    ASSERT_TRUE(picture);
    ASSERT_TRUE(picture->image());
    EXPECT_EQ(ZDImage::imageName(*picture->image()), "checked");

    home->item->portalItems = {{"a", "http://img.darev.example/img/a.png", "item:id=1"},
                               {"b", "", "item:id=2"},
                               {"c", "", "item:id=3"},
                               {"d", "", "item:id=4"}};
    auto four = PortalView::create({0, 140, 320, 106});
    four->del = home;
    four->buildViewDetail();
    auto buttons = buttonsUnder(*four);
    ASSERT_EQ(buttons.size(), 3u);
    EXPECT_EQ(buttons[2]->superview()->frame().origin.x, 212);
    buttons[1]->sendActionsForControlEvents(ui::ControlEventTouchUpInside);
    four->portalBtnClick(4);
    four->portalBtnClick(-1);
    EXPECT_EQ(home->actions, (std::vector<std::string>{"item:id=2"}));
    EXPECT_EQ(tracker->clicks, (std::vector<std::string>{"Homepage-b PortalView"}));
}

TEST_F(HomeModulesTest, BoutiqueMixesFeedItemsAndThemesByPosition) {
    struct Case {
        size_t feedItems, themes;
        std::vector<std::string> shown;
        size_t pages;
    } cases[] = {
        {2, 9, {"精选1", "精选2", "主题3", "主题4", "主题5", "主题6", "主题7", "主题8", "主题9"}, 3},
        {0, 9, {"主题1", "主题2", "主题3", "主题4", "主题5", "主题6", "主题7", "主题8", "主题9"}, 3},
        {3, 0, {}, 0},
        {0, 7, {"主题1", "主题2", "主题3", "主题4", "主题5", "主题6", "主题7"}, 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.feedItems) + " items, " + std::to_string(c.themes) + " themes");
        home->item->boutiqueItems.clear();
        feedBoutique(c.feedItems);
        script("fm.index", themeList(c.themes));
        auto view = boutique();
        ASSERT_NO_FATAL_FAILURE(settle(*view));
        EXPECT_EQ(names(*view), c.shown);
        ASSERT_EQ(view->boutiqueCells.size(), c.pages);
        EXPECT_EQ(view->boutiqueScrollView->contentSize(), (ui::Size{320.0 * c.pages, 330}));
        EXPECT_EQ(view->boutiqueScrollView->scrollEnabled, c.pages > 1);
        EXPECT_EQ(view->pageCtrl->numberOfPages(), static_cast<int>(c.pages));
        if (c.pages) {
            EXPECT_EQ(view->pageCtrl->center().y, 297.5);
        }
    }
}

TEST_F(HomeModulesTest, BoutiquePagesRouteTheirEntriesWithTheirPositions) {
    feedBoutique(2);
    script("fm.index", themeList(7));
    auto view = boutique();
    ASSERT_NO_FATAL_FAILURE(settle(*view));
    ASSERT_EQ(view->boutiqueCells.size(), 3u);
    // The last page has its large picture's entry only, with that entry's title and no
    // description (a theme has none).
    auto& last = *view->boutiqueCells[2];
    EXPECT_EQ(last.item1.name(), "主题7");
    EXPECT_FALSE(last.item2);
    auto lastButtons = buttonsUnder(last);
    ASSERT_EQ(lastButtons.size(), 3u);
    EXPECT_EQ(lastButtons[1]->frame(), ui::Rect{});
    auto title = std::dynamic_pointer_cast<ui::Label>(last.subviews()[last.subviews().size() - 2]);
    auto desc = std::dynamic_pointer_cast<ui::Label>(last.subviews().back());
    ASSERT_TRUE(title && desc);
    EXPECT_EQ(title->text(), "主题7");
    EXPECT_EQ(desc->text(), "");
    auto first = std::dynamic_pointer_cast<ui::Label>(view->boutiqueCells[0]->subviews().back());
    ASSERT_TRUE(first);
    EXPECT_EQ(first->text(), "描述1");

    // The small lower picture of the second page is entry 6.
    auto buttons = buttonsUnder(*view->boutiqueCells[1]);
    ASSERT_EQ(buttons.size(), 3u);
    EXPECT_EQ(buttons[2]->frame(), (ui::Rect{214, 107, 106, 106}));
    buttons[2]->sendActionsForControlEvents(ui::ControlEventTouchUpInside);
    buttonsUnder(*view->boutiqueCells[0])[0]->sendActionsForControlEvents(ui::ControlEventTouchUpInside);
    view->showAllThemeClick();
    EXPECT_EQ(home->actions, (std::vector<std::string>{"theme:id=105", "theme:feed=1", "jump:page=themes"}));
    EXPECT_EQ(tracker->clicks, (std::vector<std::string>{"Homepage-精品-6 BoutiqueView", "Homepage-精品-1 BoutiqueView",
                                                         "Homepage-精品-All BoutiqueView"}));

    // Paging moves the dots.
    view->boutiqueScrollView->setContentOffset({640, 0});
    view->scrollViewDidEndDecelerating(*view->boutiqueScrollView);
    EXPECT_EQ(view->pageCtrl->currentPage(), 2);
}

TEST_F(HomeModulesTest, BoutiqueFallsBackToTheFeedWhenTheThemesFail) {
    feedBoutique(4);
    scriptFailure("fm.index");
    auto view = boutique();
    ASSERT_NO_FATAL_FAILURE(settle(*view));
    EXPECT_TRUE(view->flags.isLoadFailed);
    EXPECT_FALSE(tip().empty());
    EXPECT_EQ(names(*view), (std::vector<std::string>{"精选1", "精选2", "精选3", "精选4"}));
    EXPECT_EQ(view->boutiqueCells.size(), 2u);

    // A second ask while one is out sends nothing more.
    sandbox.appRoad().clearCalls();
    view->requestCategoryThemes();
    view->requestCategoryThemes();
    ASSERT_NO_FATAL_FAILURE(settle(*view));
    EXPECT_EQ(sandbox.appRoad().calls("fm.index").size(), 1u);
}

TEST_F(HomeModulesTest, BoutiquePicturesFillTheirPages) {
    feedBoutique(1);
    const auto& catalogue = sandbox::Catalogue::shared();
    ASSERT_FALSE(catalogue.items.empty());
    home->item->boutiqueItems[0]->image = sandbox.server().baseURL() + catalogue.items[0].picture;
    script("fm.index", themeList(1));
    auto view = boutique();
    ASSERT_NO_FATAL_FAILURE(settle(*view));
    ASSERT_EQ(view->boutiqueCells.size(), 1u);
    ASSERT_TRUE(env.runUntil([&] { return home->item->boutiqueItems[0]->imageData != nullptr; }));
    env.runUntilIdle();
    // The page was rebuilt with the picture in its large area.
    auto area = view->boutiqueCells[0]->subviews()[0];
    ASSERT_EQ(area->subviews().size(), 1u);
    auto picture = std::dynamic_pointer_cast<ZDImageView>(area->subviews()[0]);
    ASSERT_TRUE(picture);
    EXPECT_EQ(picture->image(), home->item->boutiqueItems[0]->imageData);
    EXPECT_EQ(picture->frame(), (ui::Rect{0, 0, 213, 213}));
}

TEST_F(HomeModulesTest, BigBrandLaysOutItsPicturesAndRecordsBeforeRouting) {
    home->item->bigBrandTitle = "大牌";
    home->item->bigBrandAction = "jump:page=brands";
    home->item->name = "某品牌";
    home->item->image1 = "http://img.darev.example/img/a.jpg";
    home->item->image3 = "http://img.darev.example/img/c.jpg";
    home->item->action1 = "brand:1";
    home->item->action3 = "brand:3";
    auto view = BigBrandView::create({0, 700, 320, 351});
    view->del = home;
    view->buildViewDetail();
    ASSERT_TRUE(view->bgView);
    EXPECT_EQ(view->bgView->frame(), (ui::Rect{0, 42, 320, 296}));
    auto buttons = buttonsUnder(*view->bgView);
    ASSERT_EQ(buttons.size(), 3u);
    EXPECT_EQ(buttons[0]->frame(), (ui::Rect{0, 0, 213, 213}));
    EXPECT_EQ(buttons[1]->frame(), ui::Rect{});  // no upper small picture
    EXPECT_EQ(buttons[2]->frame(), (ui::Rect{214, 107, 106, 106}));
    // The grey areas wait for their pictures.
    auto container = view->bgView->subviews()[1];
    ASSERT_GE(container->subviews().size(), 2u);
    EXPECT_EQ(container->subviews()[0]->backgroundColor(), ui::Color::hex(0xDEDEDE));

    size_t clicksWhenRouted = 0;
    buttons[2]->sendActionsForControlEvents(ui::ControlEventTouchUpInside);
    clicksWhenRouted = tracker->clicks.size();
    view->showAllThemeClick();
    EXPECT_EQ(clicksWhenRouted, 1u);
    EXPECT_EQ(home->actions, (std::vector<std::string>{"brand:3", "jump:page=brands"}));
    EXPECT_EQ(tracker->clicks, (std::vector<std::string>{"Homepage-大牌-3 BigBrandView", "Homepage-大牌-All BigBrandView"}));
}

TEST_F(HomeModulesTest, ShowAllTakesItsTitleRowAndPicturesKeepTheirShape) {
    home->item->bigBrandTitle = "大牌";
    home->item->brandTitle = "特价";
    feedBoutique(1);
    script("fm.index", themeList(1));
    auto boutiqueView = boutique();
    ASSERT_NO_FATAL_FAILURE(settle(*boutiqueView));
    auto bigBrand = BigBrandView::create({0, 700, 320, 351});
    bigBrand->del = home;
    bigBrand->buildViewDetail();
    auto sale = SaleBrandView::create({0, 1000, 320, 190});
    sale->del = home;
    sale->buildViewDetail();
    auto newBrands = NewBrandView::create({0, 200, 320, 200});
    newBrands->del = home;
    // A finger anywhere on the right end of a module's title row, from the module's top down
    // to its panel, is on "显示全部 >"; one on the panel is not.
    struct Case {
        std::shared_ptr<ui::View> module;
        double panelTop;
    } cases[] = {{boutiqueView, 42}, {bigBrand, 42}, {sale, 42}, {newBrands, 35}};
    for (const Case& c : cases) {
        for (double y : {1.0, 20.0, c.panelTop - 1}) {
            auto button = std::dynamic_pointer_cast<ui::Button>(c.module->hitTest({300, y}, nullptr));
            ASSERT_TRUE(button) << c.module->className() << " at " << y;
            EXPECT_EQ(button->titleForState(ui::ControlStateNormal), "显示全部 >") << c.module->className();
        }
        auto below = std::dynamic_pointer_cast<ui::Button>(c.module->hitTest({300, c.panelTop + 1}, nullptr));
        EXPECT_FALSE(below && below->titleForState(ui::ControlStateNormal) == "显示全部 >") << c.module->className();
    }

    // A round logo stays round in the wide place of a new brand's logo; goods cover their
    // square place in their own shape, the overflow cut.
    auto tile = NewBrandItem::create({0, 0, 106, 170});
    tile->layoutSubviews();
    tile->logoView->setImage(ZDImage::imageNamed("darev_dot_gray_hl"));
    ASSERT_TRUE(tile->logoView->image());
    const ui::Rect logo = tile->logoView->imageDrawRect();
    EXPECT_DOUBLE_EQ(logo.size.width, logo.size.height);
    EXPECT_EQ(tile->imageButton->imageView()->contentMode(), ui::ContentMode::ScaleAspectFill);
    EXPECT_TRUE(tile->imageButton->clipsToBounds());
    for (const auto& place : {makePictureView({0, 0, 213, 213}, PictureFit::Fill),
                              makePictureView({0, 0, 106, 106}, PictureFit::Fill)}) {
        EXPECT_EQ(place->innerImageView()->contentMode(), ui::ContentMode::ScaleAspectFill);
        EXPECT_TRUE(place->clipsToBounds());
    }
}

TEST_F(HomeModulesTest, AModuleOutOfSightFetchesItsPicturesBehindThoseInSight) {
    // One transfer at a time, held until both modules have asked: the pictures end in the
    // order the network queue gives them.
    auto queue = net::NetworkQueue::sharedQueue();
    queue->setMaxConcurrentOperationCount(1);
    queue->setSuspended(true);
    std::vector<std::pair<std::string, int>> ended;  // picture and request priority, as they end
    const int observer = net::HttpRequest::addCompletionObserver([&](const net::HttpRequest& request, bool) {
        if (const auto at = request.url.find("/img/"); at != std::string::npos)
            ended.emplace_back(request.url.substr(at + 5), request.queuePriority);
    });
    auto picture = [&](int logo) { return sandbox.server().baseURL() + "/img/logo-" + std::to_string(logo) + ".png"; };
    auto outOfSight = [&](int firstLogo) {
        home->item->bigBrandTitle = "大牌";
        int logo = firstLogo;
        for (auto* image : {&home->item->image1, &home->item->image2, &home->item->image3})
            *image = picture(logo++);
        auto view = BigBrandView::create({0, 1000, 320, 351});
        view->del = home;
        view->setInSight(false);
        view->buildViewDetail();
        return view;
    };
    auto below = outOfSight(1);
    auto comingIntoView = outOfSight(4);
    // Each module asks for all of its pictures at once, not one after another's round trip.
    EXPECT_EQ(queue->requestsCount(), 6u);
    // Its pictures still waiting move ahead of those of the module still out of sight.
    comingIntoView->setInSight(true);
    queue->setSuspended(false);
    ASSERT_TRUE(env.runUntil([&] { return ended.size() == 6; }));
    net::HttpRequest::removeCompletionObserver(observer);
    const int low = net::QueuePriorityLow, veryLow = net::QueuePriorityVeryLow;
    EXPECT_EQ(ended, (std::vector<std::pair<std::string, int>>{{"logo-4.png", low},
                                                               {"logo-5.png", low},
                                                               {"logo-6.png", low},
                                                               {"logo-1.png", veryLow},
                                                               {"logo-2.png", veryLow},
                                                               {"logo-3.png", veryLow}}));
    // Pictures come decoded (off the main thread) and are kept so in memory.
    EXPECT_TRUE(env.runUntil([&] { return !ZDURLCache::sharedCache()->dataWithUrl(picture(4), false, false).isNil(); }));
    EXPECT_TRUE(ZDURLCache::sharedCache()->dataWithUrl(picture(4), false, false).isImage());
}

TEST_F(HomeModulesTest, PartyStacksItsBannersAndGrowsTheHomePage) {
    auto view = party({{false, std::nullopt, "a:1"}, {false, std::nullopt, "a:2"}, {false, std::nullopt, "a:3"}});
    EXPECT_EQ(view->frame().size.height, 341);
    EXPECT_EQ(home->grown, 329);
    ASSERT_TRUE(view->bgView);
    EXPECT_EQ(view->bgView->frame(), (ui::Rect{0, 42, 320, 298}));
    std::vector<double> ys;
    for (auto& button : buttonsUnder(*view->bgView)) ys.push_back(button->frame().origin.y);
    EXPECT_EQ(ys, (std::vector<double>{0, 103, 206}));
    auto banner = buttonsUnder(*view->bgView)[0];
    ASSERT_TRUE(banner->imageForState(ui::ControlStateNormal));
    EXPECT_EQ(ZDImage::imageName(*banner->imageForState(ui::ControlStateNormal)), "front_market");
    buttonsUnder(*view->bgView)[1]->sendActionsForControlEvents(ui::ControlEventTouchUpInside);
    EXPECT_EQ(home->actions, (std::vector<std::string>{"a:2"}));
    EXPECT_EQ(tracker->clicks, (std::vector<std::string>{"Homepage-派对-2 PartyView"}));
}

TEST_F(HomeModulesTest, PartyAsksForTheSupermarketEntryBeforeItShowsAnything) {
    struct Case {
        std::vector<bool> flagged;
        base::Json answer;  // null: the request fails
        std::vector<std::string> kept;
    } cases[] = {
        {{false, true, false}, {{"support", 0}}, {"a:0", "a:2"}},
        {{true, false, true}, {{"support", 0}}, {"a:0", "a:1"}},
        {{false, true, false}, {{"support", 1}}, {"a:0", "a:1", "a:2"}},
        {{false, true, false}, nullptr, {"a:0", "a:1", "a:2"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.answer.dump());
        home = std::make_shared<test::HomeHost>();
        std::vector<ZDSPartyItem> entries;
        for (size_t at = 0; at < c.flagged.size(); ++at)
            entries.push_back({c.flagged[at], std::nullopt, "a:" + std::to_string(at)});
        if (c.answer.is_null()) scriptFailure("oss.queryShoppoStore");
        else script("oss.queryShoppoStore", c.answer);
        auto view = party(entries);
        EXPECT_EQ(view->frame().size.height, 0);  // nothing until the answer
        EXPECT_EQ(home->grown, 0);
        ASSERT_TRUE(env.runUntil([&] { return home->grown > 0; }));
        std::vector<std::string> kept;
        for (const auto& entry : home->item->partyItems) kept.push_back(entry.action.value_or(""));
        EXPECT_EQ(kept, c.kept);
        EXPECT_EQ(buttonsUnder(*view->bgView).size(), c.kept.size());
    }
}

}  // namespace
