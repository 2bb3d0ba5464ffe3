// The web view draws its page with the toolkit's views: text, pictures, links and forms from
// a loopback server, laid out top to bottom, and usable with touches and the keyboard.
#include "ui/WebPageView.h"

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "support/Golden.h"
#include "support/LoopbackServer.h"
#include "support/TestEnvironment.h"
#include "ui/Button.h"
#include "ui/Image.h"
#include "ui/ImageCodec.h"
#include "ui/ImageView.h"
#include "ui/Keyboard.h"
#include "ui/Label.h"
#include "ui/ScrollView.h"
#include "ui/Snapshot.h"
#include "ui/TextField.h"
#include "ui/TouchDriver.h"
#include "ui/WebView.h"
#include "ui/Window.h"

namespace {

using ui::Rect;
using ui::View;
using ui::WebView;
using ui::WebViewNavigationType;
using Log = std::vector<std::string>;

struct NavigationAsked : ui::WebViewDelegate {
    Log asked;
    std::optional<bool> webViewShouldStartLoadWithRequest(WebView&, const ui::URLRequest& request,
                                                          WebViewNavigationType type) override {
        asked.push_back(std::string(type == WebViewNavigationType::LinkClicked     ? "link "
                                    : type == WebViewNavigationType::FormSubmitted ? "form "
                                                                                   : "other ") +
                        request.httpMethod + " " + request.url);
        return true;
    }
};

// A PNG of one colour.
std::string solidPng(int width, int height) {
    auto image = ui::Image::filled({double(width), double(height)}, ui::Color::rgba(0.9, 0.3, 0.1));
    auto data = image ? image->pngData() : std::nullopt;
    return data ? std::string(data->begin(), data->end()) : std::string();
}

const char* kLoginPage = R"(<html><head><title>Sign in</title><style>h1 { color: red }</style></head>
<body><h1>Welcome back</h1>
<p>Sign in to see your orders, follow your parcels and pick up where you left your cart.</p>
<img src="/banner.png" alt="Banner">
<p>Trouble? <a href="/help">Forgot your password?</a></p>
<form action="/login" method="post"><input type="hidden" name="token" value="t1">
  <input name="user" placeholder="Account"><input type="password" name="password" placeholder="Password">
  <input type="submit" id="signin" value="Sign in"></form>
</body></html>)";

class WebPageViewTest : public testing::Test {
protected:
    WebPageViewTest() {
        window->makeKeyAndVisible();
        window->addSubview(webView);
        webView->setDelegate(recorder);
        server.route("GET", "/login", test::Reply{.contentType = "text/html", .body = kLoginPage});
        server.route("GET", "/banner.png", test::Reply{.contentType = "image/png", .body = solidPng(600, 200)});
    }

    // Loads a page and runs until it and its pictures have arrived.
    void load(const std::string& path) {
        webView->loadRequest(server.url(path));
        ASSERT_TRUE(env.runUntil([&] {
            return !webView->isLoading() && webView->pageView() && webView->pageView()->pendingPictures() == 0;
        }));
        env.runUntilIdle();
    }
    const std::vector<std::shared_ptr<View>>& drawn() const {
        static const std::vector<std::shared_ptr<View>> none;
        return webView->pageView() ? webView->pageView()->subviews() : none;
    }
    std::shared_ptr<View> drawnWithText(const std::string& text) const {
        for (const auto& view : drawn())
            if (view->dumpText() == text)
                return view;
        return nullptr;
    }
    // Taps the middle of a drawn view, as a finger on the screen would.
    void tap(const View& view) {
        driver.tap(view.convertPointToView({view.bounds().midX(), view.bounds().midY()}, nullptr));
        env.runUntilIdle();
    }

    test::TestEnvironment env;
    test::LoopbackServer server;
    std::shared_ptr<ui::Window> window = ui::Window::create({0, 0, 320, 480});
    ui::TouchDriver driver{window};
    std::shared_ptr<WebView> webView = WebView::create({0, 0, 320, 480});
    std::shared_ptr<NavigationAsked> recorder = std::make_shared<NavigationAsked>();
};

