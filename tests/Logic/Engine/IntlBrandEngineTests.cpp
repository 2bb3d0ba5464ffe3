// The international-brand and supermarket-entry engines over real HTTP against the sandbox,
// and their reply readings as tables.
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "AppServerEngineTest.h"
#include "Logic/Engine/ZDIntlBrandResponses.h"
#include "Logic/Engine/ZDLogicEngine_IntlBrand.h"
#include "base/FileManager.h"
#include "base/KeyedArchive.h"
#include "base/Sandbox.h"
#include "sandbox/Catalogue.h"

namespace {

class IntlBrandEngineTest : public test::AppServerEngineTest {};

TEST_F(IntlBrandEngineTest, BrandsAndTheSupermarketSwitchComeFromTheAppServer) {
    ZDLogicEngine_IntlBrand::sharedEngine()->getIntlBrandsWithDelegate(caller);
    ASSERT_NO_FATAL_FAILURE(runUntilHeard(1));
    auto brands = last<ZDIntlBrandResponse>();
    ASSERT_TRUE(brands);
    EXPECT_EQ(brands->publicCMDID, 1907);
    EXPECT_EQ(sentData("oss.intlBrands"), base::Json::object());
    size_t international = 0;
    for (const auto& brand : sandbox::Catalogue::shared().brands) international += brand.international;
    ASSERT_EQ(brands->intlBrandArray.size(), international);
    ASSERT_FALSE(brands->intlBrandArray.empty());
    const auto& first = *brands->intlBrandArray[0];
    EXPECT_GT(first.shopId, 0);  // sent as text
    ASSERT_TRUE(first.brandName);
    EXPECT_EQ(first.brandName->find('/'), std::string::npos);

    ZDLogicEngine_DarevMarketEntry::sharedEngine()->getMarketEntry(caller);
    ASSERT_NO_FATAL_FAILURE(runUntilHeard(2));
    auto entry = last<ZDMarketEntryResponse>();
    ASSERT_TRUE(entry);
    EXPECT_EQ(entry->publicCMDID, 1919);
    EXPECT_EQ(entry->retCode, 0);
    EXPECT_EQ(entry->result, 1u);

    // A reply without "support" says no.
    script("oss.queryShoppoStore", {{"other", 1}});
    ZDLogicEngine_DarevMarketEntry::sharedEngine()->getMarketEntry(caller);
    ASSERT_NO_FATAL_FAILURE(runUntilHeard(3));
    EXPECT_EQ(last<ZDMarketEntryResponse>()->result, 0u);
    EXPECT_TRUE(caller->errors.empty());
}

TEST(IntlBrandModels, RepliesReadTolerantly) {
    struct Case {
        base::Json brand;
        int64_t shopId;
        std::optional<std::string> name;
    } cases[] = {
        {{{"shopId", "123"}, {"brandName", "蔻驰/COACH"}}, 123, "COACH"},
        {{{"shopId", 9}, {"brandName", "a/b/c"}}, 9, "c"},
        {{{"brandName", "无斜杠"}}, 0, "无斜杠"},
        {{{"shopId", nullptr}, {"brandName", "尾/"}}, 0, ""},
        {{{"brandName", nullptr}}, 0, std::nullopt},
    };
    for (const Case& c : cases) {
        auto brand = ZDLogicModel_IntlBrand::modelWithDictionary(c.brand);
        EXPECT_EQ(brand->shopId, c.shopId) << c.brand.dump();
        EXPECT_EQ(brand->brandName, c.name) << c.brand.dump();
    }
    ZDIntlBrandResponse none;
    none.initWithDictionary({{"other", 1}});
    EXPECT_TRUE(none.intlBrandArray.empty());
    none.initWithDictionary(nullptr);
    EXPECT_TRUE(none.intlBrandArray.empty());

    ZDMarketEntryResponse entry;
    for (auto [data, result] : std::vector<std::pair<base::Json, uint32_t>>{
             {{{"support", "1"}}, 1}, {{{"support", nullptr}}, 0}, {base::Json(), 0}, {{{"support", 2}}, 2}}) {
        entry.initWithDictionary(data);
        EXPECT_EQ(entry.result, result) << data.dump();
    }
}

TEST(IntlBrandModels, ABrandArchivesUnderItsKeys) {
    test::TestEnvironment env;
    auto brand = ZDLogicModel_IntlBrand::modelWithDictionary(
        {{"shopId", 5000000000LL}, {"brandName", "X/Latin"}, {"brandImg", "https://i/l.png"}});
    const std::string path = base::appendPath(base::Sandbox::root(), "brand.archive");
    ASSERT_TRUE(base::KeyedArchive::archiveToFile(path, *brand));
    auto back = base::KeyedArchive::unarchiveFromFile<ZDLogicModel_IntlBrand>(path);
    ASSERT_TRUE(back);
    EXPECT_EQ(back->shopId, 5000000000LL);
    EXPECT_EQ(back->brandName, "Latin");
    EXPECT_EQ(back->brandImgUrl, "https://i/l.png");
}

TEST(IntlBrandEngines, EachIsMadeOnceUnderConcurrentFirstCalls) {
    std::vector<std::shared_ptr<ZDLogicEngine_IntlBrand>> seen(4);
    std::vector<std::thread> threads;
    for (size_t at = 0; at < seen.size(); ++at)
        threads.emplace_back([&seen, at] { seen[at] = ZDLogicEngine_IntlBrand::sharedEngine(); });
    for (auto& thread : threads) thread.join();
    for (const auto& engine : seen) EXPECT_EQ(engine, seen.front());
    EXPECT_EQ(ZDLogicEngine_DarevMarketEntry::sharedEngine(), ZDLogicEngine_DarevMarketEntry::sharedEngine());
}

}  // namespace
