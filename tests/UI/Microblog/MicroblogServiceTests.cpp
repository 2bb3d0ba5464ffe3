// The microblog wrappers against the sandbox's microblog road over real HTTP: the OAuth page
// in a web view and the redirect that carries the token, the keychain login state, the
// profile, the follow list fetched once, publishing with and without a picture, and the Sina
// Weibo requests handed to its SDK.
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "Assist/ZDTipsManager.h"
#include "MicroblogSandbox.h"
#include "UI/Kit/ZDViewController.h"
#include "UI/Microblog/SinaWeibo.h"
#include "UI/Microblog/TXWeibo.h"
#include "UI/Microblog/WeiboFriend.h"
#include "base/FileManager.h"
#include "base/Keychain.h"
#include "base/UserDefaults.h"
#include "net/HttpRequest.h"
#include "share/WeiboSDK.h"
#include "ui/Button.h"
#include "ui/Image.h"
#include "ui/WebView.h"

namespace {

class MicroblogServiceTest : public testing::Test {
protected:
    std::shared_ptr<TXWeibo> weibo() {
        auto instance = TXWeibo::shareInstance();
        instance->setWeiboDel(recorder);
        return instance;
    }
    bool stored(const char* key) { return base::Keychain::shared()->get(TXWeibo::kKeychainService, key).has_value(); }

