// Bars and tabs: tab selection through the delegate, badges, the tab bar hidden for pushed
// screens, toolbars and bar button items run by taps, and what a navigation bar shows.
#include <memory>

#include "ControllerTestSupport.h"
#include "base/Device.h"
#include "ui/Button.h"
#include "ui/Image.h"
#include "ui/ImageCodec.h"
#include "ui/ImageView.h"
#include "ui/Label.h"
#include "ui/NavigationItem.h"
#include "ui/TabBarController.h"
#include "ui/Toolbar.h"

namespace controllers_test {
namespace {

using ui::BarButtonItem;
using ui::BarButtonSystemItem;
using ui::Rect;
using ui::TabBarController;
using ui::ViewController;

class TabTest : public ControllerTest, public ui::TabBarControllerDelegate {
protected:
    void SetUp() override {
        ControllerTest::SetUp();
        tabs->delegate = asDelegate;
        tabs->setViewControllers({x, nav, z});
        window->setRootViewController(tabs);
        take();
    }
    std::optional<bool> tabBarControllerShouldSelectViewController(TabBarController&, ViewController& c) override {
        log.push_back("should " + LoggedController::parentName(c));
        return &c != refused;
    }
    void tabBarControllerDidSelectViewController(TabBarController&, ViewController& c) override {
        log.push_back("did " + LoggedController::parentName(c));
    }
    // The tab's button; nullptr when the bar has none (callers ASSERT it).
    std::shared_ptr<ui::TabBarButton> buttonOf(ViewController& c) { return tabs->tabBar()->buttonForItem(*c.tabBarItem()); }

