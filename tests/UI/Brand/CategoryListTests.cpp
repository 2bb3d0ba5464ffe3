// The topics page's category panel against the sandbox's app server over HTTP: the two
// entries made here before the server's, three to a row, their hot and new marks, the
// pressed entry after a reply and after a tap, and asking again only while no list came.
#include "UI/Brand/CategoryListController.h"

#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "Assist/ZDImage.h"
#include "Logic/Engine/ZDLogicModel_Channel.h"
#include "TopicsFixture.h"
#include "ui/Button.h"
#include "ui/ImageView.h"
#include "ui/Label.h"
#include "ui/TableViewCell.h"

namespace {

class PanelPage : public CategoryListDelegate {
public:
    void categorySelected(const std::shared_ptr<ZDLogicModel_ChannelCategory>& category) override {
        chosen.push_back(category->categoryId);
    }
    std::vector<int64_t> chosen;
};

// `count` categories with ids from 10 and flags 0, 1, 2, 3, 0, ...
base::Json panelCategoryRows(size_t count) {
    base::Json rows = base::Json::array();
    for (size_t at = 0; at < count; ++at)
        rows.push_back({{"id", 10 + at}, {"name", "类目" + std::to_string(at + 1)}, {"flag", at % 4}});
    return {{"rows", rows}};
}

// One entry as shown: its label, its button's picture and its mark's picture ("" for none).
struct Slot {
    std::string name, button, mark;
    std::shared_ptr<ui::Button> tap;
};

std::string pictureNameOf(const std::shared_ptr<ui::Image>& image) { return image ? ZDImage::imageName(*image) : ""; }

std::vector<Slot> slotsOf(CategoryCellView& row) {
    std::vector<Slot> slots;
    for (const auto& view : row.subviews()) {
        Slot slot;
        for (const auto& part : view->subviews()) {
            if (auto label = std::dynamic_pointer_cast<ui::Label>(part)) slot.name = label->text();
            if (auto button = std::dynamic_pointer_cast<ui::Button>(part)) {
                slot.button = pictureNameOf(button->backgroundImageForState(ui::ControlStateNormal));
                slot.tap = button;
            }
            if (auto mark = std::dynamic_pointer_cast<ui::ImageView>(part)) slot.mark = pictureNameOf(mark->image());
        }
        slots.push_back(slot);
    }
    return slots;
}

class CategoryListTest : public test::TopicsFixture {
protected:
    std::shared_ptr<CategoryListController> panel() {
        auto made = CategoryListController::create();
        made->del = page;
        window->addSubview(made->view());
        return made;
    }
    // Runs until the panel has a list or has said that it has none.
    void settle(CategoryListController& list) {
        ASSERT_TRUE(env.runUntil([&] { return list.categories || !tip().empty(); }));
        env.runUntilIdle();
    }
    std::vector<Slot> row(CategoryListController& list, int at) {
        auto cell = list.tableView->cellForRowAtIndexPath({0, at});
        auto view = cell ? std::dynamic_pointer_cast<CategoryCellView>(cell->contentView()->viewWithTag(CategoryCellView::kTag))
                         : nullptr;
        return view ? slotsOf(*view) : std::vector<Slot>{};
    }

    std::shared_ptr<PanelPage> page = std::make_shared<PanelPage>();
};

TEST_F(CategoryListTest, TheDiscoverAndHotEntriesComeFirstAndEntriesFillRowsOfThree) {
    struct Case {
        size_t categories;
        std::vector<size_t> slotsPerRow;
    } cases[] = {{0, {2}}, {4, {3, 3}}, {5, {3, 3, 1}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.categories) + " categories");
        script("fm.category", panelCategoryRows(c.categories));
        auto list = panel();
        ASSERT_NO_FATAL_FAILURE(settle(*list));
        ASSERT_EQ(list->tableView->numberOfRowsInSection(0), static_cast<int>(c.slotsPerRow.size()));
        for (size_t at = 0; at < c.slotsPerRow.size(); ++at)
            EXPECT_EQ(row(*list, static_cast<int>(at)).size(), c.slotsPerRow[at]) << "row " << at;
        auto first = row(*list, 0);
        ASSERT_GE(first.size(), 2u);
        EXPECT_EQ(first[0].name, "精品主题");
        EXPECT_EQ(first[1].name, "热门");
        EXPECT_EQ((*list->categories)[0]->categoryId, -1);
        EXPECT_EQ((*list->categories)[1]->categoryId, -2);
    }
}

TEST_F(CategoryListTest, FlagsMarkHotAndNewEntriesAndTheTappedEntryIsTheOnlyPressedOne) {
    script("fm.category", panelCategoryRows(4));
    auto list = panel();
    ASSERT_NO_FATAL_FAILURE(settle(*list));
    auto first = row(*list, 0), second = row(*list, 1);
    ASSERT_EQ(first.size(), 3u);
    ASSERT_EQ(second.size(), 3u);
    // Entries 3 to 6 carry the flags 0, 1, 2 and 3.
    EXPECT_EQ(first[2].mark, "");
    EXPECT_EQ(second[0].mark, "darev_icon_radio_hot");
    EXPECT_EQ(second[1].mark, "darev_icon_radio_new");
    EXPECT_EQ(second[2].mark, "");
    // After the reply the discover entry is pressed.
    EXPECT_EQ(first[0].button, "darev_button_radio_tag_down");
    EXPECT_EQ(first[1].button, "darev_button_radio_tag");
    EXPECT_EQ(second[0].button, "darev_button_radio_tag");

    second[0].tap->sendActionsForControlEvents(ui::ControlEventTouchUpInside);
    EXPECT_EQ(page->chosen, (std::vector<int64_t>{11}));
    first = row(*list, 0);
    second = row(*list, 1);
    std::vector<std::string> pressed;
    for (const auto& slot : first) if (slot.button == "darev_button_radio_tag_down") pressed.push_back(slot.name);
    for (const auto& slot : second) if (slot.button == "darev_button_radio_tag_down") pressed.push_back(slot.name);
    EXPECT_EQ(pressed, (std::vector<std::string>{"类目2"}));
}

TEST_F(CategoryListTest, AFailedListIsAskedAgainAtTheNextCheckAndALoadedOneIsNot) {
    scriptFailure("fm.category");
    auto list = panel();
    ASSERT_NO_FATAL_FAILURE(settle(*list));
    EXPECT_EQ(tip(), "操作失败");
    EXPECT_FALSE(list->categories);
    EXPECT_EQ(list->tableView->numberOfRowsInSection(0), 0);

    clearTips();
    list->recheckData();
    ASSERT_NO_FATAL_FAILURE(settle(*list));
    ASSERT_TRUE(list->categories);
    // The sandbox's theme categories after the two entries made here.
    EXPECT_GT(list->categories->size(), 2u);
    list->recheckData();
    env.runUntilIdle();
    EXPECT_EQ(sandbox.appRoad().calls("fm.category").size(), 2u);
}

}  // namespace
