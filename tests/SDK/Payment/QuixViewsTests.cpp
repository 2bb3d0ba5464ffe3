// The payment library's alert, loading layer and toast, its JSON helpers and network type.
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "SDK/Payment/NBRToastView.h"
#include "SDK/Payment/QuiXImage.h"
#include "SDK/Payment/QuixWebViewController.h"
#include "SDK/Payment/QuixAlertContral.h"
#include "SDK/Payment/QuixJson.h"
#include "SDK/Payment/QuixLoadingContral.h"
#include "SDK/Payment/Vurero_Reachability.h"
#include "net/Reachability.h"
#include "support/TestEnvironment.h"
#include "ui/Button.h"
#include "ui/Font.h"
#include "ui/Image.h"
#include "ui/ImageCodec.h"
#include "ui/Label.h"
#include "ui/Snapshot.h"
#include "ui/TextLayout.h"
#include "ui/Window.h"

namespace {

struct Recorder final : QuixAlertDelegate {
    std::vector<std::string> actions;
    void alertShow(const QuixButtonInfo& info) override {
        actions.push_back(info.action);
        QuixAlertContral::shared()->dismissAlert();
    }
};

template <class T>
std::vector<std::shared_ptr<T>> subviewsOf(const std::shared_ptr<ui::View>& view) {
    std::vector<std::shared_ptr<T>> found;
    for (const auto& subview : view->subviews())
        if (auto typed = std::dynamic_pointer_cast<T>(subview))
            found.push_back(typed);
    return found;
}

class QuixViewsTest : public testing::Test {
protected:
    test::TestEnvironment env;
    std::shared_ptr<ui::Window> window = ui::Window::create();
    void SetUp() override { window->makeKeyAndVisible(); }
};

TEST_F(QuixViewsTest, AlertShowsOneAtATimeAndHandsThePressedButtonToItsDelegate) {
    auto delegate = std::make_shared<Recorder>();
    auto alerts = QuixAlertContral::shared();
    alerts->showAlert("提示", "网络连接失败,请重试!", delegate,
                      {{"取消", "netError_cancel"}, {"重试", "netError_retry"}});
    ASSERT_TRUE(alerts->isShowing());
    auto first = alerts->currentAlert();
    alerts->showAlert("other", "ignored", delegate, {{"x", "y"}});
    EXPECT_EQ(alerts->currentAlert(), first);
    env.fastForwardBy(0.3);
    EXPECT_DOUBLE_EQ(first->backdrop()->alpha(), 0.5);
    EXPECT_EQ(first->backdrop()->tag, 1003);
    EXPECT_EQ(first->box()->tag, 1004);

    auto buttons = subviewsOf<ui::Button>(first->box());
    ASSERT_EQ(buttons.size(), 2u);
    // Right button first in the tree (under the left one).
    EXPECT_EQ(buttons[0]->frame().origin.x, 156);
    EXPECT_EQ(buttons[0]->frame().size.width, 148);
    EXPECT_EQ(buttons[1]->frame().size.width, 149);
    EXPECT_EQ(buttons[1]->frame().origin.y, first->box()->layoutHeight() - 55 + 9);
    buttons[0]->sendActionsForControlEvents(ui::ControlEventTouchUpInside);
    EXPECT_EQ(delegate->actions, std::vector<std::string>{"netError_retry"});
    EXPECT_FALSE(alerts->isShowing());

    // The next alert shows its own content.
    alerts->showAlert("提示", "是否下载努比拉客户端进行支付", delegate, {{"确定", "confirm"}});
    auto second = alerts->currentAlert();
    ASSERT_NE(second, first);
    auto single = subviewsOf<ui::Button>(second->box());
    ASSERT_EQ(single.size(), 1u);
    EXPECT_EQ(single[0]->frame().size.width, 298);
    EXPECT_EQ(single[0]->currentTitle(), "确定");
    single[0]->sendActionsForControlEvents(ui::ControlEventTouchUpInside);
    EXPECT_EQ(delegate->actions.back(), "confirm");
}

TEST_F(QuixViewsTest, AlertBoxLayout) {
    auto fourteen = QuixAlertViewBox::create(std::string(14, 'T'), std::nullopt, nullptr, {});
    auto fifteen = QuixAlertViewBox::create(std::string(15, 'T'), std::nullopt, nullptr, {});
    EXPECT_EQ(subviewsOf<ui::Label>(fourteen)[0]->font().pointSize, 19);
    EXPECT_EQ(subviewsOf<ui::Label>(fifteen)[0]->font().pointSize, 14);
    EXPECT_EQ(fourteen->layoutHeight(), 62);
    // Three buttons: none at all.
    auto three = QuixAlertViewBox::create("t", "m", nullptr, {{"a", "a"}, {"b", "b"}, {"c", "c"}});
    EXPECT_TRUE(subviewsOf<ui::Button>(three).empty());
    const double messageHeight = ui::sizeWithFont("m", ui::Font::systemFont(14), {260, 500}).height;
    EXPECT_EQ(three->layoutHeight(), 62 + messageHeight + 15);
    EXPECT_EQ(three->frame().size.height, three->layoutHeight());
}

TEST_F(QuixViewsTest, LoadingLayerIgnoresShowWhileFadingOut) {
    auto loading = QuixLoadingContral::shared();
    loading->showLoading();
    ASSERT_TRUE(loading->isShowing());
    auto view = loading->loadingView();
    EXPECT_EQ(view->backdrop()->tag, 1001);
    auto toasts = subviewsOf<NBRToastView>(view);
    ASSERT_EQ(toasts.size(), 1u);
    EXPECT_EQ(toasts[0]->toastType, 3);
    loading->dismissLoading();
    env.fastForwardBy(0.1);
    loading->showLoading();  // still fading: ignored, the fade still removes it
    env.fastForwardBy(0.2);
    EXPECT_FALSE(loading->isShowing());
    loading->showLoading();
    EXPECT_TRUE(loading->isShowing());
    EXPECT_EQ(loading->loadingView(), view);  // made once
}

TEST_F(QuixViewsTest, ToastWidthDependsOnItsType) {
    const double text = ui::sizeWithFont("加载中", ui::Font::systemFont(15)).width;
    auto plain = NBRToastView::create("加载中", 0);
    EXPECT_EQ(plain->frame().size.width, static_cast<int>(text + 30));
    EXPECT_EQ(NBRToastView::toastViewWidth(), static_cast<int>(text + 30));
    auto spinning = NBRToastView::create("加载中", 3);
    EXPECT_EQ(spinning->frame().size.width, static_cast<int>(text + 52));
    EXPECT_EQ(spinning->subviews()[1]->frame(), (ui::Rect{10, 7, 20, 20}));
    window->addSubview(spinning);
    spinning->showToast();
    EXPECT_EQ(spinning->frame().size.height, 34);
}

// The library's pictures are in the package and show: the alert's card and buttons (light at
// rest, blue when pressed), the toast's dark backing, the web cashier's blue title bar, its
// white logo and its darker bar buttons.
TEST_F(QuixViewsTest, TheLibrarysPicturesAreInThePackageAndShow) {
    for (const char* name : {"alert_bg.png", "alert_line.png", "alert_btn_bg.png", "alert_btn_signal.png",
                             "alert_btn_signal_push.png", "alert_btn_left.png", "alert_btn_left_push.png",
                             "alert_btn_right.png", "alert_btn_right_push.png", "title.png", "apnavbar_back.png",
                             "apnavbar_back_push.png", "apnavbar.png", "apnavbar_push.png"})
        EXPECT_TRUE(QuiXImage::fromSPBundle(name)) << name;
    ASSERT_TRUE(QuiXImage::fromSPBundleNormal("logo.png"));
    ASSERT_TRUE(QuiXImage::stretch("Toast_BG.png"));

    auto isLight = [](ui::Rgba p) { return p.r > 200 && p.g > 200 && p.b > 200; };
    auto isBlue = [](ui::Rgba p) { return p.b > p.r + 60; };

    auto box = QuixAlertViewBox::create("提示", "网络连接失败,请重试!", nullptr, {{"取消", "a"}, {"重试", "b"}});
    auto buttons = subviewsOf<ui::Button>(box);
    ASSERT_EQ(buttons.size(), 2u);
    const ui::Rect left = buttons[1]->frame();
    auto pixelAt = [](ui::View& view, double x, double y) {
        auto shot = ui::snapshotView(view, 1);
        return shot ? shot->bitmap().pixel(static_cast<int>(x), static_cast<int>(y)) : ui::Rgba{};
    };
    EXPECT_TRUE(isLight(pixelAt(*box, 150, 8)));  // the card
    EXPECT_TRUE(isLight(pixelAt(*box, left.origin.x + 8, left.origin.y + 20)));
    buttons[1]->setHighlighted(true);
    EXPECT_TRUE(isBlue(pixelAt(*box, left.origin.x + 8, left.origin.y + 20)));

    auto page = ui::View::create({0, 0, 200, 60});
    page->setBackgroundColor(ui::Color::whiteColor());
    auto toast = NBRToastView::create("加载中", 0);
    page->addSubview(toast);
    toast->setFrame({20, 10, toast->frame().size.width, 34});
    const ui::Rgba backing = pixelAt(*page, 24, 27);
    EXPECT_LT(backing.r, 90);
    EXPECT_LT(backing.b, 90);

    auto cashier = QuixWebViewController::create("http://127.0.0.1:1/cashier", false, nullptr);
    auto view = cashier->view();
    const double W = ui::Window::screenBounds().size.width;
    const ui::Rgba bar = pixelAt(*view, W / 2 + 60, 20 + 10);
    EXPECT_TRUE(isBlue(bar));
    EXPECT_TRUE(isLight(pixelAt(*view, W / 2, 20 + 23 - 7)));  // the logo's white shield
    const ui::Rgba back = pixelAt(*view, 5 + 45, 20 + 7 + 3);  // beside the back button's title
    EXPECT_TRUE(isBlue(back));
    EXPECT_LT(back.b, bar.b);
}

TEST(QuixHelpers, JsonAndNetworkType) {
    EXPECT_EQ(QuixJson::jsonSortRepresentation(base::Json{{"b", 1}, {"a", {{"d", 1}, {"c", 2}}}}),
              R"({"a":{"c":2,"d":1},"b":1})");
    EXPECT_FALSE(QuixJson::jsonValue("{not json"));
    EXPECT_FALSE(QuixJson::jsonRepresentation(base::Json(std::string("\xff"))));

    using S = Vurero_Reachability::Status;
    const uint32_t reach = net::kReachabilityFlagReachable, wwan = net::kReachabilityFlagIsWWAN,
                   transient = net::kReachabilityFlagTransientConnection,
                   required = net::kReachabilityFlagConnectionRequired;
    EXPECT_EQ(Vurero_Reachability::statusForFlags(0), S::NotReachable);
    EXPECT_EQ(Vurero_Reachability::statusForFlags(reach), S::WiFi);
    EXPECT_EQ(Vurero_Reachability::statusForFlags(reach | required), S::NotReachable);
    EXPECT_EQ(Vurero_Reachability::statusForFlags(reach | wwan | transient), S::ThreeG);
    EXPECT_EQ(Vurero_Reachability::statusForFlags(reach | wwan | transient | required), S::TwoG);

    net::Reachability::setSimulatedNetwork(net::NetworkStatus::NotReachable);
    EXPECT_EQ(Vurero_Reachability::checkNetworktype(), "");
    net::Reachability::setSimulatedNetwork(net::NetworkStatus::ReachableViaWWAN);
    EXPECT_EQ(Vurero_Reachability::checkNetworktype(), "3G");
    net::Reachability::setSimulatedNetwork(net::NetworkStatus::ReachableViaWiFi);
    EXPECT_EQ(Vurero_Reachability::checkNetworktype(), "WIFI");
}

}  // namespace