TEST_F(WebPageViewTest, DrawsThePageInOrderTopToBottomWithinTheWidth) {
    load("/login");
    const auto& views = drawn();
    struct Expected {
        std::string className;
        std::optional<std::string> text;
    };
    const std::vector<Expected> expected = {
        {"Label", "Welcome back"},
        {"Label", "Sign in to see your orders, follow your parcels and pick up where you left your cart."},
        {"ImageView", std::nullopt},
        {"Label", "Trouble?"},
        {"Label", "Forgot your password?"},
        {"TextField", "Account"},
        {"TextField", "Password"},
        {"Button", "Sign in"},
    };
    ASSERT_EQ(views.size(), expected.size());
    double bottom = 0;
    for (size_t i = 0; i < views.size(); ++i) {
        SCOPED_TRACE(i);
        const Rect frame = views[i]->frame();
        EXPECT_EQ(views[i]->className(), expected[i].className);
        EXPECT_EQ(views[i]->dumpText(), expected[i].text);
        EXPECT_GE(frame.minX(), 10);
        EXPECT_LE(frame.maxX(), 310);
        EXPECT_GT(frame.size.height, 0);
        // The link shares the line of the words before it; everything else lies below.
        if (i == 4) {
            EXPECT_EQ(frame.minY(), views[3]->frame().minY());
            EXPECT_GT(frame.minX(), views[3]->frame().maxX());
        } else {
            EXPECT_GE(frame.minY(), bottom);
        }
        bottom = std::max(bottom, frame.maxY());
    }
    auto heading = std::static_pointer_cast<ui::Label>(views[0]);
    auto paragraph = std::static_pointer_cast<ui::Label>(views[1]);
    auto link = std::static_pointer_cast<ui::Label>(views[4]);
    EXPECT_EQ(heading->font(), ui::Font::boldSystemFont(20));
    EXPECT_EQ(paragraph->font(), ui::Font::systemFont(15));
    EXPECT_GT(paragraph->frame().size.height, 2 * 15);  // wrapped
    EXPECT_EQ(link->textColor(), ui::WebPageView::linkColor());
    EXPECT_EQ(paragraph->textColor(), ui::WebPageView::textColor());
    // The 600 x 200 picture is scaled down to the width, keeping its aspect.
    EXPECT_EQ(views[2]->frame().size, (ui::Size{300, 100}));
    auto password = std::static_pointer_cast<ui::TextField>(views[6]);
    EXPECT_TRUE(password->isSecureTextEntry());
    // Scripts find a control by its id, else its name.
    EXPECT_EQ(views[5]->accessibilityIdentifier, "user");
    EXPECT_EQ(views[7]->accessibilityIdentifier, "signin");
    // The scroll view scrolls over the whole drawing.
    EXPECT_EQ(webView->scrollView()->contentSize(), (ui::Size{320, std::max(480.0, bottom + 10)}));
    EXPECT_EQ(webView->pageView()->backgroundColor(), ui::Color::whiteColor());

    // A narrower web view lays the page out again.
    webView->setFrame({0, 0, 200, 480});
    env.runUntilIdle();
    for (const auto& view : drawn())
        EXPECT_LE(view->frame().maxX(), 190) << view->describe();
    EXPECT_EQ(views[2]->frame().size, (ui::Size{180, 60}));

    // A web view that is not opaque draws its page on what lies behind it.
    webView->opaque = false;
    load("/login");
    EXPECT_EQ(webView->pageView()->backgroundColor(), ui::Color::clear());
}

TEST_F(WebPageViewTest, MatchesItsPicture) {
    load("/login");
    auto picture = ui::snapshotView(*webView);
    ASSERT_TRUE(picture);
    test::expectMatchesGolden(*picture, __FILE__, "login_page", 16);
}

TEST_F(WebPageViewTest, TappingALinkOrALinkedPictureFollowsIt) {
    server.route("GET", "/help", test::Reply{.contentType = "text/html",
                                             .body = R"(<a href="/login"><img src="/banner.png" width="60"></a>)"});
    load("/login");
    auto link = drawnWithText("Forgot your password?");
    ASSERT_TRUE(link);
    recorder->asked.clear();
    tap(*link);
    EXPECT_EQ(recorder->asked, Log{"link GET " + server.url("/help")});
    ASSERT_TRUE(env.runUntil([&] { return !webView->isLoading() && webView->pageView()->pendingPictures() == 0; }));
    env.runUntilIdle();

    // A new document replaces the drawing and shows from its top.
    ASSERT_EQ(drawn().size(), 1u);
    EXPECT_EQ(drawnWithText("Forgot your password?"), nullptr);
    EXPECT_EQ(drawn()[0]->frame(), (Rect{10, 10, 60, 20}));  // the width given, the picture's aspect
    EXPECT_EQ(webView->scrollView()->contentOffset(), (ui::Point{0, 0}));
    recorder->asked.clear();
    tap(*drawn()[0]);
    EXPECT_EQ(recorder->asked, Log{"link GET " + server.url("/login")});
}

