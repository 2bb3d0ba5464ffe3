// The search bar in its hosts' navigation bars: history and suggestions as the shopper types
// (the suggestion service is the sandbox's, over HTTP; the history is the real plist file),
// committing, cancelling in each mode, and the sale-window placeholder.
#include "UI/Search/MainSearchController.h"

#include <algorithm>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "Logic/Gateway/KVSearchHistoryRequestEX.h"
#include "SearchFixture.h"
#include "base/NotificationCenter.h"
#include "base/Sandbox.h"
#include "ui/BarButtonItem.h"
#include "ui/Button.h"
#include "ui/Label.h"
#include "ui/NavigationItem.h"
#include "ui/TableViewCell.h"

namespace {

class BarHost : public ZDViewController, public MainSearchControllerDelegate {
public:
    std::string className() const override { return "SearchHost"; }
    void onBeginSearch(const std::string& keyword, int type) override {
        searches.push_back(std::to_string(type) + " " + keyword);
    }
    void searchWillEnd() override { ++ends; }
    std::vector<std::string> searches;
    int ends = 0;
};

class MainSearchControllerTest : public test::SearchFixture {
protected:
    std::shared_ptr<MainSearchController> make(int mode, const std::string& title = "") {
        host = ZDViewController::create<BarHost>();
        if (!title.empty()) host->setTitle(title);
        show(host);
        bar = MainSearchController::initWithMode(mode, host);
        bar->setDelegate(host);
        return bar;
    }
    void addHistory(const std::string& keyword, int type) {
        auto request = std::make_shared<KVAddSearchHistoryRequestEX>();
        request->keyword = keyword;
        request->searchType = type;
        bool done = false;
        request->requestDidFinishSelector = [&](KVLocalRequestEXDelegate&, KVLocalRequestEX&) { done = true; };
        auto anyone = std::make_shared<KVLocalRequestEXDelegate>();
        request->setDelegate(anyone);
        request->sendRequest();
        ASSERT_TRUE(env.runUntil([&] { return done; }));
    }
    void type(const std::string& text) {
        bar->searchTextField()->insertText(text);
    }
    // The texts of the keyword list's rows.
    std::vector<std::string> rows() {
        std::vector<std::string> texts;
        auto table = bar->searchResultsTableView();
        if (!table) return texts;
        table->layoutIfNeeded();
        for (int row = 0; row < table->numberOfRowsInSection(0); ++row) {
            auto cell = bar->tableViewCellForRowAtIndexPath(*table, {0, row});
            texts.push_back(cell->textLabel()->text());
        }
        return texts;
    }
    void waitForSuggestionsOf(const std::string& key) {
        ASSERT_TRUE(env.runUntil([&] {
            auto asked = received("sug", "q");
            const auto& shown = bar->searchKeywords();
            return !asked.empty() && asked.back() == key && !bar->isSearchHistoryShowing() && !shown.empty() &&
                   std::all_of(shown.begin(), shown.end(),
                               [&](const std::string& k) { return k.find(key) != std::string::npos; });
        })) << key;
        env.runUntilIdle();
    }

