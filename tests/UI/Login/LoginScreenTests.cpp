// The login form and the registration page against the sandbox's gateway road over real HTTP:
// a shopper types and taps as a person would, a check-code demand opens the check-code page
// over the form, the messenger follows a login, and the registration page opens "sms://".
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "Assist/ZDImage.h"
#include "Assist/ZDTipsManager.h"
#include "Logic/Gateway/KVCheckCode.h"
#include "LoginBoxFixture.h"
#include "SDK/Gateway/ZAPI.h"
#include "SDK/Gateway/ZDUserInfoMgr.h"
#include "UI/Kit/ZDNavigationController.h"
#include "UI/Login/MyDarevLoginViewController.h"
#include "UI/Login/MyDarevRegViewController.h"
#include "UI/Login/ZDValidateCodeViewController.h"
#include "base/Application.h"
#include "base/Device.h"
#include "base/NotificationCenter.h"
#include "support/Golden.h"
#include "ui/BarButtonItem.h"
#include "ui/Button.h"
#include "ui/ImageView.h"
#include "ui/Keyboard.h"
#include "ui/Label.h"
#include "ui/NavigationItem.h"
#include "ui/ProgressHUD.h"
#include "ui/Snapshot.h"
#include "ui/TouchDriver.h"

namespace {

using test::kGuarded;
using test::kPassword;
using test::kShopper;
using test::text;

class ScreenListener final : public MyDarevLoginViewControllerDelegate {
public:
    explicit ScreenListener(const std::vector<std::vector<std::string>>& messenger)
        : messenger_(messenger) {}
    void myDarevLoginViewControllerLoginSuccess(MyDarevLoginViewController& screen) override {
        log.push_back("success");
        messengerAtSuccess = messenger_.size();
        pageUpAtSuccess = screen.presentedViewController() != nullptr;
    }
    void myDarevLoginViewControllerLoginCancelled(MyDarevLoginViewController&) override {
        log.push_back("cancelled");
    }
    std::vector<std::string> log;
    size_t messengerAtSuccess = 0;
    bool pageUpAtSuccess = false;

private:
    const std::vector<std::vector<std::string>>& messenger_;
};

class LoginScreenTest : public test::LoginBoxFixture {
protected:
    LoginScreenTest() {
        base::Device::update([](base::DeviceFacts& f) { f.screenScale = 1; });
        appWindow->setRootViewController(root);
        manualLoginToken = base::NotificationCenter::defaultCenter().addObserverForName(
            ZDUserManualLoginNotification, nullptr,
            [this](const base::Notification& n) { manualLogins.push_back(n.object.get()); });
    }
    ~LoginScreenTest() override {
        base::NotificationCenter::defaultCenter().removeObserver(manualLoginToken);
    }

    // The form presented in the app's navigation controller, `name` stored as the last login
    // name ("" for none).
    std::shared_ptr<MyDarevLoginViewController> present(const std::string& name = "") {
        if (!name.empty())
            ZDUserInfoMgr::saveLastLoginUserName(name);
        auto screen = MyDarevLoginViewController::create();
        screen->setDelegate(listener);
        root->presentViewController(ZDNavigationController::withRootViewController(screen), true);
        settle();
        return screen;
    }
    void tapOn(ui::View& view) {
        const ui::Rect frame = view.convertRectToView(view.bounds(), nullptr);
        fingers.tap({frame.midX(), frame.midY()});
        env.runUntilIdle();
    }
    // Taps a field and types into it.
    void typeInto(ui::TextField& field, const std::string& typed) {
        tapOn(field);
        ASSERT_TRUE(field.isFirstResponder());
        ASSERT_TRUE(ui::Keyboard::typeText(typed));
    }
    // The form's buttons, found by their titles.
    std::shared_ptr<ui::Button> button(MyDarevLoginViewController& screen, const char* titleKey) {
        for (const auto& view : screen.view()->subviews())
            if (auto found = std::dynamic_pointer_cast<ui::Button>(view))
                if (found->currentTitle() == text(titleKey))
                    return found;
        ADD_FAILURE() << "no button " << titleKey;
        return nullptr;
    }
    void tapLogin(MyDarevLoginViewController& screen) {
        auto login = button(screen, "MyDarev_Login");
        ASSERT_NE(login, nullptr);
        tapOn(*login);
    }
    std::string tipText() { return ZDTipsManager::sharedManager()->HUD->labelText(); }
    // The picture of the tip on screen: which kind of note it is.
    std::string tipIcon() {
        auto icon = std::dynamic_pointer_cast<ui::ImageView>(ZDTipsManager::sharedManager()->HUD->customView());
        return icon && icon->image() ? ZDImage::imageName(*icon->image()) : "";
    }
    // The check-code page over the form, when it is there.
    std::shared_ptr<ZDValidateCodeViewController> shownPage(MyDarevLoginViewController& screen) {
        auto navigation = std::dynamic_pointer_cast<ui::NavigationController>(screen.presentedViewController());
        return navigation ? std::dynamic_pointer_cast<ZDValidateCodeViewController>(navigation->topViewController())
                          : nullptr;
    }
    void submitCode(ZDValidateCodeViewController& page, const std::string& code) {
        typeInto(*page.codeField(), code);
        tapOn(*page.okButton());
    }
    bool waitFor(const std::vector<std::string>& log) {
        return env.runUntil([&] { return listener->log == log; });
    }
    bool screenIsUp() { return root->presentedViewController() != nullptr; }