    std::shared_ptr<LoggedController> x = make("X"), y = make("Y"), z = make("Z");
    std::shared_ptr<ui::NavigationController> nav = ui::NavigationController::withRootViewController(y);
    std::shared_ptr<TabBarController> tabs = TabBarController::create();
    ViewController* refused = nullptr;
    std::shared_ptr<TabBarControllerDelegate> asDelegate{this, [](auto*) {}};
};

TEST_F(TabTest, TapsSelectThroughTheDelegateWhichMayRefuse) {
    EXPECT_EQ(tabs->selectedIndex(), 0u);
    ASSERT_FALSE(tabs->view()->subviews().empty());
    EXPECT_EQ(tabs->view()->subviews().front(), tabs->contentView());
    EXPECT_EQ(tabs->tabBar()->frame(), Rect(0, 568 - 49, 320, 49));
    EXPECT_EQ(x->view()->frame(), Rect(0, 0, 320, 568 - 49));

    refused = nav.get();
    auto navButton = buttonOf(*nav);
    ASSERT_TRUE(navButton);
    tap(*navButton);
    EXPECT_EQ(take(), (Log{"should NavigationController"}));
    EXPECT_EQ(tabs->selectedIndex(), 0u);
    auto xButton = buttonOf(*x);
    ASSERT_TRUE(xButton);
    EXPECT_TRUE(xButton->isSelected());

    auto zButton = buttonOf(*z);
    ASSERT_TRUE(zButton);
    tap(*zButton);
    EXPECT_EQ(take(), (Log{"should Z", "X.willDisappear", "Z.willAppear", "X.didDisappear", "Z.didAppear", "did Z"}));
    EXPECT_EQ(tabs->selectedViewController(), z);
    zButton = buttonOf(*z);
    xButton = buttonOf(*x);
    ASSERT_TRUE(zButton);
    ASSERT_TRUE(xButton);
    EXPECT_TRUE(zButton->isSelected());
    EXPECT_FALSE(xButton->isSelected());

    refused = nullptr;
    tabs->setSelectedIndex(1);
    EXPECT_EQ(take(), (Log{"Z.willDisappear", "Y.willAppear", "Z.didDisappear", "Y.didAppear"}))
        << "selecting in code asks nobody; the navigation controller forwards to its top";
    tabs->setSelectedIndex(7);
    EXPECT_EQ(tabs->selectedIndex(), 1u);
}

TEST_F(TabTest, BadgeValuesShowOnTheItems) {
    z->tabBarItem()->setBadgeValue("3");
    auto button = buttonOf(*z);
    ASSERT_TRUE(button);
    auto badge = button->badgeLabel();
    ASSERT_NE(badge, nullptr);
    EXPECT_EQ(badge->text(), "3");
    EXPECT_NE(tabs->tabBar()->describe().find("\"3\""), std::string::npos);
    z->tabBarItem()->setBadgeValue("12");
    button = buttonOf(*z);
    ASSERT_TRUE(button);
    badge = button->badgeLabel();
    ASSERT_NE(badge, nullptr);
    EXPECT_EQ(badge->text(), "12");
    z->tabBarItem()->setBadgeValue(std::nullopt);
    button = buttonOf(*z);
    ASSERT_TRUE(button);
    EXPECT_EQ(button->badgeLabel(), nullptr);
    z->setTitle("Cart");
    button = buttonOf(*z);
    ASSERT_TRUE(button);
    EXPECT_EQ(button->titleLabel()->text(), "Cart") << "the controller's title names its tab";
}

TEST_F(TabTest, TabBarHidesWhileAPushedScreenAsksAndReselectingPopsToRoot) {
    tabs->setSelectedIndex(1);
    auto pushed = make("Pushed");
    pushed->hidesBottomBarWhenPushed = true;
    nav->pushViewController(pushed, false);
    EXPECT_TRUE(tabs->tabBar()->isHidden());
    EXPECT_EQ(nav->view()->frame().height(), 568);
    nav->popViewControllerAnimated(false);
    EXPECT_FALSE(tabs->tabBar()->isHidden());
    EXPECT_EQ(nav->view()->frame().height(), 568 - 49);

    nav->pushViewController(make("Other"), false);
    take();
    auto navButton = buttonOf(*nav);
    ASSERT_TRUE(navButton);
    tap(*navButton);
    env.fastForwardBy(ui::NavigationController::kTransitionDuration);
    EXPECT_EQ(nav->topViewController(), y);
    EXPECT_EQ(take(), (Log{"should NavigationController", "Other.willDisappear(a)", "Y.willAppear(a)",
                           "did NavigationController", "Other.didDisappear(a)", "Y.didAppear(a)"}));
}

struct Target {};

TEST_F(ControllerTest, ToolbarLaysItemsOutAndTapsRunTheirActions) {
    Log actions;
    auto target = std::make_shared<Target>();
    auto record = [&](BarButtonItem& sender) { actions.push_back(sender.title().value_or("(untitled)")); };
    auto left = BarButtonItem::withTitle("Left", ui::BarButtonItemStyle::Bordered, target, record);
    auto done = BarButtonItem::withSystemItem(BarButtonSystemItem::Done, target, record);
    auto fixed = BarButtonItem::withSystemItem(BarButtonSystemItem::FixedSpace);
    fixed->setWidth(40);
    auto toolbar = ui::Toolbar::create({0, 524, 320, 44});
    window->addSubview(toolbar);
    toolbar->setItems({left, fixed, BarButtonItem::withSystemItem(BarButtonSystemItem::FlexibleSpace), done});

    auto leftView = toolbar->viewForItem(*left);
    auto doneView = toolbar->viewForItem(*done);
    ASSERT_TRUE(leftView && doneView);
    EXPECT_EQ(leftView->frame().x(), 8);
    EXPECT_DOUBLE_EQ(doneView->frame().maxX(), 312) << "the flexible space pushes the last item to the right";
    EXPECT_EQ(done->title(), "Done");
    EXPECT_EQ(done->style(), ui::BarButtonItemStyle::Done);

    tap(*doneView);
    tap(*leftView);
    done->setEnabled(false);
    doneView = toolbar->viewForItem(*done);
    ASSERT_TRUE(doneView);
    tap(*doneView);
    target.reset();
    leftView = toolbar->viewForItem(*left);
    ASSERT_TRUE(leftView);
    tap(*leftView);
    EXPECT_EQ(actions, (Log{"Done", "Left"})) << "a disabled item or a gone target runs nothing";
}

TEST_F(ControllerTest, NavigationBarShowsTitleItemsAndBackButtonByTheItemsRules) {
    auto bar = ui::NavigationBar::create({0, 20, 320, 44});
    window->addSubview(bar);
    auto below = ui::NavigationItem::create("Home");
    auto top = ui::NavigationItem::create("Details");
    bar->setItems({below, top});
    ASSERT_NE(bar->backButton(), nullptr);
    EXPECT_EQ(bar->backButton()->currentTitle(), "Home");
    // Without a back indicator image of the app's, the system's chevron stands before the title.
    auto chevron = bar->backButton()->imageForState(ui::ControlStateNormal);
    ASSERT_TRUE(chevron);
    bar->backButton()->layoutIfNeeded();
    EXPECT_LT(bar->backButton()->imageView()->frame().maxX(), bar->backButton()->titleLabel()->frame().x() + 1);
    auto arrow = ui::Image::filled({12, 20}, ui::Color::black());
    bar->setBackIndicatorImage(arrow);
    EXPECT_EQ(bar->backButton()->imageForState(ui::ControlStateNormal), arrow);
    auto titleLabel = bar->titleLabel();
    ASSERT_NE(titleLabel, nullptr);
    EXPECT_EQ(titleLabel->text(), "Details");
    Rect title = titleLabel->frame();
    EXPECT_NEAR(title.x() + title.width() / 2, 160, 0.5) << "centred";

    Log actions;
    auto right = BarButtonItem::withTitle("Save", ui::BarButtonItemStyle::Done, nullptr,
                                          [&](BarButtonItem&) { actions.push_back("save"); });
    top->setRightBarButtonItem(right);
    auto rightView = right->viewForBar(std::nullopt);
    ASSERT_TRUE(rightView);
    EXPECT_EQ(rightView->superview(), bar);
    EXPECT_DOUBLE_EQ(rightView->frame().maxX(), 312);
    tap(*rightView);
    EXPECT_EQ(actions, (Log{"save"}));

    auto custom = ui::View::create({0, 0, 50, 30});
    top->setLeftBarButtonItem(BarButtonItem::withCustomView(custom));
    EXPECT_EQ(bar->backButton(), nullptr) << "a left item replaces the back button";
    EXPECT_EQ(custom->frame(), Rect(8, 7, 50, 30));
    top->setLeftItemsSupplementBackButton(true);
    EXPECT_NE(bar->backButton(), nullptr);
    top->setLeftBarButtonItem(nullptr);
    top->setHidesBackButton(true);
    EXPECT_EQ(bar->backButton(), nullptr);

    auto titleView = ui::View::create({0, 0, 180, 44});
    top->setTitleView(titleView);
    EXPECT_EQ(titleView->superview(), bar);
    EXPECT_EQ(bar->titleLabel(), nullptr);
    top->setPrompt("Pick one");
    EXPECT_EQ(bar->sizeThatFits({320, 0}).height, 74);
    auto promptLabel = bar->promptLabel();
    ASSERT_NE(promptLabel, nullptr);
    EXPECT_EQ(promptLabel->text(), "Pick one");

    // An app-wide title setter runs instead of storing the title.
    ui::NavigationItem::setTitleSetter([](ui::NavigationItem& item, const std::optional<std::string>& text) {
        item.setStoredTitle("<" + text.value_or("") + ">");
    });
    auto controller = make("Screen");
    controller->setTitle("Cart");
    EXPECT_EQ(controller->navigationItem()->title(), "<Cart>");
    ui::NavigationItem::setTitleSetter(nullptr);
}

// An item's image shows in the bar's tint (the item's own tint first), in the image's shape:
// a dark grey icon on a bar tinted white is white, and clear where the icon is clear.
TEST_F(ControllerTest, BarItemImagesAreDrawnInTheTint) {
    ui::Bitmap icon(4, 2, {0, 0, 0, 0});
    for (int x = 0; x < 4; ++x) icon.setPixel(x, 0, {60, 60, 60, 255});
    auto bar = ui::NavigationBar::create({0, 20, 320, 44});
    bar->setTintColor(ui::Color::whiteColor());
    window->addSubview(bar);
    auto item = BarButtonItem::withImage(ui::Image::withBitmap(icon, 2));
    auto top = ui::NavigationItem::create("Feed");
    top->setRightBarButtonItem(item);
    bar->setItems({top});
    auto button = std::dynamic_pointer_cast<ui::Button>(item->viewForBar(ui::Color::whiteColor()));
    ASSERT_TRUE(button && button->currentImage());
    const auto shown = [&] { return button->currentImage()->bitmap(); };
    EXPECT_EQ(button->currentImage()->size(), (ui::Size{2, 1}));
    EXPECT_EQ(shown().pixel(1, 0), (ui::Rgba{255, 255, 255, 255}));
    EXPECT_EQ(shown().pixel(1, 1).a, 0);
    item->setTintColor(ui::Color::rgba(1, 0, 0));
    item->viewForBar(ui::Color::whiteColor());
    EXPECT_EQ(shown().pixel(2, 0), (ui::Rgba{255, 0, 0, 255}));
}

// From system 7 a bar under the status bar paints the strip above itself; before 7 it does not.
TEST_F(ControllerTest, NavigationBarReachesUnderTheStatusBarFromSystem7) {
    for (const char* version : {"7.0.3", "6.1"}) {
        SCOPED_TRACE(version);
        base::Device::update([&](base::DeviceFacts& facts) { facts.systemVersion = version; });
        auto bar = ui::NavigationBar::create({0, 20, 320, 44});
        bar->setBarTintColor(ui::Color::rgba(0.8, 0, 0));
        window->addSubview(bar);
        bar->layoutIfNeeded();
        std::shared_ptr<ui::View> strip;
        for (const auto& view : bar->subviews())
            if (view->frame() == ui::Rect(0, -20, 320, 20))
                strip = view;
        if (std::string(version) == "6.1") {
            EXPECT_FALSE(strip);
            continue;
        }
        ASSERT_TRUE(strip);
        EXPECT_EQ(strip->backgroundColor(), bar->backgroundColor());
        bar->setFrame({0, 100, 320, 44});  // not under the status bar: no strip
        bar->layoutIfNeeded();
        EXPECT_FALSE(strip->superview());
    }
}


}  // namespace
}  // namespace controllers_test
