// The channel grid's configuration: cells read from the app server's reply, their cache file
// in Documents with its repeated reads, and the package's default cells copied where missing.
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "AppServerEngineTest.h"
#include "Assist/ZDProjectConfiguration.h"
#include "Logic/Engine/ZDDarevChannelResponse.h"
#include "Logic/Engine/ZDLogicEngine_DarevChannel.h"
#include "base/Bundle.h"
#include "base/FileManager.h"
#include "base/JsonRead.h"

namespace {

std::vector<base::Json> proxies(const ZDDarevChannelResponse& response) {
    std::vector<base::Json> list;
    for (const auto& cell : response.cells) list.push_back(cell->proxyForJson());
    return list;
}

std::vector<int32_t> cellIds(const ZDDarevChannelResponse& response) {
    std::vector<int32_t> ids;
    for (const auto& cell : response.cells) ids.push_back(cell->cellId);
    return ids;
}

TEST(DarevChannelCells, OnlyStylesOneAndTwoAreKeptInOrderAndRoundTripTheCache) {
    test::TestEnvironment env;
    ZDDarevChannelResponse response;
    response.initWithDictionary(base::Json::parse(R"({"elements": [
        {"cellId": 1, "style": 1, "caption": "女装", "icon": "https://i/1.png", "action": "search:keyword=女装"},
        {"cellId": 2, "style": 3, "caption": "unknown style"},
        {"cellId": 3, "caption": "no style"},
        {"cellId": "4", "style": "2", "caption": "活动", "memo1": "限时", "memo2": "8件商品", "bgImg": "https://i/b.jpg"},
        {"cellId": 5, "style": 1, "icon": null},
        7
    ]})"));
    ASSERT_EQ(cellIds(response), (std::vector<int32_t>{1, 4, 5}));
    auto styled = std::dynamic_pointer_cast<ZDDarevChannelStyle2>(response.cells[1]);
    ASSERT_TRUE(styled);
    EXPECT_EQ(styled->memo2, "8件商品");
    EXPECT_FALSE(response.cells[2]->icon);
    EXPECT_EQ(response.cells[2]->proxyForJson()["icon"], "") << "an absent text is written empty";

    ASSERT_TRUE(response.writeCachedResponse());
    auto back = ZDDarevChannelResponse::readCachedResponse();
    ASSERT_TRUE(back);
    EXPECT_EQ(proxies(*back), proxies(response));
    auto styledBack = std::dynamic_pointer_cast<ZDDarevChannelStyle2>(back->cells[1]);
    ASSERT_TRUE(styledBack);
    EXPECT_EQ(styledBack->caption, "活动");
    EXPECT_EQ(styledBack->memo1, "限时");
    EXPECT_EQ(back->cells[2]->icon, "");

    // A configuration without "elements" caches an empty list.
    ZDDarevChannelResponse empty;
    empty.initWithDictionary(base::Json{{"other", 1}});
    ASSERT_TRUE(empty.writeCachedResponse());
    EXPECT_EQ(base::readTextFile(ZDDarevChannelResponse::cachePath()), "[]");
}

TEST(DarevChannelCells, AMissingCacheIsReadSixTimesAndGivesNoCells) {
    test::TestEnvironment env;
    int reads = 0;
    auto failing = [&](const std::string&) -> std::optional<std::string> {
        ++reads;
        return std::nullopt;
    };
    EXPECT_EQ(ZDDarevChannelResponse::readCacheText(ZDDarevChannelResponse::cachePath(), failing), std::nullopt);
    EXPECT_EQ(reads, 6);
    reads = 0;
    auto third = [&](const std::string&) -> std::optional<std::string> {
        return ++reads == 3 ? std::optional<std::string>("[]") : std::nullopt;
    };
    EXPECT_EQ(ZDDarevChannelResponse::readCacheText("any", third), "[]");
    EXPECT_EQ(reads, 3);

    ASSERT_FALSE(base::fileExists(ZDDarevChannelResponse::cachePath()));
    auto none = ZDDarevChannelResponse::readCachedResponse();
    ASSERT_TRUE(none);
    EXPECT_TRUE(none->cells.empty());
    ASSERT_TRUE(base::writeFileAtomically(ZDDarevChannelResponse::cachePath(), std::string_view("{\"not\": \"a list\"}")));
    EXPECT_TRUE(ZDDarevChannelResponse::readCachedResponse()->cells.empty());
}

TEST(DarevChannelCells, ThePackageDefaultsFillTheGridOnTheFirstStart) {
    test::TestEnvironment env;
    const std::string seen = base::appendPath(ZDProjectConfiguration::docDir(), "oldzundaChannelCell203.json");
    ZDDarevChannelResponse::copyPackageDefaults();
    const auto package = base::readTextFile(base::Bundle::pathForResource("oldzundaChannelCell203", "json"));
    ASSERT_TRUE(package);
    EXPECT_EQ(base::readTextFile(ZDDarevChannelResponse::cachePath()), package);
    EXPECT_EQ(base::readTextFile(seen), package);
    auto grid = ZDDarevChannelResponse::readCachedResponse();
    ASSERT_FALSE(grid->cells.empty());
    EXPECT_TRUE(std::dynamic_pointer_cast<ZDDarevChannelStyle1>(grid->cells[0]));

    // Copies already there are kept.
    ASSERT_TRUE(base::writeFileAtomically(ZDDarevChannelResponse::cachePath(), std::string_view("[]")));
    ZDDarevChannelResponse::copyPackageDefaults();
    EXPECT_EQ(base::readTextFile(ZDDarevChannelResponse::cachePath()), "[]");
    EXPECT_EQ(base::readTextFile(seen), package);

    const base::Json elements = ZDDarevChannelResponse::elementsDataCopyFromBundle();
    EXPECT_FALSE(base::jsonArray(elements, "elements").empty());
    EXPECT_TRUE(base::fileExists(base::appendPath(ZDProjectConfiguration::docDir(), "darevChannel203.json")));
}

class DarevChannelEngineTest : public test::AppServerEngineTest {};

TEST_F(DarevChannelEngineTest, TheConfigurationComesFromTheAppServerAndAFailureKeepsTheCache) {
    auto engine = ZDLogicEngine_DarevChannel::sharedEngine();
    engine->getDarevChannelConfig(caller);
    ASSERT_NO_FATAL_FAILURE(runUntilHeard(1));
    EXPECT_EQ(sentData("oss.config"), (base::Json{{"id", 1}}));
    auto reply = last<ZDDarevChannelResponse>();
    ASSERT_TRUE(reply);
    EXPECT_EQ(reply->publicCMDID, 1913);
    EXPECT_TRUE(base::hasKey(reply->responseData, "data")) << "the whole reply is kept";
    ASSERT_GE(reply->cells.size(), 2u);
    EXPECT_TRUE(std::dynamic_pointer_cast<ZDDarevChannelStyle2>(reply->cells.back()));
    ASSERT_TRUE(reply->writeCachedResponse());

    sandbox.appRoad().script("oss.config",
                             {.body = sandbox::AppServerRoad::replyBody(-1, "busy", base::Json::object())});
    engine->getDarevChannelConfig(caller);
    ASSERT_NO_FATAL_FAILURE(runUntilHeard(2));
    EXPECT_EQ(caller->log.back(), "fail 1913 -1");
    EXPECT_EQ(proxies(*ZDDarevChannelResponse::readCachedResponse()), proxies(*reply));
}

}  // namespace