    std::shared_ptr<ui::ViewController> root = ui::ViewController::create();
    std::shared_ptr<ScreenListener> listener = std::make_shared<ScreenListener>(messenger);
    ui::TouchDriver fingers{appWindow};
    std::vector<const void*> manualLogins;
    base::NotificationCenter::Token manualLoginToken = 0;
};

TEST_F(LoginScreenTest, ShopperLogsInAndTheMessengerFollowsAtOnce) {
    auto screen = present();
    // The shell's stacks show every title as a white label in the title view.
    auto title = std::dynamic_pointer_cast<ui::Label>(screen->navigationItem()->titleView());
    ASSERT_NE(title, nullptr);
    EXPECT_EQ(title->text(), text("MyDarev_Login_Title"));
    EXPECT_EQ(screen->userField()->tag, 0xBB01);
    EXPECT_EQ(screen->pwdField()->tag, 0xBB02);
    EXPECT_TRUE(screen->pwdField()->isSecureTextEntry());
    EXPECT_TRUE(screen->userField()->isFirstResponder());  // no name stored yet

    typeInto(*screen->userField(), kShopper);
    typeInto(*screen->pwdField(), kPassword);
    tapLogin(*screen);
    EXPECT_EQ(manualLogins, (std::vector<const void*>{screen.get()}));

    ASSERT_TRUE(waitFor({"success"}));
    EXPECT_EQ(tipText(), text("MyDarev_Login_success"));
    EXPECT_TRUE(ZAPI::isLoggedIn());
    EXPECT_EQ(listener->messengerAtSuccess, 1u);  // before the delegate, without delay
    ASSERT_EQ(messenger.size(), 1u);
    EXPECT_EQ(messenger[0], (std::vector<std::string>{kShopper, kPassword, "", "", "0"}));
    settle();
    EXPECT_FALSE(screenIsUp());
}

TEST_F(LoginScreenTest, StoredNameIsFilledInAndReturnInThePasswordFieldLogsIn) {
    auto screen = present(kShopper);
    EXPECT_EQ(screen->userField()->text(), kShopper);
    EXPECT_TRUE(screen->pwdField()->isFirstResponder());
    ASSERT_TRUE(ui::Keyboard::typeText(kPassword));

    // Return in the user field does nothing.
    tapOn(*screen->userField());
    ASSERT_TRUE(ui::Keyboard::pressReturn());
    env.runUntilIdle();
    EXPECT_TRUE(manualLogins.empty());

    tapOn(*screen->pwdField());
    ASSERT_TRUE(ui::Keyboard::pressReturn());
    EXPECT_EQ(manualLogins.size(), 1u);
    ASSERT_TRUE(waitFor({"success"}));
}

TEST_F(LoginScreenTest, EmptyFieldsAreRefusedBeforeAnythingIsSent) {
    struct Case {
        const char* user;
        const char* password;
        const char* tipKey;
        const char* icon;
    };
    const Case cases[] = {
        {"", "", "MyDarev_logout_nouser", "darev_notice_failed"},
        {"", kPassword, "MyDarev_logout_nouser", "darev_notice_failed"},
        {kShopper, "", "MyDarev_logout_nopwd", "tipsManager.bundle/darev_notice_info"},
    };
    auto screen = present();
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.user) + "/" + c.password);
        screen->userField()->setText(c.user);
        screen->pwdField()->setText(c.password);
        tapLogin(*screen);
        EXPECT_EQ(tipText(), text(c.tipKey));
        EXPECT_EQ(tipIcon(), c.icon);
    }
    EXPECT_TRUE(manualLogins.empty());
    EXPECT_EQ(ZDUserInfoMgr::lastLoginUserName(), "");  // the engine was never asked
    EXPECT_TRUE(listener->log.empty());
}

