// The share composer and its two pickers in a navigation stack, against the sandbox's
// gateway (short links), app server (share reports) and microblog service: the counter of
// characters left, the default text, mentions from the followed accounts, picture choice,
// posting and its failure, and the logins it raises.
#include <atomic>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "Assist/ZDTipsManager.h"
#include "Logic/Engine/ZDURLNetworkQueue.h"
#include "Logic/Gateway/ZOZEGetTinyUrlRequestEx.h"
#include "MicroblogSandbox.h"
#include "SDK/Gateway/VADODAccountInfo.h"
#include "SDK/Gateway/VADODServerQueue.h"
#include "UI/Kit/ZDImageView.h"
#include "UI/Microblog/ZDWeiBoFriendController.h"
#include "UI/Microblog/ZDWeiBoImageController.h"
#include "UI/Microblog/ZDWeiBoShareController.h"
#include "UI/MyCenter/ZDSettingManager.h"
#include "base/DispatchQueue.h"
#include "base/JsonRead.h"
#include "base/NotificationCenter.h"
#include "base/RunLoop.h"
#include "ui/BarButtonItem.h"
#include "ui/Button.h"
#include "ui/Image.h"
#include "ui/ImageView.h"
#include "ui/IndexedCollation.h"
#include "ui/Label.h"
#include "ui/NavigationController.h"
#include "ui/NavigationItem.h"
#include "ui/ProgressHUD.h"
#include "ui/TableViewCell.h"
#include "ui/WebView.h"
#include "ui/Window.h"

namespace {

class Listener : public ZDWeiBoShareControllerDelegate {
public:
    bool postWeiboCompleted() override {
        log.push_back("completed");
        return true;
    }
    bool postWeiboCanceled() override {
        log.push_back("canceled");
        return true;
    }
    std::optional<std::string> getDefaultText(ZDWeiBoShareController& composer) override {
        if (!text) return std::nullopt;
        return *text + composer.tinyUrl.value_or("?");
    }
    std::optional<std::string> text;
    std::vector<std::string> log;
};

class ShareComposerTest : public testing::Test {
protected:
    void logInMarketplace() {
        auto session = sandbox.road().createSession("share_shopper");
        auto account = VADODAccountInfo::shareInstance();
        account->setNick("share_shopper");
        account->setSid(session.sid);
        account->setEcode(session.ecode);
    }
    std::shared_ptr<ZDWeiBoShareController> open(int type, const std::optional<std::string>& ready,
                                                  std::shared_ptr<Listener> listener = nullptr) {
        auto composer = ZDWeiBoShareController::create();
        composer->weiboType = type;
        composer->sharedGoodName = ready;
        composer->longUrl = "http://m.darev.example/item.htm?id=7";
        composer->sharedImage = pictures[0];
        composer->sharedImages = pictures;
        if (listener) composer->delegate = listener;
        navigation->pushViewController(composer, false);
        env.runUntilIdle();
        return composer;
    }
    std::string tip() {
        auto hud = ZDTipsManager::sharedManager()->HUD;
        return hud ? hud->labelText() : "";
    }
    std::shared_ptr<ui::ViewController> top() { return navigation->topViewController(); }
    void settle() {
        ASSERT_TRUE(env.runUntil([] { return ZDURLNetworkQueue::sharedQueue()->urlRequests.empty(); }));
        env.runUntilIdle();
    }

