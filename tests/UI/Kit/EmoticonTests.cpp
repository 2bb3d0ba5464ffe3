// The emoticon table: loading codes and pictures from a package, finding codes in text, and
// the placeholders the rich text view puts pictures over.
#include <memory>
#include <set>
#include <tuple>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "UI/Kit/EmoticonFactory.h"
#include "UI/Kit/ZDRichTextParser.h"
#include "UI/Kit/ZDRichTextView.h"
#include "base/Device.h"
#include "base/FileManager.h"
#include "base/Plist.h"
#include "base/Sandbox.h"
#include "support/TestEnvironment.h"
#include "ui/Image.h"

namespace {

// A package holding only an emoticon folder; entries are written out of name order.
// An entry without a colour has no picture file.
struct Entry {
    std::string name, zh, symbol;
    std::optional<ui::Color> colour;
    std::string scaleSuffix;  // "@2x" for a picture only at double scale
};

void writePackage(const std::string& folder, const std::vector<Entry>& entries) {
    const std::string package = base::appendPath(base::Sandbox::tmp(), "package");
    const std::string dir = base::appendPath(package, folder);
    ASSERT_TRUE(base::createDirectories(dir));
    base::Json info = base::Json::object();
    for (const Entry& e : entries) {
        info[e.name] = base::Json::array({e.zh, e.symbol});
        if (e.colour) {
            auto png = ui::Image::filled({20, 20}, *e.colour)->pngData();
            ASSERT_TRUE(png);
            ASSERT_TRUE(base::writeFileAtomically(base::appendPath(dir, e.name + e.scaleSuffix + ".png"), *png));
        }
    }
    ASSERT_TRUE(base::Plist::writeFile(base::appendPath(dir, "EmoticonInfo.plist"), info));
    base::Sandbox::setBundle(package);
}

const std::vector<Entry> kEntries = {
    {"smile", "[smile]", "/:)", ui::Color::rgba(1, 1, 0)},
    {"big", "[big]", "/:))", ui::Color::rgba(1, 0.5, 0)},
    {"angry", "[angry]", "/:@", ui::Color::rgba(1, 0, 0)},
    {"bare", "[bare]", "/:?", std::nullopt},
    {"plain", "[plain]", "xx", ui::Color::rgba(0, 0, 1)},
};

TEST(EmoticonFactoryTest, LoadsCodesInNameOrderWithTheirPictures) {
    test::TestEnvironment env;
    writePackage("emoticon.bundle", kEntries);
    auto table = EmoticonFactory::shareInstance();
    EXPECT_TRUE(table->getAllEmoticonCodeSymbol().empty()) << "empty until loaded";
    table->loadResources();
    EXPECT_EQ(table->getAllEmoticonCodeZh(),
              (std::vector<std::string>{"[angry]", "[bare]", "[big]", "[plain]", "[smile]"}));
    EXPECT_EQ(table->getAllEmoticonCodeSymbol(), (std::vector<std::string>{"/:@", "/:?", "/:))", "xx", "/:)"}));
    auto angry = table->getImage("/:@");
    ASSERT_TRUE(angry);
    EXPECT_EQ(angry->size(), (ui::Size{20, 20}));
    EXPECT_EQ(table->getEmoticonImageByCode("/:@"), angry);
    EXPECT_FALSE(table->getImage("/:?")) << "codes kept, no picture";
    EXPECT_FALSE(table->getImage("/:nope"));
    EXPECT_EQ(&*EmoticonFactory::shareInstance(), &*table);
}

TEST(EmoticonFactoryTest, MissingResourceGivesAnEmptyTable) {
    test::TestEnvironment env;
    const std::string empty = base::appendPath(base::Sandbox::tmp(), "empty");
    ASSERT_TRUE(base::createDirectories(empty));
    base::Sandbox::setBundle(empty);
    auto table = EmoticonFactory::shareInstance();
    table->loadResources();
    EXPECT_TRUE(table->getAllEmoticonCodeZh().empty());
    EXPECT_TRUE(table->getMatchedPatternsInString("hi /:) there").empty());
}

TEST(EmoticonFactoryTest, TabletsReadTheirOwnFolderAndDoubleScalePictures) {
    test::TestEnvironment env;
    writePackage("emoticon.bundle", {{"e000", "[phone]", "/:p", ui::Color::rgba(1, 0, 0)}});
    writePackage("emoticon-iPad.bundle", {{"e000", "[tablet]", "/:t", ui::Color::rgba(0, 0, 1), "@2x"}});
    // The phone's picture has its plain name (20 pixels, 20 points); the tablet's only its
    // "@2x" one (20 pixels, 10 points).
    for (auto [idiom, code, side] : {std::tuple{base::UserInterfaceIdiom::Tablet, "/:t", 10.0},
                                     std::tuple{base::UserInterfaceIdiom::Phone, "/:p", 20.0}}) {
        base::Device::update([idiom = idiom](base::DeviceFacts& f) { f.idiom = idiom; });
        auto table = EmoticonFactory::shareInstance();
        table->loadResources();
        EXPECT_EQ(table->getAllEmoticonCodeSymbol(), std::vector<std::string>{code});
        auto picture = table->getImage(code);
        ASSERT_TRUE(picture) << code;
        EXPECT_EQ(picture->size(), ui::Size(side, side)) << code;
    }
}

// The package's own emoticons: enough for three board pages, every one with a board-sized
// picture, distinct names and typed codes, and the first six as messages already sent know them.
TEST(EmoticonFactoryTest, TheShippedSetFillsThreeBoardPages) {
    test::TestEnvironment env;
    for (auto idiom : {base::UserInterfaceIdiom::Tablet, base::UserInterfaceIdiom::Phone}) {
        base::Device::update([idiom](base::DeviceFacts& f) { f.idiom = idiom; });
        auto table = EmoticonFactory::shareInstance();
        table->loadResources();
        const auto symbols = table->getAllEmoticonCodeSymbol();
        const auto zh = table->getAllEmoticonCodeZh();
        ASSERT_GE(symbols.size(), 50u);
        ASSERT_EQ(zh.size(), symbols.size());
        EXPECT_EQ(std::vector<std::string>(zh.begin(), zh.begin() + 6),
                  (std::vector<std::string>{"[微笑]", "[大笑]", "[流泪]", "[生气]", "[爱心]", "[再见]"}));
        EXPECT_EQ(std::vector<std::string>(symbols.begin(), symbols.begin() + 6),
                  (std::vector<std::string>{"/:^_^", "/:D", "/:T_T", "/:@", "/:heart", "/:bye"}));
        EXPECT_EQ(std::set<std::string>(symbols.begin(), symbols.end()).size(), symbols.size());
        EXPECT_EQ(std::set<std::string>(zh.begin(), zh.end()).size(), zh.size());
        for (size_t i = 0; i < symbols.size(); ++i) {
            EXPECT_EQ(symbols[i].rfind("/:", 0), 0u) << symbols[i];
            EXPECT_TRUE(zh[i].size() > 2 && zh[i].front() == '[' && zh[i].back() == ']') << zh[i];
            // Each code typed alone is found whole: no longer code starts with it and wins.
            const auto found = table->getMatchedPatternsInString(symbols[i]);
            ASSERT_EQ(found.size(), 1u) << symbols[i];
            EXPECT_EQ(found[0].pattern, symbols[i]);
            auto picture = table->getImage(symbols[i]);
            ASSERT_TRUE(picture) << symbols[i];
            EXPECT_EQ(picture->size(), ui::Size(32, 32)) << symbols[i];
            EXPECT_EQ(picture->scale(), 2) << symbols[i];
        }
    }
}

TEST(EmoticonFactoryTest, FindsCodesInText) {
    test::TestEnvironment env;
    writePackage("emoticon.bundle", kEntries);
    auto table = EmoticonFactory::shareInstance();
    table->loadResources();
    using P = ZDRichTextPattern;
    struct Case {
        const char* text;
        std::vector<P> expected;
    };
    const Case cases[] = {
        {"", {}},
        {"no codes xx", {}},  // codes that do not begin with "/:" are never found
        {"just /: here", {}},
        {"a/:)b", {{"/:)", {1, 3}}}},
        {"/:))", {{"/:))", {0, 4}}}},  // the longer code wins
        {"/:)/:@", {{"/:)", {0, 3}}, {"/:@", {3, 3}}}},
        // An unknown code is skipped; later codes are still found.
        {"/:zz then /:@ and /:)", {{"/:@", {10, 3}}, {"/:)", {18, 3}}}},
        {"/:/:@", {{"/:@", {2, 3}}}},
        {"笑/:)", {{"/:)", {1, 3}}}},  // UTF-16 positions
        {"😀/:@", {{"/:@", {2, 3}}}},
    };
    for (const Case& c : cases) EXPECT_EQ(table->getMatchedPatternsInString(c.text), c.expected) << c.text;
}

TEST(EmoticonFactoryTest, PlaceholdersHoldTwentyPointPicturesOnTheBaseline) {
    test::TestEnvironment env;
    writePackage("emoticon.bundle", kEntries);
    auto table = EmoticonFactory::shareInstance();
    table->loadResources();
    ZDRichTextParser parser;
    parser.delegate = table;
    auto text = parser.attrStringFromString("a/:)b/:?c/:@ d /:)");
    EXPECT_EQ(text.string(), "a.b.c. d .");
    // Each earlier emoticon counts as one character.
    EXPECT_EQ(parser.images, (std::vector<ZDRichTextImageDescription>{{"/:)", 1}, {"/:?", 3}, {"/:@", 5}, {"/:)", 9}}));
    auto dot = text.attributesAtIndex(1);
    EXPECT_EQ(dot.foregroundColor, ui::Color::clear());

    // A view two lines tall for a text that needs three: the last picture is left out.
    auto view = ZDRichTextView::create({0, 0, 60, 50});
    view->imgProvider = table;
    view->attachImages(parser.images, text);
    const auto& lines = view->ctFrame()->lines();
    ASSERT_GE(lines.size(), 2u);
    ASSERT_LT(lines.size(), 4u);
    const auto& placed = view->images();
    ASSERT_GE(placed.size(), 2u);
    EXPECT_LT(placed.size(), 4u) << "placeholders outside the frame get no picture";
    EXPECT_TRUE(placed[0].first);
    EXPECT_FALSE(placed[1].first) << "no picture for /:?";
    for (std::size_t i = 0; i < placed.size(); ++i) {
        const ui::Rect& box = placed[i].second;
        // The line holding the placeholder, found by its index.
        const std::size_t at = static_cast<std::size_t>(parser.images[i].location);
        const ui::TextLine* line = nullptr;
        for (const auto& l : lines)
            if (l.range.location <= at && at < l.range.end()) line = &l;
        ASSERT_TRUE(line);
        const double baseline = 50 - line->origin.y;  // text coordinates grow upwards
        EXPECT_EQ(box.size, (ui::Size{20, 20}));
        EXPECT_DOUBLE_EQ(box.origin.y, baseline - 4);
    }
}

}  // namespace