TEST_F(WebPageViewTest, TypedValuesAreWhatTheSubmitButtonSends) {
    server.route("POST", "/login", test::Reply{.contentType = "text/html", .body = "<h2>Hello, shopper</h2>"});
    load("/login");
    auto user = drawnWithText("Account");
    auto password = drawnWithText("Password");
    auto submit = drawnWithText("Sign in");
    ASSERT_TRUE(user && password && submit);

    tap(*user);
    ASSERT_TRUE(ui::Keyboard::typeText("shopper"));
    tap(*password);
    ASSERT_TRUE(ui::Keyboard::typeText("journey pass&1"));
    std::string bullets;
    for (int i = 0; i < 14; ++i)
        bullets += "\u2022";
    EXPECT_EQ(password->dumpText(), bullets);
    EXPECT_EQ(std::static_pointer_cast<ui::TextField>(password)->text(), "journey pass&1");
    recorder->asked.clear();
    tap(*submit);
    EXPECT_EQ(recorder->asked, Log{"form POST " + server.url("/login")});
    ASSERT_TRUE(env.runUntil([&] { return server.requestCount("/login") == 2; }));
    EXPECT_EQ(server.lastRequest("/login").method, "POST");
    EXPECT_EQ(server.lastRequest("/login").body, "token=t1&user=shopper&password=journey+pass%261");
    ASSERT_TRUE(env.runUntil([&] { return !webView->isLoading(); }));
    EXPECT_TRUE(drawnWithText("Hello, shopper"));

    // A text area's text goes too, and so does a named button that sends the form.
    server.route("GET", "/note", test::Reply{.contentType = "text/html", .body = R"(
        <form action="/sent"><textarea name="msg">Hi</textarea><button name="act" value="send">Send</button>
        <button type="button">Help</button></form>)"});
    server.route("GET", "/sent", test::Reply{.contentType = "text/html", .body = "Sent"});
    load("/note");
    auto note = drawnWithText("Hi");
    ASSERT_TRUE(note);
    tap(*note);
    ASSERT_TRUE(ui::Keyboard::typeText(" there"));
    auto help = drawnWithText("Help"), send = drawnWithText("Send");
    ASSERT_TRUE(help && send);
    recorder->asked.clear();
    tap(*help);  // no script: it does nothing
    EXPECT_TRUE(recorder->asked.empty());
    tap(*send);
    EXPECT_EQ(recorder->asked, Log{"form GET " + server.url("/sent?msg=Hi+there&act=send")});
}

TEST_F(WebPageViewTest, PicturesTakeTheirRoomWhenTheyArrive) {
    server.route("GET", "/slow.png", test::Reply{.contentType = "image/png", .body = solidPng(40, 30), .delaySeconds = 0.5});
    server.route("GET", "/pictures", test::Reply{.contentType = "text/html", .body = R"(
        <img src="/slow.png"><img src="/slow.png" height="60"><img src="/missing.png" width="50" height="50">
        <img src="/missing.png"><p>End</p>)"});
    webView->loadRequest(server.url("/pictures"));
    ASSERT_TRUE(env.runUntil([&] { return !webView->isLoading(); }));
    env.runUntilIdle();
    ASSERT_EQ(drawn().size(), 5u);
    // Before they arrive, only the picture with both sizes given takes room.
    EXPECT_EQ(drawn()[0]->frame().size, (ui::Size{0, 0}));
    EXPECT_EQ(drawn()[1]->frame().size, (ui::Size{0, 0}));
    EXPECT_EQ(drawn()[2]->frame(), (Rect{10, 10, 50, 50}));
    const double endBefore = drawn()[4]->frame().minY();

    ASSERT_TRUE(env.runUntil([&] { return webView->pageView()->pendingPictures() == 0; }));
    env.runUntilIdle();
    EXPECT_EQ(drawn()[0]->frame(), (Rect{10, 10, 40, 30}));
    EXPECT_EQ(drawn()[1]->frame(), (Rect{10, 48, 80, 60}));  // its height, the picture's aspect
    EXPECT_EQ(drawn()[2]->frame(), (Rect{10, 116, 50, 50}));
    EXPECT_EQ(drawn()[3]->frame().size, (ui::Size{0, 0}));  // never came
    EXPECT_EQ(drawn()[4]->frame().minY(), endBefore + 30 + 8 + 60 + 8);
}

TEST_F(WebPageViewTest, OnlyAPageFromDiskShowsPicturesFromDisk) {
    const std::string picture = "file://" + test::fixturePath(__FILE__, "fixtures", "dot.png");
    webView->loadRequest("file://" + test::fixturePath(__FILE__, "fixtures", "pictures.html"));
    ASSERT_TRUE(env.runUntil([&] { return !webView->isLoading() && webView->pageView()->pendingPictures() == 0; }));
    env.runUntilIdle();
    ASSERT_EQ(drawn().size(), 2u);
    EXPECT_EQ(drawn()[1]->frame().size, (ui::Size{16, 8}));

    // A file URL naming another host is no file of this phone.
    const std::string path = test::fixturePath(__FILE__, "fixtures", "dot.png");
    webView->loadHTMLString("<img src=\"file://elsewhere" + path + "\"><img src=\"file://localhost" + path + "\">",
                            "file://" + test::fixturePath(__FILE__, "fixtures", "inline.html"));
    ASSERT_TRUE(env.runUntil([&] { return !webView->isLoading() && webView->pageView()->pendingPictures() == 0; }));
    env.runUntilIdle();
    ASSERT_EQ(drawn().size(), 2u);
    EXPECT_EQ(std::static_pointer_cast<ui::ImageView>(drawn()[0])->image(), nullptr);
    EXPECT_EQ(drawn()[1]->frame().size, (ui::Size{8, 4}));

    server.route("GET", "/reach", test::Reply{.contentType = "text/html", .body = "<img src=\"" + picture + "\">"});
    load("/reach");
    ASSERT_EQ(drawn().size(), 1u);
    EXPECT_EQ(std::static_pointer_cast<ui::ImageView>(drawn()[0])->image(), nullptr);
    EXPECT_EQ(drawn()[0]->frame().size, (ui::Size{0, 0}));
}

}  // namespace
