// Keyword suggestions over real HTTP against the sandbox's suggestion service: what "/sug"
// receives, the reply read into keywords, and that only https (or http to this machine)
// carries the typed text.
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "AppServerSandbox.h"
#include "Assist/ZDConfig.h"
#include "Logic/Engine/KVSearchSuggestRequest.h"
#include "sandbox/CallRecord.h"
#include "support/TestEnvironment.h"

namespace {

class Listener : public ZDSRequestDelegate {
public:
    void zdsRequestSuccess(ZDSRequest&) override { heard.push_back("ok"); }
    void zdsRequestFailed(ZDSRequest&) override { heard.push_back("failed"); }
    std::vector<std::string> heard;
};

class SearchSuggestRequestTest : public testing::Test {
protected:
    SearchSuggestRequestTest() { ZDConfig::setValue("ZC_URL_SEARCH_SUGGEST", sandbox.server().baseURL() + "/sug"); }

    std::shared_ptr<KVSearchSuggestRequest> ask(const std::string& key, int type) {
        auto request = KVSearchSuggestRequest::create();
        request->key = key;
        request->searchType = type;
        request->delegate = listener;
        const size_t heard = listener->heard.size();
        request->sendRequest();
        EXPECT_TRUE(env.runUntil([&] { return listener->heard.size() > heard; }));
        return request;
    }
    // The fields of the latest "sug" call the sandbox received.
    std::vector<std::pair<std::string, std::string>> lastCall() {
        for (auto calls = sandbox.server().callRecord().calls(); !calls.empty(); calls.pop_back())
            if (calls.back().api == "sug") return calls.back().fields;
        return {};
    }

    test::TestEnvironment env;
    test::AppServerSandbox sandbox;
    std::shared_ptr<Listener> listener = std::make_shared<Listener>();
};

TEST_F(SearchSuggestRequestTest, ItemAndShopSuggestionsComeFromTheCatalogue) {
    auto items = ask("手机", 0);
    ASSERT_EQ(listener->heard.back(), "ok");
    EXPECT_EQ(lastCall(), (std::vector<std::pair<std::string, std::string>>{
                              {"area", "b2c"}, {"callback", ""}, {"code", "utf-8"}, {"q", "手机"}}));
    auto keywords = items->buildSuggestList();
    ASSERT_TRUE(keywords);
    ASSERT_FALSE(keywords->empty());
    for (const auto& keyword : *keywords) EXPECT_NE(keyword.find("手机"), std::string::npos) << keyword;

    auto shops = ask("青瓷", 1);
    EXPECT_EQ(lastCall()[0], (std::pair<std::string, std::string>{"area", "shopsearch"}));
    ASSERT_TRUE(shops->buildSuggestList());
    EXPECT_FALSE(shops->buildSuggestList()->empty());

    // A key holding the query's own separators arrives whole.
    ask("a&b=c #1+2%", 0);
    EXPECT_EQ(lastCall()[3], (std::pair<std::string, std::string>{"q", "a&b=c #1+2%"}));
}

TEST_F(SearchSuggestRequestTest, RepliesAreReadUpToTheFirstBadEntry) {
    struct Case {
        base::Json reply;
        std::optional<std::vector<std::string>> keywords;
    } cases[] = {
        {{{"result", {{"杯子", "12"}, {"杯垫"}, base::Json::array(), {"茶杯", 3}}}},
         std::vector<std::string>{"杯子", "杯垫", "茶杯"}},
        {{{"result", {{"杯子", "12"}, "broken", {"茶杯"}}}}, std::vector<std::string>{"杯子"}},
        {{{"other", 1}}, std::vector<std::string>{}},
    };
    for (const Case& c : cases) {
        auto request = KVSearchSuggestRequest::create();
        request->setResponseJSON(c.reply);
        EXPECT_EQ(request->buildSuggestList(), c.keywords) << c.reply.dump();
    }
    EXPECT_EQ(KVSearchSuggestRequest::create()->buildSuggestList(), std::nullopt);
}

TEST_F(SearchSuggestRequestTest, OnlyHttpsOrThisMachineCarriesTheText) {
    ZDConfig::setValue("ZC_URL_SEARCH_SUGGEST", "http://suggest.darev.example/sug");
    auto plain = ask("杯", 0);
    EXPECT_EQ(listener->heard.back(), "failed");
    EXPECT_FALSE(plain->httpRequest());

    ZDConfig::setValue("ZC_URL_SEARCH_SUGGEST", "https://suggest.darev.example/sug");
    EXPECT_EQ(KVSearchSuggestRequest::create()->apiMethod, "https://suggest.darev.example/sug");
}

}  // namespace
