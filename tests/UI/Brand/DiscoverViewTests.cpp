// The topics page's feed and its rows, against the sandbox's app server over HTTP: the row
// layout with its alternating large tile, the requests of each mode and a category's paging
// by sort keys, outline themes completed as their rows show, a choice made during a load,
// the failures' tips and the pictures asked at the tiles' sizes.
#include "UI/Brand/DiscoverView.h"

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "Logic/Engine/ZDLogicModel_Channel.h"
#include "UI/FrontPage/FrontPageModuleHost.h"
#include "TopicsFixture.h"
#include "UI/Brand/LineView.h"
#include "sandbox/Catalogue.h"
#include "sandbox/CallRecord.h"
#include "ui/Button.h"
#include "ui/ImageView.h"
#include "ui/Label.h"
#include "ui/TableViewCell.h"

namespace {

constexpr int32_t kPagedCategory = 1751;  // the catalogue's category with more than a page of themes

class FeedPage : public DiscoverViewDelegate {
public:
    void discoverThemeSelected(const std::shared_ptr<ZDLogicModel_Channel>& theme) override {
        selected.push_back(theme->channelId);
    }
    std::vector<int64_t> selected;
};

// `count` themes with ids from 100; those at the indexes `outlines` has come without a name.
base::Json themeRows(size_t count, const std::vector<size_t>& outlines = {}) {
    base::Json rows = base::Json::array();
    for (size_t at = 0; at < count; ++at) {
        base::Json theme = {{"id", 100 + at}, {"contentType", "theme"}, {"count", 10 + at},
                            {"likeCnt", 20 + at}, {"sort", 1000 + at}, {"image", "/img/none.jpg"},
                            {"action", "theme:id=" + std::to_string(100 + at)}};
        if (std::find(outlines.begin(), outlines.end(), at) == outlines.end())
            theme["name"] = "主题" + std::to_string(at + 1);
        rows.push_back(theme);
    }
    return rows;
}

std::vector<std::shared_ptr<ui::Button>> tapTargets(ui::View& row) {
    std::vector<std::shared_ptr<ui::Button>> found;
    for (const auto& child : row.subviews())
        if (auto button = std::dynamic_pointer_cast<ui::Button>(child)) found.push_back(button);
    return found;
}

std::vector<std::string> labelsIn(ui::View& view) {
    std::vector<std::string> texts;
    for (const auto& child : view.subviews())
        if (auto label = std::dynamic_pointer_cast<ui::Label>(child)) texts.push_back(label->text());
    return texts;
}

std::vector<int64_t> idsOf(const ThemeList& list) {
    std::vector<int64_t> ids;
    for (const auto& theme : list) ids.push_back(theme->channelId);
    return ids;
}

class DiscoverViewTest : public test::TopicsFixture {
protected:
    std::shared_ptr<DiscoverView> feed() {
        auto view = DiscoverView::create({0, 0, 320, 2000});
        view->del = page;
        window->addSubview(view);
        view->initView();
        return view;
    }
    // Runs until no list or details request is out.
    void settle(DiscoverView& view) {
        ASSERT_TRUE(env.runUntil([&] { return !view.flags.isLoading && !view.isLoadingMore; }));
        env.runUntilIdle();
    }
    std::shared_ptr<LineView> row(DiscoverView& view, int at) {
        auto cell = view.tableView->cellForRowAtIndexPath({0, at});
        return cell ? std::dynamic_pointer_cast<LineView>(cell->contentView()->viewWithTag(LineView::kTag)) : nullptr;
    }
    int rows(DiscoverView& view) { return view.tableView->numberOfRowsInSection(0); }

