// The JSON-described rows of activity and shop-activity pages laid out as frame trees: the
// row types, the item columns with their text shortening, badges and prices, and the
// smaller picture sizes a row asks for.
#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "Assist/UIColorEX.h"
#include "Assist/UIFontEX.h"
#include "Assist/ZDDownloadCache.h"
#include "Assist/ZDURLCache.h"
#include "Logic/Engine/BannerModels.h"
#include "Logic/Engine/ZDShopActivityRow.h"
#include "Logic/Gateway/JsonCellData.h"
#include "Logic/Gateway/KVImageUtilEX.h"
#include "base/Json.h"
#include "net/HttpRequest.h"
#include "support/LoopbackServer.h"
#include "support/TestEnvironment.h"
#include "ui/Image.h"
#include "ui/ImageCodec.h"
#include "ui/TextLayout.h"

namespace {

using Node = std::shared_ptr<JsonCellData>;

struct Frame {
    double top, left, width, height;
    bool operator==(const Frame&) const = default;
};
Frame frameOf(const JsonCellData& node) { return {node.top, node.left, node.width, node.height}; }
std::ostream& operator<<(std::ostream& out, const Frame& f) {
    return out << "(" << f.top << ", " << f.left << ", " << f.width << ", " << f.height << ")";
}

// A short text that takes one line even in the narrowest column, and one that takes two lines
// in a 140-point box but one in a 300-point box.
const std::string kShort = "Mug";
const std::string kMedium = "Canvas tote bag, limited colour";

double heightIn(const std::string& text, double width) {
    return ui::sizeWithFont(text, ui::Font::systemFont(10), {width, 24}, ui::LineBreakMode::CharWrap).height;
}

base::Json cell(const std::string& text, base::Json extra = base::Json::object()) {
    base::Json object = {{"action", "item:id=1"}, {"image", "http://img.test/a.jpg"}, {"text", text}};
    for (auto& [key, value] : extra.items()) object[key] = value;
    return object;
}

Node layout(int type, const std::vector<base::Json>& cells, bool shopActivity = false,
            base::Json style = base::Json::object()) {
    base::Json row = {{"type", type}, {"cells", cells}};
    if (shopActivity)
        return ZDShopActivityRow::shopActivityRowWithJSONObject(
                   row, std::make_shared<ZDShopActivityStyle>(style))
            ->toJsonCellData();
    return BannerRow::bannerRowWithJSONObject(row, std::make_shared<BannerStyle>(style))->toJsonCellData();
}

// The children made for one cell: those whose left edge lies in its column.
std::vector<Node> withText(const Node& root, const std::string& prefix) {
    std::vector<Node> found;
    for (const auto& child : root->cells)
        if (child->text.rfind(prefix, 0) == 0) found.push_back(child);
    return found;
}

class RowLayoutTest : public testing::Test {
protected:
    RowLayoutTest() { KVImageUtilEX::setHighResolutionMode(false); }
    test::TestEnvironment env;
};

TEST_F(RowLayoutTest, PictureRowTypesAndUnknownTypes) {
    struct Case {
        int type;
        size_t cells;
        double rootHeight;
        Frame picture;
    } cases[] = {
        {0, 3, 90, {0, 0, 320, 90}},  // every cell on the same frame
        {1, 2, 35, {0, 0, 320, 35}},
        {3, 1, 59, {10, 0, 320, 45}},
        {3, 0, 59, {}},
        {5, 2, 0, {}},
    };
    for (const Case& c : cases) {
        Node root = layout(c.type, std::vector<base::Json>(c.cells, cell("x")));
        SCOPED_TRACE(c.type);
        EXPECT_EQ(frameOf(*root), (Frame{0, 0, 320, c.rootHeight}));
        EXPECT_EQ(root->bgColor, ui::Color::clear());
        ASSERT_EQ(root->cells.size(), c.type == 5 ? 0 : c.cells);
        for (const auto& child : root->cells) {
            EXPECT_EQ(frameOf(*child), c.picture);
            EXPECT_EQ(child->action, "item:id=1");
            EXPECT_EQ(child->image, "http://img.test/a.jpg");  // only type 2 asks a smaller size
        }
    }
    EXPECT_EQ(BannerStyle().getHeightWith(2), 170);
    EXPECT_TRUE(layout(2, {})->cells.empty());
    EXPECT_EQ(layout(2, {})->height, 170);
}

TEST_F(RowLayoutTest, ItemColumnsPlaceOneTwoAndThreeCells) {
    const double h = heightIn(kShort, 300);
    ASSERT_LT(h, 24);
    const int s = static_cast<int>(28 - h);
    struct Case {
        size_t count;
        std::vector<double> columns;
        double width;
    } cases[] = {
        {1, {6}, 150},
        {2, {6, 164}, 150},
        {3, {6, 110, 216}, 96},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.count);
        Node root = layout(2, std::vector<base::Json>(c.count, cell(kShort)));
        EXPECT_EQ(root->height, 225 - s);
        ASSERT_EQ(root->cells.size(), 3 * c.count);  // background, picture, text
        const int p = c.count < 3 ? 160 : 106;
        for (size_t j = 0; j < c.count; ++j) {
            const Node& background = root->cells[3 * j];
            const Node& picture = root->cells[3 * j + 1];
            const Node& text = root->cells[3 * j + 2];
            EXPECT_EQ(frameOf(*background), (Frame{6, c.columns[j], c.width, 216.0 - s}));
            EXPECT_EQ(frameOf(*picture), (Frame{6, c.columns[j], c.width, c.width}));
            EXPECT_EQ(picture->image, "http://img.test/a.jpg_160x160.jpg");
            EXPECT_EQ(frameOf(*text), (Frame{6 + c.width + 7, static_cast<double>(j * p + 11),
                                             static_cast<double>(p - 20), 24.0 - s}));
            EXPECT_EQ(text->fontSize, 10);
            EXPECT_EQ(text->text, kShort);
        }
    }
}

