// The navigation item title helper: the title becomes a white label in the title view's font.
#include "UI/Kit/UINavigationItemZD.h"

#include <memory>

#include <gtest/gtest.h>

#include "support/TestEnvironment.h"
#include "ui/Label.h"
#include "ui/NavigationItem.h"
#include "ui/TextLayout.h"

namespace {

std::shared_ptr<ui::Label> titleLabel(const ui::NavigationItem& item) {
    return std::dynamic_pointer_cast<ui::Label>(item.titleView());
}

TEST(UINavigationItemZDTest, LabelInTheDefaultFontWhenTheTitleViewIsNoLabel) {
    test::TestEnvironment env;
    for (bool plainView : {false, true}) {
        auto item = ui::NavigationItem::create();
        if (plainView)
            item->setTitleView(ui::View::create(ui::Rect{0, 0, 10, 10}));
        UINavigationItemZD::setTitle(*item, "3 / 12");

        auto label = titleLabel(*item);
        ASSERT_TRUE(label);
        const ui::Font font = ui::Font::systemFont(18);
        EXPECT_EQ(label->text(), "3 / 12");
        EXPECT_EQ(label->font(), font);
        EXPECT_EQ(label->frame(), (ui::Rect{0, 0, ui::sizeWithFont("3 / 12", font).width, 40}));
        EXPECT_EQ(label->textColor(), ui::Color::whiteColor());
        EXPECT_EQ(label->backgroundColor(), ui::Color::clear());
        EXPECT_EQ(label->textAlignment(), ui::TextAlignment::Center);
        EXPECT_TRUE(label->adjustsFontSizeToFitWidth());
        EXPECT_EQ(label->minimumFontSize(), 14);
    }
}

TEST(UINavigationItemZDTest, KeepsTheFontOfTheLabelItReplaces) {
    test::TestEnvironment env;
    auto item = ui::NavigationItem::create();
    UINavigationItemZD::setTitle(*item, "first");
    auto first = titleLabel(*item);
    ASSERT_TRUE(first);
    first->setFont(ui::Font::boldSystemFont(24));

    UINavigationItemZD::setTitle(*item, "a longer second title");
    auto second = titleLabel(*item);
    ASSERT_TRUE(second);
    EXPECT_NE(second, first) << "a new label each time";
    EXPECT_EQ(second->font(), ui::Font::boldSystemFont(24));
    EXPECT_EQ(second->frame().size.width,
              ui::sizeWithFont("a longer second title", ui::Font::boldSystemFont(24)).width);
    EXPECT_EQ(second->effectiveFontSize(), 24) << "as wide as its text: nothing to shrink";
}

}  // namespace