    std::shared_ptr<FeedPage> page = std::make_shared<FeedPage>();
};

TEST_F(DiscoverViewTest, RowsPutTheLargeTileFirstOnEvenRowsAndLastOnOddOnes) {
    const ui::Rect large0{0, 0, 200, 200}, small0{206, 0, 98, 97}, small1{206, 103, 98, 97};
    const ui::Rect oddSmall0{0, 0, 98, 97}, oddSmall1{0, 103, 98, 97}, oddLarge{104, 0, 200, 200};
    struct Case {
        size_t themes;
        int rows;
        int row;
        std::vector<int64_t> ids;      // the row's themes, 0 for an empty place
        std::vector<ui::Rect> targets;  // the three tap targets
    } cases[] = {
        {7, 3, 0, {100, 101, 102}, {large0, small0, small1}},
        {7, 3, 1, {103, 104, 105}, {oddSmall0, oddSmall1, oddLarge}},
        {7, 3, 2, {106, 0, 0}, {large0, {}, {}}},
        {5, 2, 1, {103, 104, 0}, {oddSmall0, oddSmall1, {}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.themes) + " themes, row " + std::to_string(c.row));
        script("fm.index", {{"find", themeRows(c.themes)}, {"banner", base::Json::array()}});
        auto view = feed();
        ASSERT_NO_FATAL_FAILURE(settle(*view));
        ASSERT_EQ(rows(*view), c.rows);
        auto line = row(*view, c.row);
        ASSERT_TRUE(line);
        EXPECT_EQ(line->frame(), (ui::Rect{8, 8, 304, 200}));
        const std::shared_ptr<ZDLogicModel_Channel> shown[] = {line->theme1, line->theme2, line->theme3};
        for (size_t at = 0; at < 3; ++at) EXPECT_EQ(shown[at] ? shown[at]->channelId : 0, c.ids[at]) << at;
        auto targets = tapTargets(*line);
        ASSERT_EQ(targets.size(), 3u);
        for (size_t at = 0; at < 3; ++at) EXPECT_EQ(targets[at]->frame(), c.targets[at]) << at;
    }
}

TEST_F(DiscoverViewTest, TilesWithoutPicturesAreGreyWithTheirCountsAndOnlyLargeTilesNameTheirTheme) {
    script("fm.index", {{"find", themeRows(3)}, {"banner", base::Json::array()}});
    auto view = feed();
    ASSERT_NO_FATAL_FAILURE(settle(*view));
    auto line = row(*view, 0);
    ASSERT_TRUE(line);
    std::vector<std::shared_ptr<ui::View>> tiles;
    for (const auto& child : line->subviews())
        if (!std::dynamic_pointer_cast<ui::Button>(child)) tiles.push_back(child);
    ASSERT_EQ(tiles.size(), 3u);
    for (const auto& tile : tiles) EXPECT_EQ(tile->backgroundColor(), ui::Color::hex(0xDEDEDE));
    EXPECT_EQ(labelsIn(*tiles[0]), (std::vector<std::string>{"10", "20", "主题1"}));
    EXPECT_EQ(labelsIn(*tiles[1]), (std::vector<std::string>{"11", "21"}));
    EXPECT_EQ(labelsIn(*tiles[2]), (std::vector<std::string>{"12", "22"}));

    // A tap on a tile hands its theme to the page.
    tapTargets(*line)[2]->sendActionsForControlEvents(ui::ControlEventTouchUpInside);
    tapTargets(*line)[0]->sendActionsForControlEvents(ui::ControlEventTouchUpInside);
    EXPECT_EQ(page->selected, (std::vector<int64_t>{102, 100}));
}

TEST_F(DiscoverViewTest, EachModeAsksForItsListAndACategoryPagesOnFromItsLastSortUntilNoMore) {
    auto view = feed();
    ASSERT_NO_FATAL_FAILURE(settle(*view));
    EXPECT_EQ(sandbox.appRoad().calls("fm.index").at(0).data, (base::Json{{"count", 9}}));
    EXPECT_EQ(view->getAvailableThemes(), view->discoveryThemes);
    EXPECT_EQ(view->themes->size(), sandbox::Catalogue::shared().themes.size());
    EXPECT_FALSE(view->nextLoadView);

    view->setCurrentMode(1);
    view->requestCategoryThemes();
    ASSERT_NO_FATAL_FAILURE(settle(*view));
    EXPECT_EQ(sandbox.appRoad().calls("fm.hotTheme").at(0).data, (base::Json{{"count", 30}}));
    EXPECT_EQ(view->getAvailableThemes(), view->hotThemes);

    // A category's first page, then the next from the last theme's sort key.
    view->setCurrentMode(2);
    view->requestCategoryThemesByChannelId(kPagedCategory);
    ASSERT_NO_FATAL_FAILURE(settle(*view));
    EXPECT_EQ(sandbox.appRoad().calls("fm.channelTheme").at(0).data,
              (base::Json{{"channelId", kPagedCategory}, {"size", 12}, {"position", 0}}));
    ASSERT_EQ(view->themes->size(), 12u);
    const auto firstPage = view->getAvailableThemes();
    ASSERT_TRUE(view->nextLoadView);
    EXPECT_TRUE(view->nextLoadView->canTriggerRefresh);
    EXPECT_EQ(view->nextLoadView->statusLabel()->text(), "上拉获取更多主题");

    // Pulling up stops 66 points past the footer's top edge.
    const double footerTop = view->nextLoadView->frame().origin.y;
    const double visible = view->tableView->bounds().size.height;
    view->tableView->setContentOffset({0, footerTop - visible + 200});
    EXPECT_EQ(view->tableView->contentOffset().y, footerTop - visible + 66);

    // Two pulls while the page loads ask for it once.
    const int64_t lastSort = view->themes->back()->sort;
    view->refreshDidTriggerRefresh(*view->nextLoadView);
    view->refreshDidTriggerRefresh(*view->nextLoadView);
    ASSERT_NO_FATAL_FAILURE(settle(*view));
    const auto pages = sandbox.appRoad().calls("fm.channelTheme");
    ASSERT_EQ(pages.size(), 2u);
    EXPECT_EQ(pages[1].data["position"], lastSort);
    const auto& category = *sandbox::Catalogue::shared().themeCategory(kPagedCategory);
    ASSERT_EQ(view->themes->size(), category.themes.size());
    for (size_t at = 0; at < category.themes.size(); ++at) EXPECT_EQ((*view->themes)[at]->channelId, category.themes[at].id);
    // The list grew in place: a screen holding it sees the appended themes.
    EXPECT_EQ(view->getAvailableThemes(), firstPage);
    ASSERT_TRUE(view->nextLoadView);
    EXPECT_EQ(view->nextLoadView->statusLabel()->text(), "没有更多主题");
    EXPECT_FALSE(view->nextLoadView->canTriggerRefresh);

    // Back to discover: the held list shows at once, and its reply drops the footer.
    view->setCurrentMode(0);
    view->requestCategoryThemes();
    EXPECT_EQ(view->getAvailableThemes(), view->discoveryThemes);
    EXPECT_EQ(view->themes->size(), sandbox::Catalogue::shared().themes.size());
    ASSERT_NO_FATAL_FAILURE(settle(*view));
    EXPECT_FALSE(view->nextLoadView);
    EXPECT_EQ(view->tableView->contentOffset().y, -view->tableView->contentInset().top);
}

TEST_F(DiscoverViewTest, OutlinesOfRowsAfterTheFirstAreCompletedNineAtATime) {
    // Outlines in the first row alone ask for nothing.
    script("fm.index", {{"find", themeRows(3, {0, 1, 2})}, {"banner", base::Json::array()}});
    auto first = feed();
    ASSERT_NO_FATAL_FAILURE(settle(*first));
    EXPECT_TRUE(sandbox.appRoad().calls("fm.findDetail").empty());

    // Twelve themes, outlines from the fourth on; theme 104 is listed twice.
    base::Json rows = themeRows(12, {3, 4, 5, 6, 7, 8, 9, 10, 11});
    rows[10]["id"] = 104;
    script("fm.index", {{"find", rows}, {"banner", base::Json::array()}});
    script("fm.findDetail", {{"rows", {{{"id", 103}, {"name", "补全103"}, {"contentType", "theme"}},
                                       {{"id", 104}, {"name", "补全104"}, {"contentType", "theme"}}}}});
    auto view = feed();
    ASSERT_NO_FATAL_FAILURE(settle(*view));
    const auto asked = sandbox.appRoad().calls("fm.findDetail");
    ASSERT_FALSE(asked.empty());
    base::Json wanted = base::Json::array();
    for (int64_t id : {103, 104, 105, 106, 107, 108, 109, 104, 111}) wanted.push_back({{"contentType", "theme"}, {"id", id}});
    EXPECT_EQ(asked[0].data, (base::Json{{"param", wanted}}));
    // Outlines the reply left without details are not asked for again at each reload.
    EXPECT_EQ(asked.size(), 1u);
    const ThemeList& themes = *view->themes;
    EXPECT_EQ(themes[3]->name, "补全103");
    EXPECT_EQ(themes[4]->name, "补全104");
    EXPECT_EQ(themes[10], themes[4]);
    EXPECT_FALSE(themes[5]->name);
    EXPECT_EQ(themes.size(), 12u);
}

TEST_F(DiscoverViewTest, AFeedChosenDuringALoadIsAskedForWhenTheLoadEnds) {
    auto view = feed();
    ASSERT_TRUE(view->flags.isLoading);
    view->setCurrentMode(2);
    view->requestCategoryThemesByChannelId(kPagedCategory);
    EXPECT_EQ(view->curChannelId, kPagedCategory);
    ASSERT_TRUE(env.runUntil([&] { return view->themes->size() == 12 && !view->flags.isLoading; }));
    EXPECT_EQ(sandbox.appRoad().calls("fm.channelTheme").size(), 1u);
    EXPECT_EQ(view->getAvailableThemes(), view->normalThemes);
    EXPECT_EQ(view->themes->front()->channelId, sandbox::Catalogue::shared().themeCategory(kPagedCategory)->themes[0].id);
}

TEST_F(DiscoverViewTest, FailuresShowTheirTextOnlyAfterAPullDownAndKeepTheListShown) {
    scriptFailure("fm.index");
    auto view = feed();
    ASSERT_NO_FATAL_FAILURE(settle(*view));
    EXPECT_TRUE(view->flags.isLoadFailed);
    EXPECT_EQ(tip(), "");

    scriptFailure("fm.index");
    view->refreshDidTriggerRefresh(*view->refreshView);
    EXPECT_TRUE(view->flags.isPullDownRefresh);
    ASSERT_NO_FATAL_FAILURE(settle(*view));
    EXPECT_TRUE(view->flags.isLoadFailed);
    EXPECT_NE(tip(), "");

    // A refused list keeps what is shown; after a pull-down its text shows.
    view->refreshDidTriggerRefresh(*view->refreshView);
    ASSERT_NO_FATAL_FAILURE(settle(*view));
    ASSERT_FALSE(view->themes->empty());
    const auto shown = idsOf(*view->themes);
    clearTips();
    script("fm.index", base::Json::object(), -1);
    view->refreshDidTriggerRefresh(*view->refreshView);
    ASSERT_NO_FATAL_FAILURE(settle(*view));
    EXPECT_TRUE(view->flags.isLoadFailed);
    EXPECT_EQ(tip(), "refused");
    EXPECT_EQ(idsOf(*view->themes), shown);
}

TEST_F(DiscoverViewTest, PicturesAreAskedAtTheirTilesSizeAndFillTheirTiles) {
    auto view = feed();
    ASSERT_NO_FATAL_FAILURE(settle(*view));
    ASSERT_GE(view->themes->size(), 4u);
    ASSERT_TRUE(env.runUntil([&] {
        return std::all_of(view->themes->begin(), view->themes->end(), [](const auto& theme) { return theme->imageData; });
    }));
    env.runUntilIdle();
    std::vector<std::string> asked;
    for (const auto& call : sandbox.server().callRecord().calls())
        if (call.road == "images") asked.push_back(call.api);
    // The large tiles' pictures are asked at 200 x 208 points, the small ones' at 98 x 97.
    auto askedWith = [&](const std::string& suffix) {
        return std::count_if(asked.begin(), asked.end(), [&](const std::string& name) { return name.ends_with(suffix); });
    };
    const std::string large = sizedPictureURL("", 200, 208), small = sizedPictureURL("", 98, 97);
    ASSERT_NE(large, small);
    EXPECT_EQ(askedWith(large), 3);  // themes 1, 6 and 7 of the catalogue's eight
    EXPECT_EQ(askedWith(small), 5);
    auto line = row(*view, 0);
    ASSERT_TRUE(line);
    auto picture = std::dynamic_pointer_cast<ui::ImageView>(line->subviews()[0]->subviews().at(0));
    ASSERT_TRUE(picture);
    EXPECT_EQ(picture->image(), (*view->themes)[0]->imageData);
    EXPECT_EQ(line->subviews()[0]->backgroundColor(), ui::Color::clear());
}

}  // namespace
