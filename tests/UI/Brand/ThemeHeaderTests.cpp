// The theme's cover block and its source/follow bar: the header height for no, empty and
// several lines, the label layout, the bar's touch areas split 86 points from the right, the
// follow look, and a long source name kept out of the follow area.
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "Assist/UIFontEX.h"
#include "UI/Brand/RadioDetailHeaderView.h"
#include "base/Bundle.h"
#include "support/TestEnvironment.h"
#include "ui/ImageView.h"
#include "ui/Label.h"
#include "ui/TouchDriver.h"
#include "ui/Window.h"

namespace {

class BarListener : public RadioDetailHeaderToolbarDelegate {
public:
    void radioDetailHeaderToolbarIndex(RadioDetailHeaderToolbar&, int index) override { taps.push_back(index); }
    std::vector<int> taps;
};

}  // namespace

TEST(ThemeHeaderTest, HeightCountsTheLinesOfTheIntroduction) {
    test::TestEnvironment env;
    const double line = UIFontEX::rowHeight(ui::Font::systemFont(13));
    const std::string longText(3 * 60, 'w');  // several lines at 150 points
    const size_t lines = RadioDetailHeaderView::linesOf(longText, 150).size();
    ASSERT_GE(lines, 3u);
    struct Case {
        std::optional<std::string> text;
        double height;
    };
    for (const Case& c : {Case{std::nullopt, 8 + 120 + 8.0}, Case{"", 8 + 120 + 8.0}, Case{"短短一句", 8 + 120 + line + 8},
                          Case{longText, 8 + 120 + lines * line + 3.0 * (lines - 1) + 8}}) {
        SCOPED_TRACE(c.text.value_or("(none)"));
        EXPECT_DOUBLE_EQ(RadioDetailHeaderView::rowHeight(120, c.text, 150), c.height);
    }

    auto header = RadioDetailHeaderView::create({0, 0, 166, 300}, longText);
    ASSERT_EQ(header->textLabels.size(), lines);
    header->setImage(nullptr, 120, longText);
    EXPECT_EQ(header->imageView->frame(), (ui::Rect{0, 0, 166, 120}));
    EXPECT_DOUBLE_EQ(header->textLabels[0]->frame().minY(), 128);
    EXPECT_DOUBLE_EQ(header->textLabels[1]->frame().minY(), header->textLabels[0]->frame().maxY() + 3);
    EXPECT_TRUE(RadioDetailHeaderView::create({0, 0, 166, 300}, std::nullopt)->textLabels.empty());
}

TEST(ThemeHeaderTest, TheBarReportsTheAreaATouchEndsIn) {
    test::TestEnvironment env;
    auto window = ui::Window::create();
    window->makeKeyAndVisible();
    auto bar = RadioDetailHeaderToolbar::create({0, 100, 320, 36});
    window->addSubview(bar);
    bar->configControl("一家很长很长很长很长很长很长很长很长很长很长很长名字的店铺");
    EXPECT_LE(bar->leftLabel->frame().maxX(), 320 - 86 + 1e-9 + bar->leftLabel->frame().minX());
    EXPECT_LE(bar->leftLabel->frame().width(), 320 - 86);

    auto listener = std::make_shared<BarListener>();
    struct Case {
        ui::Point from, to;
        std::vector<int> taps;
    };
    ui::TouchDriver touch(window);
    for (const Case& c : {Case{{20, 110}, {30, 110}, {0}}, Case{{300, 110}, {240, 110}, {1}},
                          Case{{20, 110}, {300, 110}, {1}}, Case{{20, 110}, {20, 400}, {}}}) {
        SCOPED_TRACE(c.to.x);
        for (bool withDelegate : {false, true}) {
            if (withDelegate)
                bar->delegate = listener;
            else
                bar->delegate.reset();
            listener->taps.clear();
            const auto finger = touch.down(c.from);
            touch.move(finger, c.to);
            touch.up(finger);
            EXPECT_EQ(listener->taps, withDelegate ? c.taps : std::vector<int>{});
        }
    }
}

TEST(ThemeHeaderTest, FollowedHidesTheIconAndUnfollowedPutsItBackLeftOfTheText) {
    test::TestEnvironment env;
    auto bar = RadioDetailHeaderToolbar::create({0, 0, 320, 36});
    bar->configControl("店铺");
    bar->setFollowed(true);
    EXPECT_FALSE(bar->rightIconView->superview());
    EXPECT_EQ(bar->rightLabel->text(), base::Bundle::localizedString("FM_Follow_Yet"));
    const ui::Rect followed = bar->rightLabel->frame();
    EXPECT_NEAR(followed.midX(), 320 - 43, 0.5);
    bar->setFollowed(false);
    ASSERT_EQ(bar->rightIconView->superview().get(), bar.get());
    EXPECT_EQ(bar->rightLabel->text(), base::Bundle::localizedString("FM_Follow"));
    EXPECT_LE(bar->rightIconView->frame().maxX(), bar->rightLabel->frame().minX());
    EXPECT_GE(bar->rightIconView->frame().minX(), 320 - 86);
}
