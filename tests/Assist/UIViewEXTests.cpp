#include <gtest/gtest.h>

#include "Assist/UIViewEX.h"
#include "base/Device.h"
#include "support/TestEnvironment.h"
#include "ui/Image.h"
#include "ui/ImageCodec.h"
#include "ui/Label.h"
#include "ui/NavigationController.h"
#include "ui/ViewController.h"
#include "ui/Window.h"

namespace {

class UIViewEXTest : public testing::Test {
protected:
    void TearDown() override { base::Device::resetForTesting(); }
    test::TestEnvironment env;
};

std::shared_ptr<ui::View> viewWithColor(const ui::Rect& frame, const ui::Color& color) {
    auto view = ui::View::create(frame);
    view->setBackgroundColor(color);
    return view;
}

TEST_F(UIViewEXTest, DescendantOrSelfSearchesDepthFirst) {
    auto root = ui::View::create({0, 0, 100, 100});
    auto branch = ui::View::create();
    auto deep = ui::Label::create();
    auto shallow = ui::Label::create();
    root->addSubview(branch);
    root->addSubview(shallow);
    branch->addSubview(ui::View::create());
    branch->subviews().front()->addSubview(deep);

    EXPECT_EQ(UIViewEX::descendantOrSelfWithClass<ui::Label>(root), deep) << "the first subtree is searched first";
    EXPECT_EQ(UIViewEX::descendantOrSelfWithClass<ui::Label>(shallow), shallow) << "the view itself";
    EXPECT_EQ(UIViewEX::descendantOrSelfWithClass<ui::View>(root), root);
    EXPECT_EQ(UIViewEX::descendantOrSelfWithClass<ui::Window>(root), nullptr);
}

TEST_F(UIViewEXTest, CaptureRendersTheLayerAtScaleOne) {
    base::Device::update([](base::DeviceFacts& f) { f.screenScale = 2; });
    auto view = viewWithColor({30, 40, 20, 10}, ui::Color::rgba(1, 0, 0));
    view->addSubview(viewWithColor({10, 0, 10, 10}, ui::Color::rgba(0, 0, 1)));

    auto whole = UIViewEX::captureImageInRect(view, {0, 0, 20, 10});
    ASSERT_TRUE(whole);
    EXPECT_EQ(whole->scale(), 1);
    EXPECT_EQ(whole->pixelWidth(), 20);
    EXPECT_EQ(whole->pixelHeight(), 10);
    EXPECT_EQ(whole->bitmap().pixel(5, 5), (ui::Rgba{255, 0, 0, 255}));
    EXPECT_EQ(whole->bitmap().pixel(15, 5), (ui::Rgba{0, 0, 255, 255}));

    auto part = UIViewEX::captureImageInRect(view, {8, 2, 4, 3});
    ASSERT_TRUE(part);
    EXPECT_EQ(part->pixelWidth(), 4);
    EXPECT_EQ(part->pixelHeight(), 3);
    EXPECT_EQ(part->bitmap().pixel(1, 0), (ui::Rgba{255, 0, 0, 255}));
    EXPECT_EQ(part->bitmap().pixel(2, 2), (ui::Rgba{0, 0, 255, 255}));

    EXPECT_EQ(UIViewEX::captureImageInRect(ui::View::create(), {0, 0, 0, 0}), nullptr) << "nothing to render";
}

TEST_F(UIViewEXTest, NearestNavigationControllerUpTheTree) {
    auto window = ui::Window::create();
    auto root = ui::ViewController::create();
    auto nav = ui::NavigationController::withRootViewController(root);
    window->setRootViewController(nav);
    window->makeKeyAndVisible();
    env.runUntilIdle();

    auto inner = ui::View::create({0, 0, 10, 10});
    auto leaf = ui::View::create({0, 0, 5, 5});
    root->view()->addSubview(inner);
    inner->addSubview(leaf);
    EXPECT_EQ(UIViewEX::nearestNavController(leaf), nav);
    EXPECT_EQ(UIViewEX::nearestNavController(root->view()), nav);
    // The view's own next responder does not count: the navigation controller's own view
    // lies in no navigation controller.
    EXPECT_EQ(UIViewEX::nearestNavController(nav->view()), nullptr);
    EXPECT_EQ(UIViewEX::nearestNavController(ui::View::create()), nullptr);
}

TEST_F(UIViewEXTest, StackedBackgroundColour) {
    auto expectColor = [](const ui::Color& actual, double r, double g, double b, const char* what) {
        EXPECT_NEAR(actual.red, r, 1e-9) << what;
        EXPECT_NEAR(actual.green, g, 1e-9) << what;
        EXPECT_NEAR(actual.blue, b, 1e-9) << what;
        EXPECT_EQ(actual.alpha, 1) << what;
    };
    auto top = ui::View::create();
    auto middle = ui::View::create();
    auto view = ui::View::create();
    top->addSubview(middle);
    middle->addSubview(view);
    expectColor(UIViewEX::stackedBackgroundColor(view), 1, 1, 1, "no colours: white");

    top->setBackgroundColor(ui::Color::rgba(1, 0, 0));
    expectColor(UIViewEX::stackedBackgroundColor(view), 1, 0, 0, "under an opaque red superview");

    // Half-transparent white in front of the red: what each leaves uncovered shows the next.
    middle->setBackgroundColor(ui::Color::white(1, 0.5));
    expectColor(UIViewEX::stackedBackgroundColor(view), 1, 0.5, 0.5, "pink");

    // An opaque colour in front hides everything behind; a pattern counts as none.
    view->setBackgroundColor(ui::Color::patternImage(ui::Image::filled({1, 1}, ui::Color::black())));
    expectColor(UIViewEX::stackedBackgroundColor(view), 1, 0.5, 0.5, "pattern skipped");
    middle->setBackgroundColor(ui::Color::rgba(0, 0, 1));
    expectColor(UIViewEX::stackedBackgroundColor(view), 0, 0, 1, "opaque blue stops the walk");

    // Nothing opaque down to the top: the colours so far, made opaque.
    top->setBackgroundColor(ui::Color::clear());
    middle->setBackgroundColor(ui::Color::rgba(0, 1, 0, 0.5));
    expectColor(UIViewEX::stackedBackgroundColor(view), 0, 0.5, 0, "half green alone");
}

TEST_F(UIViewEXTest, OnePixelLines) {
    struct Case {
        double scale;
        ui::Rect frame;
        double height;
    };
    for (const Case& c : {Case{2, {5, 9.5, 100, 0.5}, 0.5}, Case{1, {5, 9, 320, 1}, 1.0}}) {
        base::Device::update([&](base::DeviceFacts& f) { f.screenScale = c.scale; });
        auto view = ui::View::create({0, 0, 200, 50});
        auto line = UIViewEX::addOnePixelLine(view, {5, 10, 100, 3}, ui::Color::rgba(0, 1, 0));
        ASSERT_TRUE(line);
        EXPECT_EQ(line->superview(), view);
        EXPECT_EQ(line->frame(), c.frame) << c.scale;
        EXPECT_EQ(line->backgroundColor(), ui::Color::rgba(0, 1, 0));
        EXPECT_EQ(UIViewEX::getOnePixelLineHeight(), c.height) << c.scale;
    }
}

}  // namespace
