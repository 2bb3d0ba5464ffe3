// Rich text: parsing around patterns, placing pictures over placeholders, link detection by
// exact host, taps on links, and how a chat message looks.
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "UI/Kit/EmoticonFactory.h"
#include "UI/Kit/ZDRichTextParser.h"
#include "UI/Kit/ZDRichTextView.h"
#include "support/Golden.h"
#include "support/TestEnvironment.h"
#include "ui/Image.h"
#include "ui/ImageCodec.h"
#include "ui/Snapshot.h"
#include "ui/TouchDriver.h"
#include "ui/Window.h"

namespace {

using ui::Rect;

// Finds "[name]" and puts "#" in its place, with a marker colour and an image description.
class BracketPatterns : public ZDRichTextProtocol {
public:
    std::vector<ZDRichTextPattern> getMatchedPatternsInString(const std::string& s) override {
        std::vector<ZDRichTextPattern> found;
        for (std::size_t at = s.find('['); at != std::string::npos; at = s.find('[', at + 1)) {
            std::size_t end = s.find(']', at);
            if (end == std::string::npos) break;
            found.push_back({s.substr(at, end - at + 1), {uint32_t(at), uint32_t(end - at + 1)}});
            at = end;
        }
        return found;
    }
    void setAttribute(ZDRichTextParser& parser, ui::AttributedString& string, const std::string& code) override {
        parser.images.push_back({code, int(string.length())});
        ui::TextAttributes a;
        a.foregroundColor = ui::Color::rgba(1, 0, 0);
        string.append("#", a);
    }
};

TEST(ZDRichTextParserTest, PlainStretchesAroundPatterns) {
    struct Case {
        const char* text;
        bool withDelegate;
        std::vector<std::string> runs;
        std::vector<ZDRichTextImageDescription> images;
    };
    const Case cases[] = {
        {"no delegate [a] here", false, {"no delegate [a] here"}, {}},
        {"no patterns at all", true, {"no patterns at all"}, {}},
        {"", true, {}, {}},
        {"hi [a] there", true, {"hi ", "#", " there"}, {{"[a]", 3}}},
        // Abutting patterns leave no empty plain run between them.
        {"[a][bb]end", true, {"#", "#", "end"}, {{"[a]", 0}, {"[bb]", 1}}},
        {"x[a]", true, {"x", "#"}, {{"[a]", 1}}},
    };
    auto patterns = std::make_shared<BracketPatterns>();
    for (const Case& c : cases) {
        ZDRichTextParser parser;
        parser.images.push_back({"stale", 9});
        if (c.withDelegate) parser.delegate = patterns;
        ui::AttributedString s = parser.attrStringFromString(c.text);
        // Neighbouring placeholders with equal attributes join into one run, so count the
        // pieces by characters of their attributes instead of by runs where they abut.
        std::vector<std::string> pieces;
        for (std::size_t i = 0; i < s.length();) {
            ui::TextRange r;
            auto a = s.attributesAtIndex(i, &r);
            bool marker = a.foregroundColor == ui::Color::rgba(1, 0, 0);
            std::size_t len = marker ? 1 : r.length;
            pieces.push_back(s.substring({i, len}).string());
            i += len;
        }
        EXPECT_EQ(pieces, c.runs) << c.text;
        EXPECT_EQ(parser.images, c.images) << c.text;
    }
}

TEST(ZDRichTextParserTest, PlainTextTakesTheParserStyle) {
    ZDRichTextParser parser;
    parser.fontSize = 13;
    parser.color = ui::Color::hex(0x336699);
    ui::AttributedString s = parser.attrStringFromString("hello");
    ASSERT_EQ(s.runs().size(), 1u);
    const auto& a = s.runs()[0].attributes;
    ASSERT_TRUE(a.font);
    EXPECT_EQ(a.font->pointSize, 13);
    EXPECT_EQ(a.foregroundColor, ui::Color::hex(0x336699));
    // The stroke travels with the plain text: white and 0 (no outline) unless set.
    EXPECT_EQ(a.strokeColor, ui::Color::whiteColor());
    EXPECT_EQ(a.strokeWidth, 0);
    parser.strokeColor = ui::Color::hex(0xFF0000);
    parser.strokeWidth = -3;
    ui::AttributedString outlined = parser.attrStringFromString("hello");
    ASSERT_EQ(outlined.runs().size(), 1u);
    EXPECT_EQ(outlined.runs()[0].attributes.strokeColor, ui::Color::hex(0xFF0000));
    EXPECT_EQ(outlined.runs()[0].attributes.strokeWidth, -3);
}

// A long text of emoticon codes between characters of one and two UTF-16 units: every
// placeholder and every plain piece stays where the units say.
TEST(ZDRichTextParserTest, LongEmoticonTextKeepsEveryPieceInPlace) {
    auto table = EmoticonFactory::shareInstance();
    table->loadResources();
    ZDRichTextParser parser;
    parser.delegate = table;
    const char* prefixes[] = {"\xF0\x9F\x98\x80", "\xE4\xBB\xB7", "x"};  // an emoji, a CJK character, a letter
    const std::size_t prefixUnits[] = {2, 1, 1};
    std::string text, expected;
    std::vector<ZDRichTextImageDescription> images;
    std::size_t units = 0;
    for (int i = 0; i < 3000; ++i) {
        text += prefixes[i % 3];
        text += "/:D";
        expected += prefixes[i % 3];
        expected += ".";
        units += prefixUnits[i % 3];
        images.push_back({"/:D", int(units)});
        ++units;
    }
    text += "end";
    expected += "end";
    ui::AttributedString s = parser.attrStringFromString(text);
    EXPECT_EQ(s.string(), expected);
    EXPECT_EQ(s.length(), units + 3);
    EXPECT_EQ(parser.images, images);
    ASSERT_FALSE(s.runs().empty());
    EXPECT_EQ(s.runs().size(), 2u * 3000 + 1) << "each placeholder and each plain piece is a run";
    EXPECT_TRUE(s.attributesAtIndex(units - 1).placeholder.has_value());
    EXPECT_FALSE(s.attributesAtIndex(units).placeholder.has_value());
}

struct LinkCase {
    const char* what;
    std::string text;
    std::vector<std::string> hosts;
    std::string linkText;  // "" for no link
    std::string url;
};

TEST(ZDRichTextViewTest, LinksAreDetectedByExactHost) {
    const std::vector<std::string> item = {"item.example"};
    const LinkCase cases[] = {
        {"runs to the end", "look item.example/p?id=1", item, "item.example/p?id=1", "http://item.example/p?id=1"},
        {"ends with the space after it", "item.example/x more", item, "item.example/x ", "http://item.example/x"},
        {"scheme in the text", "see http://item.example/x", item, "item.example/x", "http://item.example/x"},
        {"host with a port", "item.example:8080/x", item, "item.example:8080/x", "http://item.example:8080/x"},
        {"first listed host wins", "b.example/1 item.example/2", {"item.example", "b.example"}, "item.example/2",
         "http://item.example/2"},
        {"look-alike suffix", "item.example.evil.example/x", item, "", ""},
        {"look-alike prefix", "evilitem.example/x", item, "", ""},
        {"subdomain", "x.item.example/x", item, "", ""},
        {"user info hides another host", "item.example@evil.example/x", item, "", ""},
        {"look-alike then the real host", "item.example.evil.example/a item.example/b", item, "item.example/b",
         "http://item.example/b"},
        {"CJK before the host", "看item.example/x", item, "", ""},
        {"CJK text before a space", "看 item.example/x", item, "item.example/x", "http://item.example/x"},
        {"no hosts", "item.example/x", {}, "", ""},
        {"host not present", "nothing here", item, "", ""},
    };
    for (const LinkCase& c : cases) {
        auto view = ZDRichTextView::create({0, 0, 300, 200});
        view->linkDetectorPatterns = c.hosts;
        ZDRichTextParser parser;
        view->attachImages({}, parser.attrStringFromString(c.text));
        if (c.linkText.empty()) {
            EXPECT_TRUE(view->customLinks().empty()) << c.what;
            continue;
        }
        ASSERT_EQ(view->customLinks().size(), 1u) << c.what;
        const ZDTextCheckingResult& link = view->customLinks()[0];
        EXPECT_EQ(view->attString().substring(link.range).string(), c.linkText) << c.what;
        EXPECT_EQ(link.URL, c.url) << c.what;
        // The link is coloured, the rest keeps the parser's colour.
        EXPECT_EQ(view->attString().attributesAtIndex(link.range.location).foregroundColor, view->linkColor)
            << c.what;
        if (link.range.location > 0) {
            EXPECT_EQ(view->attString().attributesAtIndex(0).foregroundColor, ui::Color::black()) << c.what;
        }
    }
}

TEST(ZDRichTextViewTest, UnderlinedLinksAndNoLinkColour) {
    auto view = ZDRichTextView::create({0, 0, 300, 100});
    view->linkDetectorPatterns = {"item.example"};
    view->underlineLinks = true;
    view->linkColor.reset();
    ZDRichTextParser parser;
    view->attachImages({}, parser.attrStringFromString("go item.example/1"));
    ASSERT_EQ(view->customLinks().size(), 1u);
    auto a = view->attString().attributesAtIndex(3);
    EXPECT_EQ(a.underline, ui::UnderlineStyle::Single);
    EXPECT_EQ(a.foregroundColor, ui::Color::black());
    EXPECT_FALSE(view->attString().attributesAtIndex(0).underline);
}

class LinkRecorder : public ZDRichTextViewDelegate {
public:
    bool handleLink(const ZDTextCheckingResult& link, ui::Point point) override {
        links.push_back(link);
        points.push_back(point);
        return true;
    }
    std::vector<ZDTextCheckingResult> links;
    std::vector<ui::Point> points;
};

class ZDRichTextTouchTest : public testing::Test {
protected:
    void SetUp() override {
        window->makeKeyAndVisible();
        view = ZDRichTextView::create({10, 20, 300, 60});
        window->addSubview(view);
        view->linkDetectorPatterns = {"item.example"};
        view->delegate = recorder;
        ZDRichTextParser parser;
        view->attachImages({}, parser.attrStringFromString("plain words then item.example/p?id=5 and more"));
        ASSERT_EQ(view->customLinks().size(), 1u);
    }

