// Per-side borders: which sides are drawn, where the lines lie (all inside the view), and
// when the path and the style follow changes.
#include <gtest/gtest.h>

#include "UI/Kit/AUISelectiveBordersLayer.h"
#include "support/TestEnvironment.h"
#include "ui/Image.h"
#include "ui/ImageCodec.h"
#include "ui/ShapeLayer.h"
#include "ui/Snapshot.h"
#include "ui/View.h"

namespace {

class BordersTest : public testing::Test {
protected:
    void SetUp() override { AUISelectiveBordersLayer::installAsDefaultLayerClass(); }
    void TearDown() override { ui::View::setDefaultBackingLayerFactory(nullptr); }
    // Whether the pixel at (x, y) of the rendered view is dark.
    static bool inked(ui::View& view, int x, int y) {
        auto bitmap = ui::snapshotView(view, 1)->bitmap();
        const auto p = bitmap.pixel(x, y);
        return p.a > 128 && p.r < 128;
    }
    test::TestEnvironment env;
};

TEST_F(BordersTest, ChosenSidesAreDrawnInsideTheView) {
    auto view = ui::View::create({0, 0, 100, 40});
    view->setBackgroundColor(ui::Color::whiteColor());
    view->setClipsToBounds(true);
    auto* layer = dynamic_cast<AUISelectiveBordersLayer*>(view->layer().get());
    ASSERT_NE(layer, nullptr);
    AUISelectiveBorder::setSelectiveBordersColor(*view, ui::Color::white(0.3));
    AUISelectiveBorder::setSelectiveBordersWidth(*view, 1);
    EXPECT_EQ(layer->borderLayer(), nullptr);  // no flag yet: no sublayer
    EXPECT_TRUE(layer->sublayers().empty());

    AUISelectiveBorder::setSelectiveBorderFlag(*view, AUISelectiveBordersLayer::Bottom);
    ASSERT_NE(layer->borderLayer(), nullptr);
    const auto bounds = layer->borderLayer()->path().bounds();
    EXPECT_EQ(bounds, ui::Rect(0, 39.5, 100, 0));
    EXPECT_TRUE(inked(*view, 50, 39));
    EXPECT_FALSE(inked(*view, 50, 38));
    EXPECT_FALSE(inked(*view, 50, 0));

    // The left border lies inside the view too, so a clipping view shows it.
    AUISelectiveBorder::setSelectiveBordersWidth(*view, 2);
    AUISelectiveBorder::setSelectiveBorderFlag(*view, AUISelectiveBordersLayer::Left);
    EXPECT_TRUE(inked(*view, 0, 20));
    EXPECT_TRUE(inked(*view, 1, 20));
    EXPECT_FALSE(inked(*view, 2, 20));
}

TEST_F(BordersTest, WidthRestylesAtOnceAndThePathFollowsTheLayout) {
    auto view = ui::View::create({0, 0, 100, 40});
    auto* layer = dynamic_cast<AUISelectiveBordersLayer*>(view->layer().get());
    ASSERT_NE(layer, nullptr);
    AUISelectiveBorder::setSelectiveBordersWidth(*view, 1);
    AUISelectiveBorder::setSelectiveBorderFlag(*view, AUISelectiveBordersLayer::Top);
    view->addSubview(ui::View::create({0, 0, 10, 10}));
    AUISelectiveBorder::setSelectiveBordersWidth(*view, 4);
    EXPECT_EQ(layer->borderLayer()->lineWidth(), 4);
    EXPECT_EQ(layer->borderLayer()->path().bounds().y(), 0.5);  // until the next layout
    view->setFrame({0, 0, 200, 60});
    view->layoutIfNeeded();
    EXPECT_EQ(layer->borderLayer()->path().bounds(), ui::Rect(0, 2, 200, 0));
    EXPECT_EQ(layer->borderLayer()->frame(), ui::Rect(0, 0, 200, 60));
    EXPECT_EQ(layer->borderLayer()->zPosition(), 2);  // above the subview's layer
}

}  // namespace
