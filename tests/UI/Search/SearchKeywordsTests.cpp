// The search tab's keyword screen: the hot keywords of the sandbox's content server, ranked
// with their badges; what a hot keyword and a committed keyword open, report and keep; loads
// that fail or bring nothing; and the list and scan buttons.
#include "UI/Search/SearchKeywordsViewController.h"

#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "Assist/ZDImage.h"
#include "Logic/Engine/ZDSSearchKeywordsRequest.h"
#include "Logic/Gateway/KVSearchHistoryRequestEX.h"
#include "SearchFixture.h"
#include "UI/Kit/UserTrackRecordV2.h"
#include "UI/Scan/AVReaderViewController.h"
#include "UI/Search/CategoryPopController.h"
#include "UI/Search/SearchResultListController.h"
#include "support/LoopbackServer.h"
#include "ui/BarButtonItem.h"
#include "ui/ImageView.h"
#include "ui/Label.h"
#include "ui/NavigationController.h"
#include "ui/NavigationItem.h"

namespace {

class SearchRecorder : public test::ClickRecorder {
public:
    void searchKeyword(const std::string& keyword, const std::string& category, const base::Json&) override {
        searches.push_back(keyword + "|" + category);
    }
    std::vector<std::string> searches;
};

class SearchKeywordsTest : public test::SearchFixture {
protected:
    SearchKeywordsTest() {
        UT::setExecProxy(recorder);
        ZDConfig::setValue("ZC_URL_ZDS_SEARCH_KEYWORD", sandbox.server().baseURL() + "/zds/keywords.json");
    }
    void open() {
        page = SearchKeywordsViewController::create();
        show(page);
    }
    void runUntilLoaded() { ASSERT_TRUE(env.runUntil([&] { return !page->isLoading; })); }
    std::vector<std::string> keywords() {
        std::vector<std::string> shown;
        for (const auto& item : page->keywordItems()) shown.push_back(item->keyword);
        return shown;
    }
    // The item keywords of the search history file.
    std::vector<std::string> history() {
        auto request = std::make_shared<KVGetSearchHistoryListRequestEX>();
        request->searchType = search_history::Items;
        bool done = false;
        request->requestDidFinishSelector = [&](KVLocalRequestEXDelegate&, KVLocalRequestEX&) { done = true; };
        auto anyone = std::make_shared<KVLocalRequestEXDelegate>();
        request->setDelegate(anyone);
        request->sendRequest();
        EXPECT_TRUE(env.runUntil([&] { return done; }));
        std::vector<std::string> words;
        if (request->responseJSON())
            for (const auto& word : *request->responseJSON())
                if (word.is_string()) words.push_back(word.get<std::string>());
        return words;
    }

