// Table cells: the layout of the standard styles and accessories, selection backgrounds, reuse,
// and the accessory button reaching the table's delegate.
#include <cmath>

#include <gtest/gtest.h>

#include "TableFixture.h"
#include "ui/Image.h"
#include "ui/ImageView.h"

namespace tabletest {
namespace {

using ui::TableViewCellAccessoryType;
using ui::TableViewCellStyle;

TEST(TableViewCellTest, StylesPlaceTheirLabelsAndImage) {
    test::TestEnvironment env;
    // Default with an image: the image at the left margin, the text after it, full height.
    auto plain = TableViewCell::create(TableViewCellStyle::Default, "a");
    plain->imageView()->setImage(ui::Image::filled({30, 30}, ui::Color::black()));
    plain->textLabel()->setText("Title");
    EXPECT_EQ(plain->detailTextLabel(), nullptr);
    plain->layoutIfNeeded();
    EXPECT_EQ(plain->imageView()->frame(), (Rect{15, 7, 30, 30}));
    EXPECT_EQ(plain->textLabel()->frame(), (Rect{60, 0, 245, 44}));

    // Subtitle: the two lines stacked and centred together.
    auto subtitle = TableViewCell::create(TableViewCellStyle::Subtitle, "b");
    ASSERT_NE(subtitle->detailTextLabel(), nullptr);
    subtitle->textLabel()->setText("Title");
    subtitle->detailTextLabel()->setText("Detail");
    subtitle->layoutIfNeeded();
    Rect t = subtitle->textLabel()->frame(), d = subtitle->detailTextLabel()->frame();
    EXPECT_EQ(t.x(), 15);
    EXPECT_EQ(d.y(), t.maxY());
    EXPECT_NEAR(t.minY(), 44 - d.maxY(), 1) << "centred";

    // Value1: the detail at the right edge of the content, the title at the left.
    auto value1 = TableViewCell::create(TableViewCellStyle::Value1, "c");
    ASSERT_NE(value1->detailTextLabel(), nullptr);
    value1->textLabel()->setText("Name");
    value1->detailTextLabel()->setText("Value");
    value1->setAccessoryType(TableViewCellAccessoryType::DisclosureIndicator);
    value1->layoutIfNeeded();
    auto accessory = value1->currentAccessoryView();
    ASSERT_NE(accessory, nullptr);
    EXPECT_EQ(accessory->frame().maxX(), 305) << "15 points from the edge";
    EXPECT_EQ(value1->contentView()->frame().maxX(), accessory->frame().x() - 10);
    double contentWidth = value1->contentView()->frame().width();
    EXPECT_EQ(value1->detailTextLabel()->frame().maxX(), contentWidth - 15);
    EXPECT_EQ(value1->textLabel()->frame().x(), 15);
    EXPECT_LT(value1->textLabel()->frame().maxX(), value1->detailTextLabel()->frame().x());

    // Value2: a right-aligned title column, then the detail.
    auto value2 = TableViewCell::create(TableViewCellStyle::Value2, "d");
    ASSERT_NE(value2->detailTextLabel(), nullptr);
    value2->textLabel()->setText("Key");
    value2->detailTextLabel()->setText("Value");
    value2->layoutIfNeeded();
    EXPECT_EQ(value2->textLabel()->frame().x(), 15);
    EXPECT_EQ(value2->textLabel()->textAlignment(), ui::TextAlignment::Right);
    EXPECT_EQ(value2->detailTextLabel()->frame().x(), value2->textLabel()->frame().maxX() + 6);

    // A custom accessory view replaces the type's.
    auto custom = ui::View::create({0, 0, 40, 20});
    value1->setAccessoryView(custom);
    value1->layoutIfNeeded();
    EXPECT_EQ(value1->currentAccessoryView(), custom);
    EXPECT_EQ(custom->frame(), (Rect{265, 12, 40, 20}));
    EXPECT_EQ(accessory->superview(), nullptr);
}

TEST(TableViewCellTest, SelectionShowsTheBackgroundAndReuseClearsIt) {
    test::TestEnvironment env;
    auto cell = TableViewCell::create(TableViewCellStyle::Default, "a");
    cell->textLabel()->setText("Title");
    cell->setSelected(true, false);
    ASSERT_FALSE(cell->subviews().empty());
    ASSERT_EQ(cell->subviews().front()->frame(), cell->bounds());
    auto background = cell->subviews().front();
    EXPECT_NE(background, cell->contentView()) << "a selection background lies behind the content";
    EXPECT_TRUE(cell->textLabel()->isHighlighted());

    // Animated deselection fades the background out and then removes it.
    cell->setSelected(false, true);
    EXPECT_EQ(background->alpha(), 0);
    EXPECT_EQ(background->superview(), cell);
    env.fastForwardBy(0.3);
    EXPECT_EQ(background->superview(), nullptr);
    EXPECT_FALSE(cell->textLabel()->isHighlighted());

    // A custom selected background is used as given; no selection style shows nothing.
    auto mine = ui::View::create();
    cell->setSelectedBackgroundView(mine);
    cell->setHighlighted(true, false);
    EXPECT_EQ(mine->superview(), cell);
    cell->prepareForReuse();
    EXPECT_FALSE(cell->isHighlighted());
    EXPECT_EQ(mine->superview(), nullptr);
    cell->setSelectionStyle(ui::TableViewCellSelectionStyle::None);
    cell->setSelected(true, false);
    EXPECT_EQ(mine->superview(), nullptr);
    EXPECT_FALSE(cell->textLabel()->isHighlighted());
}

struct AccessorySource : Source {
    std::shared_ptr<TableViewCell> tableViewCellForRowAtIndexPath(TableView& table, const IndexPath& p) override {
        auto cell = Source::tableViewCellForRowAtIndexPath(table, p);
        cell->setAccessoryType(TableViewCellAccessoryType::DetailDisclosureButton);
        return cell;
    }
    void tableViewAccessoryButtonTappedForRowWithIndexPath(TableView&, const IndexPath& p) override {
        log.push_back("accessory " + p.describe());
    }
    void tableViewWillDisplayCell(TableView&, TableViewCell& cell, const IndexPath& p) override {
        log.push_back("willDisplay " + cell.textLabel()->text() + " " + p.describe());
    }
};

TEST_F(TableTest, AccessoryButtonTellsTheDelegateNotSelection) {
    auto accessorySource = std::make_shared<AccessorySource>();
    source = accessorySource;
    source->setRows(1, 3);
    makeTable();
    EXPECT_EQ(source->log, (std::vector<std::string>{"willDisplay 0.0 [0, 0]", "willDisplay 0.1 [0, 1]",
                                                     "willDisplay 0.2 [0, 2]"}));
    source->log.clear();
    auto cell = table->cellForRowAtIndexPath({0, 1});
    ASSERT_NE(cell, nullptr);
    auto button = cell->currentAccessoryView();
    ASSERT_NE(button, nullptr);
    driver.tap(centerOf(*button));
    EXPECT_EQ(source->log, (std::vector<std::string>{"accessory [0, 1]"}));
    EXPECT_EQ(table->indexPathForSelectedRow(), std::nullopt);
}

}  // namespace
}  // namespace tabletest