TEST_F(RowLayoutTest, TextShorteningFollowsTheLastShortCellAndTwoLineTexts) {
    ASSERT_GE(heightIn(kMedium + kMedium, 140), 24);
    // The last cell has no text: the shortening is 28, and its background stays 216.
    Node root = layout(2, {cell(kShort), cell("")});
    EXPECT_EQ(root->height, 197);
    ASSERT_EQ(root->cells.size(), 5u);
    EXPECT_EQ(root->cells[0]->height, 216 - 28);
    EXPECT_EQ(root->cells[2]->height, 24 - 28);
    EXPECT_EQ(root->cells[3]->height, 216);  // the second background
    // One two-line text keeps every text 24, every background 216 and the row 225.
    root = layout(2, {cell(kShort), cell(kMedium + kMedium)});
    EXPECT_EQ(root->height, 225);
    for (const auto& child : root->cells) {
        const double expected = !child->text.empty() ? 24 : child->image.empty() ? 216 : 150;
        EXPECT_EQ(child->height, expected);
    }
}

TEST_F(RowLayoutTest, ShopActivityRowsAlwaysUseTwoColumnsAndTheNarrowBox) {
    ASSERT_LT(heightIn(kMedium, 300), 24);
    ASSERT_GE(heightIn(kMedium, 140), 24);
    // One cell: the banner row measures against 300 points (one line), the shop activity row
    // against 140 (two lines).
    EXPECT_LT(layout(2, {cell(kMedium)})->height, 225);
    EXPECT_EQ(layout(2, {cell(kMedium)}, true)->height, 225);
    Node three = layout(2, {cell(kShort), cell(kShort), cell(kShort)}, true);
    ASSERT_EQ(three->cells.size(), 9u);
    EXPECT_EQ(three->cells[6]->left, 324);  // outside the row, made all the same
    EXPECT_EQ(three->cells[6]->width, 150);

    auto style = std::make_shared<ZDShopActivityStyle>(base::Json::object());
    auto row = ZDShopActivityRow::shopActivityRowWithJSONObject(
        {{"type", 2}, {"cells", {{{"sort", 7}}, {{"sort", "120"}}}}}, style);
    EXPECT_EQ(row->sort, 120);
    EXPECT_EQ(ZDShopActivityRow::shopActivityRowWithJSONObject({{"cells", base::Json::array()}}, style)->sort, 0);
    EXPECT_EQ(ZDShopActivityRow::shopActivityRowWithJSONObject({{"cells", {{{"a", 1}}}}}, style)->sort, 0);
}