    std::shared_ptr<SearchRecorder> recorder = std::make_shared<SearchRecorder>();
    std::shared_ptr<SearchKeywordsViewController> page;
};

// The keywords show in the document's order under their header, the first three with their
// own badges, the others with the common one, each with its rank.
TEST_F(SearchKeywordsTest, HotKeywordsShowRankedWithTheirBadges) {
    open();
    ASSERT_NO_FATAL_FAILURE(runUntilLoaded());
    ASSERT_GE(page->keywordItems().size(), 5u);
    EXPECT_EQ(sandbox.server().callRecord().calls().empty(), false);
    auto table = page->tableView();
    table->layoutIfNeeded();
    const char* badges[] = {"darev_bg_search_1", "darev_bg_search_2", "darev_bg_search_3", "darev_bg_search_more",
                            "darev_bg_search_more"};
    for (int row = 0; row < 5; ++row) {
        SCOPED_TRACE(row);
        auto cell = std::dynamic_pointer_cast<SearchKeywordsCell>(table->cellForRowAtIndexPath({0, row}));
        ASSERT_TRUE(cell);
        ASSERT_TRUE(cell->indexIconView()->image());
        EXPECT_EQ(ZDImage::imageName(*cell->indexIconView()->image()), badges[row]);
        EXPECT_EQ(cell->indexLabel()->text(), std::to_string(row + 1));
        EXPECT_EQ(cell->wordLabel()->text(), page->keywordItems()[static_cast<size_t>(row)]->keyword);
    }
    auto header = page->tableViewViewForHeaderInSection(*table, 0);
    ASSERT_TRUE(header && !header->subviews().empty());
    auto label = std::dynamic_pointer_cast<ui::Label>(header->subviews().front());
    ASSERT_TRUE(label);
    EXPECT_EQ(label->text(), "热门关键词");
}

// A hot keyword shows one text and searches another: the search, its report, its record and
// the history all take the searchword; it always searches items, never with the sale tag.
TEST_F(SearchKeywordsTest, AHotKeywordSearchesItsSearchword) {
    open();
    ASSERT_NO_FATAL_FAILURE(runUntilLoaded());
    int row = -1;
    for (size_t i = 0; i < page->keywordItems().size(); ++i)
        if (page->keywordItems()[i]->keyword != page->keywordItems()[i]->searchword) row = static_cast<int>(i);
    ASSERT_GE(row, 0) << "the sandbox's document has a keyword that searches another word";
    const std::string searchword = page->keywordItems()[static_cast<size_t>(row)]->searchword;
    page->tableViewDidSelectRowAtIndexPath(*page->tableView(), {0, row});
    env.fastForwardBy(1);
    auto results = std::dynamic_pointer_cast<SearchResultListController>(navigation->topViewController());
    ASSERT_TRUE(results);
    EXPECT_EQ(results->keyword(), searchword);
    EXPECT_TRUE(results->isItem);
    EXPECT_TRUE(results->auctionTag.empty());
    EXPECT_TRUE(results->hidesBottomBarWhenPushed);
    ASSERT_TRUE(results->userTrackRecordV2);
    EXPECT_EQ(results->userTrackRecordV2->listType, "搜索宝贝");
    EXPECT_EQ(results->userTrackRecordV2->listParam, std::vector<std::string>{searchword});
    EXPECT_EQ(recorder->searches, std::vector<std::string>{searchword + "|item"});
    EXPECT_EQ(history(), std::vector<std::string>{searchword});
    // The result page searches the app server for it.
    ASSERT_TRUE(env.runUntil([&] { return !received("darevSearch.searchItems", "q").empty(); }));
    EXPECT_EQ(received("darevSearch.searchItems", "q").front(), searchword);

    // A keyword committed in the bar as a shop search opens the shop results.
    navigation->popToRootViewControllerAnimated(false);
    env.fastForwardBy(1);
    page->onBeginSearch("青瓷坊", 1);
    env.fastForwardBy(1);
    results = std::dynamic_pointer_cast<SearchResultListController>(navigation->topViewController());
    ASSERT_TRUE(results);
    EXPECT_FALSE(results->isItem);
    EXPECT_EQ(results->userTrackRecordV2->listType, "搜索店铺");
    EXPECT_EQ(recorder->searches.back(), "青瓷坊|shop");

    // An empty keyword is not kept.
    page->addKeywordToSearchHistory("");
    EXPECT_EQ(history(), std::vector<std::string>{searchword});
}

// Documents that bring nothing usable show the empty row; a failed reload keeps what is shown.
TEST_F(SearchKeywordsTest, LoadsThatBringNothingOrFail) {
    test::LoopbackServer content;
    const std::vector<std::pair<std::string, size_t>> documents = {
        {R"({"other": 1})", 0},
        {R"({"result": "none"})", 0},
        {R"({"result": [{"keyword": "杯", "searchword": "杯子"}, 3, "x"]})", 1},
        {"not json", 0},
    };
    for (size_t i = 0; i < documents.size(); ++i)
        content.route("GET", "/kw" + std::to_string(i) + ".json",
                      test::Reply{200, "application/json", {}, documents[i].first});
    for (size_t i = 0; i < documents.size(); ++i) {
        SCOPED_TRACE(documents[i].first);
        ZDConfig::setValue("ZC_URL_ZDS_SEARCH_KEYWORD", content.url("/kw" + std::to_string(i) + ".json"));
        open();
        ASSERT_NO_FATAL_FAILURE(runUntilLoaded());
        EXPECT_EQ(page->keywordItems().size(), documents[i].second);
        EXPECT_EQ(page->dataCountInSection(0), static_cast<int>(documents[i].second));
    }
    // The last screen shows no keyword: its one row is the empty row with its picture and text.
    EXPECT_EQ(page->tableView()->numberOfRowsInSection(0), 1);
    EXPECT_EQ(page->tableViewEmptyText(), "没有内容");

    // The document is fetched over https, or plain http to this machine only: a plain http
    // address elsewhere is never asked.
    ZDConfig::setValue("ZC_URL_ZDS_SEARCH_KEYWORD", "http://zds.darev.example/keywords.json");
    open();
    ASSERT_NO_FATAL_FAILURE(runUntilLoaded());
    EXPECT_TRUE(page->keywordItems().empty());

    // A reload that fails keeps the keywords of the earlier load.
    ZDConfig::setValue("ZC_URL_ZDS_SEARCH_KEYWORD", content.url("/kw2.json"));
    open();
    ASSERT_NO_FATAL_FAILURE(runUntilLoaded());
    ASSERT_EQ(keywords(), std::vector<std::string>{"杯"});
    ZDConfig::setValue("ZC_URL_ZDS_SEARCH_KEYWORD", content.url("/missing.json"));
    EXPECT_TRUE(page->trigRefresh(*page->tableView()));
    EXPECT_EQ(page->tableViewIsRefreshing(*page->tableView()), true);
    ASSERT_NO_FATAL_FAILURE(runUntilLoaded());
    EXPECT_EQ(keywords(), std::vector<std::string>{"杯"});
}

// The list button presents the category pop-up in a stack of its own; the scan button reports
// its click and opens the scan screen; the scan button comes back when a search ends.
TEST_F(SearchKeywordsTest, TheBarButtonsOpenTheCategoriesAndTheScanner) {
    open();
    ASSERT_NO_FATAL_FAILURE(runUntilLoaded());
    page->btnListClick();
    env.fastForwardBy(1);
    auto presented = std::dynamic_pointer_cast<ui::NavigationController>(navigation->presentedViewController());
    ASSERT_TRUE(presented);
    auto pop = std::dynamic_pointer_cast<CategoryPopController>(presented->topViewController());
    ASSERT_TRUE(pop);
    EXPECT_EQ(presented->viewControllers().size(), 1u);
    pop->btnBackClick();
    env.fastForwardBy(1);
    EXPECT_FALSE(navigation->presentedViewController());

    recorder->clicks.clear();
    page->btnScanClick();
    env.fastForwardBy(1);
    EXPECT_TRUE(std::dynamic_pointer_cast<AVReaderViewController>(navigation->topViewController()));
    EXPECT_EQ(recorder->clicks, std::vector<std::string>{"Homepage-Scan"});

    page->navigationItem()->setRightBarButtonItem(nullptr);
    page->searchWillEnd();
    EXPECT_TRUE(page->navigationItem()->rightBarButtonItem());
}

}  // namespace
