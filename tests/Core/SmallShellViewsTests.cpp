// The shell's small views and helpers.
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "Assist/NSStringEX.h"
#include "Assist/UIColorEX.h"
#include "Core/DrawHelper.h"
#include "Core/ZDBgView.h"
#include "Core/ZDContentBaseView.h"
#include "Core/ZDLabel.h"
#include "Core/ZDNewTipView.h"
#include "UI/Kit/ZDPickerToolbar.h"
#include "Core/ZDSwitch.h"
#include "base/Bundle.h"
#include "base/Device.h"
#include "support/TestEnvironment.h"
#include "ui/Animation.h"
#include "ui/Button.h"
#include "ui/GraphicsContext.h"
#include "ui/Image.h"
#include "ui/ImageCodec.h"
#include "ui/Label.h"
#include "ui/Layer.h"
#include "ui/MenuController.h"
#include "ui/Snapshot.h"
#include "ui/TextLayout.h"
#include "ui/TouchDriver.h"
#include "ui/Window.h"

namespace {

TEST(SmallShellHelpersTest, HexColourIgnoresTheTopByte) {
    EXPECT_EQ(UIColorEX::colorWithHexValue(0x12BD0000), UIColorEX::colorWithHexValue(0xFFBD0000));
    EXPECT_EQ(UIColorEX::colorWithHexValue(0xBD0000), UIColorEX::colorWithHexValue(0xBD0000, 255));
}

TEST(SmallShellHelpersTest, SplitCutsInsideAWordOrKeepsTheSpaceBeforeIt) {
    const ui::Font font = ui::Font::systemFont(14);
    auto width = [&](const std::string& text) { return static_cast<int>(ui::sizeWithFont(text, font).width); };
    // The measured width of "hello wor" rounds up, so "hello worl" must not fit in it either.
    auto inside = NSStringEX::splitStringForWidthUseFont("hello world", width("hello wor"), font);
    ASSERT_TRUE(inside);
    ASSERT_GE(inside->size(), 2u);
    EXPECT_EQ(inside->front().rfind("hello wo", 0), 0u) << inside->front();
    auto afterSpace = NSStringEX::splitStringForWidthUseFont("hello world", width("hello "), font);
    ASSERT_TRUE(afterSpace);
    EXPECT_EQ(*afterSpace, (std::vector<std::string>{"hello ", "world"}));
}

TEST(SmallShellHelpersTest, FillHelperFillsWithTheColour) {
    auto context = ui::GraphicsContext::imageContext({4, 4}, ui::Opacity::Transparent, 1);
    drawHelperfillRect(*context, {0, 0, 2, 4}, ui::Color::hex(0xFF0000));
    EXPECT_EQ(context->fillColor(), ui::Color::hex(0xFF0000));
    EXPECT_EQ(context->strokeColor(), ui::Color::hex(0xFF0000));
    ui::Bitmap pixels = context->makeImage()->bitmap();
    EXPECT_EQ(pixels.pixel(0, 0).r, 255);
    EXPECT_EQ(pixels.pixel(3, 0).a, 0);
}

// Rows of the snapshot that hold any ink.
std::vector<int> inkedRows(const ui::Image& image) {
    ui::Bitmap pixels = image.bitmap();
    std::vector<int> rows;
    for (int y = 0; y < pixels.height; ++y)
        for (int x = 0; x < pixels.width; ++x)
            if (pixels.pixel(x, y).a > 0) {
                rows.push_back(y);
                break;
            }
    return rows;
}

TEST(ZDLabelTest, DrawsIntoItsRectangleOrWhereRedrawn) {
    test::TestEnvironment env;
    auto label = ZDLabel::create({0, 0, 100, 60});
    label->text = "Hello";
    EXPECT_EQ(label->font, ui::Font::systemFont(16));
    EXPECT_EQ(label->backgroundColor(), ui::Color::clear());
    auto whole = ui::snapshotView(*label);
    ASSERT_TRUE(whole);
    std::vector<int> rows = inkedRows(*whole);
    ASSERT_FALSE(rows.empty());
    EXPECT_LT(rows.front(), 20) << "from the top of the redrawn bounds";

    label->setDrawRect({0, 40, 100, 20});
    label->setNeedsDisplay();
    auto placed = ui::snapshotView(*label);
    ASSERT_TRUE(placed);
    rows = inkedRows(*placed);
    ASSERT_FALSE(rows.empty());
    EXPECT_GE(rows.front(), 40);
}

class SwitchDelegate : public ZDSwitchDelegate {
public:
    void didMoveToLeft() override { moves.push_back("left"); }
    void didMoveToRight() override { moves.push_back("right"); }
    std::vector<std::string> moves;
};

TEST(ZDSwitchTest, TapsSlideTheKnobAndTellTheDelegateOnArrival) {
    test::TestEnvironment env;
    auto window = ui::Window::create();
    window->makeKeyAndVisible();
    auto control = ZDSwitch::create({10, 100, 100, 32}, nullptr, nullptr, nullptr, "On", "Off");
    window->addSubview(control);
    auto delegate = std::make_shared<SwitchDelegate>();
    control->delegate = delegate;
    EXPECT_EQ(control->btn->frame(), (ui::Rect{0, 1, 44, 30}));
    EXPECT_EQ(control->leftTipLbl->textColor(), UIColorEX::colorWithHexValue(0x2F2F2F));
    EXPECT_EQ(control->rightTipLbl->textColor(), ui::Color::whiteColor());
    ui::TouchDriver fingers{window};

    fingers.tap({60, 116});
    EXPECT_EQ(control->btn->frame().origin.x, 40);
    EXPECT_EQ(control->leftTipLbl->textColor(), ui::Color::whiteColor()) << "the left title at once";
    EXPECT_TRUE(delegate->moves.empty()) << "told only on arrival";
    env.fastForwardBy(1);
    EXPECT_EQ(delegate->moves, (std::vector<std::string>{"right"}));
    EXPECT_EQ(control->rightTipLbl->textColor(), UIColorEX::colorWithHexValue(0x2F2F2F));

    // A swipe sends it back; a second toggle while it slides sees it away from 0 again.
    fingers.swipe({90, 116}, {30, 116});
    env.fastForwardBy(1);
    EXPECT_EQ(control->btn->frame().origin.x, 0);
    control->toggle();
    control->toggle();
    EXPECT_EQ(control->btn->frame().origin.x, 0) << "sent right, then back left at once";
    env.fastForwardBy(1);
    EXPECT_EQ(delegate->moves, (std::vector<std::string>{"right", "left", "right", "left"}));
}

class CopyingView : public ZDContentBaseView {
public:
    static std::shared_ptr<CopyingView> create(const ui::Rect& frame) {
        auto view = std::shared_ptr<CopyingView>(new CopyingView());
        view->initWithFrame(frame);
        return view;
    }
    void actionCopyText(const std::shared_ptr<void>&) override { ++copies; }
    int copies = 0;
};

TEST(ZDContentBaseViewTest, LongPressOffersCopyUntilTheMenuHides) {
    test::TestEnvironment env;
    auto window = ui::Window::create();
    window->makeKeyAndVisible();
    auto view = CopyingView::create({0, 100, 200, 50});
    window->addSubview(view);
    ui::TouchDriver fingers{window};
    auto menu = ui::MenuController::sharedMenuController();

    fingers.longPress({50, 120}, 1);
    env.fastForwardBy(2);
    ASSERT_TRUE(menu->isMenuVisible());
    ASSERT_EQ(menu->menuItems.size(), 1u);
    EXPECT_EQ(menu->menuItems[0].title, base::Bundle::localizedString("common_copy"));
    EXPECT_EQ(menu->targetRect(), (ui::Rect{100, 0, 0, 0}));
    EXPECT_EQ(menu->targetView(), view);
    EXPECT_TRUE(view->isShowMenu);
    EXPECT_TRUE(view->isFirstResponder());

    menu->performItem(0);
    EXPECT_EQ(view->copies, 1);
    EXPECT_FALSE(menu->isMenuVisible());
    EXPECT_FALSE(view->isShowMenu);
}

TEST(ZDPickerToolbarTest, DoneOnTheRightAndAHiddenCancelOnTheLeft) {
    test::TestEnvironment env;
    auto bar = ZDPickerToolbar::create({0, 0, 320, 44});
    EXPECT_EQ(bar->enterButton->frame(), (ui::Rect{265, 7, 50, 30}));
    EXPECT_EQ(bar->enterButton->currentTitle(), base::Bundle::localizedString("common_complete"));
    EXPECT_EQ(bar->enterButton->titleLabel()->font(), ui::Font::systemFont(14));
    EXPECT_TRUE(bar->enterButton->showsTouchWhenHighlighted);
    EXPECT_EQ(bar->cancelButton->frame(), (ui::Rect{5, 7, 50, 30}));
    EXPECT_EQ(bar->cancelButton->currentTitle(), base::Bundle::localizedString("common_cancel"));
    EXPECT_TRUE(bar->cancelButton->isHidden());
    EXPECT_FALSE(bar->enterButton->isHidden());
}

TEST(ZDNewTipViewTest, PulsesUntilStopped) {
    test::TestEnvironment env;
    auto tip = ZDNewTipView::create({0, 0, 10, 10});
    tip->layer()->addAnimation(ui::BasicAnimation::create("position"), "other");
    tip->startAnimation();
    EXPECT_EQ(tip->layer()->animationKeys(), (std::vector<std::string>{"transform", "opacity"}));
    auto shrink = std::dynamic_pointer_cast<ui::BasicAnimation>(tip->layer()->animationForKey("transform"));
    ASSERT_TRUE(shrink);
    EXPECT_EQ(shrink->duration, 1);
    EXPECT_FALSE(shrink->autoreverses);
    env.fastForwardBy(3600);
    EXPECT_EQ(tip->layer()->animationKeys().size(), 2u) << "still pulsing an hour later";
    tip->stopAnimation();
    EXPECT_TRUE(tip->layer()->animationKeys().empty());
}

}  // namespace