    test::TestEnvironment env;
    test::MicroblogSandbox sandbox;
    std::shared_ptr<test::TXRecorder> recorder = std::make_shared<test::TXRecorder>();
};

TEST_F(MicroblogServiceTest, AuthorisationPageLogsInThroughTheRegisteredRedirect) {
    auto screen = ZDViewController::create();
    screen->view()->setFrame({0, 0, 320, 480});
    screen->edgesForExtendedLayout = ui::RectEdgeNone;
    auto tx = weibo();
    ASSERT_FALSE(tx->isLoggedIn());
    tx->showLoginView(*screen);
    auto web = tx->webView();
    ASSERT_TRUE(web);
    EXPECT_EQ(web->frame(), (ui::Rect{20, 20, 280, 440}));
    EXPECT_EQ(web->layer()->cornerRadius(), 10);
    EXPECT_EQ(web->layer()->borderWidth(), 5);
    ASSERT_TRUE(env.runUntil([&] { return web->page() && !web->isLoading(); }));
    EXPECT_EQ(web->pageTitle(), "微博授权");

    // A wrong password shows the page again; nothing is stored.
    ASSERT_TRUE(web->submitForm("authorise", {{"account", test::kMicroblogAccount}, {"password", "nope"}}));
    ASSERT_TRUE(env.runUntil([&] { return !web->isLoading(); }));
    EXPECT_FALSE(web->isHidden());
    EXPECT_FALSE(tx->isLoggedIn());

    ASSERT_TRUE(web->submitForm("authorise", {{"account", test::kMicroblogAccount},
                                              {"password", test::kMicroblogPassword}}));
    ASSERT_TRUE(env.runUntil([&] { return web->isHidden(); }));
    EXPECT_TRUE(tx->isLoggedIn());
    for (const char* key : {TXWeibo::kAccessTokenKey, TXWeibo::kOpenIDKey, TXWeibo::kOpenKeyKey, TXWeibo::kExpireInKey})
        EXPECT_TRUE(stored(key)) << key;
    EXPECT_EQ(tx->sdkOauth().expireIn, "604800");
    ASSERT_TRUE(tx->openApi());
    // The token never goes to the user defaults.
    EXPECT_FALSE(base::UserDefaults::standard()->stringForKey(TXWeibo::kAccessTokenKey));

    // The profile comes half a second later.
    env.fastForwardBy(0.49);
    EXPECT_TRUE(recorder->log.empty());
    env.fastForwardBy(0.01);
    ASSERT_TRUE(env.runUntil([&] { return !recorder->log.empty(); }));
    EXPECT_EQ(recorder->log, (std::vector<std::string>{std::string("login ") + test::kMicroblogNick}));
    EXPECT_EQ(tx->accountName(), test::kMicroblogNick);

    tx->logOutWeibo();
    EXPECT_FALSE(tx->isLoggedIn());
    EXPECT_FALSE(stored(TXWeibo::kOpenKeyKey));
    EXPECT_EQ(tx->accountName(), test::kMicroblogNick);  // memory stays
}

TEST_F(MicroblogServiceTest, RedirectsThatDoNotQualifyTakeNoToken) {
    auto tx = weibo();
    auto web = ui::WebView::create({0, 0, 320, 480});
    tx->loginTXWeibo(web);
    const std::string redirect = TXWeibo::sdkConfiguration().redirectURI;
    struct Case {
        std::string url;
        bool loads;
    };
    const Case cases[] = {
        // An incomplete answer on the redirect address: refused, hidden, nothing stored.
        {redirect + "?access_token=t1&expire_in=9&openid=o1&openkey=", false},
        {redirect + "?access_token=&openid=o1&openkey=k1", false},
        // Token fields on another host or path: an ordinary page.
        {"http://evil.example/microblog/callback?access_token=t2&openid=o2&openkey=k2", true},
        {"http://app.darev.example/other?access_token=t2&openid=o2&openkey=k2", true},
        // A refusal ("code=" without a token) loads after the SDK noted it.
        {redirect + "?code=100&error=access_denied", true},
    };
    for (const auto& c : cases) {
        web->setDelegate(tx);
        web->setHidden(false);
        const auto answer = tx->webViewShouldStartLoadWithRequest(*web, ui::URLRequest::requestWithURL(c.url),
                                                                  ui::WebViewNavigationType::Other);
        ASSERT_TRUE(answer) << c.url;
        EXPECT_EQ(*answer, c.loads) << c.url;
        EXPECT_EQ(web->isHidden(), !c.loads) << c.url;
        EXPECT_FALSE(tx->isLoggedIn()) << c.url;
    }
    EXPECT_EQ(tx->sdkOauth().refusals.size(), 1u);
    ASSERT_EQ(tx->sdkOauth().outcomes.size(), 2u);
    EXPECT_FALSE(tx->sdkOauth().outcomes[0].succeeded);
    EXPECT_EQ(tx->sdkOauth().outcomes[0].type, 3);
    env.fastForwardBy(1);
    EXPECT_TRUE(recorder->log.empty());  // the delegate hears nothing
}

TEST_F(MicroblogServiceTest, CloseButtonHidesThePageAndTellsTheDelegate) {
    auto screen = ZDViewController::create();
    screen->view()->setFrame({0, 0, 320, 480});
    auto tx = weibo();
    tx->showLoginView(*screen);
    ASSERT_TRUE(tx->closeButton());
    EXPECT_EQ(tx->closeButton()->frame(), (ui::Rect{0, 0, 32, 32}));
    EXPECT_TRUE(tx->closeButton()->imageForState(ui::ControlStateNormal)) << "the package's close picture";
    tx->closeButton()->sendActionsForControlEvents(ui::ControlEventTouchUpInside);
    EXPECT_TRUE(tx->webView()->isHidden());
    EXPECT_EQ(recorder->log, (std::vector<std::string>{"cancelled"}));
}

TEST_F(MicroblogServiceTest, FriendListFetchesTheProfileFirstAndTheListOnce) {
    sandbox.storeToken();  // a login of an earlier run: no nick in memory
    auto tx = weibo();
    ASSERT_TRUE(tx->isLoggedIn());
    const auto friends = tx->getFriendList();
    EXPECT_EQ(recorder->log, (std::vector<std::string>{std::string("login ") + test::kMicroblogNick}));
    ASSERT_EQ(friends.size(), 3u);
    EXPECT_EQ(friends[0]->name, "Émile");
    // The service's picture address with the size the client appends; it serves the picture.
    EXPECT_TRUE(friends[0]->profile_image_url.ends_with("/microblog/head/emile/120")) << friends[0]->profile_image_url;
    auto head = net::HttpRequest::create(friends[0]->profile_image_url);
    ASSERT_TRUE(head->startSynchronous());
    EXPECT_EQ(head->responseStatusCode(), 200);
    EXPECT_TRUE(ui::Image::withData(head->responseData()));
    EXPECT_EQ(friends[1]->profile_image_url, "");  // an empty head stays empty
    EXPECT_FALSE(friends[0]->profile_image);

    tx->logOutWeibo();
    const auto again = tx->getFriendList();
    EXPECT_EQ(again, friends);
    size_t listCalls = 0;
    for (const auto& call : sandbox.microblog().calls()) listCalls += call.path == "api/friends/idollist";
    EXPECT_EQ(listCalls, 1u);

    EXPECT_EQ(TXWeiboFriend({{"nick", "n"}, {"head", "http://h/p"}}).profile_image_url, "http://h/p/120");
    EXPECT_EQ(TXWeiboFriend({{"nick", "n"}, {"head", ""}}).profile_image_url, "");
}

TEST_F(MicroblogServiceTest, PublishAfterARestartFetchesTheNickAndSendsThePicture) {
    sandbox.storeToken();
    auto tx = weibo();
    auto picture = ui::Image::filled({30, 20}, ui::Color::hex(0xFF0000));
    tx->publishWeibo("看看这个 @bob", picture);
    ASSERT_TRUE(env.runUntil([&] { return recorder->log.size() >= 2; }));
    EXPECT_EQ(recorder->log, (std::vector<std::string>{std::string("login ") + test::kMicroblogNick, "posted"}));
    EXPECT_TRUE(tx->isLoggedIn());
    EXPECT_TRUE(base::fileExists(TXWeibo::getPublishPath()));
    auto posts = sandbox.microblog().posts();
    ASSERT_EQ(posts.size(), 1u);
    EXPECT_EQ(posts[0].content, "看看这个 @bob");
    ASSERT_FALSE(posts[0].picturePath.empty());
    auto kept = base::readFile(posts[0].picturePath);
    ASSERT_TRUE(kept);
    auto decoded = ui::Image::withData(*kept);
    ASSERT_TRUE(decoded);
    EXPECT_EQ(decoded->size(), (ui::Size{30, 20}));

    // Without a picture only the text goes out.
    tx->publishWeibo("只有文字", nullptr);
    ASSERT_TRUE(env.runUntil([&] { return recorder->log.size() >= 3; }));
    posts = sandbox.microblog().posts();
    ASSERT_EQ(posts.size(), 2u);
    EXPECT_EQ(posts[1].content, "只有文字");
    EXPECT_TRUE(posts[1].picturePath.empty());

    // A text the service refuses is a failure.
    tx->publishWeibo("", nullptr);
    EXPECT_EQ(recorder->log.back(), "failed");
}

TEST_F(MicroblogServiceTest, RefusedTokenLogsOutAndShowsTheTip) {
    auto keychain = base::Keychain::shared();
    for (const char* key : {TXWeibo::kAccessTokenKey, TXWeibo::kOpenIDKey, TXWeibo::kOpenKeyKey})
        keychain->set(TXWeibo::kKeychainService, key, base::Data{'x'});
    auto tx = weibo();
    tx->publishWeibo("文字", nullptr);
    env.runUntilIdle();
    EXPECT_EQ(recorder->log, (std::vector<std::string>{"failed"}));
    EXPECT_FALSE(tx->isLoggedIn());
    EXPECT_TRUE(sandbox.microblog().posts().empty());
}

TEST_F(MicroblogServiceTest, SinaWeiboRequestsCarryTheirUserInformation) {
    share::WeiboSDK::registerApp("3456789012");
    auto sina = SinaWeibo::shareInstance();
    sina->sinaWeiboLogin();
    sina->publishWeibo(std::string("只有文字"), nullptr, 0, "");
    sina->publishWeibo(std::nullopt, ui::Image::filled({8, 8}, ui::Color::hex(0x00FF00)), 2, "123");
    const auto& sent = share::WeiboSDK::sentRequests();
    ASSERT_EQ(sent.size(), 3u);
    const auto& authorise = std::get<share::WBAuthorizeRequest>(sent[0]);
    EXPECT_EQ(authorise.scope, "email,direct_messages_write");
    EXPECT_EQ(authorise.redirectURI, TXWeibo::sdkConfiguration().redirectURI);
    EXPECT_EQ(authorise.userInfo, (base::Json{{"From", "4"}}));
    const auto& text = std::get<share::WBSendMessageToWeiboRequest>(sent[1]);
    EXPECT_EQ(text.message.text, "只有文字");
    EXPECT_FALSE(text.message.imageObject);
    EXPECT_EQ(text.userInfo, (base::Json{{"From", "0"}, {"oid", ""}}));
    const auto& image = std::get<share::WBSendMessageToWeiboRequest>(sent[2]);
    EXPECT_FALSE(image.message.text);
    ASSERT_TRUE(image.message.imageObject);
    auto jpeg = ui::Image::withData(image.message.imageObject->imageData);
    ASSERT_TRUE(jpeg);
    EXPECT_EQ(jpeg->size(), (ui::Size{8, 8}));
    EXPECT_EQ(image.userInfo, (base::Json{{"From", "2"}, {"oid", "123"}}));
}

}  // namespace
