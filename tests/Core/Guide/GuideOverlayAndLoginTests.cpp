// The one-time hint overlay (shown once per key, the key on disk at once, the picture drawn
// undimmed) and the guide's login card against the sandbox's gateway: input checks, the
// slide-in, a login that hands the messenger the session, the check-code path, and cancels.
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "Assist/ZDConfig.h"
#include "Assist/ZDImage.h"
#include "Core/Guide/ZDGuideLoginView.h"
#include "GuideFixture.h"
#include "Logic/Gateway/KVCheckCode.h"
#include "SDK/Gateway/ZAPI.h"
#include "SDK/Gateway/ZDUserInfoMgr.h"
#include "UI/Feed/PersonalCenterViewController.h"
#include "UI/Kit/ZDGuideMaskView.h"
#include "UI/Shop/ShopController.h"
#include "base/Device.h"
#include "base/UserDefaults.h"
#include "ui/AlertView.h"
#include "ui/Button.h"
#include "ui/Image.h"
#include "ui/ImageCodec.h"
#include "ui/ImageView.h"
#include "ui/Keyboard.h"
#include "ui/NavigationController.h"
#include "ui/Snapshot.h"
#include "ui/TouchDriver.h"

namespace {

using test::kGuarded;
using test::kPassword;
using test::kShopper;
using test::text;

TEST(GuideMaskTest, ShowsOncePerKeyAndKeepsTheKeyOnDiskFromTheStart) {
    test::TestEnvironment env;
    auto window = ui::Window::create();
    window->makeKeyAndVisible();
    auto mask = ZDGuideMaskView::presentGuideView("AppearedFeatureShop200", "guide_category_sel.png",
                                                  ZDGuideMaskView::kDefaultAlpha);
    ASSERT_NE(mask, nullptr);
    EXPECT_EQ(mask->superview(), window);
    EXPECT_EQ(mask->frame(), ui::Rect(0, 20, 320, 548));
    EXPECT_EQ(mask->alpha(), 1) << "the dim level does not make the view itself transparent";
    EXPECT_NEAR(mask->dimLevel(), 0.702, 0.001);
    ASSERT_NE(mask->image(), nullptr);
    // Written before the first tap: a restart now would not show it again.
    base::UserDefaults stored(base::UserDefaults::defaultPath());
    EXPECT_TRUE(stored.boolForKey("AppearedFeatureShop200"));

    EXPECT_EQ(ZDGuideMaskView::presentGuideView("AppearedFeatureShop200", "guide_category_sel.png", 0.5), nullptr);
    auto other = ZDGuideMaskView::presentGuideView("AppearedFeatureShakeRedShare310", "guide_category_sel.png",
                                                   ZDGuideMaskView::kDefaultAlpha, true);
    ASSERT_NE(other, nullptr);
    EXPECT_TRUE(other->alignToBottom());

    ui::TouchDriver(window).tap({160, 300});
    env.runUntilIdle();
    EXPECT_EQ(other->superview(), nullptr);
    EXPECT_EQ(mask->superview(), window);
    ui::TouchDriver(window).tap({160, 300});
    env.runUntilIdle();
    EXPECT_EQ(mask->superview(), nullptr);
}

TEST(GuideMaskTest, DrawsThePictureUndimmedAndDimsTheRest) {
    test::TestEnvironment env;
    struct Case {
        const char* name;
        double pictureHeight;
        bool bottom;
        double alpha;
        int pictureRow;  // a row inside the picture, -1 for none
        int dimRow;      // a row outside it, -1 for none
    };
    const Case cases[] = {
        {"top", 40, false, 179.0 / 255, 10, 70},
        {"bottom", 40, true, 179.0 / 255, 90, 10},
        {"taller than the view", 150, false, 179.0 / 255, 99, -1},
        {"no dimming", 40, false, 0, 10, 70},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto mask = ZDGuideMaskView::create({0, 0, 100, 100});
        mask->setBackgroundColor(ui::Color::clear());
        mask->setAlpha(c.alpha);
        mask->setAlignToBottom(c.bottom);
        mask->setImage(ui::Image::filled({100, c.pictureHeight}, ui::Color::hex(0x00FF00)));
        auto shot = ui::snapshotView(*mask);
        ASSERT_NE(shot, nullptr);
        ui::Bitmap pixels = shot->bitmap();
        if (c.pictureRow >= 0) {
            auto p = pixels.pixel(50, c.pictureRow);
            EXPECT_EQ(p.g, 255);
            EXPECT_EQ(p.a, 255);
        }
        if (c.dimRow >= 0) {
            auto p = pixels.pixel(50, c.dimRow);
            EXPECT_EQ(p.g, 0);
            EXPECT_NEAR(p.a, c.alpha * 255, 1);
        }
    }
}

// The screens that have a hint show it over the app's window the first time they appear, with
// their package picture: the followed-accounts tab at once, the shop page half a second later.
TEST(GuideMaskTest, ScreensShowTheirHintOnTheirFirstAppearance) {
    test::TestEnvironment env;
    ZDConfig::add(base::Json::object());  // a configuration without servers: the feed asks nobody
    auto window = ui::Window::create();
    window->makeKeyAndVisible();
    auto masks = [&] {
        std::vector<std::string> pictures;
        for (const auto& view : window->subviews())
            if (auto mask = std::dynamic_pointer_cast<ZDGuideMaskView>(view))
                pictures.push_back(mask->image() ? ZDImage::imageName(*mask->image()) : "(none)");
        return pictures;
    };
    auto show = [&](const std::shared_ptr<ui::ViewController>& screen) {
        window->setRootViewController(ui::NavigationController::withRootViewController(screen));
        env.runUntilIdle();
    };

    show(PersonalCenterViewController::create());
    EXPECT_EQ(masks(), std::vector<std::string>{"guide_mask_personal_center"});
    ui::TouchDriver(window).tap({160, 300});
    env.runUntilIdle();
    show(PersonalCenterViewController::create());
    EXPECT_TRUE(masks().empty()) << "once per key";

    show(ShopController::initWithShopId("12", std::nullopt, std::nullopt));
    EXPECT_TRUE(masks().empty());
    env.fastForwardBy(ShopController::kGuideDelay);
    EXPECT_EQ(masks(), std::vector<std::string>{"guide_mask_shop"});
}

// Every hint picture a screen names is in the package, as wide as the screen and shorter than it.
TEST(GuideMaskTest, HintPicturesAreInThePackage) {
    for (const char* name : {"guide_mask_shop.png", "guide_mask_personal_center.png", "guide_mask_category.png",
                             "shake_guide"}) {
        auto picture = ZDImage::imageNamed(name, false);
        ASSERT_NE(picture, nullptr) << name;
        EXPECT_EQ(picture->size().width, 320) << name;
        EXPECT_LT(picture->size().height, 548) << name;
    }
}

// Records the card's calls; `successOnly` answers only the success.
class CardListener final : public ZDGuideLoginViewDelegate {
public:
    explicit CardListener(bool successOnly = false) : successOnly_(successOnly) {}
    bool ZDGuideLoginSuccess(ZDGuideLoginView&) override {
        log.push_back("success");
        return true;
    }
    bool ZDGuideLoginCancelled(ZDGuideLoginView&) override {
        if (successOnly_) return false;
        log.push_back("cancelled");
        return true;
    }
    std::vector<std::string> log;

private:
    bool successOnly_;
};

class GuideLoginTest : public test::GuideFixture {
protected:
    std::shared_ptr<ZDGuideLoginView> showCard(const std::string& rememberedName) {
        ZDUserInfoMgr::saveLastLoginUserName(rememberedName);
        auto card = ZDGuideLoginView::create();
        card->delegate = listener;
        card->showModal(host);
        env.fastForwardBy(0.3);
        return card;
    }
    void tapButton(ui::Button& button) {
        const ui::Rect frame = button.convertRectToView(button.bounds(), nullptr);
        ui::TouchDriver(appWindow).tap({frame.origin.x + frame.width() / 2, frame.origin.y + frame.height() / 2});
    }

