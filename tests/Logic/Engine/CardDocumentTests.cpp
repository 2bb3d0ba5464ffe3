// The member area's content documents fetched from the sandbox's content road, and the
// shapes a server may send them in (documents written into the road's data folder).
#include <memory>
#include <string>

#include <gtest/gtest.h>

#include "Assist/ZDProjectConfiguration.h"
#include "Logic/Engine/ZDSDarevCardRequests.h"
#include "base/FileManager.h"
#include "base/Sandbox.h"
#include "support/ContentDocumentFixture.h"

namespace {

class CardDocumentTest : public test::ContentDocumentTest {
protected:
    void SetUp() override {
        ContentDocumentTest::SetUp();
        ZDConfig::setValue("ZC_URL_ZDS_ZUNDACARD_HEADER_URL", documentURL("zundacard_header.json"));
        ZDConfig::setValue("ZC_URL_ZDS_VIPREBATE_URL", documentURL("vip_rebate.json"));
        ZDConfig::setValue("ZC_URL_ZDS_MYZUNDA_VIPCARD_URL", documentURL("vipcard_switch.json"));
        ZDConfig::setValue("ZC_URL_ZDS_CACHE_SIZE_URL", documentURL("cache_size.json"));
    }
    // Serves `text` as the document `name` from the road's data folder.
    void serve(const std::string& name, const std::string& text) {
        const std::string folder = base::appendPath(base::Sandbox::root(), "sandbox-data/zds");
        ASSERT_TRUE(base::writeFileAtomically(base::appendPath(folder, name), text));
    }
};

TEST_F(CardDocumentTest, TheMemberAreaDocumentsAreRead) {
    auto header = ZDSDarevCardHeaderRequest::create();
    ASSERT_EQ(fetch(*header), "success");
    auto built = header->buildCardHeader();
    ASSERT_TRUE(built && built->imgUrl && built->action);
    EXPECT_EQ(*built->imgUrl, "/img/tote.png");
    EXPECT_EQ(built->action->rfind("internal:url=", 0), 0u);
    // The document is kept, and the header comes back from it.
    std::optional<base::Data> saved = base::readFile(ZDSDarevCardHeaderRequest::savedDocumentPath());
    ASSERT_TRUE(saved);
    auto again = DarevCardHeader::buildData(base::stringFromData(*saved));
    ASSERT_TRUE(again);
    EXPECT_EQ(again->imgUrl, built->imgUrl);
    EXPECT_EQ(again->action, built->action);

    auto rebates = ZDSVIPRebateRequest::create();
    ASSERT_EQ(fetch(*rebates), "success");
    auto offers = rebates->buildVIPRebateList();
    ASSERT_TRUE(offers);
    ASSERT_EQ(offers->size(), 2u);
    EXPECT_EQ((*offers)[1]->title, "生日特权");
    EXPECT_EQ((*offers)[0]->itemImgUrl, "/img/mug.jpg");

    auto card = ZDSVIPCardRequest::create();
    ASSERT_EQ(fetch(*card), "success");
    EXPECT_TRUE(card->isVIPCardEnabled());

    auto cache = ZDSCacheSizeRequest::create();
    ASSERT_EQ(fetch(*cache), "success");
    EXPECT_EQ(cache->localCacheMaxSize(), 300);  // sent as the text "300"
}

TEST_F(CardDocumentTest, MissingMembersAndRepliesThatAreNotJson) {
    serve("vipcard_switch.json", R"({"other": 1})");
    serve("vip_rebate.json", R"({"vipRebate": []})");
    serve("cache_size.json", R"({"local_cache_max": null})");
    serve("zundacard_header.json", "<html>maintenance</html>");
    auto card = ZDSVIPCardRequest::create();
    auto rebates = ZDSVIPRebateRequest::create();
    auto cache = ZDSCacheSizeRequest::create();
    auto header = ZDSDarevCardHeaderRequest::create();
    ASSERT_EQ(fetch(*card), "success");
    ASSERT_EQ(fetch(*rebates), "success");
    ASSERT_EQ(fetch(*cache), "success");
    ASSERT_EQ(fetch(*header), "success");
    EXPECT_FALSE(card->isVIPCardEnabled());
    auto offers = rebates->buildVIPRebateList();
    ASSERT_TRUE(offers);
    EXPECT_TRUE(offers->empty());
    EXPECT_EQ(cache->localCacheMaxSize(), 0);
    EXPECT_FALSE(header->buildCardHeader());
    EXPECT_FALSE(ZDSVIPRebateRequest::create()->buildVIPRebateList()) << "no reply";

    EXPECT_FALSE(DarevCardHeader::buildData(""));
    auto bare = DarevCardHeader::buildData(R"({"other": {}})");
    ASSERT_TRUE(bare);
    EXPECT_FALSE(bare->imgUrl);
    EXPECT_FALSE(bare->action);
}

}  // namespace
