// The brand-album requests against the sandbox's album service: what they send, the album
// sets of a brand shop with whole 64-bit ids, posts and comments page by page, liking,
// commenting (a refused comment reads as refused) and publishing as the logged-in shopper.
#include <cstdint>
#include <memory>
#include <string>

#include <gtest/gtest.h>

#include "Logic/Gateway/QueryAlbum/ZOZEAlbumRequests.h"
#include "SearchSandbox.h"

namespace {

class AlbumRequests : public test::SearchSandboxTest {
protected:
    const sandbox::CatalogueShop& brandShop() {
        for (const auto& shop : catalogue.shops)
            if (shop.brandId) return shop;
        throw std::logic_error("the catalogue has no brand shop");
    }

    QueryAlbumSetsData firstSet() {
        auto sets = ZOZEQueryAlbumSets::create();
        sets->shopId = std::to_string(brandShop().id);
        sets->currentPage = "1";
        sets->pageSize = "10";
        EXPECT_TRUE(test::sendAndWait(env, *sets, caller));
        auto list = sets->buildList();
        if (!list || list->empty()) throw std::logic_error("no album set");
        return list->front();
    }
};

TEST_F(AlbumRequests, UnsetParametersAreSentEmptyAndPhotosOnlyWhenSet) {
    auto sets = ZOZEQueryAlbumSets::create();
    sets->shopId.reset();
    test::sendAndWait(env, *sets, caller);
    EXPECT_EQ(sandbox.lastData(ZOZEQueryAlbumSets::kApiName),
              (base::Json{{"shopId", ""}, {"currentPage", ""}, {"pageSize", ""}}));
    EXPECT_EQ(sandbox.gateway().calls(ZOZEQueryAlbumSets::kApiName).back().params["v"], "1.0");
    EXPECT_TRUE(!sets->buildList() || sets->buildList()->empty());  // refused: nothing listed

    auto album = ZOZEGetAlbum::create();
    album->albumId = "42";
    test::sendAndWait(env, *album, caller);
    EXPECT_EQ(sandbox.lastData(ZOZEGetAlbum::kApiName), (base::Json{{"id", "42"}, {"shopId", ""}}));

    sandbox.logIn("poster");
    auto post = ZOZECreateAlbum::create();
    test::sendAndWait(env, *post, caller);
    const auto sent = sandbox.lastData(ZOZECreateAlbum::kApiName);
    EXPECT_EQ(sent["photoUrl1"], "");
    EXPECT_FALSE(sent.contains("photoUrl2"));
    EXPECT_FALSE(sent.contains("photoUrl3"));
}

TEST_F(AlbumRequests, SetsPostsAndCommentsOfABrandShop) {
    const auto set = firstSet();
    EXPECT_GT(set.albumSetId, int64_t{1} << 32);  // whole, not cut to 32 bits
    EXPECT_GT(set.brandSiteId, int64_t{INT32_MAX});
    EXPECT_EQ(set.photoNum, 6);
    EXPECT_EQ(set.firstThreePic.size(), 3u);

    auto albums = ZOZEQueryAlbums::create();
    albums->albumSetId = std::to_string(set.albumSetId);
    albums->currentPage = "1";
    albums->pageSize = "2";
    ASSERT_TRUE(test::sendAndWait(env, *albums, caller));
    EXPECT_EQ(albums->getTotal(), 3);
    EXPECT_EQ(albums->getShopName(), brandShop().title);
    const auto page = albums->buildList();
    ASSERT_TRUE(page);
    ASSERT_EQ(page->size(), 2u);
    EXPECT_EQ(albums->buildList()->front().albumId, page->front().albumId);  // a fresh, equal list
    EXPECT_EQ(page->front().albumSetId, set.albumSetId);

    // The oldest post, with its two comments, on page 2.
    albums->currentPage = "2";
    ASSERT_TRUE(test::sendAndWait(env, *albums, caller));
    const auto first = albums->buildList()->at(0);
    EXPECT_EQ(first.commentNums, 2);
    EXPECT_EQ(first.photoUrlList.size(), 1u);
    auto comments = ZOZEGetAlbumComments::create();
    comments->albumId = first.albumId;
    comments->currentPage = "1";
    comments->pageSize = "10";
    ASSERT_TRUE(test::sendAndWait(env, *comments, caller));
    EXPECT_EQ(comments->getTotal(), 2);
    EXPECT_EQ(comments->buildList()->at(1).comment, "求链接");

    auto one = ZOZEGetAlbum::create();
    one->albumId = first.albumId;
    ASSERT_TRUE(test::sendAndWait(env, *one, caller));
    EXPECT_EQ(one->buildResult()->userNick, first.userNick);
}

TEST_F(AlbumRequests, ShopperLikesCommentsAndPublishes) {
    const auto set = firstSet();
    auto comment = ZOZECommitComment::create();
    comment->albumId = "6000000001";
    comment->comment = "nice";
    EXPECT_FALSE(test::sendAndWait(env, *comment, caller));  // no session: refused

    sandbox.logIn("poster");
    comment->albumSetId = std::to_string(set.albumSetId);
    comment->brandSiteId = std::to_string(set.brandSiteId);
    ASSERT_TRUE(test::sendAndWait(env, *comment, caller));
    EXPECT_TRUE(comment->buildList());
    comment->comment = "";
    ASSERT_TRUE(test::sendAndWait(env, *comment, caller));
    EXPECT_FALSE(comment->buildList());  // the service's refusal is read as one

    auto love = ZOZELoveAlbum::create();
    love->albumId = "6000000001";
    love->albumSetId = std::to_string(set.albumSetId);
    ASSERT_TRUE(test::sendAndWait(env, *love, caller));
    EXPECT_EQ(love->buildList(), 1);

    auto post = ZOZECreateAlbum::create();
    post->shopId = std::to_string(brandShop().id);
    post->albumSetId = std::to_string(set.albumSetId);
    post->brandSiteId = std::to_string(set.brandSiteId);
    post->content = "two pictures";
    post->photoUrl1 = set.firstThreePic[0];
    post->photoUrl2 = set.firstThreePic[1];
    ASSERT_TRUE(test::sendAndWait(env, *post, caller));
    const auto created = post->buildResult();
    ASSERT_TRUE(created);
    EXPECT_FALSE(created->albumId.empty());

    auto albums = ZOZEQueryAlbums::create();
    albums->albumSetId = std::to_string(set.albumSetId);
    albums->currentPage = "1";
    albums->pageSize = "1";
    ASSERT_TRUE(test::sendAndWait(env, *albums, caller));
    const auto newest = albums->buildList()->at(0);
    EXPECT_EQ(newest.albumId, created->albumId);
    EXPECT_EQ(newest.userNick, "poster");
    EXPECT_EQ(newest.photoUrlList, (std::vector<std::string>{set.firstThreePic[0], set.firstThreePic[1]}));
}

}  // namespace