// A refused login shows the server's text and leaves the form as typed; the texts go out as
// typed (the engine stores the name it was given).
TEST_F(LoginScreenTest, FailedLoginShowsTheErrorAndTheFormStays) {
    struct Case {
        std::string user, password;
    };
    for (const Case& c : {Case{" alice ", kPassword}, Case{kShopper, "wrong-password"}}) {
        SCOPED_TRACE(c.user + "/" + c.password);
        auto screen = present();
        screen->userField()->setText("");  // the name of the last attempt is filled in
        typeInto(*screen->userField(), c.user);
        typeInto(*screen->pwdField(), c.password);
        tapLogin(*screen);
        ASSERT_TRUE(env.runUntil([&] { return tipIcon() == "darev_notice_failed"; }));
        EXPECT_EQ(tipText(), "用户名或密码错误");
        EXPECT_EQ(ZDUserInfoMgr::lastLoginUserName(), c.user);
        settle();
        EXPECT_TRUE(screenIsUp());
        EXPECT_EQ(screen->userField()->text(), c.user);
        EXPECT_TRUE(listener->log.empty());
        EXPECT_FALSE(ZAPI::isLoggedIn());
        root->dismissViewController(false);
        env.runUntilIdle();
    }
    EXPECT_TRUE(messenger.empty());
}

TEST_F(LoginScreenTest, CheckCodeDemandOpensThePageAndTheMessengerWaitsAfterTheCode) {
    auto screen = present(kGuarded);
    ASSERT_TRUE(ui::Keyboard::typeText(kPassword));
    tapLogin(*screen);
    ASSERT_TRUE(env.runUntil([&] { return shownPage(*screen) != nullptr; }));
    settle();
    auto page = shownPage(*screen);
    EXPECT_EQ(page, screen->validateCodeViewController());
    EXPECT_EQ(page->promptMsg(), "请输入验证码");
    ASSERT_TRUE(screen->checkCode());
    const std::string firstId = screen->checkCode()->checkCodeId;
    ASSERT_FALSE(firstId.empty());
    EXPECT_EQ(page->checkCode(), screen->checkCode());

    // A wrong code: a second demand reloads the page already shown.
    submitCode(*page, "zz");
    ASSERT_TRUE(env.runUntil(
        [&] { return screen->checkCode() && screen->checkCode()->checkCodeId != firstId; }));
    settle();
    EXPECT_EQ(shownPage(*screen), page);
    EXPECT_EQ(page->checkCode(), screen->checkCode());

    const std::string code =
        sandbox.road().loginApis().checkCodeText(screen->checkCode()->checkCodeId);
    ASSERT_FALSE(code.empty());
    page->codeField()->setText("");
    submitCode(*page, code);
    ASSERT_TRUE(waitFor({"success"}));
    EXPECT_TRUE(listener->pageUpAtSuccess);  // the page closes after the delegate hears
    EXPECT_EQ(ZAPI::userNick(), kGuarded);

    // The messenger login comes half a second after the success.
    EXPECT_EQ(listener->messengerAtSuccess, 0u);
    env.fastForwardBy(0.49);
    EXPECT_TRUE(messenger.empty());
    env.fastForwardBy(0.02);
    ASSERT_EQ(messenger.size(), 1u);
    EXPECT_EQ(messenger[0].at(0), kGuarded);
    EXPECT_EQ(messenger[0].at(1), kPassword);
    settle();
    EXPECT_FALSE(screenIsUp());
}

