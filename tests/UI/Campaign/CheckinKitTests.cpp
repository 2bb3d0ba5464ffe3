// The check-in screens' shared parts: the no-result page's geometry, the coupon card, the
// pull-to-refresh header, the bar view, the printer's looks and its spinner, and the
// surprise-egg alert's layout and window.
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "SDK/Gateway/VADODAccountInfo.h"
#include "SDK/Gateway/ZAPI.h"
#include "UI/Campaign/EggAlertView.h"
#include "UI/Campaign/WHTBaseViewController.h"
#include "UI/Campaign/WHTCheckinKit.h"
#include "UI/Campaign/WHTCheckinPrinterView.h"
#include "base/Application.h"
#include "base/NotificationCenter.h"
#include "ui/TextLayout.h"
#include "ui/Window.h"
#include "support/TestEnvironment.h"

namespace {

class CheckinKitTest : public testing::Test {
protected:
    void SetUp() override {
        screen->view()->setFrame({0, 0, 320, 480});
        window->addSubview(screen->view());
        window->makeKeyAndVisible();
    }
    test::TestEnvironment env;
    std::shared_ptr<ui::Window> window = ui::Window::create({0, 0, 320, 480});
    std::shared_ptr<WHTBaseViewController> screen = ZDViewController::create<WHTBaseViewController>();
};

TEST_F(CheckinKitTest, TheNoResultPageCentresItsPartsAboveTheMiddle) {
    // Nothing at all: an empty box 44 points above the middle.
    auto empty = screen->addNoResultPageWithImage("", "", {});
    ASSERT_EQ(empty->subviews().size(), 1u);
    EXPECT_EQ(empty->subviews()[0]->frame(), ui::Rect(0, 240 - 44, 320, 0));

    // A picture that does not exist still leaves its gap; two lines stand 5 apart.
    auto texts = screen->addNoResultPageWithImage("no_such_picture", "一行\n两行", {});
    const auto& box = texts->subviews()[0];
    ASSERT_EQ(box->subviews().size(), 2u);
    const ui::Rect first = box->subviews()[0]->frame(), second = box->subviews()[1]->frame();
    EXPECT_EQ(first.y(), 15);
    EXPECT_EQ(second.y(), first.maxY() + 5);
    EXPECT_DOUBLE_EQ(first.x(), (320 - first.width()) / 2);

    // Buttons keep at least 105 points, else their title's width and 20; a row is centred.
    auto shortOne = screen->createNoResultPageButtonWithText("重试", nullptr, nullptr);
    const std::string longTitle = "重新加载这一页的全部内容";
    auto longOne = screen->createNoResultPageButtonWithText(longTitle, nullptr, nullptr);
    EXPECT_EQ(screen->createNoResultPageButtonWithText("", nullptr, nullptr), nullptr);
    EXPECT_EQ(shortOne->frame(), ui::Rect(0, 0, 105, 40));
    EXPECT_DOUBLE_EQ(longOne->frame().width(), ui::sizeWithFont(longTitle, ui::Font::systemFont(18)).width + 20);
    auto row = screen->addNoResultPageWithImage("", "", {shortOne, longOne});
    const ui::Rect rowFrame = row->subviews()[0]->subviews()[0]->frame();
    EXPECT_DOUBLE_EQ(rowFrame.width(), 105 + 10 + longOne->frame().width());
    EXPECT_DOUBLE_EQ(rowFrame.x(), (320 - rowFrame.width()) / 2);
    EXPECT_EQ(longOne->frame().x(), 115);
}

TEST_F(CheckinKitTest, TheBackgroundPictureIsNeverMadeWhenHiddenBeforeLoading) {
    auto plain = ZDViewController::create<WHTBaseViewController>();
    plain->setBackgroundImageHidden(true);
    plain->view();
    EXPECT_EQ(plain->backgroundImageView, nullptr);
    EXPECT_NE(screen->backgroundImageView, nullptr);
}

TEST(CheckinCouponCardTest, CardsTakeTheirColourTheirTextsAndTheirAmounts) {
    test::TestEnvironment env;
    const std::vector<std::pair<int, std::string>> colours = {
        {0, "wht_coupon_cell_red"}, {1, "wht_coupon_cell_yellow"}, {2, "wht_coupon_cell_green"},
        {3, "wht_coupon_cell_blue"}, {4, "wht_coupon_cell_gray"}, {-1, "wht_coupon_cell_gray"}};
    for (const auto& [status, name] : colours)
        EXPECT_EQ(WHTTMCouponCell::backgroundImageNameWithCouponStatus(status), name) << status;

    const std::vector<std::tuple<std::optional<std::string>, bool, std::string>> prices = {
        {"1999", false, "19.99"}, {" 500\t", false, "5.00"}, {"500~1000", true, "￥5.00~￥10.00"},
        {std::nullopt, true, ""}};
    for (const auto& [text, symbol, shown] : prices) EXPECT_EQ(WHTTMCouponCell::formatPrice(text, symbol), shown);

    auto cell = WHTTMCouponCell::create("coupon_cell");
    auto coupon = std::make_shared<WHTLogicModel_CouponInfo>();
    coupon->discount = 500;
    coupon->desc = "满50元使用";
    coupon->startTime = "2026/12/14";
    coupon->endTime = "2027-01-14 23:59:59";
    cell->setObject(coupon, 4);
    EXPECT_EQ(cell->backgroundName, "wht_coupon_cell_gray");
    EXPECT_EQ(coupon->shopName, "店铺优惠券");
    EXPECT_EQ(cell->textView->shopName.value_or(""), "店铺优惠券");
    EXPECT_EQ(cell->textView->discount.value_or(""), "5.00");
    EXPECT_FALSE(cell->textView->startTime.has_value()) << "a start time of another form is left blank";
    EXPECT_EQ(cell->textView->endTime.value_or(""), "2027.01.14");
    EXPECT_EQ(cell->textView->status.value_or(""), "立即领取");
}

TEST(CheckinHeaderAndBarTest, TheHeaderFollowsItsStatusAndTheBarCapsItsButtons) {
    test::TestEnvironment env;
    auto header = WHTPullRefreshHeaderView::create({0, -480, 320, 480});
    EXPECT_EQ(header->statusLabel->text(), "下拉可刷新");
    header->setStatus(0);
    EXPECT_EQ(header->statusLabel->text(), "松手立即刷新");
    header->setStatus(2);
    EXPECT_EQ(header->statusLabel->text(), "正在刷新...");
    EXPECT_TRUE(header->activityView->isAnimating());
    header->setStatus(5);
    EXPECT_EQ(header->statusLabel->text(), "正在刷新...");
    header->setUpdateDate(std::nullopt);
    EXPECT_EQ(header->lastUpdatedLabel->text(), "上次更新: 无");

    auto bar = WHTNavBarView::create({0, 0, 320, 44});
    EXPECT_EQ(bar->convertRectFromLeftButton(), ui::Rect());
    bar->setLeftButton(ui::Button::create(), {80, 30});
    bar->setRightButton(ui::Button::create(), {80, 30});
    EXPECT_EQ(bar->leftBtn->frame(), ui::Rect(10, 7, 50, 30));
    EXPECT_EQ(bar->rightBtn->frame().x(), 230);
}

TEST(CheckinPrinterTest, ThePrinterShowsEachLookOfItsItem) {
    test::TestEnvironment env;
    ZAPI::writeLoginData({{"ecode", "e"}, {"sid", "s"}, {"userId", "1"}, {"nick", "alice"}});
    struct Case {
        const char* what;
        WHTCheckinPrinterItem item;
        bool loggedIn;
        std::string picture, date, days, tail;
        bool canCheckin;
    };
    const WHTCheckinPrinterItem today{std::nullopt, "12/15", 3, true, false, false};
    const WHTCheckinPrinterItem gift{std::nullopt, "12/15", 1, true, true, false};
    const WHTCheckinPrinterItem tomorrow{std::nullopt, "12/16", 0, false, false, false};
    const WHTCheckinPrinterItem tomorrowGift{std::nullopt, "12/16", 1, false, true, true};
    const Case cases[] = {
        {"ended", WHTCheckinPrinterItem::ended(), true, "wht_checkin_button_bg", "活动结束~", "", "", false},
        {"log in first", today, false, "wht_checkin_login", "", "", "", true},
        {"check in now", today, true, "wht_checkin_sign_default", "12/15", "3", "领取大礼", true},
        {"check in for the gift", gift, true, "wht_checkin_sign_gain", "12/15", "1", "领取大礼", true},
        {"come back tomorrow", tomorrow, true, "wht_checkin_button_bg", "明日记得签到哦", "", "领取大礼", false},
        {"tomorrow for the gift", tomorrowGift, true, "wht_checkin_button_bg", "明日签到\n领取大礼", "1", "活动结束", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        if (!c.loggedIn) VADODAccountInfo::shareInstance()->clearAccountInfo();
        auto printer = WHTCheckinPrinterView::create({1.5, 74, 317, 212});
        printer->setObject(c.item);
        EXPECT_EQ(printer->buttonPicture, c.picture);
        EXPECT_EQ(printer->dateLabel->text(), c.date);
        EXPECT_EQ(printer->infoDaysLabel->text(), c.days);
        EXPECT_EQ(printer->infoTailLabel->text(), c.tail);
        EXPECT_EQ(printer->ifCanCheckin, c.canCheckin);
        if (!c.loggedIn) ZAPI::writeLoginData({{"ecode", "e"}, {"sid", "s"}, {"userId", "1"}, {"nick", "alice"}});
    }
    auto printer = WHTCheckinPrinterView::create({1.5, 74, 317, 212});
    printer->setObject(gift);
    EXPECT_EQ(printer->dateLabel->frame(), ui::Rect(0, 67, 100, 20));
    printer->showCheckinAnimation();
    printer->showCheckinAnimation(0.8);
    int spinners = 0;
    for (const auto& child : printer->subviews()) spinners += child->tag == WHTCheckinPrinterView::kSpinnerBaseTag;
    EXPECT_EQ(spinners, 1);
    printer->hideCheckinAnimation();
    EXPECT_EQ(printer->viewWithTag(WHTCheckinPrinterView::kSpinnerBaseTag), nullptr);
}

class EggListener : public EggAlertViewDelegate {
public:
    void eggAlertClickedButtonAtIndex(EggAlertView&, int index) override { taps.push_back(index); }
    std::vector<int> taps;
};

// The whole message shows between the stars, both inside the box: a long one in a smaller size,
// a longer one on more lines with the box growing to hold them and the buttons below them.
TEST(EggAlertTest, TheWholeMessageShowsWithItsStarsInsideTheBox) {
    test::TestEnvironment env;
    for (const std::string& message : {std::string("恭喜"), std::string("今天逛任意店铺都能抽奖"),
                                      std::string("今天逛任意店铺都能抽奖，抽中的好礼当天发放到你的账户里")}) {
        SCOPED_TRACE(message);
        auto alert = EggAlertView::create(2, "逛店有礼", message, {"去看看", "下次吧"}, nullptr);
        const double height = alert->preferredHeight();
        alert->setFrame({0, 0, EggAlertView::kWidth, height});
        alert->layoutSubviews();
        const ui::Rect label = alert->uicontentLabel->frame();
        const ui::Font font = alert->uicontentLabel->font();
        EXPECT_GE(font.pointSize, 14);
        const ui::Size needed = ui::sizeWithFont(message, font, {label.width(), ui::kUnlimited});
        EXPECT_LE(needed.height, label.height()) << "the message is cut";
        EXPECT_GE(alert->leftStar->frame().minX(), 10);
        EXPECT_LE(alert->leftStar->frame().maxX() + 10, label.minX() + 0.01);
        EXPECT_GE(alert->rightStar->frame().minX(), label.maxX() + 9.99);
        EXPECT_LE(alert->rightStar->frame().maxX(), EggAlertView::kWidth - 10);
        EXPECT_GE(alert->leftButton->frame().minY(), label.maxY());
        EXPECT_LE(alert->rightButton->frame().maxY(), height - 10) << "the buttons stay inside the box";
    }
}

TEST(EggAlertTest, StylesLayTheirButtonsOutAndTheWindowNeverOutstaysTheAlert) {
    test::TestEnvironment env;
    auto main = ui::Window::create();
    main->makeKeyAndVisible();
    auto listener = std::make_shared<EggListener>();

    auto two = EggAlertView::create(7, "彩蛋", "恭喜", {"去看看", "下次吧"}, listener);
    EXPECT_EQ(two->style(), 2);
    two->setFrame({0, 0, 240, 160});
    two->layoutSubviews();
    EXPECT_EQ(two->leftButton->frame(), ui::Rect(25, 100, 90, 45));
    EXPECT_EQ(two->rightButton->frame(), ui::Rect(125, 100, 90, 45));
    EXPECT_EQ(two->rightButton->titleForState(ui::ControlStateNormal).value_or(""), "去看看");
    EXPECT_EQ(two->leftButton->titleForState(ui::ControlStateNormal).value_or(""), "下次吧");

    auto one = EggAlertView::create(1, "彩蛋", "", {"去看看", "下次吧"}, listener);
    one->setFrame({0, 0, 240, 160});
    one->layoutSubviews();
    EXPECT_EQ(one->rightButton->frame(), ui::Rect(25, 60, 190, 45)) << "no message: the buttons rise by its band";
    EXPECT_EQ(one->leftButton->superview(), nullptr);
    EXPECT_EQ(one->leftStar->superview(), nullptr);

    // Shown, the alert has a key window of its own; the action reports 1, then it goes.
    one->show();
    EXPECT_EQ(ui::Window::keyWindow(), one->currentWindow);
    one->rightButtonClicked();
    env.fastForwardBy(1);
    EXPECT_EQ(listener->taps, std::vector<int>{1});
    EXPECT_FALSE(one->isShown());
    EXPECT_EQ(ui::Window::keyWindow(), main);

    // Leaving the foreground cuts the animation short: the window goes all the same.
    two->show();
    two->dismissWindow();
    base::NotificationCenter::defaultCenter().postNotificationName(base::kApplicationDidEnterBackgroundNotification);
    env.runUntilIdle();
    EXPECT_FALSE(two->isShown());
    EXPECT_EQ(ui::Window::keyWindow(), main);
}

}  // namespace
