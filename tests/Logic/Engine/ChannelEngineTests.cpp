// The theme and channel engine over real HTTP against the sandbox, and the reading rules of
// its models as tables.
#include <algorithm>
#include <memory>
#include <string>

#include <gtest/gtest.h>

#include "AppServerSandbox.h"
#include "Assist/UIColorEX.h"
#include "EngineRecorder.h"
#include "Logic/Engine/FMDetailModel.h"
#include "Logic/Engine/ZDChannelResponses.h"
#include "Logic/Engine/ZDLogicEngine_Channel.h"
#include "Logic/Engine/ZDURLNetworkQueue.h"
#include "SDK/Gateway/VADODAccountInfo.h"
#include "sandbox/Catalogue.h"
#include "support/TestEnvironment.h"

namespace {

class ChannelEngineTest : public testing::Test {
protected:
    ChannelEngineTest() {
        auto session = sandbox.road().createSession("theme_shopper");
        VADODAccountInfo::shareInstance()->setNick("theme_shopper");
        VADODAccountInfo::shareInstance()->setSid(session.sid);
    }
    // Sends one call and waits for its answer; the reply as `Reply` (null on a failure).
    template <class Reply>
    std::shared_ptr<Reply> ask(bool sent) {
        EXPECT_TRUE(sent);
        const size_t before = caller->log.size();
        EXPECT_TRUE(env.runUntil([&] { return caller->log.size() > before; }));
        env.runUntilIdle();
        return caller->log.size() > before && !caller->replies.empty()
                   ? std::dynamic_pointer_cast<Reply>(caller->replies.back())
                   : nullptr;
    }
    base::Json lastData(const std::string& api) {
        auto calls = sandbox.appRoad().calls(api);
        return calls.empty() ? base::Json() : calls.back().data;
    }

