// What the web view reads from a document: URL resolution and the tolerant HTML scan.
#include "ui/WebPage.h"

#include <functional>

#include <gtest/gtest.h>

#include "support/LinearTime.h"

namespace {

using ui::WebBlock;
using ui::WebPage;
using ui::WebPageNavigation;

// One line per drawable block: text runs in brackets (a link's with "->n", "_" where white
// space parts two runs), pictures, fields, text areas and buttons with what they carry.
std::vector<std::string> describeBlocks(const WebPage& page) {
    std::vector<std::string> lines;
    for (const WebBlock& block : page.blocks()) {
        std::string line;
        switch (block.kind) {
        case WebBlock::Kind::Text:
            line = block.heading ? "h" + std::to_string(block.heading) : "text";
            for (const auto& run : block.runs)
                line += std::string(run.spaceBefore ? " _" : " ") + "[" + run.text +
                        (run.link >= 0 ? "->" + std::to_string(run.link) : "") + "]";
            break;
        case WebBlock::Kind::Image:
            line = "img " + block.url + " " + std::to_string(int(block.width)) + "x" +
                   std::to_string(int(block.height)) + " link " + std::to_string(block.link);
            break;
        case WebBlock::Kind::Field:
        case WebBlock::Kind::TextArea:
            line = (block.kind == WebBlock::Kind::Field ? "field " + block.type : std::string("textarea")) + " " +
                   block.name + "=" + block.text + " (" + block.placeholder + ") form " +
                   std::to_string(block.form) + " #" + std::to_string(block.field);
            break;
        case WebBlock::Kind::Button:
            line = "button " + block.type + " \"" + block.text + "\" " + block.name + "=" + block.value +
                   " form " + std::to_string(block.form);
            break;
        }
        lines.push_back(line);
    }
    return lines;
}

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

TEST(WebPageTest, FileURLsGiveTheirLocalPath) {
    struct Case {
        const char* url;
        std::optional<std::string> path;
    } cases[] = {
        {"file:///data/pages/a.html", "/data/pages/a.html"},
        {"file://localhost/data/a.html", "/data/a.html"},
        {"file://LOCALHOST/data/a.html", "/data/a.html"},
        {"file:///data/my%20page.html?x=1#top", "/data/my page.html"},
        {"file:/data/a.html", "/data/a.html"},
        {"file://other.test/data/a.html", std::nullopt},  // another machine's file
    };
    for (const Case& c : cases)
        EXPECT_EQ(ui::fileURLPath(c.url), c.path) << c.url;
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

TEST(WebPageTest, RecordsTheDrawableBlocksInDocumentOrder) {
    using Lines = std::vector<std::string>;
    struct Case {
        const char* name;
        std::string html;
        Lines blocks;
    } cases[] = {
        {"head, scripts, styles and selects are not drawn",
         R"(<html><head><title>T</title><style>p{}</style><meta name=x content=y>head text</head>
            <body>  Hello,
              <b>big</b>   world <script>var a = "<p>no</p>";</script><select><option>One</select>!</body>)",
         {"text [Hello, big world !]"}},
        {"a head left open ends at the first body element",
         "<head><title>T</title><p>Shown</p>", {"text [Shown]"}},
        {"blocks and headings break the text",
         "<h1>Title</h1>Intro<p>One<br>Two</p><div><h2>Sub</h2><h4>Small</h4></div><ul><li>A</li><li>B<td>C",
         {"h1 [Title]", "text [Intro]", "text [One]", "text [Two]", "h2 [Sub]", "text [Small]", "text [A]",
          "text [B]", "text [C]"}},
        {"links are runs of their own",
         R"(Read <a href="/t">the <i>terms</i></a>. <a name="x">plain</a> <a href="/a">A</a><a href="/b">B</a>)",
         {"text [Read] _[the terms->0] [. plain] _[A->1] [B->2]"}},
        {"pictures, linked or not, with their sizes",
         R"(<a href="/item"><img src="p.png" width="120px" height=80></a><img src="/q.jpg" width="50%" alt="Q"><img alt=none>)",
         {"img http://shop.test/d/p.png 120x80 link 0", "img http://shop.test/q.jpg 0x0 link -1"}},
        {"form fields, text areas and buttons",
         R"(<form action="/login" method="post"><input type="hidden" name="t" value="1">
            <input name="user" placeholder="Name"><input type="password" name="pw" value="x">
            <input type="checkbox" name="keep"><input type="date" name="d"><input type="TEL" name="tel">
            <input placeholder="unnamed"><textarea name="note" placeholder="Note">a &amp; b</textarea>
            <input type="submit" name="go" value="Sign in"><input type="reset"><button>Save <b>now</b></button>
            <button type="button">Help</button></form><input type="search" name="q">)",
         {"field text user= (Name) form 0 #1", "field password pw=x () form 0 #2", "field tel tel= () form 0 #4",
          "field text = (unnamed) form 0 #-1", "textarea note=a & b (Note) form 0 #5",
          "button submit \"Sign in\" go=Sign in form 0", "button submit \"Save now\" = form 0",
          "button button \"Help\" = form 0", "field search q= () form -1 #-1"}},
        {"a lone '<' is text", "a < b and <3", {"text [a < b and <3]"}},
        {"frames draw nothing of their own", R"(Before<iframe src="f.html">No frames</iframe>After)",
         {"text [Before]", "text [After]"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto page = WebPage::parse(c.html, "text/html", "http://shop.test/d/page.html");
        EXPECT_EQ(describeBlocks(*page), c.blocks);
    }
    // The form's own record is untouched by what is drawn.
    auto login = WebPage::parse(R"(<form><input name="a" value="1"><input name="b"></form>)", "text/html", "");
    ASSERT_EQ(login->forms().size(), 1u);
    EXPECT_EQ(login->forms()[0].fields, (std::vector<std::pair<std::string, std::string>>{{"a", "1"}, {"b", ""}}));

    // A plain-text document is drawn line by line.
    auto text = WebPage::parse("First  line\n\n  second <b>line</b>\n", "text/plain", "http://shop.test/a.txt");
    EXPECT_EQ(describeBlocks(*text), (Lines{"text [First line]", "text [second <b>line</b>]"}));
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

// A button nobody closed ends where the next begins, as a link does; a closed one keeps
// everything up to its end tag.
TEST(WebPageTest, UnclosedButtonsEndWhereTheNextBegins) {
    auto page = WebPage::parse(R"(<form><button name="a">one <b>bold</b><BUTTON
type="button">two</button> after <button>three)", "text/html", "http://h.test/");
    std::vector<std::string> seen;
    for (const auto& block : page->blocks())
        seen.push_back(block.kind == WebBlock::Kind::Button ? "button " + block.type + " " + block.text
                                                            : "text " + (block.runs.empty() ? "" : block.runs[0].text));
    EXPECT_EQ(seen, (std::vector<std::string>{"button submit one bold", "button button two", "text after",
                                              "button submit Submit", "text three"}));
}

// A link nobody closed ends where the next begins; a script string nobody closed is no
// navigation, and the statements after it still count.
TEST(WebPageTest, UnclosedLinksAndScriptStringsEndWhereTheNextBegins) {
    auto page = WebPage::parse(R"(<p><a href="/1">one <b>bold</b> <A
href="/2">two</a> after <a href="/3">three)", "text/html", "http://h.test/");
    ASSERT_EQ(page->links().size(), 3u);
    EXPECT_EQ(page->links()[0].text, "one bold");
    EXPECT_EQ(page->links()[1].text, "two");
    EXPECT_EQ(page->links()[2].text, "three");

    auto navigations = WebPage::scriptNavigations(R"(location='/b'; document.getElementById('f').src = "/c"; )"
                                                  R"(location.replace("never closed); location = '/d)",
                                                  "http://h.test/");
    ASSERT_EQ(navigations.size(), 2u);
    EXPECT_EQ(navigations[0].url, "http://h.test/b");
    EXPECT_EQ(navigations[1].target, WebPageNavigation::Target::Frame);
    EXPECT_EQ(navigations[1].frameId, "f");
    EXPECT_EQ(navigations[1].url, "http://h.test/c");
}

// Pages made to be slow to read are read in time linear in their size: tens of thousands
// of links or buttons never closed, of '&' without ';', of navigations in <body onload>.
TEST(WebPageTest, PathologicalPagesAreReadInLinearTime) {
    auto repeated = [](const std::string& piece, const std::string& head = "", const std::string& tail = "") {
        return [=](size_t bytes) {
            std::string text = head;
            while (text.size() < bytes)
                text += piece;
            return text + tail;
        };
    };
    struct Case {
        const char* name;
        std::function<std::string(size_t)> make;
        std::function<void(const WebPage&)> check;
    };
    const Case cases[] = {
        {"unclosed links", repeated(R"(<a href="/x">link )"),
         [](const WebPage& page) {
             ASSERT_GT(page.links().size(), 2000u);
             EXPECT_EQ(page.links().back().text, "link");
             EXPECT_EQ(page.links()[7].text, "link");
         }},
        // Each button ends where the next starts: one block a button (the work done grows
        // with the buttons), each titled with its own text; the last, never ended, is titled
        // "Submit" and its text follows it.
        {"unclosed buttons", repeated("<button>b "),
         [](const WebPage& page) {
             const size_t buttons = 64 * 1024 / 10 + 1;
             ASSERT_EQ(page.blocks().size(), buttons + 1);
             EXPECT_EQ(page.blocks().front().kind, WebBlock::Kind::Button);
             EXPECT_EQ(page.blocks().front().text, "b");
             EXPECT_EQ(page.blocks()[buttons - 2].text, "b");
             EXPECT_EQ(page.blocks()[buttons - 1].text, "Submit");
             EXPECT_EQ(page.blocks().back().kind, WebBlock::Kind::Text);
         }},
        {"ampersands in an attribute", repeated("&&amp &#1 & x ", R"(<p title=")", R"(">)"),
         [](const WebPage& page) { EXPECT_EQ(page.blocks().size(), 0u); }},
        {"ampersands in text", repeated("&&amp &#1 & x "),
         [](const WebPage& page) { ASSERT_EQ(page.blocks().size(), 1u); }},
        {"onload navigations", repeated("location='/a';", R"(<body onload=")", R"(">)"),
         [](const WebPage& page) {
             ASSERT_GT(page.onloadNavigations().size(), 2000u);
             EXPECT_EQ(page.onloadNavigations().back().url, "http://h.test/a");
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        c.check(*WebPage::parse(c.make(64 * 1024), "text/html", "http://h.test/"));
        test::expectLinearTime(c.make, [](const std::string& source) {
            WebPage::parse(source, "text/html", "http://h.test/");
        });
    }
}

}  // namespace
