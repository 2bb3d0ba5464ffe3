// The topic page row layout: cells halved from the server's pixels, the picture sizes asked
// for, the sold-out mark, and the like-and-price badge with its fitting rule and geometry.
#include <cmath>
#include <memory>
#include <string>

#include <gtest/gtest.h>

#include "Logic/Engine/BannerModels.h"
#include "Logic/Engine/TimeLineModels.h"
#include "Logic/Gateway/JsonCellData.h"
#include "Logic/Gateway/KVImageUtilEX.h"
#include "base/Device.h"
#include "base/FileManager.h"
#include "support/TestEnvironment.h"
#include "ui/Font.h"
#include "ui/TextLayout.h"

namespace {

ui::Size measured(const std::string& text) { return ui::sizeWithFont(text, ui::Font::systemFont(10)); }

class TopicRowLayoutTest : public testing::Test {
protected:
    TopicRowLayoutTest() { KVImageUtilEX::setHighResolutionMode(false); }
    // A row of one cell at (left 10, top 20) in points, `width` by 150 points.
    std::shared_ptr<JsonCellData> layout(base::Json cell, int width = 150) {
        cell["left"] = 20;
        cell["top"] = 40;
        cell["width"] = width * 2;
        cell["height"] = 300;
        TopicRow row({{"height", 401}, {"cells", {cell}}});
        return row.toJsonCellData();
    }
    test::TestEnvironment env;
};

TEST_F(TopicRowLayoutTest, CellsAreHalvedAndPicturesAskedForInTheirShownSize) {
    TopicCell odd({{"top", 301}, {"left", -3}, {"width", "151"}, {"unid", "u9"}, {"likeCnt", nullptr}});
    EXPECT_EQ(odd.top, 150);
    EXPECT_EQ(odd.left, -1);
    EXPECT_EQ(odd.width, 75);
    EXPECT_EQ(odd.pid, "u9");
    EXPECT_FALSE(odd.price);

    struct Case {
        bool highResolution;
        std::string image, asked;
    } cases[] = {
        // Two thirds of 300 x 300 pixels, without the old suffix.
        {false, "http://i/p.jpg_310x310.jpg", "http://i/p.jpg_200x200.jpg"},
        {false, "http://i/p.png", "http://i/p.png_200x200.jpg"},
        // The full 300 x 300, after the suffix that is there.
        {true, "http://i/p.jpg_310x310.jpg", "http://i/p.jpg_310x310.jpg_300x300.jpg"},
    };
    for (const Case& c : cases) {
        KVImageUtilEX::setHighResolutionMode(c.highResolution);
        auto root = layout({{"image", c.image}, {"action", "item:id=1"}, {"unid", "u1"}});
        ASSERT_EQ(root->cells.size(), 1u);
        EXPECT_EQ(root->cells[0]->image, c.asked) << c.image;
    }
    auto root = layout({{"action", "item:id=1"}, {"unid", "u1"}});
    EXPECT_EQ(root->width, 320);
    EXPECT_EQ(root->height, 200);
    ASSERT_EQ(root->cells.size(), 1u);
    const JsonCellData& picture = *root->cells[0];
    EXPECT_EQ(picture.image, "") << "no picture, no address";
    EXPECT_EQ((std::vector<double>{picture.top, picture.left, picture.width, picture.height}),
              (std::vector<double>{20, 10, 150, 150}));
    EXPECT_EQ(picture.action, "item:id=1");
    EXPECT_EQ(picture.unid, "u1");
    EXPECT_FALSE(picture.userInfo.has_value());
}

TEST_F(TopicRowLayoutTest, ASoldOutCellGetsItsMarkAndNoBadge) {
    for (bool tablet : {false, true}) {
        base::Device::update([&](base::DeviceFacts& facts) {
            facts.idiom = tablet ? base::UserInterfaceIdiom::Tablet : base::UserInterfaceIdiom::Phone;
        });
        auto root = layout({{"status", 1}, {"price", "9.90"}, {"likeCnt", 3}});
        ASSERT_EQ(root->cells.size(), 1u) << tablet;
        const JsonCellData& picture = *root->cells[0];
        ASSERT_TRUE(std::any_cast<double>(&picture.userInfo));
        EXPECT_EQ(std::any_cast<double>(picture.userInfo), -1.0);
        ASSERT_EQ(picture.cells.size(), 1u);
        const JsonCellData& mark = *picture.cells[0];
        EXPECT_EQ((std::vector<double>{mark.top, mark.left, mark.width, mark.height}),
                  (std::vector<double>{22, 12, 40, 40}));
        EXPECT_TRUE(mark.localImage);
        EXPECT_EQ(base::lastPathComponent(mark.image), "darev_icon_story_Sold_out.png");
        EXPECT_TRUE(base::fileExists(mark.image));
    }
    // On a tablet even a cell on sale has no badge.
    EXPECT_EQ(layout({{"price", "9.90"}, {"likeCnt", 3}})->cells.size(), 1u);
}

TEST_F(TopicRowLayoutTest, TheBadgeIsAddedOnlyWhenItFitsBelowTheCellWidth) {
    const std::string price = "12345.67";
    const ui::Size p = measured(" " + currencySign() + price);
    const double J = p.width + 10;
    const int fits = static_cast<int>(std::floor(J)) + 1;
    EXPECT_EQ(layout({{"price", price}}, fits - 1)->cells.size(), 1u) << "J not below the width";
    EXPECT_EQ(layout({{"price", price}, {"likeCnt", 0}}, fits - 1)->cells.size(), 1u);
    auto root = layout({{"price", price}}, fits);
    ASSERT_EQ(root->cells.size(), 3u) << "picture, pill and price";
    EXPECT_EQ(root->cells[1]->effectType, 1);
    EXPECT_EQ(root->cells[1]->effectRect, (ui::Rect{10 + fits - J - 5, 20 + 150 - 19, J, 14}));
    const JsonCellData& text = *root->cells[2];
    EXPECT_EQ(text.text, " " + currencySign() + price);
    EXPECT_EQ(text.left, 10 + fits - (p.width + 5) - 5);
    EXPECT_EQ(text.top, (14 - p.height) * 0.5 + 151);
    EXPECT_EQ(text.fontSize, 10);
    EXPECT_EQ(text.fontColor, ui::Color::whiteColor());
    // Neither likes nor a price: nothing but the picture.
    EXPECT_EQ(layout({{"likeCnt", -2}})->cells.size(), 1u);
}

TEST_F(TopicRowLayoutTest, LikesAndPriceShareOnePill) {
    auto root = layout({{"price", 9.5}, {"likeCnt", 27}});
    const ui::Size l = measured("27");
    const ui::Size p = measured(" " + currencySign() + "9.5");
    const double J = p.width + 8 + l.width + 10;
    const double band = 20 + 150 - 19;
    ASSERT_EQ(root->cells.size(), 5u) << "picture, pill, like icon, like count, price";
    EXPECT_EQ(root->cells[1]->effectRect, (ui::Rect{10 + 150 - J - 5, band, J, 14}));
    const JsonCellData& icon = *root->cells[2];
    EXPECT_EQ((std::vector<double>{icon.top, icon.left, icon.width, icon.height}),
              (std::vector<double>{band + 3.5, 10 + 150 - (p.width + 8 + l.width + 5) - 5, 8, 8}));
    EXPECT_EQ(base::lastPathComponent(icon.image), "darev_icon_timeline_sub_like.png");
    const JsonCellData& count = *root->cells[3];
    EXPECT_EQ(count.text, "27");
    EXPECT_EQ((std::vector<double>{count.top, count.left, count.width, count.height}),
              (std::vector<double>{(14 - l.height) * 0.5 + band, 10 + 150 - (p.width + l.width + 5) - 5 + 1,
                                   l.width, 14}));
    EXPECT_EQ(root->cells[4]->width, p.width);
    EXPECT_EQ(root->cells[4]->height, p.height);
}

}  // namespace
