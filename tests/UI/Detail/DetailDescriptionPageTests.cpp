// The description page: the seller's HTML cut down to the allow-list (a table of cases), the
// page document under its content policy, the page-address rule (https on the marketplace's
// hosts, or the servers the app was pointed at), and the page itself against the sandbox's
// open platform: the description shown once, links inside it never navigating, a failure
// leaving the page blank.
#include <memory>
#include <string>

#include <gtest/gtest.h>

#include "Assist/ZDTipsManager.h"
#include "Logic/Gateway/SearchSandbox.h"
#include "UI/Detail/DetailWebContent.h"
#include "UI/Detail/DetailWebController.h"
#include "base/AppSettings.h"
#include "sandbox/Catalogue.h"
#include "ui/NavigationController.h"
#include "ui/ProgressHUD.h"
#include "ui/WebPage.h"
#include "ui/WebView.h"
#include "ui/Window.h"

namespace {

using DetailWebContent::isAllowedPageAddress;
using DetailWebContent::sanitizedDescriptionHtml;

TEST(DetailDescriptionSanitiser, KeepsTheAllowListAndDropsWhatCouldRun) {
    struct Case {
        const char* name;
        const char* html;
        const char* expected;
    };
    const Case cases[] = {
        {"allowed tags kept", "<div align=center><p><b>好</b><br/><i>货</i></p></div>",
         "<div align=\"center\"><p><b>好</b><br /><i>货</i></p></div>"},
        {"picture kept", "<img src=\"http://img.darev.example/a.jpg\" width=310 alt='杯'>",
         "<img src=\"http://img.darev.example/a.jpg\" width=\"310\" alt=\"杯\">"},
        {"table kept", "<table border=1><tr><td colspan=2>库存</td></tr></table>",
         "<table border=\"1\"><tr><td colspan=\"2\">库存</td></tr></table>"},
        {"script removed with its text", "a<script>steal(document.cookie)</script>b", "ab"},
        {"script in capitals", "a<SCRIPT type=text/javascript>x()</ScRiPt >b", "ab"},
        {"unclosed script eats the rest", "a<script>x()", "a"},
        {"iframe removed", "<iframe src=\"http://evil.example/\">fallback</iframe>ok", "ok"},
        {"object and embed removed", "<object data=x.swf><embed src=x.swf></object>ok", "ok"},
        {"style element removed", "<style>body{background:url(javascript:x)}</style>ok", "ok"},
        {"event handlers removed", "<p onclick=\"alert(1)\" ONMOUSEOVER=x title=t>hi</p>", "<p title=\"t\">hi</p>"},
        {"body onload removed", "<body onload=\"location='http://evil.example/'\">x</body>", "x"},
        {"javascript link removed", "<a href=\"javascript:alert(1)\">go</a>", "<a>go</a>"},
        {"javascript link hidden by case and blanks", "<a href=\" JaVa\tScRiPt:alert(1)\">go</a>", "<a>go</a>"},
        {"javascript link hidden by references", "<a href=\"&#106;avascript&colon;x\">go</a>", "<a>go</a>"},
        {"data picture removed", "<img src=\"data:text/html;base64,PHNjcmlwdD4=\">", "<img>"},
        {"vbscript picture removed", "<img src=vbscript:x>", "<img>"},
        {"http link kept", "<a href=\"https://shop.darev.example/\">店</a>", "<a href=\"https://shop.darev.example/\">店</a>"},
        {"relative picture kept", "<img src=\"/pic/a.jpg\">", "<img src=\"/pic/a.jpg\">"},
        {"style with script removed", "<p style=\"width:expression(alert(1))\">x</p>", "<p>x</p>"},
        {"plain style kept", "<p style=\"color:red\">x</p>", "<p style=\"color:red\">x</p>"},
        {"unknown tags go, their text stays", "<marquee><blink>hi</blink></marquee>", "hi"},
        {"form removed with its fields", "<form action=http://evil.example><input name=p></form>ok", "ok"},
        {"meta refresh removed", "<meta http-equiv=refresh content=\"0;url=http://evil.example\">ok", "ok"},
        {"comments removed", "a<!-- <script>x()</script> -->b<!--[if IE]><script>y()</script><![endif]-->c", "abc"},
        {"quotes in values escaped", "<img alt='a\"><script>x()</script>'>", "<img alt=\"a&quot;&gt;&lt;script&gt;x()&lt;/script&gt;\">"},
        {"lone angle kept as text", "1 < 2", "1 &lt; 2"},
        {"text and references kept", "满100&amp;减10", "满100&amp;减10"},
        // References read as a browser reads them: digits as far as they go, ";" optional;
        // tabs and line breaks dropped, blanks trimmed; the value written is the one judged.
        {"reference without ';' before the colon", "<a href=\"javascrip&#116:alert(document.cookie)\">go</a>", "<a>go</a>"},
        {"tab reference inside the scheme", "<a href=\"java&#9script:alert(1)\">go</a>", "<a>go</a>"},
        {"blank reference before the scheme", "<a href=\"&#x20 javascript:alert(1)//&amp;\">go</a>", "<a>go</a>"},
        {"padded hex reference", "<a href=\"&#x000006A;avascript:x\">go</a>", "<a>go</a>"},
        {"named tab and colon", "<a href=\"java&Tab;script&colon;x\">go</a>", "<a>go</a>"},
        {"newline and control in the scheme", "<img src=\"\x01java&NewLine;script:x\">", "<img>"},
        {"legacy reference without ';' kept as text in a value", "<a href=\"/s?q=1&amp=2&lt=3\">s</a>",
         "<a href=\"/s?q=1&amp;amp=2&amp;lt=3\">s</a>"},
        {"references decoded and written back", "<a href=\"/s?a=1&amp;b=&#50;&quot\" title=\"&lt;b&gt;\">s</a>",
         "<a href=\"/s?a=1&amp;b=2&quot;\" title=\"&lt;b&gt;\">s</a>"},
        {"http without a host dropped", "<a href=\"http:evil.example\">x</a>", "<a>x</a>"},
        {"spelled http kept", "<img src=\"&#104;ttps://img.darev.example/a.jpg\">", "<img src=\"https://img.darev.example/a.jpg\">"},
        {"relative with a colon later kept", "<a href=\"/a/b:c\">x</a>", "<a href=\"/a/b:c\">x</a>"},
        {"url hidden from the style by a reference", "<p style=\"background:ur&#108(javascript:x)\">x</p>", "<p>x</p>"},
        {"script address hidden from the style", "<p style=\"x:java&#115cript:y\">x</p>", "<p>x</p>"},
        {"CSS escape in a style dropped", "<p style=\"background:\\75 rl(x)\">x</p>", "<p>x</p>"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(sanitizedDescriptionHtml(c.html), c.expected);
    }
}

// Elements dropped with their content are skipped to their end tag in place: a long run of
// them is cleaned in linear work (milliseconds). Work that grows with the square of the
// length (a copy of the rest per element) takes tens of seconds on these 200 KB and runs
// into the time limit of this test's own ctest entry (tests/CMakeLists.txt).
TEST(DetailDescriptionSanitiser, ARunOfDroppedElementsIsCleanedInLinearWork) {
    std::string html;
    while (html.size() < 200 * 1024)
        html += "<script></script>";
    for (int i = 0; i < 1000; ++i)
        html += "<STYLE>a</Style><textarea>t</TEXTAREA >";
    html += "end";
    EXPECT_EQ(sanitizedDescriptionHtml(html), "end");
    std::string unclosed(200 * 1024 / 10, ' ');
    for (size_t i = 0; i + 10 <= unclosed.size(); i += 10)
        unclosed.replace(i, 10, "<p>x</p></");
    EXPECT_EQ(sanitizedDescriptionHtml("<script>" + unclosed), "");
}

TEST(DetailDescriptionSanitiser, TheDocumentWrapsTheDescriptionUnderAContentPolicy) {
    const std::string document = DetailWebContent::descriptionDocument("<p onclick=x>好</p>");
    auto page = ui::WebPage::parse(document, "text/html", "about:blank");
    bool viewport = false, policy = false;
    for (const auto& meta : page->metas()) {
        viewport |= meta.name == "viewport" && meta.content == "width=device-width";
        policy |= meta.name == "Content-Security-Policy" && meta.content.find("default-src 'none'") == 0 &&
                  meta.content.find("script-src") == std::string::npos;
    }
    EXPECT_TRUE(viewport);
    EXPECT_TRUE(policy);
    EXPECT_NE(document.find("<body style=\"margin:0px;padding:0px;\">\n<p>好</p>\n</body>"), std::string::npos);
    EXPECT_EQ(document.find("onclick"), std::string::npos);
}

TEST(DetailPageAddress, HttpsOnTheMarketplacesHostsOrTheServersTheAppWasPointedAt) {
    test::TestEnvironment env;
    base::AppSettings::setOverrides({{"webPage", {{"webDomain", "darev.example"}}}});
    struct Case {
        const char* url;
        bool allowed;
    };
    const Case marketplace[] = {
        {"https://a.m.darev.example/i123.htm", true},
        {"https://darev.example/", true},
        {"HTTPS://DETAIL.DAREV.EXAMPLE/item?id=1", true},
        {"http://a.m.darev.example/i123.htm", false},      // not over https
        {"https://darev.example.evil.example/", false},    // the domain as a label of another
        {"https://evildarev.example/", false},             // a suffix that is not a subdomain
        {"https://evil.example/?u=https://darev.example/", false},
        {"https://darev.example@evil.example/", false},    // user info before another host
        {"javascript:alert(1)", false},
        {"file:///etc/passwd", false},
        {"", false},
        {"http://127.0.0.1:4567/wap/item", false},  // no sandbox named
    };
    for (const Case& c : marketplace) {
        SCOPED_TRACE(c.url);
        EXPECT_EQ(isAllowedPageAddress(c.url), c.allowed);
    }
    base::AppSettings::setOverrides({{"webPage", {{"webDomain", "darev.example"}}},
                                     {"sandboxEndpoints", {{"appServer", "http://127.0.0.1:4567/app/"},
                                                           {"roads", {{"content", "http://127.0.0.1:4567/zds/"}}}}}});
    const Case pointed[] = {
        {"http://127.0.0.1:4567/wap/item", true},
        {"http://127.0.0.1:4568/wap/item", false},  // another port
        {"http://localhost:4567/wap/item", false},
        {"https://a.m.darev.example/i1.htm", true},
    };
    for (const Case& c : pointed) {
        SCOPED_TRACE(c.url);
        EXPECT_EQ(isAllowedPageAddress(c.url), c.allowed);
    }
}

class DetailDescriptionPageTest : public test::SearchSandboxTest {
protected:
    void SetUp() override { window->makeKeyAndVisible(); }
    std::shared_ptr<DetailWebController> open(const std::string& itemId) {
        auto page = DetailWebController::create(itemId, "图文详情");
        if (!page)
            return nullptr;
        navigation = ui::NavigationController::create();
        navigation->initWithRootViewController(page);
        window->setRootViewController(navigation);
        env.runUntilIdle();
        return page;
    }

    std::shared_ptr<ui::Window> window = ui::Window::create();
    std::shared_ptr<ui::NavigationController> navigation;
};

TEST_F(DetailDescriptionPageTest, TheSellersDescriptionIsShownWithoutItsScriptsAndNeverNavigates) {
    EXPECT_EQ(DetailWebController::create("", "x"), nullptr);
    const auto& item = itemWhere([](const sandbox::CatalogueItem& i) { return i.id % 3 == 0; });
    auto page = open(std::to_string(item.id));
    ASSERT_TRUE(page);
    EXPECT_EQ(page->title(), "图文详情");
    ASSERT_TRUE(env.runUntil([&] { return page->webView() && !page->webView()->isLoading() && page->webView()->page(); }));
    const auto calls = sandbox.openPlatform().calls();
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(calls[0].params["fields"], "num_iid,desc");
    EXPECT_EQ(calls[0].params["num_iid"], std::to_string(item.id));

    const std::string& shown = page->shownDocument();
    EXPECT_NE(shown.find(item.title), std::string::npos);
    // The picture, at the sandbox that served the page, is kept.
    EXPECT_NE(shown.find("<img src=\"http://127.0.0.1:"), std::string::npos);
    EXPECT_EQ(shown.find("<script"), std::string::npos);
    EXPECT_EQ(shown.find("onclick"), std::string::npos);
    EXPECT_EQ(shown.find("document.cookie"), std::string::npos);
    EXPECT_TRUE(page->webView()->page()->onloadNavigations().empty());

    // A link in the description does nothing: the page stays as it is.
    auto web = page->webView();
    const auto before = web->page();
    web->loadRequest(ui::URLRequest::requestWithURL("https://evil.example/"));
    env.runUntilIdle();
    EXPECT_EQ(web->page(), before);
}

TEST_F(DetailDescriptionPageTest, AFailureShowsTheErrorAndLeavesThePageBlank) {
    auto page = open("999999999");  // no such item
    ASSERT_TRUE(page);
    ASSERT_TRUE(env.runUntil([&] { return sandbox.openPlatform().calls().size() == 1; }));
    env.runUntilIdle();
    EXPECT_FALSE(page->webView());
    auto tips = ZDTipsManager::sharedManager();
    ASSERT_TRUE(tips->HUD);
    EXPECT_FALSE(tips->HUD->labelText().empty());
}

}  // namespace
