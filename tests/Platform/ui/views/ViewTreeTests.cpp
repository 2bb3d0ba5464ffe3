// The view tree: order and layer mirroring, move hooks, geometry through transforms, hit
// testing, conversions, autoresizing and coalesced layout.
#include <cmath>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "support/TestEnvironment.h"
#include "ui/Layer.h"
#include "ui/View.h"
#include "ui/Window.h"

namespace {

using ui::AffineTransform;
using ui::Autoresizing;
using ui::Point;
using ui::Rect;
using ui::View;

template <class T>
std::shared_ptr<T> make(const Rect& frame = {}) {
    auto view = std::shared_ptr<T>(new T());
    view->initWithFrame(frame);
    return view;
}

void expectNear(Point actual, Point expected, const char* what) {
    EXPECT_NEAR(actual.x, expected.x, 1e-9) << what;
    EXPECT_NEAR(actual.y, expected.y, 1e-9) << what;
}

class ViewTreeTest : public testing::Test {
protected:
    test::TestEnvironment env;
};

// The layers of a view's subviews, in the order they stand among its sublayers.
std::vector<const View*> viewsInLayerOrder(const View& view) {
    std::vector<const View*> out;
    for (const auto& layer : view.layer()->sublayers()) {
        for (const auto& subview : view.subviews()) {
            if (subview->layer() == layer)
                out.push_back(subview.get());
        }
    }
    return out;
}

std::vector<const View*> subviewsOf(const View& view) {
    std::vector<const View*> out;
    for (const auto& subview : view.subviews())
        out.push_back(subview.get());
    return out;
}

TEST_F(ViewTreeTest, ReorderingKeepsLayersInStepWithSubviews) {
    auto root = View::create({0, 0, 100, 100});
    auto a = View::create(), b = View::create(), c = View::create(), d = View::create();
    auto plain = ui::Layer::create();
    root->layer()->addSublayer(plain);  // a layer of the root's own, not a view's
    root->addSubview(a);
    root->addSubview(b);
    root->insertSubviewAtIndex(c, 1);           // a c b
    root->insertSubviewAboveSubview(d, a.get());  // a d c b
    EXPECT_EQ(subviewsOf(*root), (std::vector<const View*>{a.get(), d.get(), c.get(), b.get()}));
    root->bringSubviewToFront(a.get());  // d c b a
    root->sendSubviewToBack(b.get());    // b d c a
    root->exchangeSubviewAtIndex(1, 3);  // b a c d
    root->insertSubviewBelowSubview(d, b.get());  // d b a c
    root->addSubview(b);                 // already there: to the front: d a c b
    std::vector<const View*> expected{d.get(), a.get(), c.get(), b.get()};
    EXPECT_EQ(subviewsOf(*root), expected);
    EXPECT_EQ(viewsInLayerOrder(*root), expected);
    EXPECT_EQ(root->layer()->sublayers().size(), 5u);

    // Cycles are refused; removal takes the layer along.
    a->addSubview(root);
    a->addSubview(a);
    EXPECT_TRUE(a->subviews().empty());
    c->removeFromSuperview();
    EXPECT_EQ(c->superview(), nullptr);
    EXPECT_EQ(c->layer()->superlayer(), nullptr);
    EXPECT_EQ(viewsInLayerOrder(*root), (std::vector<const View*>{d.get(), a.get(), b.get()}));

    // Moving to another parent takes the view out of the first.
    auto other = View::create();
    other->addSubview(a);
    EXPECT_EQ(subviewsOf(*root), (std::vector<const View*>{d.get(), b.get()}));
    EXPECT_EQ(a->layer()->superlayer(), other->layer());
    EXPECT_TRUE(a->isDescendantOfView(other.get()));
    EXPECT_FALSE(a->isDescendantOfView(root.get()));
}

TEST_F(ViewTreeTest, TagsAreFoundDepthFirstFromTheViewItself) {
    auto root = View::create();
    auto first = View::create(), nested = View::create(), second = View::create();
    first->addSubview(nested);
    root->addSubview(first);
    root->addSubview(second);
    nested->tag = 7;
    second->tag = 7;
    EXPECT_EQ(root->viewWithTag(7), nested);
    EXPECT_EQ(root->viewWithTag(0), root);
    EXPECT_EQ(root->viewWithTag(8), nullptr);
}

// Records the move hooks as "<name>.<hook>".
struct HookView : View {
    std::string name;
    std::vector<std::string>* log = nullptr;
    void note(const std::string& what) {
        if (log)
            log->push_back(name + "." + what);
    }
    void willMoveToSuperview(View* s) override { note(s ? "willMoveToSuperview" : "willMoveToSuperview(null)"); }
    void didMoveToSuperview() override { note("didMoveToSuperview"); }
    void willMoveToWindow(ui::Window* w) override { note(w ? "willMoveToWindow" : "willMoveToWindow(null)"); }
    void didMoveToWindow() override { note(window() ? "didMoveToWindow" : "didMoveToWindow(null)"); }
    void didAddSubview(View&) override { note("didAddSubview"); }
    void willRemoveSubview(View&) override { note("willRemoveSubview"); }
};

TEST_F(ViewTreeTest, MoveHooksRunInOrderAndReachTheWholeSubtree) {
    std::vector<std::string> log;
    auto named = [&](const std::string& name) {
        auto view = make<HookView>();
        view->name = name;
        view->log = &log;
        return view;
    };
    auto window = ui::Window::create();
    auto inWindow = named("A"), outside = named("B"), moving = named("v"), child = named("c");
    window->addSubview(inWindow);
    moving->addSubview(child);
    inWindow->addSubview(moving);
    log.clear();

    outside->addSubview(moving);
    EXPECT_EQ(log, (std::vector<std::string>{
                       "A.willRemoveSubview", "v.willMoveToSuperview", "v.willMoveToWindow(null)",
                       "c.willMoveToWindow(null)", "v.didMoveToWindow(null)", "c.didMoveToWindow(null)",
                       "v.didMoveToSuperview", "B.didAddSubview"}));
    log.clear();
    inWindow->addSubview(moving);
    moving->removeFromSuperview();
    EXPECT_EQ(log, (std::vector<std::string>{
                       "B.willRemoveSubview", "v.willMoveToSuperview", "v.willMoveToWindow", "c.willMoveToWindow",
                       "v.didMoveToWindow", "c.didMoveToWindow", "v.didMoveToSuperview", "A.didAddSubview",
                       "A.willRemoveSubview", "v.willMoveToSuperview(null)", "v.willMoveToWindow(null)",
                       "c.willMoveToWindow(null)", "v.didMoveToWindow(null)", "c.didMoveToWindow(null)",
                       "v.didMoveToSuperview"}));
}

// A window with a scaled and rotated parent holding a translated child and a sibling.
class TransformedTreeTest : public ViewTreeTest {
protected:
    void SetUp() override {
        window = ui::Window::create();
        window->setHidden(false);  // a hidden window hits nothing
        parent = View::create({0, 0, 100, 100});
        parent->setCenter({160, 200});
        parent->setTransform(AffineTransform::rotation(M_PI / 2).concat(AffineTransform::scale(1.5, 1.5)));
        child = View::create({10, 10, 30, 20});
        child->setTransform(AffineTransform::translation(20, 0));
        sibling = View::create({60, 60, 30, 30});
        window->addSubview(parent);
        parent->addSubview(child);
        parent->addSubview(sibling);
    }
    // Where a point of the parent lands in the window, worked out by hand: about the parent's
    // center (50, 50), rotated a quarter turn clockwise (x, y → -y, x), scaled 1.5, moved to
    // the center (160, 200).
    static Point parentToWindow(Point p) {
        double x = p.x - 50, y = p.y - 50;
        return {160 + 1.5 * -y, 200 + 1.5 * x};
    }
    std::shared_ptr<ui::Window> window;
    std::shared_ptr<View> parent, child, sibling;
};

TEST_F(TransformedTreeTest, FrameIsTheBoundingBoxAndBoundsKeepTheirSize) {
    Rect frame = parent->frame();
    EXPECT_NEAR(frame.x(), 85, 1e-9);
    EXPECT_NEAR(frame.y(), 125, 1e-9);
    EXPECT_NEAR(frame.width(), 150, 1e-9);
    EXPECT_NEAR(frame.height(), 150, 1e-9);
    EXPECT_EQ(parent->bounds(), Rect(0, 0, 100, 100));
    // The child's frame moved with its translation; its center did not.
    EXPECT_EQ(child->frame(), Rect(30, 10, 30, 20));
    EXPECT_EQ(child->center(), Point(25, 20));
}

TEST_F(TransformedTreeTest, HitTestFollowsTransformsFrontToBack) {
    // The child covers parent x 30…60, y 10…30 after its translation.
    struct Case {
        Point inParent;
        View* expected;
        const char* what;
    };
    const Case cases[] = {
        {{45, 20}, child.get(), "inside the translated child"},
        {{15, 15}, parent.get(), "where the child would be without its translation"},
        {{75, 75}, sibling.get(), "the sibling"},
        {{95, 5}, parent.get(), "the parent's corner"},
    };
    for (const auto& c : cases) {
        Point inWindow = parentToWindow(c.inParent);
        EXPECT_EQ(window->hitTest(inWindow, nullptr).get(), c.expected) << c.what;
        expectNear(parent->convertPointToView(c.inParent, nullptr), inWindow, c.what);
    }
    EXPECT_EQ(window->hitTest({10, 10}, nullptr).get(), window.get());

    // Skipped: hidden, nearly transparent and interaction-disabled views, with what is in them.
    Point onChild = parentToWindow({45, 20});
    child->setHidden(true);
    EXPECT_EQ(window->hitTest(onChild, nullptr), parent);
    child->setHidden(false);
    child->setAlpha(0.005);
    EXPECT_EQ(window->hitTest(onChild, nullptr), parent);
    child->setAlpha(1);
    parent->userInteractionEnabled = false;
    EXPECT_EQ(window->hitTest(onChild, nullptr), window);
}

TEST_F(TransformedTreeTest, ConversionsRoundTripAndCrossWindows) {
    Point local{5, 5};
    // Child (5, 5) → parent (35, 15) (the child's origin (30, 10) after translation).
    expectNear(child->convertPointToView(local, parent.get()), {35, 15}, "child to parent");
    Point inWindow = child->convertPointToView(local, nullptr);
    expectNear(inWindow, parentToWindow({35, 15}), "child to window");
    expectNear(child->convertPointFromView(inWindow, nullptr), local, "window to child");
    Point inSibling = child->convertPointToView(local, sibling.get());
    expectNear(sibling->convertPointToView(inSibling, child.get()), local, "round trip through the sibling");
    Rect r = child->convertRectToView({0, 0, 10, 10}, nullptr);
    EXPECT_NEAR(r.width(), 15, 1e-9);  // a quarter turn and 1.5 times
    EXPECT_NEAR(r.height(), 15, 1e-9);

    // Another window lower on the screen: the same screen point is 100 points higher in it.
    auto lower = ui::Window::create({0, 100, 320, 300});
    auto there = View::create({10, 0, 50, 50});
    lower->addSubview(there);
    Point expected{inWindow.x - 10, inWindow.y - 100};
    expectNear(child->convertPointToView(local, there.get()), expected, "across windows");
    expectNear(there->convertPointToView(expected, child.get()), local, "and back");
}

TEST_F(ViewTreeTest, SetFrameOnATransformedViewMatchesTheBoundingBox) {
    auto view = View::create({0, 0, 40, 20});
    view->setTransform(AffineTransform::scale(2, 2));
    view->setFrame({10, 10, 120, 60});
    EXPECT_EQ(view->frame(), Rect(10, 10, 120, 60));
    EXPECT_EQ(view->bounds().size, ui::Size(60, 30));
}

TEST_F(ViewTreeTest, AutoresizingSharesTheChangeAmongFlexibleParts) {
    using A = Autoresizing;
    // Superview 200×100 grows to 300×150; the subview starts at (20, 10, 100, 50), so the
    // margins are 20 | 80 across and 10 | 40 down.
    struct Case {
        Autoresizing mask;
        Rect expected;
    };
    const Case cases[] = {
        {A::None, {20, 10, 100, 50}},
        {A::FlexibleWidth, {20, 10, 200, 50}},
        {A::FlexibleLeftMargin, {120, 10, 100, 50}},
        {A::FlexibleRightMargin, {20, 10, 100, 50}},
        {A::FlexibleLeftMargin | A::FlexibleRightMargin, {40, 10, 100, 50}},
        {A::FlexibleWidth | A::FlexibleRightMargin, {20, 10, 100 + 100 * 100.0 / 180, 50}},
        {A::FlexibleTopMargin | A::FlexibleBottomMargin, {20, 20, 100, 50}},
        {A::FlexibleWidth | A::FlexibleHeight, {20, 10, 200, 100}},
        {A::FlexibleLeftMargin | A::FlexibleWidth | A::FlexibleRightMargin | A::FlexibleTopMargin |
             A::FlexibleHeight | A::FlexibleBottomMargin,
         {30, 15, 150, 75}},
    };
    for (const auto& c : cases) {
        auto super = View::create({0, 0, 200, 100});
        auto sub = View::create({20, 10, 100, 50});
        sub->autoresizingMask = c.mask;
        super->addSubview(sub);
        super->setFrame({0, 0, 300, 150});
        Rect f = sub->frame();
        unsigned bits = static_cast<unsigned>(c.mask);
        EXPECT_NEAR(f.x(), c.expected.x(), 1e-9) << "mask " << bits;
        EXPECT_NEAR(f.y(), c.expected.y(), 1e-9) << "mask " << bits;
        EXPECT_NEAR(f.width(), c.expected.width(), 1e-9) << "mask " << bits;
        EXPECT_NEAR(f.height(), c.expected.height(), 1e-9) << "mask " << bits;
        super->setBounds({0, 0, 200, 100});  // and back again
        f = sub->frame();
        EXPECT_NEAR(f.x(), 20, 1e-9) << "mask " << bits;
        EXPECT_NEAR(f.width(), 100, 1e-9) << "mask " << bits;
        EXPECT_NEAR(f.height(), 50, 1e-9) << "mask " << bits;
    }

    // Nothing moves when the superview does not resize its subviews, or only moves.
    auto super = View::create({0, 0, 200, 100});
    auto sub = View::create({20, 10, 100, 50});
    sub->autoresizingMask = A::FlexibleWidth;
    super->addSubview(sub);
    super->setFrame({50, 50, 200, 100});
    super->autoresizesSubviews = false;
    super->setFrame({0, 0, 400, 100});
    EXPECT_EQ(sub->frame(), Rect(20, 10, 100, 50));
}

// Counts its layout passes and, optionally, resizes its first subview while laying out.
struct LayoutView : View {
    int passes = 0;
    ui::Size sizeAtLayout;
    std::vector<std::string>* order = nullptr;
    std::string name;
    double childWidth = 0;
    void layoutSubviews() override {
        ++passes;
        sizeAtLayout = bounds().size;
        if (order)
            order->push_back(name);
        if (childWidth > 0 && !subviews().empty())
            subviews().front()->setFrame({0, 0, childWidth, 10});
    }
};

TEST_F(ViewTreeTest, LayoutIsCoalescedIntoOnePassPerTurnParentFirst) {
    std::vector<std::string> order;
    auto parent = make<LayoutView>(Rect{0, 0, 100, 100});
    auto child = make<LayoutView>(Rect{0, 0, 10, 10});
    parent->name = "parent";
    child->name = "child";
    parent->order = child->order = &order;
    parent->childWidth = 60;  // the parent's layout resizes the child
    parent->addSubview(child);
    env.runUntilIdle();
    order.clear();
    parent->passes = child->passes = 0;

    parent->setNeedsLayout();
    parent->setNeedsLayout();
    parent->setFrame({0, 0, 200, 100});
    child->setNeedsLayout();
    EXPECT_EQ(parent->passes, 0) << "layout waits for the run loop";
    env.runUntilIdle();
    EXPECT_EQ(parent->passes, 1);
    EXPECT_EQ(child->passes, 1);
    EXPECT_EQ(order, (std::vector<std::string>{"parent", "child"}));
    EXPECT_EQ(child->sizeAtLayout, ui::Size(60, 10)) << "the child laid out after its new size";
    env.runUntilIdle();
    EXPECT_EQ(parent->passes, 1);

    // layoutIfNeeded lays out at once, and the pass of the turn has nothing left to do.
    parent->setNeedsLayout();
    parent->layoutIfNeeded();
    EXPECT_EQ(parent->passes, 2);
    env.runUntilIdle();
    EXPECT_EQ(parent->passes, 2);
    parent->layoutIfNeeded();
    EXPECT_EQ(parent->passes, 2) << "nothing marked";
}

struct FittingView : View {
    ui::Size sizeThatFits(ui::Size) const override { return {42, 17}; }
};

TEST_F(ViewTreeTest, SizeToFitKeepsTheOrigin) {
    auto view = make<FittingView>(Rect{5, 6, 100, 100});
    view->sizeToFit();
    EXPECT_EQ(view->frame(), Rect(5, 6, 42, 17));
    auto plain = View::create({1, 2, 30, 40});
    plain->sizeToFit();
    EXPECT_EQ(plain->frame(), Rect(1, 2, 30, 40));
}

TEST_F(ViewTreeTest, WindowsStackByLevelAndTheKeyWindowIsHeldWeakly) {
    auto normal = ui::Window::create();
    auto alert = ui::Window::create({0, 0, 320, 100});
    alert->setWindowLevel(ui::Window::LevelAlert);
    EXPECT_TRUE(normal->isHidden()) << "windows start hidden";
    EXPECT_EQ(ui::Window::windowAtScreenPoint({10, 10}), nullptr);
    normal->makeKeyAndVisible();
    alert->setHidden(false);
    EXPECT_EQ(ui::Window::keyWindow(), normal);
    EXPECT_TRUE(normal->isKeyWindow());
    EXPECT_EQ(ui::Window::windowAtScreenPoint({10, 10}), alert);
    EXPECT_EQ(ui::Window::windowAtScreenPoint({10, 200}), normal);
    EXPECT_EQ(ui::Window::windows(), (std::vector<std::shared_ptr<ui::Window>>{normal, alert}));
    EXPECT_EQ(normal->frame(), Rect(0, 0, 320, 568)) << "the screen from the device facts";

    auto view = View::create();
    normal->addSubview(view);
    EXPECT_EQ(view->window(), normal);
    normal.reset();
    EXPECT_EQ(ui::Window::keyWindow(), nullptr);
    EXPECT_EQ(ui::Window::windows().size(), 1u);
}

}  // namespace
