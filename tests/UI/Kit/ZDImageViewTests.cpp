// Image views place their picture by style; mask views swallow the touches that land on them.
#include <memory>

#include <gtest/gtest.h>

#include "UI/Kit/ZDImageView.h"
#include "UI/Kit/ZDMaskView.h"
#include "support/TestEnvironment.h"
#include "ui/Image.h"
#include "ui/ImageView.h"
#include "ui/TouchDriver.h"
#include "ui/Window.h"

namespace {

using ui::Rect;

std::shared_ptr<ui::Image> picture(double width, double height) {
    return ui::Image::filled({width, height}, ui::Color::black());
}

TEST(ZDImageViewTest, DrawRectanglesByStyle) {
    struct Case {
        const char* what;
        ui::Size box;
        std::shared_ptr<ui::Image> image;
        int style;
        Rect expected;
    };
    const Case cases[] = {
        {"fill needs no image", {80, 40}, nullptr, 0, {0, 0, 80, 40}},
        {"aspect fit, wide image", {100, 100}, picture(200, 100), 1, {0, 25, 100, 50}},
        {"aspect fit, tall image", {100, 100}, picture(50, 100), 1, {25, 0, 50, 100}},
        {"height square, wide image in a wider box", {300, 100}, picture(200, 100), 2, {100, 25, 100, 50}},
        {"height square, tall image", {300, 100}, picture(100, 200), 2, {125, 0, 50, 100}},
        {"aspect fit without image", {100, 100}, nullptr, 1, {}},
        {"height square without image", {100, 100}, nullptr, 2, {}},
        {"unknown style", {100, 100}, picture(10, 10), 3, {}},
        {"negative style", {100, 100}, picture(10, 10), -1, {}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(ZDImageView::calculateImageDrawRectWithSize(c.box, c.image.get(), c.style), c.expected)
            << c.what;
    }
}

// The arithmetic runs in single precision: a third is the float third, not the double one.
TEST(ZDImageViewTest, DrawRectangleUsesSinglePrecision) {
    Rect r = ZDImageView::calculateImageDrawRectWithSize({100, 100}, picture(300, 100).get(), 1);
    EXPECT_EQ(r.size.height, static_cast<double>(100.0f / 3.0f));
    EXPECT_NE(r.size.height, 100.0 / 3.0);
}

TEST(ZDImageViewTest, InnerViewFollowsImageStyleAndLayout) {
    auto view = ZDImageView::create({0, 0, 100, 100});
    ASSERT_EQ(view->subviews().size(), 1u);
    auto inner = view->innerImageView();
    EXPECT_EQ(inner->frame(), (Rect{0, 0, 100, 100}));

    view->setStyle(1);
    auto image = picture(200, 100);
    view->setImage(image);
    EXPECT_EQ(inner->image(), image);
    EXPECT_EQ(inner->frame(), (Rect{0, 25, 100, 50}));
    EXPECT_EQ(view->imageDrawRect(), (Rect{0, 25, 100, 50}));

    // A rectangle set by hand lasts only until the next layout pass.
    view->setImageDrawRect({1, 2, 3, 4});
    EXPECT_EQ(inner->frame(), (Rect{1, 2, 3, 4}));
    view->layoutIfNeeded();
    EXPECT_EQ(inner->frame(), (Rect{0, 25, 100, 50}));

    // Resizing the view recomputes the placement on layout.
    view->setFrame({0, 0, 300, 100});
    view->setStyle(2);
    view->layoutIfNeeded();
    EXPECT_EQ(inner->frame(), (Rect{100, 25, 100, 50}));

    // Without an image the draw rectangle is zero, yet layout gives the inner view the bounds.
    view->setImage(nullptr);
    EXPECT_EQ(inner->frame(), Rect{});
    view->layoutIfNeeded();
    EXPECT_EQ(inner->frame(), (Rect{0, 0, 300, 100}));
}

struct MaskRecorder : ZDMaskViewDelegate {
    int touches = 0;
    ZDMaskView* last = nullptr;
    void didTouchMask(ZDMaskView& mask) override {
        ++touches;
        last = &mask;
    }
};

// A view under the mask that counts the touches reaching it.
struct Underneath : ui::View {
    int touches = 0;
    void touchesBegan(const ui::TouchSet& t, ui::Event& e) override {
        ++touches;
        View::touchesBegan(t, e);
    }
};

class ZDMaskViewTest : public testing::Test {
protected:
    void SetUp() override {
        window->makeKeyAndVisible();
        under = std::shared_ptr<Underneath>(new Underneath);
        under->initWithFrame({0, 0, 320, 480});
        window->addSubview(under);
        mask = ZDMaskView::create({0, 0, 320, 240});
        under->addSubview(mask);
    }

    test::TestEnvironment env;
    std::shared_ptr<ui::Window> window = ui::Window::create();
    ui::TouchDriver driver{window};
    std::shared_ptr<Underneath> under;
    std::shared_ptr<ZDMaskView> mask;
};

TEST_F(ZDMaskViewTest, TouchOnMaskReachesDelegateAndNothingBelow) {
    auto recorder = std::make_shared<MaskRecorder>();
    mask->delegate = recorder;
    driver.tap({100, 100});
    env.runUntilIdle();
    EXPECT_EQ(recorder->touches, 1);
    EXPECT_EQ(recorder->last, mask.get());
    EXPECT_EQ(under->touches, 0) << "the mask passes nothing on";

    driver.tap({100, 300});  // outside the mask
    env.runUntilIdle();
    EXPECT_EQ(recorder->touches, 1);
    EXPECT_EQ(under->touches, 1);
}

TEST_F(ZDMaskViewTest, TouchWithoutDelegateIsSwallowed) {
    {
        auto gone = std::make_shared<MaskRecorder>();
        mask->delegate = gone;
    }
    driver.tap({100, 100});
    env.runUntilIdle();
    EXPECT_EQ(under->touches, 0);
}

}  // namespace
