// The web view: loads over a loopback server, from disk and from strings, in the delegate's
// order; links, redirects, history, cancelling; script answers; the user agent and cookies.
#include "ui/WebView.h"

#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "base/Application.h"
#include "base/FileManager.h"
#include "base/TextEncoding.h"
#include "base/UserDefaults.h"
#include "net/CookieStorage.h"
#include "support/Golden.h"
#include "support/LoopbackServer.h"
#include "support/TestEnvironment.h"
#include "ui/ScrollView.h"

namespace {

using ui::URLRequest;
using ui::WebView;
using ui::WebViewNavigationType;
using Log = std::vector<std::string>;

const char* typeName(WebViewNavigationType type) {
    switch (type) {
    case WebViewNavigationType::LinkClicked: return "LinkClicked";
    case WebViewNavigationType::FormSubmitted: return "FormSubmitted";
    case WebViewNavigationType::BackForward: return "BackForward";
    case WebViewNavigationType::Reload: return "Reload";
    case WebViewNavigationType::FormResubmitted: return "FormResubmitted";
    case WebViewNavigationType::Other: return "Other";
    }
    return "?";
}

// Writes down what the web view tells it; refuses the requests `refuse` names.
struct Recorder : ui::WebViewDelegate {
    Log events;
    std::vector<URLRequest> asked;
    std::function<bool(const URLRequest&)> refuse;

    std::optional<bool> webViewShouldStartLoadWithRequest(WebView&, const URLRequest& request,
                                                          WebViewNavigationType type) override {
        events.push_back(std::string("shouldStart ") + typeName(type) + " " + request.url);
        asked.push_back(request);
        return !(refuse && refuse(request));
    }
    void webViewDidStartLoad(WebView&) override { events.push_back("didStart"); }
    void webViewDidFinishLoad(WebView&) override { events.push_back("didFinish"); }
    void webViewDidFailLoadWithError(WebView&, const ui::WebError& error) override {
        events.push_back("didFail " + error.domain + " " + std::to_string(error.code));
    }
};

std::string html(const std::string& title, const std::string& body = "") {
    return "<html><head><title>" + title + "</title></head><body>" + body + "</body></html>";
}

test::Reply page(const std::string& title, const std::string& body = "") {
    return test::Reply{.contentType = "text/html; charset=utf-8", .body = html(title, body)};
}

bool isBridge(const URLRequest& request) {
    return request.url.starts_with("darevbridge:");
}

class WebViewTest : public testing::Test {
protected:
    WebViewTest() { webView->setDelegate(recorder); }

    // Does `action`, runs until the load it began has ended, and answers the events. A load
    // that never ends has already failed the test (runUntil); the answer then says so last.
    Log act(const std::function<void()>& action) {
        recorder->events.clear();
        action();
        bool ended = env.runUntil([&] { return !webView->isLoading(); });
        env.runUntilIdle();
        Log events = recorder->events;
        if (!ended)
            events.push_back("(still loading)");
        return events;
    }
    Log load(const std::string& url) {
        return act([&] { webView->loadRequest(url); });
    }
    std::string eval(const std::string& script) {
        return webView->stringByEvaluatingJavaScriptFromString(script);
    }
    std::string fixtureURL(const std::string& name) {
        return "file://" + test::fixturePath(__FILE__, "fixtures", name);
    }

