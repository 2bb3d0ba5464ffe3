// The search history on the device: adding, reading and clearing keywords through the local
// requests, the file they keep, and adds that race one another losing nothing. The keyword
// suggestions against the sandbox.
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "Assist/ZDProjectConfiguration.h"
#include "Logic/Gateway/KVLocalStoreEX.h"
#include "Logic/Gateway/KVSearchHistoryRequestEX.h"
#include "Logic/Gateway/ZOZEGetSuggestRequestEX.h"
#include "SearchSandbox.h"
#include "base/FileManager.h"
#include "base/Plist.h"

namespace {

class HistoryCaller : public KVLocalRequestEXDelegate {
public:
    void kvRequestSuccess(KVLocalRequestEX& r) override {
        ++answers;
        replies.push_back(r.responseJSON());
    }
    void kvRequestFailed(KVLocalRequestEX&) override {
        ++answers;
        ++failures;
    }
    int answers = 0, failures = 0;
    std::vector<std::optional<base::Json>> replies;
};

class SearchHistoryTest : public testing::Test {
protected:
    // Runs a request to its answer; the reply it gave.
    std::optional<base::Json> run(const std::shared_ptr<KVLocalRequestEX>& request) {
        request->setDelegate(caller);
        const int before = caller->answers;
        request->sendRequest();
        EXPECT_TRUE(env.runUntil([&] { return caller->answers > before; }));
        return caller->replies.empty() ? std::nullopt : caller->replies.back();
    }
    void add(const std::string& keyword, int type = search_history::Items) {
        auto request = std::make_shared<KVAddSearchHistoryRequestEX>();
        request->keyword = keyword;
        request->searchType = type;
        run(request);
    }
    std::pair<std::optional<base::Json>, int> read(int type) {
        auto request = std::make_shared<KVGetSearchHistoryListRequestEX>();
        request->searchType = type;
        request->itemTotal = -1;
        auto reply = run(request);
        return {reply, request->itemTotal};
    }
    std::string historyFile() const { return ZDProjectConfiguration::docDir() + "/localSearchHistory.plist"; }