    test::TestEnvironment env;
    test::MicroblogSandbox sandbox;
    std::shared_ptr<ui::Window> window = ui::Window::create();
    std::shared_ptr<ZDViewController> root = ZDViewController::create();
    std::shared_ptr<ui::NavigationController> navigation = [this] {
        auto nav = ui::NavigationController::withRootViewController(root);
        window->makeKeyAndVisible();
        window->setRootViewController(nav);
        return nav;
    }();
    std::vector<std::shared_ptr<ui::Image>> pictures = {ui::Image::filled({20, 20}, ui::Color::hex(0xFF0000)),
                                                        ui::Image::filled({20, 20}, ui::Color::hex(0x00FF00)),
                                                        ui::Image::filled({20, 20}, ui::Color::hex(0x0000FF))};
};

TEST_F(ShareComposerTest, CounterAllowsSendingUpTo140Units) {
    logInMarketplace();
    struct Case {
        std::string text;
        std::string shown;
        bool canSend;
    };
    const Case cases[] = {
        {std::string(140, 'a'), "0", true},
        {std::string(141, 'a'), "-1", false},
        {std::string(138, 'a') + "😀", "0", true},   // outside the basic plane: two units
        {std::string(139, 'a') + "😀", "-1", false},
        {"", "140", true},
    };
    for (const auto& c : cases) {
        auto composer = open(1, c.text);
        EXPECT_EQ(composer->textView->text(), c.text);
        EXPECT_EQ(composer->lblTextCount->text(), c.shown);
        EXPECT_EQ(composer->lblTextCount->textColor(), c.canSend ? ui::Color::hex(0x888888) : ui::Color::rgba(1, 0, 0));
        EXPECT_EQ(composer->navigationItem()->rightBarButtonItem() != nullptr, c.canSend) << c.shown;
        navigation->popViewControllerAnimated(false);
        env.runUntilIdle();
    }
    // The layout below the bars (system 7: the view lies under them) on a 568-point screen.
    auto composer = open(1, std::string("布局"));
    EXPECT_EQ(composer->textView->frame(), (ui::Rect{5, 69, 310, 200}));
    EXPECT_EQ(composer->btnAddFriend->frame(), (ui::Rect{238, 279, 22, 22}));
    EXPECT_EQ(composer->lblTextCount->frame(), (ui::Rect{280, 281, 40, 20}));
    ASSERT_TRUE(composer->sharedImageView->superview());
    EXPECT_EQ(composer->sharedImageView->superview()->frame(), (ui::Rect{10, 273, 40, 40}));
    // A ready text means no short link is asked for.
    EXPECT_TRUE(sandbox.road().calls(ZOZEGetTinyUrlRequestEx::kApiName).empty());
}

TEST_F(ShareComposerTest, DefaultTextCarriesTheShortLink) {
    logInMarketplace();
    auto composer = open(1, std::nullopt);
    ASSERT_TRUE(env.runUntil([&] { return composer->tinyUrl.has_value(); }));
    ASSERT_TRUE(composer->tinyUrl);
    EXPECT_EQ(composer->tinyUrl->rfind("http://t.darev.example/", 0), 0u);
    const std::string text = composer->textView->text();
    EXPECT_EQ(text.rfind("亲爱的，我发现这件宝贝超有爱【链接：" + *composer->tinyUrl + "】", 0), 0u) << text;
    EXPECT_NE(text.find(ZDWeiBoShareController::kAppDownloadShortLink), std::string::npos);
    EXPECT_EQ(composer->lblTextCount->text(), std::to_string(140 - static_cast<int>(base::utf16Length(text))));
    auto calls = sandbox.road().calls(ZOZEGetTinyUrlRequestEx::kApiName);
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(base::jsonString(calls[0].params["data"], "turl"), "http://m.darev.example/item.htm?id=7");

    // A delegate's text replaces the built-in one; the short address is still kept.
    auto listener = std::make_shared<Listener>();
    listener->text = "看：";
    auto second = open(1, std::nullopt, listener);
    ASSERT_TRUE(env.runUntil([&] { return second->tinyUrl.has_value(); }));
    EXPECT_EQ(second->textView->text(), "看：" + *composer->tinyUrl);

    // A link the gateway refuses: its error text as a tip, and an empty text area.
    auto third = ZDWeiBoShareController::create();
    third->weiboType = 1;
    third->longUrl = "not a link";
    navigation->pushViewController(third, false);
    ASSERT_TRUE(env.runUntil([&] { return !tip().empty(); }));
    EXPECT_EQ(third->textView->text(), "");
    EXPECT_EQ(tip(), "链接不合法");
    EXPECT_FALSE(third->tinyUrl);
}

TEST_F(ShareComposerTest, LoggedOutShopperGetsTheLoginBoxAndCancelLeaves) {
    auto composer = open(1, std::string("文字"));
    ASSERT_TRUE(composer->portableLogin);
    EXPECT_EQ(composer->portableLogin->infoTag, ZDWeiBoShareController::kLoginInfoTag);
    EXPECT_TRUE(composer->portableLogin->isShow);
    composer->zdPortableLoginCancelled(*composer->portableLogin);
    env.runUntilIdle();
    EXPECT_EQ(top(), root);
}

TEST_F(ShareComposerTest, MentionAppendsTheChosenAccount) {
    logInMarketplace();
    sandbox.storeToken();
    auto composer = open(1, std::string("好物"));
    composer->btnAddFriend->sendActionsForControlEvents(ui::ControlEventTouchUpInside);
    ASSERT_TRUE(env.runUntil([&] { return top() != composer; }));
    env.runUntilIdle();
    auto picker = std::dynamic_pointer_cast<ZDWeiBoFriendController>(top());
    ASSERT_TRUE(picker);
    EXPECT_EQ(picker->weiboType, 1);
    EXPECT_EQ(ZDSettingManager::getTXWeiboAccount(), test::kMicroblogNick);  // the nick fetched first
    EXPECT_TRUE(picker->navigationItem()->hidesBackButton());
    // Sections follow the collation: "阿花" under A, "bob" under B, "Émile" under E.
    ASSERT_EQ(picker->sections().size(), 27u);
    EXPECT_EQ(picker->sections()[0].size(), 1u);
    EXPECT_EQ(picker->sections()[1].size(), 1u);
    EXPECT_EQ(picker->sections()[4].size(), 1u);
    EXPECT_EQ(picker->tableViewTitleForHeaderInSection(*picker->tableView, 1), "B");
    EXPECT_FALSE(picker->tableViewTitleForHeaderInSection(*picker->tableView, 2));
    EXPECT_EQ(picker->tableViewHeightForHeaderInSection(*picker->tableView, 2), 0.0);
    const auto titles = picker->sectionIndexTitlesForTableView(*picker->tableView);
    ASSERT_TRUE(titles);
    EXPECT_EQ(titles->front(), ui::kTableViewIndexSearch);
    EXPECT_EQ(picker->tableViewSectionForSectionIndexTitle(*picker->tableView, "B", 2), 1);
    EXPECT_EQ(picker->tableViewSectionForSectionIndexTitle(*picker->tableView, ui::kTableViewIndexSearch, 0), -1);

    picker->tableViewDidSelectRowAtIndexPath(*picker->tableView, ui::IndexPath{1, 0});
    env.fastForwardBy(1);
    EXPECT_EQ(top(), composer);
    EXPECT_FALSE(picker->navigationItem()->hidesBackButton());
    EXPECT_EQ(composer->textView->text(), "好物@bob");
    EXPECT_EQ(composer->lblTextCount->text(), "134");
}

TEST_F(ShareComposerTest, PostSendsTextAndPictureThenReportsAndLeaves) {
    logInMarketplace();
    sandbox.storeToken();
    auto listener = std::make_shared<Listener>();
    auto composer = open(1, std::string("分享一件好物"), listener);
    // Choose the second picture first.
    composer->btnSharedImage->sendActionsForControlEvents(ui::ControlEventTouchUpInside);
    env.runUntilIdle();
    auto chooser = std::dynamic_pointer_cast<ZDWeiBoImageController>(top());
    ASSERT_TRUE(chooser);
    auto row = chooser->tableViewCellForRowAtIndexPath(*chooser->tableView, ui::IndexPath{0, 0});
    auto button = std::dynamic_pointer_cast<ui::Button>(row->contentView()->viewWithTag(ZDWeiBoImageController::kButtonTag + 1));
    ASSERT_TRUE(button);
    button->sendActionsForControlEvents(ui::ControlEventTouchUpInside);
    env.runUntilIdle();
    EXPECT_EQ(top(), composer);
    EXPECT_EQ(composer->sharedImage, pictures[1]);
    EXPECT_EQ(composer->sharedImageView->image(), pictures[1]);

    composer->actionCommit();
    ASSERT_TRUE(env.runUntil([&] { return !listener->log.empty(); }));
    EXPECT_EQ(tip(), "分享微博成功");
    auto posts = sandbox.microblog().posts();
    ASSERT_EQ(posts.size(), 1u);
    EXPECT_EQ(posts[0].content, "分享一件好物");
    EXPECT_FALSE(posts[0].picturePath.empty());
    ASSERT_NO_FATAL_FAILURE(settle());
    const auto reports = sandbox.appRoad().calls("stats.report");
    ASSERT_EQ(reports.size(), 1u);
    EXPECT_EQ(reports[0].data, (base::Json{{"t1001", std::string("t|") + test::kMicroblogNick}}));
    EXPECT_EQ(top(), composer);
    env.fastForwardBy(ZDWeiBoShareController::kPopDelay);
    env.runUntilIdle();
    EXPECT_EQ(top(), root);
}

TEST_F(ShareComposerTest, FailedPostKeepsTheComposerAndItsText) {
    logInMarketplace();
    sandbox.storeToken();
    auto composer = open(1, std::string(""));
    composer->actionCommit();  // the service refuses an empty text
    env.runUntilIdle();
    EXPECT_EQ(tip(), "分享微博失败");
    EXPECT_EQ(top(), composer);
    EXPECT_TRUE(sandbox.microblog().posts().empty());
}

TEST_F(ShareComposerTest, SendingWhileLoggedOutOfTheMicroblogOpensItsLoginPage) {
    logInMarketplace();
    auto composer = open(1, std::string("文字"));
    composer->actionCommit();
    ASSERT_TRUE(composer->loginWebView);
    EXPECT_FALSE(composer->loginWebView->isHidden());
    EXPECT_EQ(composer->loginWebView->frame().size, composer->view()->frame().size);
    ASSERT_TRUE(env.runUntil([&] { return composer->loginWebView->page() && !composer->loginWebView->isLoading(); }));
    ASSERT_TRUE(composer->loginWebView->submitForm(
        "authorise", {{"account", test::kMicroblogAccount}, {"password", test::kMicroblogPassword}}));
    ASSERT_TRUE(env.runUntil([&] { return composer->loginWebView->isHidden(); }));
    env.fastForwardBy(TXWeibo::kProfileDelay);
    ASSERT_TRUE(env.runUntil([] { return ZDSettingManager::getTXWeiboAccount() == test::kMicroblogNick; }));
    EXPECT_TRUE(TXWeibo::shareInstance()->isLoggedIn());
    EXPECT_TRUE(sandbox.microblog().posts().empty());  // the user sends again
}

TEST_F(ShareComposerTest, BackTellsTheDelegateAndAnOutsideAddressClosesAtOnce) {
    logInMarketplace();
    auto listener = std::make_shared<Listener>();
    auto composer = open(1, std::string("文字"), listener);
    composer->actionBack();
    env.runUntilIdle();
    EXPECT_EQ(listener->log, (std::vector<std::string>{"canceled"}));
    EXPECT_EQ(top(), root);

    auto second = open(1, std::string("文字"));
    base::NotificationCenter::defaultCenter().postNotificationName("_ZDWillOpenSchemeNotification_");
    EXPECT_EQ(top(), root);
    // With no pictures the picture button does nothing.
    auto third = open(1, std::string("文字"));
    third->sharedImages.clear();
    third->view();
    ASSERT_TRUE(third->btnSharedImage);
    third->btnSharedImage->sendActionsForControlEvents(ui::ControlEventTouchUpInside);
    env.runUntilIdle();
    EXPECT_EQ(top(), third);
}

// Counts the short-link requests still under way.
size_t tinyLinkRequestsUnderWay() {
    size_t count = 0;
    for (const auto& request : VADODServerQueue::shareInstance()->requests())
        if (std::dynamic_pointer_cast<ZOZEGetTinyUrlRequestEx>(request)) ++count;
    return count;
}

TEST_F(ShareComposerTest, LeavingCancelsTheShortLinkRequest) {
    logInMarketplace();
    sandbox::GatewayRoad::Reply slow;
    slow.body = "{}";
    slow.delaySeconds = 60;
    sandbox.road().script(ZOZEGetTinyUrlRequestEx::kApiName, slow);
    std::weak_ptr<ZDWeiBoShareController> left = open(1, std::nullopt);
    ASSERT_EQ(tinyLinkRequestsUnderWay(), 1u);
    navigation->popViewControllerAnimated(false);
    env.runUntilIdle();
    ASSERT_TRUE(left.expired());
    EXPECT_EQ(tinyLinkRequestsUnderWay(), 0u);
    EXPECT_EQ(tip(), "");
}

// A composer that notes on which thread it went away.
class WatchedComposer : public ZDWeiBoShareController {
public:
    ~WatchedComposer() override { *goneOnMain = base::RunLoop::isMainThread() ? 1 : 2; }
    std::shared_ptr<std::atomic<int>> goneOnMain = std::make_shared<std::atomic<int>>(0);
};

TEST_F(ShareComposerTest, AComposerLeftDuringAFetchGoesAwayOnTheMainThread) {
    logInMarketplace();
    sandbox.storeToken();
    base::DispatchQueue::setWorkerMode(base::WorkerMode::Threads);
    auto composer = ZDViewController::create<WatchedComposer>();
    composer->weiboType = 1;
    composer->sharedGoodName = "好物";
    const auto gone = composer->goneOnMain;
    navigation->pushViewController(composer, false);
    env.runUntilIdle();
    // The friend list is fetched on a worker (the nick first); the shopper leaves at once.
    composer->btnAddFriend->sendActionsForControlEvents(ui::ControlEventTouchUpInside);
    navigation->popViewControllerAnimated(false);
    composer.reset();
    ASSERT_TRUE(env.runUntil([&] { return gone->load() != 0 && !TXWeibo::shareInstance()->weiboFriends().empty(); }));
    EXPECT_EQ(gone->load(), 1);
    EXPECT_EQ(top(), root);
}

class PickerTest : public testing::Test {
protected:
    test::TestEnvironment env;
    std::shared_ptr<ui::Window> window = ui::Window::create();
};

TEST_F(PickerTest, PictureRowsHoldTwoTilesAndMarkTheChoice) {
    auto picker = ZDWeiBoImageController::create();
    for (int at = 0; at < 3; ++at) picker->weiboImages.push_back(ui::Image::filled({10, 10}, ui::Color::white(at / 3.0)));
    picker->selectedImg = picker->weiboImages[2];
    picker->view()->setFrame({0, 0, 320, 480});
    picker->viewDidLoad();
    ASSERT_EQ(picker->tableViewNumberOfRowsInSection(*picker->tableView, 0), 2);
    auto first = picker->tableViewCellForRowAtIndexPath(*picker->tableView, ui::IndexPath{0, 0});
    auto second = picker->tableViewCellForRowAtIndexPath(*picker->tableView, ui::IndexPath{0, 1});
    auto tile = [](const std::shared_ptr<ui::TableViewCell>& cell, int at) {
        return cell->contentView()->viewWithTag(ZDWeiBoImageController::kTileTag + at);
    };
    ASSERT_TRUE(tile(first, 0) && tile(first, 1) && tile(second, 0) && tile(second, 1));
    EXPECT_EQ(tile(first, 0)->frame(), (ui::Rect{10, 10, 145, 145}));
    EXPECT_EQ(tile(first, 1)->frame(), (ui::Rect{165, 10, 145, 145}));
    EXPECT_FALSE(tile(second, 0)->isHidden());
    EXPECT_TRUE(tile(second, 1)->isHidden());
    EXPECT_TRUE(tile(first, 0)->viewWithTag(ZDWeiBoImageController::kCheckTag)->isHidden());
    EXPECT_FALSE(tile(second, 0)->viewWithTag(ZDWeiBoImageController::kCheckTag)->isHidden());
    ASSERT_FALSE(tile(first, 0)->subviews().empty());
    auto backdrop = std::dynamic_pointer_cast<ui::ImageView>(tile(first, 0)->subviews().front());
    ASSERT_TRUE(backdrop);
    EXPECT_TRUE(backdrop->image()) << "the package's tile frame picture";
}

TEST_F(PickerTest, FriendRowsAndSearch) {
    auto picker = ZDWeiBoFriendController::create();
    picker->weiboType = 1;
    std::vector<std::shared_ptr<WeiboFriend>> list;
    for (const char* name : {"Émile", "emma", "e", "   ", "Bob"})
        list.push_back(WeiboFriend::initWithDictionary({{"name", name}, {"profile_image_url", ""}}));
    picker->friendList = list;
    picker->view()->setFrame({0, 0, 320, 480});
    picker->viewDidLoad();
    // "e", "Émile", "emma" under E in collation order; the blank name under "#".
    ASSERT_EQ(picker->sections()[4].size(), 3u);
    EXPECT_EQ(picker->sections()[4][0]->name, "e");
    EXPECT_EQ(picker->sections()[26].size(), 1u);

    auto blank = picker->tableViewCellForRowAtIndexPath(*picker->tableView, ui::IndexPath{26, 0});
    auto name = std::dynamic_pointer_cast<ui::Label>(blank->contentView()->viewWithTag(2));
    ASSERT_TRUE(name);
    EXPECT_EQ(name->text(), "");
    EXPECT_EQ(blank->textLabel()->text(), "No Name");
    EXPECT_TRUE(blank->textLabel()->font().italic);
    // A reused row shows its own friend.
    picker->tableView->reloadData();
    auto reused = picker->tableViewCellForRowAtIndexPath(*picker->tableView, ui::IndexPath{1, 0});
    auto reusedName = std::dynamic_pointer_cast<ui::Label>(reused->contentView()->viewWithTag(2));
    ASSERT_TRUE(reusedName);
    EXPECT_EQ(reusedName->text(), "Bob");
    EXPECT_EQ(reused->textLabel()->text(), "");

    picker->searchBarTextDidChange(*picker->searchBar, "EM");
    EXPECT_TRUE(picker->isSearching());
    std::vector<std::string> found;
    for (const auto& entry : picker->searchResults()) found.push_back(entry->name);
    EXPECT_EQ(found, (std::vector<std::string>{"Émile", "emma"}));
    EXPECT_EQ(picker->tableViewNumberOfRowsInSection(*picker->searchResultsTableView, 0), 2);
    EXPECT_FALSE(picker->tableViewTitleForHeaderInSection(*picker->searchResultsTableView, 0));
    picker->searchBarCancelButtonClicked(*picker->searchBar);
    EXPECT_FALSE(picker->isSearching());
    EXPECT_TRUE(picker->searchResultsTableView->isHidden());
}

}  // namespace