    test::TestEnvironment env;
    test::LoopbackServer server;
    std::shared_ptr<WebView> webView = WebView::create({0, 0, 320, 480});
    std::shared_ptr<Recorder> recorder = std::make_shared<Recorder>();
};

TEST_F(WebViewTest, LoadsAPageInThePlatformsOrder) {
    server.route("GET", "/shop", page("  Shop &amp;\n  Co "));
    server.route("GET", "/gone", test::Reply{.status = 404, .contentType = "text/html", .body = html("Not here")});
    const std::string shop = server.url("/shop");

    // The decision is asked at once; the load starts on a later turn of the loop.
    webView->loadRequest(shop);
    EXPECT_EQ(recorder->events, Log{"shouldStart Other " + shop});
    EXPECT_TRUE(webView->isLoading());
    ASSERT_TRUE(webView->request());
    EXPECT_EQ(webView->request()->url, shop);
    ASSERT_TRUE(env.runUntil([&] { return !webView->isLoading(); }));
    EXPECT_EQ(recorder->events, (Log{"shouldStart Other " + shop, "didStart", "didFinish"}));
    EXPECT_EQ(webView->pageTitle(), "Shop & Co");
    EXPECT_EQ(eval("document.title"), "Shop & Co");
    EXPECT_EQ(eval("window.location.href"), shop);
    EXPECT_FALSE(webView->canGoBack());

    // A page the server does not have is still a page.
    EXPECT_EQ(load(server.url("/gone")), (Log{"shouldStart Other " + server.url("/gone"), "didStart", "didFinish"}));
    EXPECT_EQ(webView->pageTitle(), "Not here");
    EXPECT_TRUE(webView->canGoBack());
    // The scroll view fills the web view and shows the page from its top.
    EXPECT_EQ(webView->scrollView()->frame(), webView->bounds());
    EXPECT_EQ(webView->scrollView()->contentOffset(), (ui::Point{0, 0}));
}

TEST_F(WebViewTest, FailedLoadsReportTheirErrors) {
    std::string closedURL;
    {
        test::LoopbackServer closed;
        closedURL = closed.url("/nothing");
    }
    struct Case {
        std::string url;
        Log events;
    } cases[] = {
        {closedURL, {"shouldStart Other " + closedURL, "didStart", "didFail URLErrorDomain -1004"}},
        {"file:///no/such/page.html",
         {"shouldStart Other file:///no/such/page.html", "didStart", "didFail URLErrorDomain -1100"}},
        // A scheme no app takes is not shown; one the system takes is handed over.
        {"nowhere://x", {"shouldStart Other nowhere://x", "didFail WebViewErrorDomain 101"}},
        {"tel://4008001234", {"shouldStart Other tel://4008001234"}},
        {"www.darev.test/x", {"shouldStart Other www.darev.test/x", "didFail URLErrorDomain -1002"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.url);
        EXPECT_EQ(load(c.url), c.events);
        EXPECT_EQ(webView->page(), nullptr);
        EXPECT_FALSE(webView->canGoBack());
    }
    EXPECT_EQ(base::Application::shared()->openedURLs(), Log{"tel://4008001234"});
}

TEST_F(WebViewTest, LinkClicksAreDecidedAndWalkTheHistory) {
    server.route("GET", "/a", page("A", R"(<a id="buy" href="darevbridge://buy?item=7">Buy</a>
                                           <a href="b?x=1">To <i>B</i></a> <a href="/c">To C</a>)"));
    server.route("GET", "/b", page("B"));
    server.route("GET", "/c", page("C"));
    recorder->refuse = isBridge;
    const std::string a = server.url("/a"), b = server.url("/b?x=1");
    load(a);

    // The app's bridge refuses its own scheme: nothing is loaded.
    EXPECT_EQ(act([&] { EXPECT_TRUE(webView->clickLinkWithId("buy")); }),
              Log{"shouldStart LinkClicked darevbridge://buy?item=7"});
    ASSERT_TRUE(webView->request());
    EXPECT_EQ(webView->request()->url, a);
    EXPECT_FALSE(webView->clickLink("No such link"));

    EXPECT_EQ(act([&] { EXPECT_TRUE(webView->clickLink("To B")); }),
              (Log{"shouldStart LinkClicked " + b, "didStart", "didFinish"}));
    EXPECT_EQ(webView->pageTitle(), "B");
    EXPECT_TRUE(webView->canGoBack());
    EXPECT_FALSE(webView->canGoForward());

    EXPECT_EQ(act([&] { webView->goBack(); }), (Log{"shouldStart BackForward " + a, "didStart", "didFinish"}));
    EXPECT_EQ(webView->pageTitle(), "A");
    EXPECT_FALSE(webView->canGoBack());
    EXPECT_TRUE(webView->canGoForward());
    EXPECT_EQ(act([&] { webView->goForward(); }), (Log{"shouldStart BackForward " + b, "didStart", "didFinish"}));
    EXPECT_EQ(webView->pageTitle(), "B");
    EXPECT_EQ(act([&] { webView->reload(); }), (Log{"shouldStart Reload " + b, "didStart", "didFinish"}));
    EXPECT_EQ(server.requestCount("/b"), 3u);

    // A new page from the middle of the history drops the pages ahead.
    act([&] { webView->goBack(); });
    act([&] { webView->clickLink(server.url("/c")); });
    EXPECT_EQ(webView->pageTitle(), "C");
    EXPECT_FALSE(webView->canGoForward());
    act([&] { webView->goBack(); });
    EXPECT_EQ(webView->pageTitle(), "A");
}

TEST_F(WebViewTest, ANewLoadOrStopCancelsTheOneInProgress) {
    server.route("GET", "/slow", test::Reply{.contentType = "text/html", .body = html("Slow"), .delaySeconds = 30});
    server.route("GET", "/fast", page("Fast"));
    const std::string slow = server.url("/slow"), fast = server.url("/fast");

    Log events = act([&] {
        webView->loadRequest(slow);
        env.runUntilIdle();  // started
        webView->loadRequest(fast);
    });
    EXPECT_EQ(events, (Log{"shouldStart Other " + slow, "didStart", "shouldStart Other " + fast,
                           "didFail URLErrorDomain -999", "didStart", "didFinish"}));
    EXPECT_EQ(webView->pageTitle(), "Fast");
    EXPECT_FALSE(webView->canGoBack());  // the cancelled page never entered the history

    events = act([&] {
        webView->loadRequest(slow);
        env.runUntilIdle();
        webView->stopLoading();
    });
    EXPECT_EQ(events, (Log{"shouldStart Other " + slow, "didStart", "didFail URLErrorDomain -999"}));
    // Stopped before it started: nothing to report.
    EXPECT_EQ(act([&] {
                  webView->loadRequest(slow);
                  webView->stopLoading();
              }),
              Log{"shouldStart Other " + slow});
    EXPECT_EQ(webView->pageTitle(), "Fast");
}

TEST_F(WebViewTest, RedirectsAskAgainForEachHop) {
    server.route("GET", "/old", test::Reply{.status = 302, .headers = {{"Location", "/new?via=old"}}});
    server.route("GET", "/new", page("New"));
    const std::string old = server.url("/old"), moved = server.url("/new?via=old");

    EXPECT_EQ(load(old), (Log{"shouldStart Other " + old, "didStart", "shouldStart Other " + moved, "didFinish"}));
    ASSERT_TRUE(webView->request());
    EXPECT_EQ(webView->request()->url, moved);
    EXPECT_EQ(eval("document.URL"), moved);
    EXPECT_FALSE(webView->canGoBack());  // one page, under its final URL

    recorder->refuse = [](const URLRequest& r) { return r.url.find("/new") != std::string::npos; };
    EXPECT_EQ(load(old), (Log{"shouldStart Other " + old, "didStart", "shouldStart Other " + moved,
                              "didFail WebViewErrorDomain 102"}));
    EXPECT_EQ(server.requestCount("/new"), 1u);
}

TEST_F(WebViewTest, FormsSubmitTheirFieldsAndAreResubmittedOnReload) {
    server.route("GET", "/search", page("Search", R"(
        <form id="find" action="/find?old=1"><input name="q" value="phone"><input type="hidden" name="cat" value="3">
          <input type="checkbox" name="new"><input type="radio" name="sort" value="price" checked>
          <input type="submit" name="go" value="Go"></form>
        <form name="buy" method="POST" action="buy"><input name="id" value="7"><textarea name="note">a &amp; b</textarea></form>)"));
    server.route("GET", "/find", page("Found"));
    server.route("POST", "/buy", page("Bought"));
    load(server.url("/search"));

    const std::string query = "q=red+phone%2Bcase&cat=3&sort=price&page=2";
    EXPECT_EQ(act([&] { EXPECT_TRUE(webView->submitForm("find", {{"q", "red phone+case"}, {"page", "2"}})); }),
              (Log{"shouldStart FormSubmitted " + server.url("/find?" + query), "didStart", "didFinish"}));
    EXPECT_EQ(server.lastRequest("/find").query, query);
    EXPECT_FALSE(webView->submitForm("nothing"));

    act([&] { webView->goBack(); });
    EXPECT_EQ(act([&] { EXPECT_TRUE(webView->submitForm("buy")); }),
              (Log{"shouldStart FormSubmitted " + server.url("/buy"), "didStart", "didFinish"}));
    EXPECT_EQ(webView->pageTitle(), "Bought");
    EXPECT_EQ(server.lastRequest("/buy").body, "id=7&note=a+%26+b");
    EXPECT_EQ(server.lastRequest("/buy").header("content-type"), "application/x-www-form-urlencoded");
    EXPECT_EQ(act([&] { webView->reload(); }),
              (Log{"shouldStart FormResubmitted " + server.url("/buy"), "didStart", "didFinish"}));
    ASSERT_EQ(server.requestCount("/buy"), 2u);
    EXPECT_EQ(server.lastRequest("/buy").body, "id=7&note=a+%26+b");
}

TEST_F(WebViewTest, LoadsFilesAndFollowsTheirFramesAndOnloadScript) {
    recorder->refuse = isBridge;
    const std::string bridge = fixtureURL("bridge.html");
    // The frame and the onload script signal the native side; both are refused, so the page
    // stays and finishes.
    EXPECT_EQ(load(bridge), (Log{"shouldStart Other " + bridge, "didStart", "shouldStart Other darevbridge://init",
                                 "shouldStart Other darevbridge://ready?from=onload", "didFinish"}));
    EXPECT_EQ(webView->pageTitle(), "Bridge & friends");
    // A frame's request (its source, and the one the onload script sets) names the page it
    // loads into; a main-frame request names itself.
    ASSERT_EQ(recorder->asked.size(), 3u);
    for (const URLRequest& asked : recorder->asked)
        EXPECT_EQ(asked.mainDocumentURL, bridge) << asked.url;
    ASSERT_TRUE(webView->page());
    EXPECT_EQ(webView->page()->metaContent("viewport"), "width=device-width");

    EXPECT_EQ(act([&] { EXPECT_TRUE(webView->clickLink("Next page")); }),
              (Log{"shouldStart LinkClicked " + fixtureURL("next.html"), "didStart", "didFinish"}));
    EXPECT_EQ(webView->pageTitle(), "Next");
    EXPECT_EQ(recorder->asked.back().mainDocumentURL, fixtureURL("next.html"));
}

TEST_F(WebViewTest, PagesFromStringsAndTheirOwnNavigations) {
    server.route("GET", "/app/landing", page("Landing"));
    const std::string base = server.url("/app/index.html");

    // An allowed onload navigation starts once the page has finished.
    Log events = act([&] {
        webView->loadHTMLString("<title>Inline</title><body onload=\"location.href='landing'\">", base);
    });
    EXPECT_EQ(events, (Log{"shouldStart Other " + base, "didStart", "shouldStart Other " + server.url("/app/landing"),
                           "didFinish", "didStart", "didFinish"}));
    EXPECT_EQ(webView->pageTitle(), "Landing");
    EXPECT_TRUE(webView->canGoBack());

    // Without a base URL the page is about:blank; a script link navigates as the page.
    recorder->refuse = isBridge;
    events = act([&] {
        webView->loadHTMLString(R"(<a id="go" href="javascript:location.href='darevbridge://go?n=1'">Go</a>)");
    });
    EXPECT_EQ(events, (Log{"shouldStart Other about:blank", "didStart", "didFinish"}));
    EXPECT_EQ(act([&] { webView->clickLinkWithId("go"); }), Log{"shouldStart Other darevbridge://go?n=1"});
    EXPECT_EQ(act([&] { webView->navigateFromPage("darevbridge://queue"); }),
              Log{"shouldStart Other darevbridge://queue"});
    ASSERT_TRUE(webView->request());
    EXPECT_EQ(webView->request()->url, "about:blank");

    // Data in another encoding is read in it.
    auto gb = base::utf8ToGB18030("<title>扫一扫</title>");
    ASSERT_TRUE(gb);
    act([&] { webView->loadData(base::dataFromString(*gb), "text/html", "GB18030"); });
    EXPECT_EQ(webView->pageTitle(), "扫一扫");
}

TEST_F(WebViewTest, ScriptsAreAnsweredByHandlersThenThePageThenBuiltIns) {
    recorder->refuse = isBridge;
    EXPECT_EQ(eval("navigator.userAgent"), WebView::userAgent());  // before any page
    load(fixtureURL("bridge.html"));
    recorder->events.clear();

    // The page's declared answers, and "" for what nothing answers.
    EXPECT_EQ(eval("window.bridge.fetchQueue();"), R"(["Window.setTitle",12])");
    EXPECT_EQ(eval("document.title"), "Declared title");
    EXPECT_EQ(eval("stopTimeout()"), "");

    // Answers the native side registers come first; a handler may act as the page would.
    webView->setScriptAnswer("document.title", "Native title");
    webView->addScriptHandlerForPattern(R"(^stop\w+\(\)$)", [](WebView&, const std::string&) {
        return std::optional<std::string>();  // passes
    });
    webView->addScriptHandler("ok(", [](WebView& view, const std::string& script) {
        view.navigateFromPage("darevbridge://next");
        return std::optional<std::string>("answered " + script);
    });
    EXPECT_EQ(eval(" document.title ; "), "Native title");
    EXPECT_EQ(eval("ok({ret:{retCod:0}});"), "answered ok({ret:{retCod:0}});");
    EXPECT_EQ(recorder->events, Log{"shouldStart Other darevbridge://next"});
    EXPECT_EQ(eval("stopTimeout()"), "");
    auto source = base::readFile(test::fixturePath(__FILE__, "fixtures", "bridge.html"));
    ASSERT_TRUE(source);
    EXPECT_EQ(eval("document.documentElement.outerHTML"), base::stringFromData(*source));
    // innerHTML: what lies between the <html> tags, comments included.
    const std::string outer = base::stringFromData(*source);
    const std::string inner = eval("document.documentElement.innerHTML");
    EXPECT_NE(outer.find(inner), std::string::npos);
    EXPECT_EQ(inner.find("<html"), std::string::npos);
    EXPECT_EQ(inner.find("</html>"), std::string::npos);

    EXPECT_EQ(webView->evaluatedScripts(),
              (Log{"navigator.userAgent", "window.bridge.fetchQueue();", "document.title", "stopTimeout()",
                   " document.title ; ", "ok({ret:{retCod:0}});", "stopTimeout()",
                   "document.documentElement.outerHTML", "document.documentElement.innerHTML"}));
}

TEST_F(WebViewTest, RequestsCarryTheProcessWideUserAgent) {
    server.route("GET", "/ua", page("UA"));
    const std::string systemAgent = WebView::defaultUserAgent();
    load(server.url("/ua"));
    EXPECT_EQ(server.lastRequest("/ua").header("user-agent"), systemAgent);
    // The decision already sees it (an app may read it there).
    ASSERT_FALSE(recorder->asked.empty());
    EXPECT_EQ(recorder->asked.back().valueForHTTPHeaderField("User-Agent"), systemAgent);

    // The app appends its marker at start-up; every web view then sends and answers it.
    WebView::setUserAgent(WebView::create()->stringByEvaluatingJavaScriptFromString("navigator.userAgent") +
                          ";K-UA=2.1.0");
    const std::string appAgent = systemAgent + ";K-UA=2.1.0";
    EXPECT_EQ(base::UserDefaults::standard()->stringForKey("UserAgent"), appAgent);
    load(server.url("/ua"));
    EXPECT_EQ(server.lastRequest("/ua").header("user-agent"), appAgent);
    EXPECT_EQ(eval("navigator.userAgent"), appAgent);

    // A request naming its own agent keeps it.
    URLRequest own = URLRequest::requestWithURL(server.url("/ua"));
    own.setValueForHTTPHeaderField("vodor_orirez", "User-Agent");
    act([&] { webView->loadRequest(own); });
    EXPECT_EQ(server.lastRequest("/ua").header("user-agent"), "vodor_orirez");
}

TEST_F(WebViewTest, CookiesSetByAPageAreSentBack) {
    server.route("GET", "/login", test::Reply{.contentType = "text/html",
                                              .headers = {{"Set-Cookie", "sid=abc123; Path=/"}},
                                              .body = html("Signed in")});
    server.route("GET", "/home", page("Home"));
    load(server.url("/login"));
    load(server.url("/home"));
    EXPECT_EQ(server.lastRequest("/home").header("cookie"), "sid=abc123");
    // The jar is the one net:: requests share.
    EXPECT_EQ(net::CookieStorage::shared()->cookieHeaderForURL(server.url("/home")), "sid=abc123");
}

}  // namespace