    std::shared_ptr<BarHost> host;
    std::shared_ptr<MainSearchController> bar;
};

TEST_F(MainSearchControllerTest, ModeOneShowsHistoryThenSuggestionsOfTheTextAsTyped) {
    ASSERT_NO_FATAL_FAILURE(addHistory("马克杯", 0));
    ASSERT_NO_FATAL_FAILURE(addHistory("青瓷坊", 1));
    make(1);
    EXPECT_EQ(host->navigationItem()->titleView(), bar->searchBar());
    ASSERT_TRUE(bar->searchTextField()->becomeFirstResponder());
    EXPECT_TRUE(bar->active());
    EXPECT_EQ(tracker->clicks, std::vector<std::string>{"Homepage-Search"});
    ASSERT_TRUE(host->navigationItem()->rightBarButtonItem());
    EXPECT_EQ(host->navigationItem()->rightBarButtonItem()->title(), "取消");
    ASSERT_TRUE(env.runUntil([&] { return bar->searchKeywords().size() == 2; }));
    // Both kinds of history, each with its prefix, and the clear button under them.
    EXPECT_EQ(rows(), (std::vector<std::string>{"商品：马克杯", "店铺：青瓷坊"}));
    EXPECT_EQ(bar->searchResultsTableView()->tableFooterView(), bar->searchResultClearHistoryView());

    // Every keystroke asks for the text as it now stands, the last character included.
    type("手");
    waitForSuggestionsOf("手");
    type("机");
    waitForSuggestionsOf("手机");
    EXPECT_EQ(received("sug", "area").back(), "b2c");
    const auto shown = rows();
    ASSERT_GT(shown.size(), 2u);
    EXPECT_EQ(shown[0], "搜索“手机”");
    EXPECT_EQ(shown[1], "搜索“手机”");
    for (size_t at = 2; at < shown.size(); ++at) EXPECT_NE(shown[at].find("手机"), std::string::npos) << shown[at];
    EXPECT_EQ(bar->searchResultsTableView()->tableFooterView(), nullptr);

    // Picking a suggestion searches it as items and writes it to the history.
    const std::string picked = bar->searchKeywords()[0];
    bar->tableViewDidSelectRowAtIndexPath(*bar->searchResultsTableView(), {0, 2});
    EXPECT_EQ(host->searches, std::vector<std::string>{"0 " + picked});
    EXPECT_EQ(tracker->clicks.back(), "ListItem-HotKeyword");
    EXPECT_TRUE(bar->active());
    ASSERT_TRUE(env.runUntil([&] { return bar->isSearchHistoryShowing() && bar->searchKeywords().size() == 3; }));
    EXPECT_EQ(bar->searchKeywords()[0], picked);

    // Emptying the field brings the history back; the type rows then go.
    ASSERT_TRUE(bar->searchTextField()->becomeFirstResponder());
    bar->searchTextField()->clearButton()->sendActionsForControlEvents(ui::ControlEventTouchUpInside);
    EXPECT_EQ(bar->searchTextField()->text(), "");
    ASSERT_TRUE(env.runUntil([&] { return rows().size() == 3; }));
    EXPECT_EQ(rows()[0], "商品：" + picked);
}

TEST_F(MainSearchControllerTest, ModeOneFallsBackToShopSuggestionsAndSearchesTheShop) {
    make(1);
    ASSERT_TRUE(bar->searchTextField()->becomeFirstResponder());
    // No item title has this word; shop titles do.
    type("旗舰");
    ASSERT_TRUE(env.runUntil([&] {
        auto areas = received("sug", "area");
        return !areas.empty() && areas.back() == "shopsearch" && !bar->isSearchHistoryShowing();
    }));
    env.runUntilIdle();
    EXPECT_EQ(received("sug", "q").back(), "旗舰");
    EXPECT_EQ(bar->suggestPhase(), 1);
    ASSERT_FALSE(bar->searchKeywords().empty());
    const std::string shop = bar->searchKeywords()[0];
    bar->tableViewDidSelectRowAtIndexPath(*bar->searchResultsTableView(), {0, 2});
    EXPECT_EQ(host->searches, std::vector<std::string>{"1 " + shop});

    // The type rows search the typed text as items or shops.
    bar->searchTextField()->setText("  陶瓷 \n");
    bar->tableViewDidSelectRowAtIndexPath(*bar->searchResultsTableView(), {0, 1});
    EXPECT_EQ(host->searches.back(), "1 陶瓷");
    EXPECT_EQ(tracker->clicks.back(), "Cell-SearchShop");
}

TEST_F(MainSearchControllerTest, CommitTrimsAndBlankTextStartsNothing) {
    make(1);
    // The keyboard's return key is the search key, offered only once there is text.
    EXPECT_EQ(bar->searchTextField()->returnKeyType, ui::ReturnKeyType::Search);
    EXPECT_TRUE(bar->searchTextField()->enablesReturnKeyAutomatically);
    ASSERT_TRUE(bar->searchTextField()->becomeFirstResponder());
    bar->searchTextField()->setText(" \n ");
    type("\n");
    EXPECT_TRUE(host->searches.empty());
    bar->searchTextField()->setText("  马克杯\n");
    type("\n");
    EXPECT_EQ(host->searches, std::vector<std::string>{"0 马克杯"});
    EXPECT_EQ(bar->lastKeyWord(), "马克杯");

    // Clearing removes both kinds; the button stays.
    ASSERT_TRUE(env.runUntil([&] { return bar->searchKeywords().size() == 1; }));
    bar->onClearHistory();
    ASSERT_TRUE(env.runUntil([&] { return bar->searchKeywords().empty(); }));
    EXPECT_EQ(tracker->clicks.back(), "Button-ClearSearchHistory");
    EXPECT_EQ(bar->searchResultsTableView()->tableFooterView(), bar->searchResultClearHistoryView());

    // Cancelling in mode 1 empties the field and ends at once.
    bar->onCancelSearch();
    EXPECT_FALSE(bar->active());
    EXPECT_EQ(bar->searchTextField()->text(), "");
    EXPECT_EQ(host->ends, 1);
    EXPECT_FALSE(bar->searchResultsTableView());
}

TEST_F(MainSearchControllerTest, WithoutHistoryOnlyAMaskShowsAndNothingIsWritten) {
    make(2, "青瓷坊");
    EXPECT_EQ(bar->searchTextField()->placeholder(), "在青瓷坊中搜索");
    bar->setShowSearchHistory(false);
    ASSERT_TRUE(bar->searchTextField()->becomeFirstResponder());
    EXPECT_TRUE(bar->maskView());
    EXPECT_FALSE(bar->searchResultsTableView());
    bar->searchTextField()->setText("杯子");
    type("\n");
    EXPECT_EQ(host->searches, std::vector<std::string>{"0 杯子"});
    env.runUntilIdle();
    EXPECT_FALSE(std::filesystem::exists(base::Sandbox::documents() + "/" + search_history::kFileName));

    // Mode 2 keeps the typed text when cancelled, after the bar's return animation.
    bar->searchTextField()->setText("杯");
    bar->onCancelSearch();
    EXPECT_EQ(host->ends, 0);
    env.fastForwardBy(MainSearchController::kAnimationDuration);
    EXPECT_EQ(host->ends, 1);
    EXPECT_EQ(bar->searchTextField()->text(), "杯");
    EXPECT_EQ(host->navigationItem()->titleView(), bar->searchBar());
    EXPECT_FALSE(bar->maskView());
}

TEST_F(MainSearchControllerTest, ModeZeroKeepsItemsAfterAFailedSuggestionAndRestoresTheKeyword) {
    ZDConfig::setValue("ZC_URL_SEARCH_SUGGEST", sandbox.server().baseURL() + "/missing");
    make(0);
    EXPECT_EQ(bar->switchLabel()->text(), "商品");
    bar->setSearchWord("马克杯");
    ASSERT_TRUE(bar->searchTextField()->becomeFirstResponder());
    env.runUntilIdle();
    type("壳");
    ASSERT_TRUE(env.runUntil([&] { return !bar->isSearchHistoryShowing(); }));
    EXPECT_EQ(bar->searchType(), 0);
    EXPECT_TRUE(bar->searchKeywords().empty());
    bar->searchTextField()->setText("手机");
    bar->onCancelSearch();
    env.fastForwardBy(MainSearchController::kAnimationDuration);
    EXPECT_EQ(bar->searchTextField()->text(), "马克杯");
    EXPECT_EQ(host->ends, 1);

    bar->setSearchType(1);
    EXPECT_EQ(bar->switchLabel()->text(), "店铺");
    EXPECT_EQ(bar->searchTextField()->placeholder(), "搜索店铺");
}

TEST_F(MainSearchControllerTest, TheSaleWindowIsStrictlyBetweenItsTimes) {
    make(1);
    struct Case {
        int64_t time;  // seconds since 1970
        bool sale;
    } cases[] = {
        {1383062400, false},  // 2013-10-30 00:00:00 UTC+8, the start itself
        {1383062401, true},
        {1384185598, true},
        {1384185599, false},  // 2013-11-11 23:59:59 UTC+8, the end itself
    };
    for (const Case& c : cases) {
        base::NotificationCenter::defaultCenter().postNotificationName(
            MainSearchController::kServerTimeNotification, std::make_shared<const int64_t>(c.time));
        EXPECT_EQ(bar->galaDayEnable(), c.sale) << c.time;
        EXPECT_EQ(bar->searchTextField()->placeholder(), c.sale ? "双十一 搜索商品" : "搜索商品") << c.time;
    }
}

}  // namespace
