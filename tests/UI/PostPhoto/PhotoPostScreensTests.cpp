// The photo-post screens against the sandbox's album service over HTTP: a brand shop's
// activity page with its album sets, paging that asks a failed page again, the rules shown
// without scripts or navigation; the post list with likes and its return to page 1; a post
// with its comments, a comment sent and one refused; publishing a photo uploaded through the
// gateway, with the send held back until the upload has arrived.
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "Assist/ZDImage.h"
#include "Assist/ZDTipsManager.h"
#include "Logic/Gateway/SearchSandbox.h"
#include "SDK/Gateway/VADODServerQueue.h"
#include "UI/PostPhoto/PostActionViewController.h"
#include "UI/PostPhoto/PostActivityController.h"
#include "UI/PostPhoto/PostActivityRuleViewController.h"
#include "UI/PostPhoto/PostDetailCommentCell.h"
#include "UI/PostPhoto/PostDetailController.h"
#include "UI/PostPhoto/PostListController.h"
#include "base/Clock.h"
#include "sandbox/RoadSupport.h"
#include "ui/BarButtonItem.h"
#include "ui/Image.h"
#include "ui/ImageCodec.h"
#include "ui/NavigationController.h"
#include "ui/NavigationItem.h"
#include "ui/ProgressHUD.h"
#include "ui/WebPage.h"
#include "ui/Window.h"

namespace {

constexpr char kSetsApi[] = "com.darev.brand.service.queryAlbumSets";
constexpr char kAlbumsApi[] = "com.darev.brand.service.queryAlbums";
constexpr char kCreateApi[] = "com.darev.brand.service.createAlbum";

class PhotoPostScreens : public test::SearchSandboxTest {
protected:
    void SetUp() override {
        window->makeKeyAndVisible();
        window->setRootViewController(navigation);
    }

    const sandbox::CatalogueShop& brandShop() {
        for (const auto& shop : catalogue.shops)
            if (shop.brandId) return shop;
        throw std::logic_error("the catalogue has no brand shop");
    }
    std::string shopId() { return std::to_string(brandShop().id); }
    // Runs until the sandbox has had a further call of `api` and no request is left in flight.
    bool settled(const std::string& api, size_t before) {
        return env.runUntil([&] {
            return sandbox.gateway().calls(api).size() > before && VADODServerQueue::shareInstance()->requests().empty();
        });
    }

    template <class Screen>
    std::shared_ptr<Screen> push(const std::shared_ptr<Screen>& screen) {
        navigation->pushViewController(screen, false);
        env.runUntilIdle();
        return screen;
    }
    std::shared_ptr<ui::ViewController> top() { return navigation->topViewController(); }
    std::string tip() {
        auto hud = ZDTipsManager::sharedManager()->HUD;
        return hud ? hud->labelText() : std::string();
    }
    // The activity page of the brand shop, loaded.
    std::shared_ptr<PostActivityController> activity(const std::string& pageSize = "4") {
        auto page = push(PostActivityController::create(shopId(), 1, pageSize));
        EXPECT_TRUE(env.runUntil([&] { return !page->rows.empty(); }));
        return page;
    }
    // The post list of the shop's first album set, loaded.
    std::shared_ptr<PostListController> postList() {
        auto page = activity();
        if (page->rows.empty()) throw std::logic_error("no album set");
        page->tableViewDidSelectRowAtIndexPath(*page->tableView, {0, 0});
        env.fastForwardBy(1);
        auto list = std::dynamic_pointer_cast<PostListController>(top());
        if (!list) throw std::logic_error("the post list did not open");
        EXPECT_TRUE(env.runUntil([&] { return list->rows.size() == 3; }));
        return list;
    }

