// The scan screen's status pill: its size follows its text, icon and label sit centred side
// by side, and the icon turns 5 degrees every 0.05 s only while the pill refreshes.
#include <algorithm>
#include <cmath>
#include <numbers>

#include <gtest/gtest.h>

#include "UI/Scan/AVReaderRefreshView.h"
#include "support/TestEnvironment.h"
#include "ui/Image.h"
#include "ui/Color.h"
#include "ui/ImageView.h"
#include "ui/Label.h"
#include "ui/Layer.h"
#include "ui/TextLayout.h"

namespace {

TEST(AVReaderRefreshView, SpinsWhileRefreshingAndCentresIconAndText) {
    test::TestEnvironment env;
    auto pill = AVReaderRefreshView::create({0, 0, 200, 30});
    pill->setRefreshImage(ui::Image::filled({16, 16}, ui::Color::white(1)));
    pill->rTextLabel()->setText("正在扫描品牌LOGO");
    const ui::Size text = ui::sizeWithFont("正在扫描品牌LOGO", pill->rTextLabel()->font());
    EXPECT_DOUBLE_EQ(pill->frameSize().width, 16 + 1.1 * text.width);
    EXPECT_DOUBLE_EQ(pill->frameSize().height, std::max(16.0, text.height));
    pill->relayout();
    const ui::Rect label = pill->rTextLabel()->frame();
    const ui::Rect icon = pill->rImageView()->frame();
    EXPECT_NEAR(icon.origin.x, 100 - (16 + 1.1 * text.width) / 2, 1e-9);
    EXPECT_NEAR(label.origin.x, icon.origin.x + 16, 1e-9);
    EXPECT_NEAR(label.origin.y + label.size.height / 2, 15, 1e-9);

    pill->startRefresh();
    env.fastForwardBy(0.05 * 3 + 0.001);
    EXPECT_EQ(pill->refreshDegree(), 15);
    const ui::Transform3D turned = pill->rImageView()->layer()->transform();
    EXPECT_NEAR(turned.m11, std::cos(15 * std::numbers::pi / 180), 1e-9);
    env.fastForwardBy(3.6);  // a whole turn more
    EXPECT_EQ(pill->refreshDegree(), 15);

    pill->stopRefresh();
    env.fastForwardBy(1);
    EXPECT_EQ(pill->refreshDegree(), 15);
    EXPECT_FALSE(pill->isRefreshing());
    pill->startRefresh();  // starts from 0 again
    env.fastForwardBy(0.051);
    EXPECT_EQ(pill->refreshDegree(), 5);
}

}  // namespace