    test::TestEnvironment env;
    test::AppServerSandbox sandbox;
    std::shared_ptr<ZDLogicEngine_Channel> engine = ZDLogicEngine_Channel::sharedEngine();
    std::shared_ptr<test::EngineRecorder> caller = std::make_shared<test::EngineRecorder>();
};

TEST_F(ChannelEngineTest, BrowsesGroupsChannelsThemesAndAlbums) {
    const sandbox::Catalogue& catalogue = sandbox::Catalogue::shared();
    auto groups = ask<ZDChannelGroupResponse>(engine->getChannelGroupList(caller));
    ASSERT_TRUE(groups);
    EXPECT_EQ(groups->publicCMDID, 1700);
    EXPECT_EQ(lastData("fm.index"), (base::Json{{"types", {1, 2, 3, 4}}}));
    ASSERT_FALSE(groups->channelGroups.empty());
    ASSERT_FALSE(groups->channelGroups[0]->channels.empty());
    const ZDLogicModel_Channel& channel = *groups->channelGroups[0]->channels[0];
    EXPECT_EQ(channel.channelId, catalogue.channels[0].id);

    // Themes of a channel page by sort keys past 32 bits.
    auto first = ask<ZDCategoryThemesResponse>(engine->getThemesByChannel(channel.channelId, 1, 0, caller));
    ASSERT_TRUE(first);
    ASSERT_EQ(first->themes.size(), 1u);
    EXPECT_TRUE(first->hasMore);
    const int64_t sort = first->themes[0]->sort;
    EXPECT_GT(sort, int64_t{1} << 31);
    auto next = ask<ZDCategoryThemesResponse>(engine->getThemesByChannel(channel.channelId, 1, sort, caller));
    ASSERT_TRUE(next);
    ASSERT_EQ(next->themes.size(), 1u);
    EXPECT_NE(next->themes[0]->channelId, first->themes[0]->channelId);
    EXPECT_EQ(lastData("fm.channelTheme")["position"], sort);
    EXPECT_EQ(next->publicCMDID, 1703);
    // The same reply class answers themes by source; the command id tells them apart.
    auto bySource = ask<ZDCategoryThemesResponse>(engine->getThemesBySource("1701", 1, 10, 0, caller));
    ASSERT_TRUE(bySource);
    EXPECT_EQ(bySource->publicCMDID, 1704);
    EXPECT_EQ(lastData("fm.sourceTheme"),
              (base::Json{{"srcId", "1701"}, {"srcType", 1}, {"size", 10}, {"position", 0}}));

    auto items = ask<ZDChannelItemsResponse>(engine->getItemsByChannel(channel.channelId, 2, 0, caller));
    ASSERT_TRUE(items);
    EXPECT_EQ(items->channelId, channel.channelId);
    EXPECT_EQ(items->name, catalogue.channels[0].name);
    EXPECT_LE(items->items.size(), 2u);

    const int64_t themeId = first->themes[0]->channelId;
    auto album = ask<ZDAlbumResponse>(engine->getItemsByAlbum(themeId, caller));
    ASSERT_TRUE(album && album->album);
    EXPECT_EQ(album->album->albumId, themeId);
    EXPECT_EQ(album->album->items.size(), catalogue.theme(themeId)->items.size());
    EXPECT_EQ(album->album->recommendThemes.size(), 1u);
    ASSERT_FALSE(album->album->items.empty());
    const ZDLogicModel_ChannelItem& albumItem = *album->album->items[0];
    EXPECT_EQ(albumItem.imgWidth, 320);
    ASSERT_TRUE(albumItem.price);
    // The prices its page shows a visitor: one, or the range up to its dearest SKU's.
    const sandbox::CatalogueItem* goods = catalogue.item(catalogue.theme(themeId)->items[0]);
    ASSERT_TRUE(goods);
    const int64_t low = goods->listedPriceCents("", false);
    int64_t high = low;
    for (const auto& sku : goods->skus)
        if (sku.sellable) high = std::max(high, goods->listedPriceCents("", false, sku.id));
    EXPECT_EQ(*albumItem.price, high == low ? sandbox::yuanText(low) : sandbox::yuanText(low) + "~" + sandbox::yuanText(high));

    auto found = ask<ZDFindThemesResponse>(engine->getFindThemeList(caller));
    ASSERT_TRUE(found);
    EXPECT_EQ(lastData("fm.index"), (base::Json{{"count", 9}}));
    EXPECT_FALSE(found->themes.empty());
    EXPECT_FALSE(found->banners.empty());
    const base::Json wanted = {{{"contentType", "theme"}, {"id", themeId}}};
    auto details = ask<ZDFindThemeDetailsResponse>(engine->getFindThemeDetailList(wanted, "theme", caller));
    ASSERT_TRUE(details);
    EXPECT_EQ(lastData("fm.findDetail"), (base::Json{{"param", wanted}}));
    ASSERT_EQ(details->themes.size(), 1u);
    EXPECT_EQ(details->publicCMDID, 1707);

    auto hot = ask<ZDHotThemesResponse>(engine->getHotThemeList(caller));
    ASSERT_TRUE(hot);
    EXPECT_EQ(lastData("fm.hotTheme"), (base::Json{{"count", 30}}));
    ASSERT_GE(hot->themes.size(), 2u);
    EXPECT_GE(hot->themes[0]->likeCnt, hot->themes[1]->likeCnt);
    auto categories = ask<ZDThemeCategoryListResponse>(engine->getThemeCategoryList(caller));
    ASSERT_TRUE(categories);
    EXPECT_EQ(categories->categories.size(), catalogue.categories.size());
    auto brands = ask<ZDThemeBrandListResponse>(engine->getThemeBrandList(caller));
    ASSERT_TRUE(brands);
    EXPECT_EQ(brands->brands.size(), catalogue.brands.size());
    EXPECT_EQ(lastData("fm.brand"), base::Json::object());

    auto liked = ask<ZDResponse>(engine->setItemLikeStatus(int64_t{5000000002}, 1, caller));
    ASSERT_TRUE(liked);
    EXPECT_EQ(liked->publicCMDID, 1705);
    EXPECT_EQ(liked->retCode, 0);
    EXPECT_EQ(lastData("fm.likeItem"), (base::Json{{"oid", 5000000002LL}, {"type", 1}}));
    EXPECT_TRUE(caller->errors.empty());
}

TEST(ChannelModelTest, ItemPriceAndPictureSize) {
    const struct {
        base::Json in;
        std::optional<std::string> price;
        int64_t width, height;
    } cases[] = {
        {{{"price", "1-2-3"}, {"imgWidth", 640}, {"imgHeight", 1}}, "1~2~3", 320, 0},
        {{{"price", "99"}, {"imgWidth", 301}, {"imgHeight", -3}}, "99", 150, -1},
        {{{"price", ""}}, std::nullopt, 0, 0},
        {{{"price", nullptr}, {"imgWidth", "12"}}, std::nullopt, 6, 0},
        {base::Json::object(), std::nullopt, 0, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.in.dump());
        ZDLogicModel_ChannelItem item(c.in);
        EXPECT_EQ(item.price, c.price);
        EXPECT_EQ(item.imgWidth, c.width);
        EXPECT_EQ(item.imgHeight, c.height);
    }
}

TEST(ChannelModelTest, TextsIdsAndLists) {
    const base::Json entry = {{"id", 6000000001LL}, {"srcId", "123"}, {"algId", nullptr}, {"name", 5}};
    ZDLogicModel_Channel channel(entry);
    EXPECT_EQ(channel.channelId, 6000000001LL);
    EXPECT_EQ(channel.srcId, 123);  // a number in a channel entry
    EXPECT_EQ(channel.algID, std::nullopt);
    EXPECT_EQ(channel.name, "5");
    EXPECT_EQ(channel.intro, std::nullopt);
    EXPECT_EQ(ZDLogicModel_Channel(base::Json{{"algId", "a7"}}).algID, "a7");
    EXPECT_EQ(ZDLogicModel_ChannelItem(entry).srcId, "123");  // a text in an item

    ZDLogicModel_Album bare(base::Json{{"id", 3}});
    EXPECT_TRUE(bare.items.empty());
    EXPECT_TRUE(bare.recommendThemes.empty());
    ZDLogicModel_Album album(base::Json{{"itemList", {{{"id", 1}}, 7, nullptr, {{"id", 2}}}},
                                        {"recommendThemeList", "none"},
                                        {"likeCnt", 4}});
    ASSERT_EQ(album.items.size(), 2u);  // elements that are not objects are skipped
    EXPECT_EQ(album.items[1]->iId, 2);
    EXPECT_EQ(album.likecnt, 4);

    ZDChannelGroupResponse groups;
    groups.initWithDictionary(base::Json::object());
    EXPECT_TRUE(groups.channelGroups.empty());
    groups.initWithDictionary(base::Json{{"rows", {{{"groupName", "生活"}}, {{"content", {{{"id", 9}}}}}}}});
    ASSERT_EQ(groups.channelGroups.size(), 2u);
    EXPECT_EQ(groups.channelGroups[0]->groupName, "生活");
    EXPECT_TRUE(groups.channelGroups[0]->channels.empty());
    ASSERT_EQ(groups.channelGroups[1]->channels.size(), 1u);
    EXPECT_EQ(groups.channelGroups[1]->channels[0]->channelId, 9);

    ZDLogicModel_ChannelBrand brand(base::Json{{"id", 4}, {"flag", 1}, {"icon", "/img/b.png"}});
    EXPECT_EQ(brand.brandId, 4);
    EXPECT_EQ(brand.flag, 1);
    EXPECT_EQ(brand.icon, "/img/b.png");
    ZDLogicModel_ChannelBanner banner(base::Json{{"id", 2}, {"likeCnt", "8"}});
    EXPECT_EQ(banner.likecnt, 8);
}

TEST(FMDetailModelTest, StartsWithItsDefaults) {
    FMDetailModel model;
    EXPECT_EQ(model.textLine, 1);
    EXPECT_EQ(model.textFont, ui::Font::systemFont(12));
    EXPECT_EQ(model.textColor, UIColorEX::colorWithHexValue(0x555555));
    EXPECT_EQ(model.imageUrl, std::nullopt);
    EXPECT_EQ(model.imgHeight, 0);
    EXPECT_EQ(model.likeCnt, 0);
    EXPECT_FALSE(model.isLiked);
    EXPECT_FALSE(model.userInfo.has_value());
}

}  // namespace