TEST_F(LoginScreenTest, OtherErrorAfterTheCodeClosesThePageAndKeepsTheForm) {
    auto screen = present(kGuarded);
    ASSERT_TRUE(ui::Keyboard::typeText("wrong-password"));
    tapLogin(*screen);
    ASSERT_TRUE(env.runUntil([&] { return shownPage(*screen) != nullptr; }));
    settle();
    ASSERT_TRUE(shownPage(*screen) && screen->checkCode());
    submitCode(*shownPage(*screen),
               sandbox.road().loginApis().checkCodeText(screen->checkCode()->checkCodeId));
    ASSERT_TRUE(env.runUntil([&] { return tipIcon() == "darev_notice_failed"; }));
    EXPECT_EQ(tipText(), "用户名或密码错误");
    settle();
    EXPECT_EQ(screen->presentedViewController(), nullptr);
    EXPECT_TRUE(screenIsUp());
    EXPECT_TRUE(listener->log.empty());
}

TEST_F(LoginScreenTest, CancelTellsTheDelegateWithoutClosing) {
    auto screen = present();
    auto cancel = screen->navigationItem()->leftBarButtonItem();
    ASSERT_NE(cancel, nullptr);
    auto button = cancel->viewForBar(std::nullopt);  // the bar's button for the titled item
    ASSERT_NE(button, nullptr);
    ASSERT_NE(button->window(), nullptr);
    tapOn(*button);
    settle();
    EXPECT_EQ(listener->log, (std::vector<std::string>{"cancelled"}));
    EXPECT_TRUE(screenIsUp());
}

TEST_F(LoginScreenTest, RegisterOpensTheTextMessagePage) {
    base::Application::shared()->setInstalledSchemes({"sms"});
    auto screen = present();
    auto reg = button(*screen, "MyDarev_Login_reg");
    ASSERT_NE(reg, nullptr);
    tapOn(*reg);
    settle();
    auto navigation = screen->navigationController();
    auto page = std::dynamic_pointer_cast<MyDarevRegViewController>(navigation->topViewController());
    ASSERT_NE(page, nullptr);
    EXPECT_EQ(page->title(), text("MyDarev_Login_reg"));
    ASSERT_NE(page->sendButton(), nullptr);
    EXPECT_EQ(page->sendButton()->currentTitle(), text("Register_send_sms"));

    tapOn(*page->sendButton());
    EXPECT_EQ(base::Application::shared()->openedURLs(),
              (std::vector<std::string>{"sms://" + text("MyDarev_reg_photonum")}));
    EXPECT_EQ(navigation->topViewController(), page);
}

// A form that goes away must not take another screen's pending login result with it.
TEST_F(LoginScreenTest, FreedFormLeavesAnotherDelegatesLoginAlone) {
    class Recorder final : public KVLoginEngineDelegate {
    public:
        void kvLoginEngineSuccess(KVLoginEngine&) override { ++successes; }
        int successes = 0;
    };
    auto engine = KVLoginEngine::sharedInstance();
    auto screen = MyDarevLoginViewController::create();
    screen->view();
    auto other = std::make_shared<Recorder>();
    engine->login(kShopper, kPassword, true, other);
    screen.reset();
    EXPECT_EQ(engine->delegate(), other);
    ASSERT_TRUE(env.runUntil([&] { return other->successes == 1; }));
}

TEST_F(LoginScreenTest, FormLooksAsDrawn) {
    auto screen = present(kShopper);
    screen->view()->endEditing(true);
    env.runUntilIdle();
    auto navigation = screen->navigationController();
    ASSERT_NE(navigation, nullptr);
    auto image = ui::snapshotView(*navigation->view());
    ASSERT_NE(image, nullptr);
    test::expectMatchesGolden(*image, __FILE__, "login_screen", 8);
}

}  // namespace
