// The activity banner engine over real HTTP against the sandbox's banner apis, and the
// conversions of the banner page models its replies are built from.
#include <memory>
#include <string>

#include <gtest/gtest.h>

#include "AppServerEngineTest.h"
#include "Assist/ZDDownloadCache.h"
#include "Assist/ZDURLCache.h"
#include "Logic/Engine/ZDBannerResponses.h"
#include "Logic/Engine/ZDLogicEngine_Banner.h"
#include "Logic/Gateway/KVImageUtilEX.h"
#include "UI/FrontPage/BannerModels.h"
#include "base/Device.h"
#include "net/HttpRequest.h"
#include "support/LoopbackServer.h"
#include "ui/ImageCodec.h"

namespace {

class BannerEngineTest : public test::AppServerEngineTest {
protected:
    std::shared_ptr<ZDLogicEngine_Banner> engine = ZDLogicEngine_Banner::sharedEngine();
};

TEST_F(BannerEngineTest, CarouselActivityPageAndIndexFromTheCatalogue) {
    engine->getBannerListDelegate(caller);
    ASSERT_NO_FATAL_FAILURE(runUntilHeard(1));
    auto list = last<ZDBannerListResponse>();
    ASSERT_TRUE(list);
    EXPECT_EQ(list->publicCMDID, 200);
    EXPECT_EQ(sentData("banner.getBannerList"), base::Json::object());
    ASSERT_FALSE(list->rows.empty());
    EXPECT_FALSE(list->title.empty());
    EXPECT_FALSE(list->hasMore);
    const BannerList& banner = *list->rows.front();
    EXPECT_GT(banner.bid, 0);
    EXPECT_EQ(banner.height, 140);  // the server sizes in pixels (280)
    EXPECT_FALSE(banner.action.empty());

    engine->getBannerItem(banner.bid, caller);
    ASSERT_NO_FATAL_FAILURE(runUntilHeard(2));
    auto page = last<ZDBannerItemResponse>();
    ASSERT_TRUE(page);
    EXPECT_EQ(page->publicCMDID, 201);
    EXPECT_EQ(sentData("banner.getBannerItem"), (base::Json{{"id", banner.bid}}));
    ASSERT_FALSE(page->rows.empty());
    for (const auto& row : page->rows) {
        EXPECT_EQ(row->bannerStyle, page->rows.front()->bannerStyle);  // one style for the page
        EXPECT_EQ(row->type, 2);
        ASSERT_FALSE(row->cells.empty());
    }
    ASSERT_TRUE(page->rows.front()->bannerStyle->priceColor);
    EXPECT_FALSE(page->rows.front()->cells.front()->action.empty());

    // Step backward from the second activity of the index: numbers on the wire.
    engine->getBannerIndexList(banner.bid + 1, 1, -1, caller);
    ASSERT_NO_FATAL_FAILURE(runUntilHeard(3));
    auto index = last<ZDBannerIndexListResponse>();
    ASSERT_TRUE(index);
    EXPECT_EQ(index->publicCMDID, 202);
    EXPECT_EQ(sentData("banner.activeList"),
              (base::Json{{"position", banner.bid + 1}, {"size", 1}, {"direct", -1}}));
    ASSERT_EQ(index->rows.size(), 1u);
    EXPECT_EQ(index->rows[0]->bannerId, std::to_string(banner.bid));
    EXPECT_FALSE(index->rows[0]->date.empty());
    EXPECT_TRUE(caller->errors.empty());
}

TEST_F(BannerEngineTest, ActivityPageFormFollowsTheIdiomTheRequestWasBuiltWith) {
    const base::Json both = {{"title", "T"},
                             {"style", {{"txtColor", "333333"}}},
                             {"rows", {{{"type", 1}, {"cells", {{{"a", 1}}}}}}},
                             {"categorys", {{{"name", "C"}, {"items", {{{"width", 0}}}}}}}};
    test::setTablet(true);
    script("banner.getBannerItem", both);
    engine->getBannerItem(7, caller);
    test::setTablet(false);  // the reply is read after the idiom changed back
    ASSERT_NO_FATAL_FAILURE(runUntilHeard(1));
    auto tablet = last<ZDBannerIpadItemResponseV1>();
    ASSERT_TRUE(tablet);
    EXPECT_EQ(tablet->title, "T");
    ASSERT_EQ(tablet->categorys.size(), 1u);
    EXPECT_EQ(tablet->categorys[0]->name, "C");
    ASSERT_EQ(tablet->categorys[0]->items.size(), 1u);

    // A phone page without "style": rows still built, sharing a style of defaults.
    script("banner.getBannerItem", {{"rows", {{{"type", 3}}, {{"cells", {1, 2}}}}}});
    engine->getBannerItem(7, caller);
    ASSERT_NO_FATAL_FAILURE(runUntilHeard(2));
    auto phone = last<ZDBannerItemResponse>();
    ASSERT_TRUE(phone);
    ASSERT_EQ(phone->rows.size(), 2u);
    ASSERT_TRUE(phone->rows[0]->bannerStyle);
    EXPECT_EQ(phone->rows[0]->bannerStyle, phone->rows[1]->bannerStyle);
    EXPECT_EQ(phone->rows[0]->bannerStyle->bannerWidth, 320);
    EXPECT_EQ(phone->rows[0]->bannerStyle->promoSize, 13);
    EXPECT_FALSE(phone->rows[0]->bannerStyle->txtColor);
    EXPECT_EQ(phone->rows[1]->cells.size(), 2u);  // malformed cells are passed on as they are

    // A carousel without rows.
    script("banner.getBannerList", {{"title", "x"}});
    engine->getBannerListDelegate(caller);
    ASSERT_NO_FATAL_FAILURE(runUntilHeard(3));
    auto empty = last<ZDBannerListResponse>();
    ASSERT_TRUE(empty);
    EXPECT_TRUE(empty->rows.empty());
    EXPECT_FALSE(empty->hasMore);
}

TEST(BannerModels, CarouselPictureTakesTheSmallSizeUnlessHighResolutionOrCached) {
    test::TestEnvironment env;
    // A large picture already in the download cache on disk is kept at its size.
    test::LoopbackServer server;
    test::Reply reply;
    reply.contentType = "image/jpeg";
    const base::Data jpeg = ui::encodeJPEG(ui::Bitmap(8, 8, {90, 90, 90, 255}), 0.9).value();
    reply.body.assign(jpeg.begin(), jpeg.end());
    server.route("GET", "/img/kept.jpg_640x640.jpg", reply);
    const std::string kept = server.url("/img/kept.jpg_640x640.jpg");
    auto download = net::HttpRequest::create(kept);
    download->downloadCache = ZDURLCache::permanenceCache();
    download->cacheStoragePolicy = net::CacheStoragePolicy::Permanently;
    download->startSynchronous();
    ASSERT_TRUE(ZDURLCache::sharedCache()->cacheExistWithUrl(kept, ZDURLCache::kCacheTypeDisk));

    struct Case {
        bool tablet, highResolution;
        base::Json object;
        std::string image;
    } cases[] = {
        {false, false, {{"proImg", "http://i/a.jpg_640x640.jpg"}}, "http://i/a.jpg_310x310.jpg"},
        {false, false, {{"proImg", "http://i/a.jpg"}}, "http://i/a.jpg_310x310.jpg"},
        {false, true, {{"proImg", "http://i/a.jpg_640x640.jpg"}}, "http://i/a.jpg_640x640.jpg"},
        {true, false, {{"proImg", "http://i/p.jpg"}, {"image", "http://i/t_sum.jpg"}},
         "http://i/t_310x310.jpg"},
        {false, false, {{"image", "http://i/t.jpg"}}, ""},
        {false, false, {{"proImg", kept}}, kept},
    };
    for (const Case& c : cases) {
        test::setTablet(c.tablet);
        KVImageUtilEX::setHighResolutionMode(c.highResolution);
        auto banner = BannerList::bannerListWithJSONObject(c.object);
        ASSERT_TRUE(banner);
        EXPECT_EQ(banner->image, c.image) << c.object.dump();
    }
    auto banner = BannerList::bannerListWithJSONObject({{"id", "5000000000"}, {"height", 241}});
    EXPECT_EQ(banner->bid, 5000000000);  // kept whole past 32 bits
    EXPECT_EQ(banner->height, 120);
    EXPECT_EQ(BannerIndex::bannerIndexWithJSONObject({{"id", 42}})->bannerId, "42");
}

TEST(BannerModels, UnsizedTabletPictureTakesTheDefaultSide) {
    test::TestEnvironment env;
    struct Case {
        double scale;
        base::Json object;
        int width, height;
    } cases[] = {
        {1, {{"width", 0}, {"height", 90}}, 280, 280},
        {2, {{"width", 100}}, 560, 560},
        {2, {{"width", 100}, {"height", 90}}, 100, 90},
    };
    for (const Case& c : cases) {
        base::Device::update([&](base::DeviceFacts& facts) { facts.screenScale = c.scale; });
        BannerIpadDetailItem item(c.object);
        EXPECT_EQ(item.width, c.width) << c.object.dump();
        EXPECT_EQ(item.height, c.height) << c.object.dump();
    }
}

}  // namespace
