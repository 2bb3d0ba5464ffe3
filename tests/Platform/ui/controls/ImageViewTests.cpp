// Image views: the image in the layer's contents and frame animations on the virtual clock.
#include <memory>
#include <vector>

#include <gtest/gtest.h>

#include "support/TestEnvironment.h"
#include "ui/ImageView.h"

namespace {

using namespace ui;

class ImageViewTest : public testing::Test {
protected:
    std::shared_ptr<const Image> shown() const { return view->layer()->contents(); }

    test::TestEnvironment env;
    std::shared_ptr<Image> still = Image::filled({30, 20}, Color::black(), 2);
    std::shared_ptr<Image> pressed = Image::filled({30, 20}, Color::whiteColor());
    std::vector<std::shared_ptr<Image>> frames = {Image::filled({8, 8}, Color::rgba(1, 0, 0)),
                                                  Image::filled({8, 8}, Color::rgba(0, 1, 0)),
                                                  Image::filled({8, 8}, Color::rgba(0, 0, 1))};
    std::shared_ptr<ImageView> view = ImageView::withImage(still, pressed);
};

TEST_F(ImageViewTest, ShowsTheImageOrTheHighlightedImageThroughTheLayer) {
    EXPECT_EQ(view->frame(), (Rect{0, 0, 30, 20}));
    EXPECT_FALSE(view->userInteractionEnabled);
    EXPECT_EQ(shown(), still);
    EXPECT_EQ(view->layer()->contentsScale(), 2);
    view->setHighlighted(true);
    EXPECT_EQ(shown(), pressed);
    EXPECT_EQ(view->layer()->contentsScale(), 1);
    view->setHighlightedImage(nullptr);  // no highlighted image: the image
    EXPECT_EQ(shown(), still);
    view->setImage(nullptr);
    EXPECT_EQ(shown(), nullptr);
    EXPECT_EQ(view->sizeThatFits({100, 100}), (Size{0, 0}));

    view->setContentMode(ContentMode::ScaleAspectFit);
    EXPECT_EQ(view->layer()->contentsGravity(), ContentsGravity::ResizeAspect);
}

TEST_F(ImageViewTest, PlaysFramesForTheRepeatCountThenShowsTheImage) {
    view->animationImages = frames;
    view->animationDuration = 0.3;
    view->animationRepeatCount = 2;
    view->startAnimating();
    EXPECT_TRUE(view->isAnimating());
    std::vector<std::shared_ptr<const Image>> seen{shown()};
    for (int i = 0; i < 6; ++i) {
        env.fastForwardBy(0.1);
        seen.push_back(shown());
    }
    std::vector<std::shared_ptr<const Image>> expected{frames[0], frames[1], frames[2], frames[0],
                                                       frames[1], frames[2], still};
    EXPECT_EQ(seen, expected);
    EXPECT_FALSE(view->isAnimating());
    EXPECT_EQ(env.pendingTaskCount(), 0u);
}

TEST_F(ImageViewTest, RunsUntilStoppedAtThirtyFramesASecondWithoutDuration) {
    view->animationImages = frames;
    view->startAnimating();
    env.fastForwardBy(10.0 / 30 + 0.001);  // ten frames on: index 10 mod 3
    EXPECT_EQ(shown(), frames[1]);
    EXPECT_TRUE(view->isAnimating());
    view->stopAnimating();
    EXPECT_EQ(shown(), still);
    EXPECT_EQ(env.pendingTaskCount(), 0u);
}

TEST_F(ImageViewTest, HighlightedAnimationAndNothingLeftRunningWhenTheViewGoes) {
    view->animationImages = frames;
    view->highlightedAnimationImages = {pressed};
    view->setHighlighted(true);
    view->startAnimating();
    EXPECT_EQ(shown(), pressed);
    view.reset();
    env.fastForwardBy(1);
    EXPECT_EQ(env.pendingTaskCount(), 0u);

    auto empty = ImageView::create({0, 0, 10, 10});
    empty->startAnimating();  // no frames: nothing to play
    EXPECT_FALSE(empty->isAnimating());
}

}  // namespace
