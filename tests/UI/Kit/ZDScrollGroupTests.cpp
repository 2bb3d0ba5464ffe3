// The grid scroll view: where rows of items, header and footer go, which items are asked for
// as the window moves (each once per pass), prototypes and their copies, and taps reported
// with the item's place.
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "UI/Kit/ZDScrollGroup.h"
#include "support/TestEnvironment.h"
#include "ui/Image.h"
#include "ui/ImageView.h"
#include "ui/Label.h"
#include "ui/TouchDriver.h"
#include "ui/Window.h"

namespace {

class GroupSource : public ZDScrollGroupDataSource, public ZDScrollGroupDelegate {
public:
    int rows = 2;
    std::vector<int> columns{3};  // the last count serves for the rows beyond
    std::optional<double> side;   // width and height of every item; none: the group's 45
    std::string identifier = "cell";
    std::shared_ptr<ZDScrollItem> same;  // answered for every place when set
    std::map<std::pair<int, int>, int> asked;  // (row, column) -> requests
    std::vector<ZDScrollIndexPath> selected;

    std::optional<int> numberOfRowAtScrollGroup(ZDScrollGroup&) override { return rows; }
    std::optional<int> scrollGroupNumberOfColumnInRow(ZDScrollGroup&, int row) override {
        return columns[std::min<size_t>(static_cast<size_t>(row), columns.size() - 1)];
    }
    std::optional<double> scrollGroupWidthOfItemAtIndexPath(ZDScrollGroup&, const ZDScrollIndexPath&) override {
        return side;
    }
    std::optional<double> scrollGroupHeightOfItemAtIndexPath(ZDScrollGroup&, const ZDScrollIndexPath&) override {
        return side;
    }
    std::shared_ptr<ZDScrollItem> scrollGroupItemFroColumnAtIndexPath(ZDScrollGroup& group,
                                                                     const ZDScrollIndexPath& path) override {
        ++asked[{path.rowIndex, path.colIndex}];
        if (same)
            return same;
        auto item = group.dequeueReusableItemWithIdentifier(identifier);
        if (!item)
            item = ZDScrollItem::create(0, identifier);
        item->textLabel->setText(std::to_string(path.rowIndex) + "," + std::to_string(path.colIndex));
        return item;
    }
    void scrollGroupDidSelectedItemAtIndexPath(ZDScrollGroup&, const ZDScrollIndexPath& path) override {
        selected.push_back(path);
    }
    std::set<int> askedRows() const {
        std::set<int> r;
        for (const auto& [place, count] : asked)
            r.insert(place.first);
        return r;
    }
};

class ScrollGroupTest : public testing::Test {
protected:
    void SetUp() override {
        window->makeKeyAndVisible();
        group->dataSource = source;
        group->setDelegate(source);
        window->addSubview(group);
    }
    void layout() {
        group->reloadData();
        env.runUntilIdle();
    }
    ui::Rect frameAt(int row, int column) const {
        auto item = group->itemForColumnAtIndexPath(ZDScrollIndexPath::indexPathForColIndex(column, row));
        return item ? item->frame() : ui::Rect(-1, -1, -1, -1);
    }