    std::shared_ptr<ui::Window> window = ui::Window::create();
    std::shared_ptr<ui::ViewController> root = ui::ViewController::create();
    std::shared_ptr<ui::NavigationController> navigation = ui::NavigationController::withRootViewController(root);
};

TEST_F(PhotoPostScreens, ActivityPageShowsTheShopsAlbumSetsAndOpensPostsAndRules) {
    auto page = activity();
    ASSERT_EQ(page->rows.size(), 2u);
    EXPECT_TRUE(page->isListBottom);  // two sets, one page of four
    EXPECT_EQ(sandbox.lastData(kSetsApi),
              (base::Json{{"shopId", shopId()}, {"currentPage", "1"}, {"pageSize", "4"}}));

    auto cell = std::dynamic_pointer_cast<PostActivityTableCell>(
        page->tableViewCellForRowAtIndexPath(*page->tableView, {0, 1}));
    ASSERT_TRUE(cell);
    EXPECT_EQ(cell->nameLine1->text(), page->rows[1].name);
    EXPECT_EQ(cell->nameLine2->text(), "");
    EXPECT_EQ(cell->dateLine->text(), "2024.01.01-2030.12.31");
    EXPECT_EQ(cell->counterLabels[0]->text(), std::to_string(page->rows[1].photoNum));
    // The counter sits centred with its icon: icon x + 17 + 5 is the number's x.
    EXPECT_EQ(cell->counterLabels[0]->frame().origin.x, cell->counterIcons[0]->frame().origin.x + 22);
    // Photos keep their shape: a round logo stays round in the wide banner and in a thumbnail
    // of a photo taller than wide.
    cell->bannerView->setImage(ui::Image::filled({400, 400}, ui::Color::whiteColor()));
    EXPECT_EQ(cell->bannerView->imageDrawRect(), (ui::Rect{98, 0, 98, 98}));
    cell->thumbViews[0]->setImage(ui::Image::filled({200, 400}, ui::Color::whiteColor()));
    EXPECT_EQ(cell->thumbViews[0]->imageDrawRect(), (ui::Rect{24.5, 0, 49, 98}));

    page->tableViewDidSelectRowAtIndexPath(*page->tableView, {0, 0});
    env.runUntilIdle();
    auto list = std::dynamic_pointer_cast<PostListController>(top());
    ASSERT_TRUE(list);
    EXPECT_EQ(list->albumId, page->rows[0].albumSetId);
    EXPECT_EQ(list->pageSize, "10");
    EXPECT_EQ(list->shopId, shopId());
    navigation->popViewControllerAnimated(false);

    // The rules: the shop's HTML without its script, and no way out of the page.
    cell->ruleButtonPress();
    env.fastForwardBy(1);
    auto rules = std::dynamic_pointer_cast<PostActivityRuleViewController>(top());
    ASSERT_TRUE(rules);
    rules->view();
    ASSERT_TRUE(rules->webView());
    EXPECT_TRUE(env.runUntil([&] { return rules->webView()->page() != nullptr; }));
    const std::string shown = rules->webView()->stringByEvaluatingJavaScriptFromString("document.documentElement.outerHTML");
    EXPECT_NE(shown.find("宝贝"), std::string::npos);
    EXPECT_EQ(shown.find("<script"), std::string::npos);
    // Under the item description's content policy: nothing runs, nothing loads but pictures.
    bool policy = false;
    for (const auto& meta : rules->webView()->page()->metas())
        policy |= meta.name == "Content-Security-Policy" && meta.content.find("default-src 'none'") == 0;
    EXPECT_TRUE(policy);
    EXPECT_EQ(rules->webViewShouldStartLoadWithRequest(*rules->webView(), ui::URLRequest::requestWithURL("https://evil.example/"),
                                                       ui::WebViewNavigationType::LinkClicked),
              false);
}

TEST_F(PhotoPostScreens, AFailedPageIsAskedForAgainAndAPullStartsOver) {
    auto page = activity("1");
    ASSERT_EQ(page->rows.size(), 1u);
    ASSERT_FALSE(page->isListBottom);

    sandbox.gateway().script(kSetsApi, {.status = 500, .body = "busy"});
    ASSERT_TRUE(page->hasMoreDataForTableView(*page->tableView));
    const size_t calls = sandbox.gateway().calls(kSetsApi).size();
    page->loadMoreDataForTableView(*page->tableView);
    ASSERT_TRUE(settled(kSetsApi, calls));
    EXPECT_EQ(page->rows.size(), 1u);
    EXPECT_EQ(page->currentPage, 1);

    ASSERT_TRUE(page->hasMoreDataForTableView(*page->tableView));
    page->loadMoreDataForTableView(*page->tableView);
    ASSERT_TRUE(env.runUntil([&] { return page->rows.size() == 2; }));
    EXPECT_EQ(sandbox.lastData(kSetsApi)["currentPage"], "2");  // page 2 again, not 3
    EXPECT_TRUE(page->isListBottom);
    EXPECT_FALSE(page->hasMoreDataForTableView(*page->tableView));

    page->trigRefresh(*page->tableView);
    ASSERT_TRUE(env.runUntil([&] { return page->rows.size() == 1; }));
    EXPECT_EQ(sandbox.lastData(kSetsApi)["currentPage"], "1");
}

TEST_F(PhotoPostScreens, PostListLikesAndStartsOverWhenComingBack) {
    auto list = postList();
    auto cell = std::dynamic_pointer_cast<PostListCell>(list->tableViewCellForRowAtIndexPath(*list->tableView, {0, 0}));
    ASSERT_TRUE(cell);
    // Logged out, the login box comes first and nothing is sent.
    const size_t asked = sandbox.gateway().calls("com.darev.brand.service.setLovedAlbum").size();
    cell->loveButtonPress();
    ASSERT_TRUE(cell->portableLogin);
    EXPECT_EQ(cell->portableLogin->infoTag, PostListCell::kLoveLoginTag);
    EXPECT_TRUE(cell->portableLogin->isShow);
    EXPECT_EQ(sandbox.gateway().calls("com.darev.brand.service.setLovedAlbum").size(), asked);
    cell->portableLogin.reset();

    sandbox.logIn("shopper");
    const int32_t before = list->rows[0].loveNums;
    cell->loveButtonPress();
    ASSERT_TRUE(env.runUntil([&] { return cell->loveCountLabel->text() == std::to_string(before + 1); }));
    EXPECT_EQ(cell->heartView->image(), ZDImage::imageNamed("button_heart_click"));
    // Liked before: the heart stays liked and the count as it is.
    const size_t likes = sandbox.gateway().calls("com.darev.brand.service.setLovedAlbum").size();
    cell->loveButtonPress();
    ASSERT_TRUE(settled("com.darev.brand.service.setLovedAlbum", likes));
    EXPECT_EQ(cell->loveCountLabel->text(), std::to_string(before + 1));
    EXPECT_EQ(cell->heartView->image(), ZDImage::imageNamed("button_heart_click"));
    EXPECT_EQ(postShareText("店", "http://t.example/x"), "我在尊达#店#分享了一个晒图，快去看看吧 http://t.example/x");

    // Back from a pushed screen: page 1 again (not the current page alone).
    list->currentPage = 3;
    const size_t calls = sandbox.gateway().calls(kAlbumsApi).size();
    list->viewWillAppear(true);
    ASSERT_TRUE(env.runUntil([&] { return sandbox.gateway().calls(kAlbumsApi).size() > calls; }));
    EXPECT_EQ(sandbox.lastData(kAlbumsApi)["currentPage"], "1");
}

TEST_F(PhotoPostScreens, PostDetailListsCommentsTakesOneAndReportsARefusal) {
    sandbox.logIn("shopper");
    auto list = postList();
    // The oldest post has the two seeded comments; open it with a stale count.
    AlbumListData post = list->rows.back();
    ASSERT_EQ(post.commentNums, 2);
    post.commentNums = 1;
    list->pressCommentCell(post);
    env.fastForwardBy(1);
    auto detail = std::dynamic_pointer_cast<PostDetailController>(top());
    ASSERT_TRUE(detail);
    ASSERT_TRUE(env.runUntil([&] { return detail->rows.size() == 2; }));
    EXPECT_EQ(detail->cCount, 2);  // the fetched count
    EXPECT_FALSE(detail->moreComments);
    EXPECT_EQ(detail->commentCountLabel->text(), "2");

    detail->commentField->setText("很好看");
    detail->commitComment();
    ASSERT_TRUE(env.runUntil([&] { return detail->rows.size() == 3; }));
    EXPECT_EQ(detail->rows[0].comment, "很好看");
    EXPECT_EQ(detail->rows[0].date, "刚刚");
    EXPECT_EQ(detail->rows[0].nick, "shopper");
    EXPECT_EQ(detail->commentCountLabel->text(), "3");
    EXPECT_EQ(detail->commentField->text(), "");
    EXPECT_EQ(tip(), "发送成功");

    // An empty comment is refused by the service: not listed, reported as not sent.
    detail->commentField->setText("");
    detail->commitComment();
    ASSERT_TRUE(env.runUntil([&] { return tip() == "发送失败,请重试"; }));
    EXPECT_EQ(detail->rows.size(), 3u);

    // The login box resumes what raised it, by its tag; a cancelled box says so.
    auto box = ZDPortableLogin::create();
    box->infoTag = PostDetailController::kLoveLoginTag;
    const size_t likes = sandbox.gateway().calls("com.darev.brand.service.setLovedAlbum").size();
    detail->zdPortableLoginSuccess(*box);
    const int32_t loves = detail->albumData->loveNums;
    ASSERT_TRUE(env.runUntil([&] { return detail->love.heart->image() == ZDImage::imageNamed("button_heart_click"); }));
    EXPECT_EQ(detail->love.count->text(), std::to_string(loves + 1));
    EXPECT_GT(sandbox.gateway().calls("com.darev.brand.service.setLovedAlbum").size(), likes);
    detail->zdPortableLoginCancelled(*box);
    EXPECT_EQ(tip(), "登录失败,请重试");
    EXPECT_FALSE(detail->loginInput);

    const CommentData three{"第一行第一行第一行第一行第一行第一行第一行第一行第一行第一行第一行第一行第一行第一行第一行第一行第一行第一行", "a", "b"};
    auto row = PostDetailCommentCell::create("x");
    row->configWithCellData(three);
    const double h = PostDetailCommentCell::textHeight(three);
    EXPECT_GT(h, 15);
    EXPECT_EQ(PostDetailCommentCell::cellHeightWithCellData(three), h + 39.5);
    EXPECT_EQ(row->nickLabel->frame().origin.y, h + 18);
}

TEST(PhotoPostPublishing, PicturesAreScaledToALongSideOf1024) {
    struct Case {
        ui::Size in, out;
    };
    const Case cases[] = {{{3000, 2000}, {1024, 2000 * 1024.0 / 3000}}, {{600, 800}, {768, 1024}}, {{500, 500}, {1024, 1024}}};
    for (const auto& c : cases) {
        const auto size = PostActionViewController::uploadSize(c.in);
        EXPECT_DOUBLE_EQ(size.width, c.out.width);
        EXPECT_DOUBLE_EQ(size.height, c.out.height);
    }
}

TEST_F(PhotoPostScreens, PublishingUploadsThePhotoFirstAndReturnsToTheList) {
    sandbox.logIn("shopper");
    auto list = postList();
    list->openPostAction();
    env.fastForwardBy(1);
    auto publish = std::dynamic_pointer_cast<PostActionViewController>(top());
    ASSERT_TRUE(publish);
    publish->commitAlbum();
    EXPECT_EQ(tip(), "请添加图片");

    publish->addPhotoButtonPress(0);
    ASSERT_TRUE(publish->sourceSheet);
    publish->actionSheetClickedButtonAtIndex(*publish->sourceSheet, 1);
    env.runUntilIdle();
    ASSERT_TRUE(publish->picker);
    ui::Bitmap bitmap(600, 800, {200, 80, 40, 255});
    publish->picker->choose(ui::Image::withBitmap(bitmap));
    env.fastForwardBy(1);  // the picker goes
    EXPECT_EQ(publish->addButtonCount, 2);
    EXPECT_TRUE(publish->slotButtons[1]->superview());
    // Until the upload answers, nothing can be sent (on a quick machine it may have answered).
    EXPECT_EQ(publish->navigationItem()->rightBarButtonItem()->isEnabled(), publish->uploadsDone());
    ASSERT_TRUE(env.runUntil([&] { return publish->uploadsDone(); }));
    EXPECT_TRUE(publish->navigationItem()->rightBarButtonItem()->isEnabled());

    const std::string uploaded = *publish->imgUrl[0];
    publish->textView->setText("晒一下");
    const std::string sentFrom = sandbox::marketTime(base::Clock::now());
    publish->commitAlbum();
    ASSERT_TRUE(env.runUntil([&] { return top() == list; }));
    env.fastForwardBy(1);
    EXPECT_EQ(tip(), "恭喜您，获得5.00元优惠券");
    const auto sent = sandbox.lastData(kCreateApi);
    EXPECT_EQ(sent["photoUrl1"], uploaded);
    EXPECT_FALSE(sent.contains("photoUrl2"));
    EXPECT_EQ(sent["content"], "晒一下");
    EXPECT_EQ(sent["albumSetId"], std::to_string(list->albumId));
    // The list starts over and shows the new post first.
    ASSERT_TRUE(env.runUntil([&] { return list->rows.size() == 4 && list->rows[0].extraInfo == "晒一下"; }));
    EXPECT_EQ(list->rows[0].photoUrlList.size(), 1u);
    // Dated when it was sent (the marketplace writes its times so that they sort as text).
    EXPECT_GE(list->rows[0].gmtCreate, sentFrom);
    EXPECT_LE(list->rows[0].gmtCreate, sandbox::marketTime(base::Clock::now()));
}

}  // namespace
