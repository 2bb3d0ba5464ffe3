// The item-detail transition on a real navigation controller: the picture flies from the
// list's point to the top of the detail page and back, the pages fade, and the transition
// completes with or without a picture.
#include <gtest/gtest.h>

#include "Core/AnimatorsContext.h"
#include "Core/DetailTransitionAnimator.h"
#include "support/TestEnvironment.h"
#include "ui/Animation.h"
#include "ui/Color.h"
#include "ui/Image.h"
#include "ui/ImageView.h"
#include "ui/Layer.h"
#include "ui/NavigationController.h"
#include "ui/Window.h"

namespace {

// The navigation delegate as the UI layer plays it: the shared animator for every animated
// push and pop, with isPush set.
class AnswersTheAnimator : public ui::NavigationControllerDelegate {
public:
    std::shared_ptr<ui::ViewControllerAnimatedTransitioning> navigationControllerAnimationControllerForOperation(
        ui::NavigationController&, ui::NavigationControllerOperation operation, ui::ViewController&,
        ui::ViewController&) override {
        auto animator = DetailTransitionAnimator::sharedAnimator();
        animator->setIsPush(operation == ui::NavigationControllerOperation::Push);
        return animator;
    }
};

class DetailTransitionTest : public testing::Test {
protected:
    void SetUp() override {
        nav = ui::NavigationController::withRootViewController(list);
        nav->delegate = delegate;
        window->setRootViewController(nav);
        window->makeKeyAndVisible();
    }
    // The picture view flying in the container, if one is.
    std::shared_ptr<ui::ImageView> flyingPicture() const {
        auto container = list->view()->superview();
        if (!container) container = detail->view()->superview();
        if (!container) return nullptr;
        for (const auto& view : container->subviews())
            if (auto picture = std::dynamic_pointer_cast<ui::ImageView>(view)) return picture;
        return nullptr;
    }
    static std::optional<ui::AnimationValue> from(const ui::View& view, const std::string& key) {
        auto animation = std::dynamic_pointer_cast<ui::BasicAnimation>(view.layer()->animationForKey(key));
        return animation ? animation->fromValue : std::nullopt;
    }

    test::TestEnvironment env;
    std::shared_ptr<ui::Window> window = ui::Window::create();
    std::shared_ptr<ui::ViewController> list = ui::ViewController::create();
    std::shared_ptr<ui::ViewController> detail = ui::ViewController::create();
    std::shared_ptr<ui::NavigationController> nav;
    std::shared_ptr<AnswersTheAnimator> delegate = std::make_shared<AnswersTheAnimator>();
};

TEST_F(DetailTransitionTest, PictureFliesToTheDetailPageAndBackToTheLastStartPoint) {
    auto animator = DetailTransitionAnimator::sharedAnimator();
    EXPECT_EQ(animator, AnimatorsContext::getContextValue<DetailTransitionAnimator>("ZDDetailTransitionAnimatorKey"));
    auto image = ui::Image::filled({80, 80}, ui::Color::rgba(1, 0, 0));
    animator->setItemImage(image);
    animator->setStartPoint({30, 200});
    const double top = DetailTransitionAnimator::pictureTop();
    EXPECT_EQ(top, 64) << "status bar and navigation bar";

    nav->pushViewController(detail, true);
    auto picture = flyingPicture();
    ASSERT_TRUE(picture) << "the picture flies over the list";
    EXPECT_EQ(picture->image(), image);
    EXPECT_EQ(picture->frame(), ui::Rect(0, top, 320, 320));
    ASSERT_TRUE(from(*picture, "bounds"));
    EXPECT_EQ(*from(*picture, "bounds"), ui::AnimationValue(ui::Rect(0, 0, 80, 80)));
    EXPECT_EQ(*from(*picture, "position"), ui::AnimationValue(ui::Point{70, 240}));
    EXPECT_EQ(list->view()->alpha(), 0) << "the list fades out";
    EXPECT_EQ(picture->superview()->subviews().back(), picture) << "above the list";

    env.fastForwardBy(DetailTransitionAnimator::kDuration);
    EXPECT_EQ(picture->superview(), nullptr);
    EXPECT_EQ(detail->view()->window(), window);
    EXPECT_FALSE(animator->isPush) << "ready for the way back";

    // Back to a list: the picture flies from the top to the point of the last push.
    nav->popViewControllerAnimated(true);
    auto back = flyingPicture();
    ASSERT_TRUE(back);
    EXPECT_EQ(back->frame(), ui::Rect(30, 200, 80, 80));
    ASSERT_TRUE(from(*back, "bounds"));
    EXPECT_EQ(*from(*back, "bounds"), ui::AnimationValue(ui::Rect(0, 0, 320, 320)));
    EXPECT_EQ(*from(*list->view(), "opacity"), ui::AnimationValue(0.0)) << "the list fades in";
    EXPECT_EQ(list->view()->alpha(), 1);
    env.fastForwardBy(DetailTransitionAnimator::kDuration);
    EXPECT_EQ(back->superview(), nullptr);
    EXPECT_EQ(list->view()->window(), window);
    EXPECT_EQ(nav->topViewController(), list);
}

TEST_F(DetailTransitionTest, WithoutAPictureThePagesStillFadeAndTheTransitionCompletes) {
    DetailTransitionAnimator::sharedAnimator()->setItemImage(nullptr);
    nav->pushViewController(detail, true);
    auto picture = flyingPicture();
    ASSERT_TRUE(picture);
    EXPECT_EQ(picture->image(), nullptr);
    env.fastForwardBy(DetailTransitionAnimator::kDuration);
    EXPECT_EQ(detail->view()->window(), window);
    EXPECT_FALSE(nav->isTransitioning());
    nav->popViewControllerAnimated(true);
    env.fastForwardBy(DetailTransitionAnimator::kDuration);
    EXPECT_EQ(list->view()->window(), window);
    EXPECT_FALSE(nav->isTransitioning());
}

}  // namespace