TEST_F(RowLayoutTest, BadgesAndPrices) {
    const base::Json style = {{"promoColor", "e4393c"}, {"priceColor", "999999"},
                              {"labelTxtColor", "ffffff"}, {"labelBGColor", "ff0000"}, {"txtColor", ""},
                              {"bgCellColor", nullptr}};
    const double h = heightIn(kShort, 140);
    const int textBottom = static_cast<int>(163 + 24 - static_cast<int>(28 - h));
    const int b = textBottom + 11;
    struct Case {
        base::Json promo, price;
        // promotion: top, font size; list price: top, height (0: none); lone price
        int promoTop, promoFont, listTop, listHeight;
        bool lone;
    } cases[] = {
        {"999.99", "1200", b - 1, 14, b, 16, false},
        {1000, 999, b, 12, b - 1, 18, false},
        {"273.50", "341.90", b - 1, 14, b - 1, 18, false},  // a wide list price steps down
        {"50", "50.0", b - 1, 14, 0, 0, false},  // equal: no list price
        {nullptr, "88", 0, 0, 0, 0, true},
        {"0", "", 0, 0, 0, 0, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.promo.dump() + " " + c.price.dump());
        Node root = layout(2, {cell(kShort, {{"promo", c.promo}, {"price", c.price}, {"label", "包邮"}}), cell(kShort)},
                           false, style);
        auto badges = withText(root, "包邮");
        ASSERT_EQ(badges.size(), 1u);
        EXPECT_EQ(badges[0]->top, b);
        EXPECT_EQ(badges[0]->left + badges[0]->width, 160 - 10);
        EXPECT_EQ(badges[0]->bgColor, UIColorEX::toUIColor("ff0000"));
        EXPECT_TRUE(badges[0]->fontBold);
        EXPECT_EQ(badges[0]->horizonAlign, JsonCellData::AlignCenter);
        ASSERT_EQ(currencySign(), "¥");
        auto prices = withText(root, "¥");
        size_t expected = (c.promoFont ? 1 : 0) + (c.listHeight ? 1 : 0) + (c.lone ? 1 : 0);
        ASSERT_EQ(prices.size(), expected);
        if (c.promoFont) {
            EXPECT_EQ(frameOf(*prices[0]), (Frame{double(c.promoTop), 63, 75, double(c.promoFont)}));
            EXPECT_EQ(prices[0]->fontSize, c.promoFont);
            EXPECT_EQ(prices[0]->text, currencySign() + (c.promo.is_string() ? c.promo.get<std::string>() : "1000"));
        }
        if (c.listHeight) {
            EXPECT_EQ(frameOf(*prices[1]), (Frame{double(c.listTop), 11, 75, double(c.listHeight)}));
            EXPECT_EQ(prices[1]->decorationType, 1);
            // The list price never runs into the promotion price: its size steps down to fit.
            EXPECT_LE(prices[1]->fontSize, c.listHeight == 18 ? 14 : 12);
            EXPECT_LE(ui::sizeWithFont(prices[1]->text, ui::Font::boldSystemFont(prices[1]->fontSize)).width,
                      prices[0]->left - prices[1]->left);
            EXPECT_EQ(prices[1]->fontColor, UIColorEX::toUIColor("999999"));
            EXPECT_FALSE(prices[1]->bgColor);
        }
        if (c.lone) {
            const int height = static_cast<int>(UIFontEX::rowHeight(ui::Font::systemFont(13)));
            EXPECT_EQ(frameOf(*prices[0]), (Frame{double(b), 53, 75, double(height)}));
            EXPECT_EQ(prices[0]->horizonAlign, JsonCellData::AlignRight);
            EXPECT_EQ(prices[0]->fontSize, 13);
            EXPECT_EQ(prices[0]->fontColor, UIColorEX::toUIColor("e4393c"));
            EXPECT_FALSE(prices[0]->fontBold);
        }
        // Colours given as "" or null are no colours.
        EXPECT_FALSE(root->cells[0]->bgColor);
        EXPECT_FALSE(withText(root, kShort).at(0)->fontColor);
    }
    // A cell without picture or text: its badge at 11, its prices from b = 11.
    Node bare = layout(2, {{{"label", "新"}, {"promo", 5}, {"price", 9}}});
    ASSERT_EQ(bare->cells.size(), 4u);
    EXPECT_EQ(bare->cells[1]->top, 11);
    EXPECT_EQ(bare->cells[2]->top, 10);
    EXPECT_EQ(bare->cells[3]->left, 5);
}