    std::shared_ptr<ui::View> host = ui::View::create({0, 0, 320, 568});
    std::shared_ptr<CardListener> listener = std::make_shared<CardListener>();

    void SetUp() override { appWindow->addSubview(host); }
};

TEST_F(GuideLoginTest, FocusFollowsTheRememberedNameAndEmptyFieldsGiveTips) {
    auto card = showCard(kShopper);
    EXPECT_EQ(card->userField()->text(), kShopper);
    EXPECT_TRUE(card->passwordField()->isFirstResponder());
    EXPECT_TRUE(card->passwordField()->isSecureTextEntry());
    card->dismiss(true);
    env.fastForwardBy(1);

    auto fresh = showCard("");
    EXPECT_TRUE(fresh->userField()->isFirstResponder());
    // Return in the name field starts nothing.
    ASSERT_TRUE(ui::Keyboard::typeText("someone\n"));
    env.runUntilIdle();
    EXPECT_NE(tipText(), text("common_loading"));
    EXPECT_TRUE(fresh->userField()->isFirstResponder());

    fresh->userField()->setText("");
    fresh->loginButtonClicked();
    EXPECT_EQ(tipText(), text("MyDarev_logout_nouser"));
    fresh->userField()->setText(kShopper);
    fresh->loginButtonClicked();
    EXPECT_EQ(tipText(), text("MyDarev_logout_nopwd"));
    EXPECT_FALSE(ZAPI::isLoggedIn());
}

TEST_F(GuideLoginTest, CardSlidesInBelowTheTopForTheScreen) {
    struct Case {
        const char* name;
        base::UserInterfaceIdiom idiom;
        double height;
        double top;
    };
    const Case cases[] = {
        {"4-inch phone", base::UserInterfaceIdiom::Phone, 568, 45},
        {"3.5-inch phone", base::UserInterfaceIdiom::Phone, 480, 10},
        {"tablet", base::UserInterfaceIdiom::Tablet, 568, 10},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        base::Device::update([&](base::DeviceFacts& facts) {
            facts.idiom = c.idiom;
            facts.screenHeight = c.height;
        });
        auto card = ZDGuideLoginView::create();
        const double height = card->loginBackground()->frame().height();
        EXPECT_GT(height, 0);
        EXPECT_EQ(card->loginBackground()->frame().origin.y, -height) << "waits above the screen";
        card->showModal(host);
        env.fastForwardBy(0.3);
        EXPECT_TRUE(card->viewShown());
        EXPECT_EQ(card->loginBackground()->frame().origin.y, c.top);
        card->dismiss(true);
        env.fastForwardBy(1);
        EXPECT_EQ(card->superview(), nullptr);
    }
}

TEST_F(GuideLoginTest, LoginLogsTheMessengerInWithTheSameNameAndPassword) {
    auto card = showCard(kShopper);
    ASSERT_TRUE(ui::Keyboard::typeText(kPassword));
    ASSERT_TRUE(ui::Keyboard::typeText("\n"));  // return in the password field logs in
    ASSERT_TRUE(env.runUntil([&] { return ZAPI::isLoggedIn(); }));
    env.fastForwardBy(1);  // the keyboard goes down and the card slides out with it
    EXPECT_EQ(listener->log, std::vector<std::string>{"success"});
    EXPECT_EQ(card->superview(), nullptr) << "the card left before the delegate heard";
    ASSERT_EQ(messenger.size(), 1u);
    EXPECT_EQ(messenger[0].at(0), kShopper);
    EXPECT_EQ(messenger[0].at(1), kPassword);
    EXPECT_EQ(messenger[0].at(4), std::to_string(int(PZPasswordType::Plain)));
}

TEST_F(GuideLoginTest, CheckCodeThenLoginClosesTheCardWhileNoFieldEdits) {
    auto card = showCard(kGuarded);
    ASSERT_TRUE(ui::Keyboard::typeText(kPassword));
    card->loginButtonClicked();
    ASSERT_TRUE(env.runUntil([&] { return card->checkCodeAlert() != nullptr; }));
    env.fastForwardBy(0.5);
    auto& alert = card->checkCodeAlert()->alertView();
    auto model = card->checkCodeAlert()->checkCode();
    ASSERT_NE(model, nullptr);
    const std::string code = sandbox.road().loginApis().checkCodeText(model->checkCodeId);
    ASSERT_FALSE(code.empty());
    card->passwordField()->resignFirstResponder();
    alert.textFieldAtIndex(0)->becomeFirstResponder();
    ASSERT_TRUE(ui::Keyboard::typeText(code));
    ASSERT_TRUE(alert.tapButtonAtIndex(1));
    env.fastForwardBy(0.5);
    ASSERT_TRUE(env.runUntil([&] { return !listener->log.empty(); }));
    EXPECT_EQ(listener->log, std::vector<std::string>{"success"});
    EXPECT_EQ(ZAPI::userNick(), kGuarded);
    EXPECT_EQ(card->superview(), nullptr);
}

TEST_F(GuideLoginTest, ClosingCancelsAndOnlyADelegateThatAnswersHearsIt) {
    auto card = showCard(kShopper);
    tapButton(*card->closeButton());
    env.fastForwardBy(1);
    EXPECT_EQ(listener->log, std::vector<std::string>{"cancelled"});
    EXPECT_EQ(card->superview(), nullptr);

    auto successOnly = std::make_shared<CardListener>(true);
    auto second = showCard(kShopper);
    second->delegate = successOnly;
    second->dismiss(true);
    env.fastForwardBy(1);
    EXPECT_TRUE(successOnly->log.empty());
    EXPECT_EQ(second->superview(), nullptr);
    EXPECT_TRUE(messenger.empty());
}

}  // namespace