    test::TestEnvironment env;
    std::shared_ptr<ui::Window> window = ui::Window::create();
    std::shared_ptr<ZDScrollGroup> group = ZDScrollGroup::create({0, 0, 320, 480});
    std::shared_ptr<GroupSource> source = std::make_shared<GroupSource>();
};

TEST_F(ScrollGroupTest, RowsOfItemsWithGapsHeaderAndFooter) {
    group->columnSpace = 10;
    group->rowSpace = 5;
    layout();
    EXPECT_EQ(frameAt(0, 0), ui::Rect(0, 0, 45, 45));
    EXPECT_EQ(frameAt(0, 1), ui::Rect(55, 0, 45, 45));
    EXPECT_EQ(frameAt(0, 2), ui::Rect(110, 0, 45, 45));
    EXPECT_EQ(frameAt(1, 2), ui::Rect(110, 50, 45, 45));  // the second row reuses the first's count
    EXPECT_EQ(group->contentSize(), ui::Size(320, 480));

    auto header = ui::View::create({0, 0, 10, 30});
    group->setFolderGroupHeader(header);
    group->paddingEdge = {8, 4, 10, 6};
    layout();
    EXPECT_EQ(frameAt(0, 0), ui::Rect(4, 38, 45, 45));
    EXPECT_EQ(header->frame(), ui::Rect(0, 0, 320, 30));

    // Three rows 100 high end at y 300; the footer follows them.
    source->rows = 3;
    source->side = 100;
    group->setFolderGroupHeader(nullptr);
    EXPECT_FALSE(header->superview());
    group->paddingEdge = {0, 0, 10, 0};
    group->rowSpace = 0;
    auto footer = ui::View::create({0, 0, 10, 20});
    group->setFolderGroupFooter(footer);
    group->setFrame({0, 0, 320, 200});
    layout();
    EXPECT_EQ(footer->frame(), ui::Rect(0, 300, 320, 20));
    EXPECT_EQ(group->contentSize(), ui::Size(320, 330));
    // A row wider than the frame widens the content, header and footer with it.
    source->columns = {4};
    layout();
    EXPECT_EQ(group->contentSize().width, 430);
    EXPECT_EQ(footer->frame().width(), 430);

    auto background = ui::View::create();
    group->setBackgroundView(background);
    layout();
    EXPECT_EQ(group->subviews().front(), background);
    EXPECT_EQ(background->frame(), ui::Rect(0, 0, 320, 200));
}

TEST_F(ScrollGroupTest, OnlyItemsNearTheWindowAreAskedForOncePerPass) {
    source->rows = 40;
    source->columns = {1};
    group->paddingEdge.top = 100;
    layout();
    // Rows at y 100 + 45 k: those down to the window's bottom plus one row are asked.
    EXPECT_EQ(*source->askedRows().rbegin(), 9);
    for (const auto& [place, count] : source->asked)
        EXPECT_EQ(count, 1) << place.first;

    source->asked.clear();
    group->setContentOffset({0, 300});
    env.runUntilIdle();
    // Above the window the margin is a row, the row gap and the top padding: row 2 (y 190)
    // is still asked, row 1 (y 145) no longer.
    auto rows = source->askedRows();
    EXPECT_EQ(*rows.begin(), 2);
    EXPECT_EQ(*rows.rbegin(), 16);
    EXPECT_FALSE(group->itemForColumnAtIndexPath(ZDScrollIndexPath::indexPathForColIndex(0, 1)));
    ASSERT_TRUE(group->itemForColumnAtIndexPath(ZDScrollIndexPath::indexPathForColIndex(0, 10)));
}

TEST_F(ScrollGroupTest, EveryPassAsksAgainAndPlacingComesToRest) {
    source->rows = 1;
    source->columns = {2};
    layout();
    env.runUntilIdle();  // putting the items in asks for no further pass
    EXPECT_EQ(source->asked.at({0, 0}), 1);
    // The answers change without reloadData: a pass for any other cause shows them.
    source->rows = 2;
    group->setNeedsLayout();
    env.runUntilIdle();
    EXPECT_EQ(source->asked.at({0, 0}), 2);
    EXPECT_TRUE(group->itemForColumnAtIndexPath(ZDScrollIndexPath::indexPathForColIndex(1, 1)));
    group->layoutIfNeeded();
    env.runUntilIdle();
    EXPECT_EQ(source->asked.at({0, 0}), 2);
}

TEST_F(ScrollGroupTest, OneViewAnsweredForEveryPlaceStaysPlaced) {
    source->rows = 1;
    source->columns = {1};
    source->same = ZDScrollItem::create(0, "one");
    layout();
    layout();
    EXPECT_EQ(source->asked.at({0, 0}), 2);
    EXPECT_EQ(source->same->superview(), group);
    EXPECT_EQ(source->same->frame(), ui::Rect(0, 0, 45, 45));
}

TEST_F(ScrollGroupTest, PrototypesAreCopiedOnlyOnceADictionaryIsSet) {
    layout();
    EXPECT_FALSE(group->dequeueReusableItemWithIdentifier("cell"));
    group->reusableItemDictionary.emplace();
    EXPECT_FALSE(group->dequeueReusableItemWithIdentifier("cell"));
    layout();
    auto copy = group->dequeueReusableItemWithIdentifier("cell");
    ASSERT_TRUE(copy);
    auto prototype = group->reusableItemDictionary->at("cell");
    EXPECT_NE(copy, prototype);
    EXPECT_EQ(copy->identifier, "cell");
    EXPECT_EQ(copy->frame(), prototype->frame());
    ASSERT_TRUE(copy->textLabel);
    EXPECT_NE(copy->textLabel, prototype->textLabel);
    EXPECT_EQ(copy->textLabel->text(), prototype->textLabel->text());
    EXPECT_EQ(copy->textLabel->shadowOffset, ui::Size(0, 1));
    EXPECT_EQ(copy->textLabel->superview(), copy);
    EXPECT_EQ(copy->imageView->superview(), copy);
    // Items without an identifier are never registered.
    source->identifier = "";
    group->reusableItemDictionary.emplace();
    layout();
    EXPECT_TRUE(group->reusableItemDictionary->empty());
}

TEST_F(ScrollGroupTest, ItemShowsItsPictureAtHalfSizeAboveTheCaption) {
    auto item = ZDScrollItem::create(3, "x");
    item->imageView->setImage(ui::Image::filled({40, 30}, ui::Color::black()));
    item->setFrame({0, 0, 60, 50});
    item->layoutIfNeeded();
    EXPECT_EQ(item->imageView->frame(), ui::Rect(20, 0, 20, 15));
    EXPECT_EQ(item->textLabel->frame(), ui::Rect(0, 15, 60, 35));
    EXPECT_EQ(item->style, 3);
}

TEST_F(ScrollGroupTest, TapOnAnItemReportsItsPlace) {
    group->columnSpace = 10;
    group->rowSpace = 5;
    layout();
    ui::TouchDriver(window).tap({55 + 20, 50 + 20});
    env.runUntilIdle();
    ASSERT_EQ(source->selected.size(), 1u);
    EXPECT_EQ(source->selected[0], ZDScrollIndexPath::indexPathForColIndex(1, 1));
}

}  // namespace