TEST_F(RowLayoutTest, Type2PicturesAskTheSmallSizeUnlessOnDiskOrHighResolution) {
    test::LoopbackServer server;
    test::Reply reply;
    reply.contentType = "image/jpeg";
    const base::Data jpeg = ui::encodeJPEG(ui::Bitmap(8, 8, {90, 90, 90, 255}), 0.9).value();
    reply.body.assign(jpeg.begin(), jpeg.end());
    server.route("GET", "/img/kept_310x310.jpg", reply);
    const std::string kept = server.url("/img/kept_310x310.jpg");
    auto request = net::HttpRequest::create(kept);
    request->downloadCache = ZDURLCache::permanenceCache();
    request->cacheStoragePolicy = net::CacheStoragePolicy::Permanently;
    request->startSynchronous();
    ASSERT_TRUE(ZDURLCache::sharedCache()->cacheExistWithUrl(kept, ZDURLCache::kCacheTypeDisk));

    struct Case {
        int type;
        bool highResolution;
        std::string image, expected;
    } cases[] = {
        {2, false, "http://img.test/a_310x310.jpg", "http://img.test/a_160x160.jpg"},
        {2, false, "http://img.test/a_sum.png", "http://img.test/a_160x160.jpg"},
        {2, false, "http://img.test/a.jpg", "http://img.test/a.jpg_160x160.jpg"},
        {2, true, "http://img.test/a_310x310.jpg", "http://img.test/a_310x310.jpg"},
        {2, false, kept, kept},
        {0, false, "http://img.test/a_310x310.jpg", "http://img.test/a_310x310.jpg"},
        {2, false, "", ""},
    };
    for (const Case& c : cases) {
        KVImageUtilEX::setHighResolutionMode(c.highResolution);
        auto made = BannerCell::bannerCellWithJsonObject({{"image", c.image}}, nullptr, c.type);
        EXPECT_EQ(made->image, c.expected) << c.image;
        auto shop = ZDShopActivityCell::shopActivityCellWithJsonObject({{"image", c.image}}, nullptr, c.type);
        EXPECT_EQ(shop->image, c.expected) << c.image;
    }
}

}  // namespace

namespace {

TEST(BannerEntries, CarouselAndIndexEntriesBecomePictureElements) {
    test::TestEnvironment env;
    KVImageUtilEX::setHighResolutionMode(false);
    auto banner = BannerList::bannerListWithJSONObject(
        {{"id", 1234}, {"height", -3}, {"proImg", "http://img.test/b_250x250.jpg"}, {"action", "banner:id=1234"}});
    EXPECT_EQ(banner->bid, 1234);
    EXPECT_EQ(banner->height, -1);
    auto element = banner->toJsonCellData();
    EXPECT_EQ(frameOf(*element), (Frame{0, 0, 320, 140}));
    EXPECT_EQ(element->image, "http://img.test/b_310x310.jpg");
    EXPECT_EQ(element->action, "banner:id=1234");
    auto index = BannerIndex::bannerIndexWithJSONObject({{"id", 1234}, {"proImg", "http://img.test/b_250x250.jpg"}});
    EXPECT_EQ(index->bannerId, "1234");
    auto indexElement = index->toJsonCellData();
    EXPECT_EQ(frameOf(*indexElement), (Frame{0, 0, 120, 310}));
    EXPECT_EQ(indexElement->image, "http://img.test/b_250x250.jpg");  // unchanged
    EXPECT_TRUE(indexElement->action.empty());
    BannerIpadDetailCategoryV1 category({{"name", "C"}, {"items", {{{"label", "新"}, {"price", 5}}}}});
    ASSERT_EQ(category.items.size(), 1u);
    EXPECT_EQ(category.items[0]->label, "新");
    EXPECT_EQ(category.items[0]->price, "5");
}

}  // namespace