    test::TestEnvironment env;
    std::shared_ptr<HistoryCaller> caller = std::make_shared<HistoryCaller>();
};

TEST_F(SearchHistoryTest, KeepsTenNewestKeywordsPerKindInItsFile) {
    EXPECT_EQ(read(search_history::Both), std::make_pair(std::optional(base::Json::array()), -1));  // no file
    for (const char* keyword : {"C", "B", "A"}) add(keyword);
    EXPECT_EQ(read(search_history::Items).first, (base::Json{"A", "B", "C"}));
    add("B");
    EXPECT_EQ(read(search_history::Items).first, (base::Json{"B", "A", "C"}));
    add("A");
    EXPECT_EQ(read(search_history::Items).first, (base::Json{"A", "B", "C"}));

    // Already first: succeeds without writing the file.
    ASSERT_TRUE(base::setModificationDate(historyFile(), base::Date(1000)));
    add("A");
    EXPECT_EQ(caller->failures, 0);
    EXPECT_EQ(base::modificationDate(historyFile()), base::Date(1000));
    EXPECT_EQ(base::Plist::readFile(historyFile()), (base::Json{{"data", {"A", "B", "C"}}}));
    // Moving a keyword to the front does write it.
    add("C");
    auto written = base::modificationDate(historyFile());
    ASSERT_TRUE(written);
    EXPECT_GT(written->seconds, 1000);
    add("B");
    add("A");
    EXPECT_EQ(read(search_history::Items).first, (base::Json{"A", "B", "C"}));

    add("帆布包", search_history::Shops);
    auto [both, itemTotal] = read(search_history::Both);
    EXPECT_EQ(both, (base::Json{"A", "B", "C", "帆布包"}));
    EXPECT_EQ(itemTotal, 3);
    auto [shops, shopTotal] = read(search_history::Shops);
    EXPECT_EQ(shops, (base::Json{"帆布包"}));
    EXPECT_EQ(shopTotal, 0);

    for (int k = 0; k < 12; ++k) add("k" + std::to_string(k));
    auto items = read(search_history::Items).first;
    ASSERT_TRUE(items);
    ASSERT_EQ(items->size(), 10u);
    EXPECT_EQ(items->front(), "k11");
    EXPECT_EQ(items->back(), "k2");
    EXPECT_EQ(read(search_history::Shops).first, (base::Json{"帆布包"}));  // untouched

    // No keyword fails; a type of neither kind adds nothing.
    auto none = std::make_shared<KVAddSearchHistoryRequestEX>();
    run(none);
    EXPECT_EQ(caller->failures, 1);
    add("x", 7);
    EXPECT_EQ(read(7), std::make_pair(std::optional<base::Json>(), -1));

    run(std::make_shared<KVClearSearchHistoryRequestEX>());
    EXPECT_FALSE(base::fileExists(historyFile()));
    run(std::make_shared<KVClearSearchHistoryRequestEX>());  // no file: still a success
    EXPECT_EQ(caller->failures, 1);
    EXPECT_EQ(read(search_history::Both).first, base::Json::array());
}

TEST_F(SearchHistoryTest, ItemsOnlyInBothModeAndShopsOnly) {
    add("S", search_history::Shops);
    auto [both, total] = read(search_history::Both);
    EXPECT_EQ(both, (base::Json{"S"}));
    EXPECT_EQ(total, 0);
    auto [items, itemTotal] = read(search_history::Items);
    EXPECT_EQ(items, std::nullopt);
    EXPECT_EQ(itemTotal, 0);
}

TEST(SearchHistoryRaceTest, AddsSentTogetherLoseNoKeyword) {
    test::TestEnvironment env(test::TestEnvironment::Time::Real);
    base::DispatchQueue::setWorkerMode(base::WorkerMode::Threads);
    auto caller = std::make_shared<HistoryCaller>();
    for (int k = 0; k < 8; ++k) {
        auto request = std::make_shared<KVAddSearchHistoryRequestEX>();
        request->keyword = "w" + std::to_string(k);
        request->searchType = k % 2;
        request->setDelegate(caller);
        request->sendRequest();
    }
    ASSERT_TRUE(env.runUntil([&] { return caller->answers == 8; }));
    auto history = KVLocalStoreEX::sharedLocalStore()->loadDictionary(std::string(search_history::kFileName));
    ASSERT_TRUE(history);
    EXPECT_EQ((*history)["data"].size() + (*history)["data_search_history_shop"].size(), 8u);
    EXPECT_EQ((*history)["data"].front(), "w6");  // in the order they were sent
}

TEST(SuggestTest, SendsTheKeyAndReadsSuggestions) {
    test::TestEnvironment env;
    test::SearchSandbox sandbox;
    auto caller = std::make_shared<test::RequestCaller>();
    auto request = ZOZEGetSuggestRequestEX::create();
    request->key = "帆布";
    ASSERT_TRUE(test::sendAndWait(env, *request, caller));
    EXPECT_EQ(sandbox.gateway().calls(ZOZEGetSuggestRequestEX::kApiName).at(0).params["data"],
              (base::Json{{"key", "帆布"}}));
    auto list = request->buildSuggestList();
    ASSERT_TRUE(list);
    ASSERT_FALSE(list->empty());
    for (const auto& suggestion : *list) {
        EXPECT_NE(suggestion->keyword.find("帆布"), std::string::npos);
        EXPECT_GT(std::stoi(suggestion->count), 0);
    }
    auto empty = ZOZEGetSuggestRequestEX::create();  // no key: the service refuses it
    EXPECT_FALSE(test::sendAndWait(env, *empty, caller));
    EXPECT_EQ(sandbox.gateway().calls(ZOZEGetSuggestRequestEX::kApiName).at(1).params["data"], (base::Json{{"key", ""}}));
    EXPECT_EQ(empty->buildSuggestList(), std::nullopt);
}

}  // namespace
