// What the web view reads from a document: URL resolution and the tolerant HTML scan.
#include "ui/WebPage.h"

#include <gtest/gtest.h>

namespace {

using ui::WebPage;
using ui::WebPageNavigation;

TEST(WebPageTest, ResolvesReferencesAgainstTheirBase) {
    const std::string base = "http://a.test/b/c/d;p?q#f";
    struct Case {
        std::string base, reference, expected;
    } cases[] = {
        {base, "g", "http://a.test/b/c/g"},
        {base, "./g/", "http://a.test/b/c/g/"},
        {base, "/g?y=1#s", "http://a.test/g?y=1#s"},
        {base, "//other.test/x", "http://other.test/x"},
        {base, "?y", "http://a.test/b/c/d;p?y"},
        {base, "#s", "http://a.test/b/c/d;p?q#s"},
        {base, "", "http://a.test/b/c/d;p?q"},
        {base, "../g", "http://a.test/b/g"},
        {base, "../../../g", "http://a.test/g"},
        {base, " darevbridge://call?x:y ", "darevbridge://call?x:y"},
        {"http://a.test", "g", "http://a.test/g"},
        {"file:///data/pages/a.html", "b.html", "file:///data/pages/b.html"},
        {"about:blank", "g.html", "g.html"},  // nothing to resolve against
    };
    for (const Case& c : cases)
        EXPECT_EQ(ui::resolveURL(c.base, c.reference), c.expected) << c.base << " + " << c.reference;
}

TEST(WebPageTest, ScansAToleratedDocument) {
    auto page = WebPage::parse(R"html(<!DOCTYPE html><HTML><head>
<Title>A &lt;b&gt;
  &#x4E2D;&#25991;</Title><base href="/shop/">
<meta http-equiv="Content-Type" content="text/html; charset=utf-8"><meta name=keywords content=phones>
<script>document.write('<a href="in-script">x</a>')</script>
<!-- <a id="hidden" href="commented">no</a> -->
<script type="application/x-darev-answers">["not", "an object"]</script>
<script type="Application/X-Darev-Answers">{"a.b()": {"n": 1}, "c": "d"}</script>
</head><body onload="window.location.href = 'done?x=1'; track(); document.getElementById('f').src=&quot;frame2.html&quot;">
<a id=cart href=cart?from=home&amp;n=1>Cart  <img src=c.png> (2)</a>
<A HREF='http://b.test/'>Elsewhere</A>
<iframe src="frame.html" id="f"></iframe><iframe></iframe>
)html",
                               "text/html", "http://shop.test/index.html");
    EXPECT_TRUE(page->isHTML());
    EXPECT_EQ(page->title(), "A <b> 中文");
    EXPECT_EQ(page->baseURL(), "http://shop.test/shop/");

    ASSERT_EQ(page->links().size(), 2u);
    EXPECT_EQ(page->links()[0].id, "cart");
    EXPECT_EQ(page->links()[0].href, "cart?from=home&n=1");
    EXPECT_EQ(page->links()[0].url, "http://shop.test/shop/cart?from=home&n=1");
    EXPECT_EQ(page->links()[0].text, "Cart (2)");
    EXPECT_EQ(page->link("Elsewhere"), &page->links()[1]);
    EXPECT_EQ(page->link("http://shop.test/shop/cart?from=home&n=1"), &page->links()[0]);
    EXPECT_EQ(page->linkWithId("hidden"), nullptr);

    ASSERT_EQ(page->frames().size(), 2u);
    EXPECT_EQ(page->frames()[0].url, "http://shop.test/shop/frame.html");
    EXPECT_EQ(page->frames()[1].url, "");
    EXPECT_EQ(page->metaContent("content-type"), "text/html; charset=utf-8");
    EXPECT_EQ(page->metaContent("keywords"), "phones");

    // Only the object block answers; values that are not text answer as JSON.
    EXPECT_EQ(page->answerFor("a.b();"), R"({"n":1})");
    EXPECT_EQ(page->answerFor("c"), "d");
    EXPECT_EQ(page->answerFor("not"), std::nullopt);

    const auto& onload = page->onloadNavigations();
    ASSERT_EQ(onload.size(), 2u);
    EXPECT_EQ(onload[0].target, WebPageNavigation::Target::Page);
    EXPECT_EQ(onload[0].url, "http://shop.test/shop/done?x=1");
    EXPECT_EQ(onload[1].target, WebPageNavigation::Target::Frame);
    EXPECT_EQ(onload[1].frameId, "f");
    EXPECT_EQ(onload[1].url, "http://shop.test/shop/frame2.html");

    // Text that is not HTML is kept, not scanned.
    auto text = WebPage::parse("<a href='x'>x</a>", "text/plain", "http://shop.test/a.txt");
    EXPECT_FALSE(text->isHTML());
    EXPECT_TRUE(text->links().empty());
}

TEST(WebPageTest, ReadsTheNavigationFormsOfPageScript) {
    auto navigations = WebPage::scriptNavigations(
        R"(if (a == 'b') location = "darevbridge://x?Share.share:%5B%5D:ok:fail"; )"
        R"(self.location.replace('next\'s.html'); location.assign("/abs"); x.location.href == 'no';)",
        "http://h.test/dir/page.html");
    ASSERT_EQ(navigations.size(), 3u);
    EXPECT_EQ(navigations[0].url, "darevbridge://x?Share.share:%5B%5D:ok:fail");
    EXPECT_EQ(navigations[1].url, "http://h.test/dir/next's.html");
    EXPECT_EQ(navigations[2].url, "http://h.test/abs");
}

}  // namespace