    // The middle of the first run of `range`, in window coordinates.
    ui::Point pointOf(ui::TextRange range) const {
        for (const auto& line : view->ctFrame()->lines())
            for (const auto& run : line.runs)
                if (run.range.location <= range.location && range.location < run.range.end())
                    return {run.rect.origin.x + 10 + 4, line.origin.y + 20 - 3};
        ADD_FAILURE() << "no run";
        return {};
    }

    test::TestEnvironment env;
    std::shared_ptr<ui::Window> window = ui::Window::create();
    ui::TouchDriver driver{window};
    std::shared_ptr<ZDRichTextView> view;
    std::shared_ptr<LinkRecorder> recorder = std::make_shared<LinkRecorder>();
};

TEST_F(ZDRichTextTouchTest, TapOnLinkReachesDelegateAndPlainTextDoesNot) {
    const ZDTextCheckingResult link = view->customLinks()[0];
    const ui::Point onLink = pointOf(link.range);
    driver.tap({15, onLink.y});  // "plain"
    env.runUntilIdle();
    EXPECT_TRUE(recorder->links.empty());

    auto finger = driver.down(onLink);
    EXPECT_EQ(view->activeLink(), link) << "held down: the link is active";
    driver.up(finger);
    env.runUntilIdle();
    ASSERT_EQ(recorder->links.size(), 1u);
    EXPECT_EQ(recorder->links[0], link);
    EXPECT_EQ(recorder->points[0], (ui::Point{onLink.x - 10, onLink.y - 20})) << "in view coordinates";
    EXPECT_FALSE(view->activeLink());
}

TEST_F(ZDRichTextTouchTest, MovedOrChangedTouchesAreNoTaps) {
    const ZDTextCheckingResult link = view->customLinks()[0];
    const ui::Point onLink = pointOf(link.range);
    // A second link on "more", added by hand.
    const std::size_t more = view->attString().string().rfind("more");
    view->addCustomLink("http://item.example/more", {more, 4});
    const ui::Point onMore = pointOf({more, 4});

    struct Case {
        const char* what;
        ui::Point from, to;
        bool called;
    };
    const Case cases[] = {
        {"moved 10 in x", onLink, {onLink.x + 10, onLink.y}, false},
        {"moved 10 in y", {onLink.x, onLink.y - 5}, {onLink.x, onLink.y + 5}, false},
        {"moved 9.9 in x", onLink, {onLink.x + 9.9, onLink.y}, true},
        {"ends over another link", {onMore.x - 30, onMore.y}, onMore, false},
        {"starts on plain text", {15, onLink.y}, onLink, false},
    };
    for (const Case& c : cases) {
        recorder->links.clear();
        auto finger = driver.down(c.from);
        driver.move(finger, c.to);
        driver.up(finger);
        env.runUntilIdle();
        EXPECT_EQ(recorder->links.size(), c.called ? 1u : 0u) << c.what;
    }

    // A cancelled touch clears the active link.
    auto finger = driver.down(onLink);
    ASSERT_TRUE(view->activeLink());
    driver.cancel({finger});
    EXPECT_FALSE(view->activeLink());
    EXPECT_TRUE(recorder->links.empty());
}

TEST(ZDRichTextViewTest, NothingAttachedDrawsNothing) {
    test::TestEnvironment env;
    auto view = ZDRichTextView::create({0, 0, 40, 20});
    EXPECT_FALSE(view->linkAtPoint({5, 5}));
    auto image = ui::snapshotView(*view, 1);
    ASSERT_TRUE(image);
    auto bitmap = image->bitmap();
    for (uint8_t byte : bitmap.pixels) ASSERT_EQ(byte, 0);
}

TEST(ZDRichTextViewTest, ChatMessageWithEmoticonAndLinkLooksAsExpected) {
    test::TestEnvironment env;
    auto emoticons = EmoticonFactory::shareInstance();
    emoticons->loadResources();
    ZDRichTextParser parser;
    parser.fontSize = 15;
    parser.delegate = emoticons;
    auto text = parser.attrStringFromString("Hi /:^_^ this one: item.example/p?id=7 /:heart ok");

    auto root = ui::View::create({0, 0, 220, 70});
    root->setBackgroundColor(ui::Color::whiteColor());
    auto view = ZDRichTextView::create({5, 5, 210, 60});
    view->imgProvider = emoticons;
    view->linkDetectorPatterns = {"item.example"};
    root->addSubview(view);
    view->attachImages(parser.images, text);
    ASSERT_EQ(view->images().size(), 2u);
    ASSERT_EQ(view->customLinks().size(), 1u);

    auto image = ui::snapshotView(*root, 2);
    ASSERT_TRUE(image);
    test::expectMatchesGolden(*image, __FILE__, "rich_text_message", 16);
}

}  // namespace
