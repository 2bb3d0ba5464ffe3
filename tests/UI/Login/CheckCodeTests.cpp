// The check-code page and alerts: the refresh spinner on the virtual clock, the alert chosen
// by system version, what each alert tells its owner, the page against the sandbox (pictures
// and new codes over real HTTP), and the gateway request for a new code.
#include <cmath>
#include <memory>
#include <string>
#include <tuple>
#include <vector>

#include <gtest/gtest.h>

#include "Assist/ZDTipsManager.h"
#include "Logic/Gateway/KVCheckCode.h"
#include "Logic/Gateway/ZOZEGetCheckCodeRequestEX.h"
#include "SDK/Gateway/GatewaySandbox.h"
#include "SDK/Gateway/KVLoginEngine.h"
#include "SDK/Gateway/VADODConfiguration.h"
#include "SDK/Gateway/VADODErrorResponse.h"
#include "SDK/Gateway/VADODServerDelegate.h"
#include "UI/Kit/ZDNavigationBar.h"
#include "UI/Kit/ZDNavigationController.h"
#include "UI/Login/ZDCheckCodeAlertView.h"
#include "UI/Login/ZDCheckCodeAlertView2.h"
#include "UI/Login/ZDCheckCodeAlertViewFactory.h"
#include "UI/Login/ZDCheckCodeLoginAlertView.h"
#include "UI/Login/ZDRefreshView.h"
#include "UI/Login/ZDValidateCodeView.h"
#include "UI/Login/ZDValidateCodeViewController.h"
#include "base/Bundle.h"
#include "base/Device.h"
#include "support/Golden.h"
#include "support/TestEnvironment.h"
#include "ui/BarButtonItem.h"
#include "ui/Image.h"
#include "ui/ImageCodec.h"
#include "ui/ImageView.h"
#include "ui/Keyboard.h"
#include "ui/NavigationItem.h"
#include "ui/ProgressHUD.h"
#include "ui/Snapshot.h"
#include "ui/TextField.h"
#include "ui/TouchDriver.h"
#include "ui/Window.h"

namespace {

constexpr char kCheckCodeApi[] = "com.virivo.client.sys.checkcode";

std::string localized(const std::string& key) { return base::Bundle::localizedString(key); }

// The rotation of a view's transform, in whole degrees 0..359.
int rotationDegrees(const ui::View& view) {
    const ui::AffineTransform t = view.transform();
    int degrees = static_cast<int>(std::lround(std::atan2(t.b, t.a) * 180 / M_PI));
    return (degrees + 360) % 360;
}

// Whether a picture's top-left pixel is transparent: the sandbox's "tote.png" is drawn on a
// transparent backdrop, its JPEG pictures are opaque.
bool transparentCorner(const ui::Image& image) { return image.bitmap().pixel(0, 0).a == 0; }

class PageOwner : public ZDValidateCodeViewControllerDelegate {
public:
    void zdValidateCodeViewControllerDone(ZDValidateCodeViewController&,
                                          const std::shared_ptr<KVCheckCode>& checkCode) override {
        submitted.push_back(checkCode);
        codes.push_back(checkCode->checkCode);
    }
    void zdValidateCodeViewControllerCancelled(ZDValidateCodeViewController&) override {
        ++cancels;
    }
    std::vector<std::shared_ptr<KVCheckCode>> submitted;
    std::vector<std::string> codes;
    int cancels = 0;
};

class AlertOwner : public ZDCheckCodeAlertViewDelegate, public ui::AlertViewDelegate {
public:
    void checkCodeAlertViewCheckcode(ui::AlertView*,
                                     const std::shared_ptr<KVCheckCode>& checkCode) override {
        submitted.push_back(checkCode);
    }
    void checkCodeAlertViewLoginWithUserId(ui::AlertView&, const std::string& userId,
                                           const std::string& password,
                                           const std::string& checkCode) override {
        logins.emplace_back(userId, password, checkCode);
    }
    void checkCodeAlertViewCancelled(ui::AlertView&) override { ++cancels; }
    void alertViewClickedButtonAtIndex(ui::AlertView&, int index) override {
        clicked.push_back(index);
    }
    std::vector<std::shared_ptr<KVCheckCode>> submitted;
    std::vector<std::tuple<std::string, std::string, std::string>> logins;
    std::vector<int> clicked;
    int cancels = 0;
};

class OtherScreen : public KVLoginEngineDelegate {};

// --- the refresh spinner -------------------------------------------------------------------

TEST(RefreshViewTest, TurnsFiveDegreesEveryTwentySecondOfASecond) {
    test::TestEnvironment env;
    auto view = ZDRefreshView::create({0, 0, 30, 30});
    view->startRefresh();
    env.fastForwardBy(19 * ZDRefreshView::kRefreshInterval + 0.001);
    EXPECT_EQ(view->degree(), 95);
    EXPECT_EQ(rotationDegrees(*view->refreshImageView()), 95);
    EXPECT_TRUE(view->isRefreshing());
    // A second start begins again from 0 with one timer only.
    view->startRefresh();
    env.fastForwardBy(2 * ZDRefreshView::kRefreshInterval + 0.001);
    EXPECT_EQ(view->degree(), 10);
}

TEST(RefreshViewTest, StopTurnsOnToTheNextHalfTurn) {
    struct Case {
        int stepsBeforeStop;
        int expectedDegree;
    };
    for (const Case& c : {Case{19, 180}, Case{40, 0}, Case{36, 0}}) {
        test::TestEnvironment env;
        auto view = ZDRefreshView::create({0, 0, 30, 30});
        view->startRefresh();
        env.fastForwardBy(c.stepsBeforeStop * ZDRefreshView::kRefreshInterval + 0.001);
        view->stopRefresh();
        env.fastForwardBy(5);
        EXPECT_FALSE(view->isRefreshing()) << c.stepsBeforeStop;
        EXPECT_EQ(view->degree(), c.expectedDegree) << c.stepsBeforeStop;
        EXPECT_EQ(rotationDegrees(*view->refreshImageView()), c.expectedDegree);
    }
}

TEST(RefreshViewTest, InvalidateStopsWhereItStands) {
    test::TestEnvironment env;
    auto view = ZDRefreshView::create({0, 0, 30, 30});
    view->startRefresh();
    env.fastForwardBy(5 * ZDRefreshView::kRefreshInterval + 0.001);
    view->invalidateRefreshTimer();
    env.fastForwardBy(5);
    EXPECT_EQ(view->degree(), 25);
    EXPECT_FALSE(view->isRefreshing());
    EXPECT_EQ(env.pendingTaskCount(), 0u);
}

TEST(ValidateCodeViewTest, DrawsTheBackdropPromptAndFrames) {
    base::Device::update([](base::DeviceFacts& f) { f.screenScale = 1; });
    auto view = ZDValidateCodeView::create({0, 0, 320, 160});
    view->setPromptMsg("Type the four characters of the picture below");
    test::expectMatchesGolden(*ui::snapshotView(*view, 1), __FILE__, "validate_code_view", 16);
}

// --- the factory (the system version is read once per process; each test has its own) -------

TEST(CheckCodeAlertFactoryTest, BeforeSevenTheOlderAlertWithTheOwnerAsItsOwnDelegate) {
    base::Device::update([](base::DeviceFacts& f) { f.systemVersion = "6.1.3"; });
    auto owner = std::make_shared<AlertOwner>();
    auto alert = ZDCheckCodeAlertViewFactory::createCheckCodeAlertView(owner);
    auto older = std::dynamic_pointer_cast<ZDCheckCodeAlertView>(alert);
    ASSERT_NE(older, nullptr);
    EXPECT_EQ(older->mDelegate.lock(), owner);
    EXPECT_EQ(older->delegate(), nullptr);
    EXPECT_EQ(older->title(), localized("Validate_prompt_title"));
    EXPECT_EQ(older->buttonTitleAtIndex(0), localized("common_cancel"));
    EXPECT_EQ(older->buttonTitleAtIndex(1), localized("common_ok"));
    EXPECT_TRUE(older->userTextField()->isSecureTextEntry());
}

TEST(CheckCodeAlertFactoryTest, FromSevenTheSystemStyledAlertWithTheOwnerAsSystemDelegate) {
    base::Device::update([](base::DeviceFacts& f) { f.systemVersion = "7.0.3"; });
    auto owner = std::make_shared<AlertOwner>();
    auto alert = ZDCheckCodeAlertViewFactory::createCheckCodeAlertView(owner);
    auto newer = std::dynamic_pointer_cast<ZDCheckCodeAlertView2>(alert);
    ASSERT_NE(newer, nullptr);
    EXPECT_EQ(newer->delegate(), owner);
    EXPECT_EQ(newer->alertViewStyle(), ui::AlertViewStyle::SecureTextInput);
    EXPECT_EQ(newer->message(), "\n");
    EXPECT_EQ(newer->cancelButtonIndex(), 0);
    EXPECT_EQ(newer->buttonTitleAtIndex(1), localized("common_ok"));
}

// --- alerts shown in a window ----------------------------------------------------------------

class AlertTest : public testing::Test {
protected:
    void SetUp() override { window->makeKeyAndVisible(); }
    void finishAnimations() { env.fastForwardBy(1); }

    test::TestEnvironment env;
    std::shared_ptr<ui::Window> window = ui::Window::create();
    std::shared_ptr<AlertOwner> owner = std::make_shared<AlertOwner>();
};

TEST_F(AlertTest, OlderAlertRefusesAnEmptyCodeAndHandsOnATypedOneInANewModel) {
    auto alert = ZDCheckCodeAlertView::create();
    alert->mDelegate = owner;
    alert->show();
    finishAnimations();
    EXPECT_TRUE(alert->userTextField()->isFirstResponder());

    EXPECT_TRUE(alert->tapButtonAtIndex(1));
    finishAnimations();
    EXPECT_TRUE(alert->isVisible());
    EXPECT_TRUE(owner->submitted.empty());

    ui::Keyboard::typeText("x7Kq");
    EXPECT_TRUE(alert->tapButtonAtIndex(1));
    finishAnimations();
    EXPECT_FALSE(alert->isVisible());
    ASSERT_EQ(owner->submitted.size(), 1u);
    ASSERT_NE(owner->submitted[0], nullptr);
    EXPECT_EQ(owner->submitted[0]->checkCode, "x7Kq");
    EXPECT_EQ(alert->checkCode(), owner->submitted[0]);
    EXPECT_EQ(owner->cancels, 0);
}

TEST_F(AlertTest, OlderAlertTellsItsOwnerOfACancel) {
    auto alert = ZDCheckCodeAlertView::create();
    alert->mDelegate = owner;
    alert->show();
    finishAnimations();
    alert->tapButtonAtIndex(0);
    finishAnimations();
    EXPECT_FALSE(alert->isVisible());
    EXPECT_EQ(owner->cancels, 1);
    EXPECT_TRUE(owner->submitted.empty());
}

TEST_F(AlertTest, NewerAlertsCodeButtonIsInTheKeyWindowOnlyFromShowToDismissal) {
    auto alert = ZDCheckCodeAlertView2::create("t", "\n", owner, "Cancel", {"OK"});
    alert->setAlertViewStyle(ui::AlertViewStyle::SecureTextInput);
    alert->refreshCheckCode("http://127.0.0.1:1/img/none.png");
    auto button = alert->codeButton();
    ASSERT_NE(button, nullptr);
    EXPECT_EQ(button->superview(), nullptr);

    alert->show();
    ASSERT_NE(ui::Window::keyWindow(), nullptr);
    EXPECT_EQ(button->superview(), ui::Window::keyWindow());
    EXPECT_EQ(button->frame(), ZDCheckCodeAlertView2::codeButtonFrame());
    finishAnimations();
    EXPECT_DOUBLE_EQ(button->alpha(), 1);

    ui::Keyboard::typeText("abcd");
    alert->tapButtonAtIndex(1);
    EXPECT_EQ(button->superview(), nullptr);
    EXPECT_EQ(alert->codeButton(), nullptr);
    finishAnimations();
    EXPECT_EQ(owner->clicked, std::vector<int>{1});
    EXPECT_EQ(alert->textFieldAtIndex(0)->text(), "abcd");
}

TEST_F(AlertTest, NewerAlertsPostDismissTakesTheButtonAway) {
    auto alert = ZDCheckCodeAlertView2::create("t", "\n", owner, "Cancel", {"OK"});
    alert->refreshCheckCode("http://127.0.0.1:1/img/none.png");
    alert->show();
    auto button = alert->codeButton();
    alert->postDismiss();
    EXPECT_EQ(button->superview(), nullptr);
    EXPECT_TRUE(alert->isVisible());
}

TEST_F(AlertTest, LoginAlertNeedsBothPasswordAndCode) {
    struct Case {
        const char* password;
        const char* code;
        bool staysOpen;
    };
    for (const Case& c : {Case{"", "", true}, Case{"secret", "", true}, Case{"", "4567", true},
                          Case{"secret", "4567", false}}) {
        auto caseOwner = std::make_shared<AlertOwner>();
        auto alert = ZDCheckCodeLoginAlertView::create("shopper");
        alert->mDelegate = caseOwner;
        alert->show();
        finishAnimations();
        EXPECT_TRUE(alert->passwordField()->isFirstResponder());
        alert->passwordField()->setText(c.password);
        alert->codeField()->setText(c.code);
        alert->tapButtonAtIndex(1);
        finishAnimations();
        EXPECT_EQ(alert->isVisible(), c.staysOpen) << c.password << "/" << c.code;
        if (c.staysOpen) {
            EXPECT_TRUE(caseOwner->logins.empty());
            alert->dismissWithClickedButtonIndex(0, false);
        } else {
            ASSERT_EQ(caseOwner->logins.size(), 1u);
            EXPECT_EQ(caseOwner->logins[0], std::make_tuple(std::string("shopper"),
                                                            std::string("secret"),
                                                            std::string("4567")));
        }
    }
}

TEST_F(AlertTest, LoginAlertTellsItsOwnerOfACancel) {
    auto alert = ZDCheckCodeLoginAlertView::create("shopper");
    alert->mDelegate = owner;
    alert->show();
    finishAnimations();
    alert->tapButtonAtIndex(0);
    finishAnimations();
    EXPECT_FALSE(alert->isVisible());
    EXPECT_EQ(owner->cancels, 1);
    EXPECT_TRUE(owner->logins.empty());
}

// --- the navigation shell ----------------------------------------------------------------------

TEST(NavigationShellTest, BarButtonSendsItsActionToALiveTargetOnly) {
    auto nav = ZDNavigationController::create();
    EXPECT_EQ(nav->navigationBar()->className(), "ZDNavigationBar");

    auto target = std::make_shared<int>(0);
    int taps = 0;
    auto item = ZDNavigationBar::createBarButtonForMe("Cancel", "", "", target, [&] { ++taps; });
    ASSERT_NE(item, nullptr);
    EXPECT_EQ(item->title(), "Cancel");
    item->performAction();
    EXPECT_EQ(taps, 1);
    target.reset();
    item->performAction();
    EXPECT_EQ(taps, 1);
}

// --- against the sandbox ------------------------------------------------------------------------

class SandboxTest : public testing::Test {
protected:
    void SetUp() override {
        base::Device::update([](base::DeviceFacts& f) { f.screenScale = 1; });
        VADODConfiguration::shareInstance()->setWapAPISecurityURL(gateway.endpoint());
        window->makeKeyAndVisible();
        window->setRootViewController(root);
        KVLoginEngine::sharedInstance()->checkcodeFailBlock =
            [this](KVLoginEngine&, const std::shared_ptr<VADODErrorResponse>&) { ++fetchFailures; };
    }
    void TearDown() override { KVLoginEngine::sharedInstance()->checkcodeFailBlock = nullptr; }
    std::string picture(const std::string& name) {
        return gateway.server().baseURL() + "/img/" + name;
    }
    // The next check-code fetch answers this code.
    void scriptNewCode(const std::string& id, const std::string& url) {
        base::Json data = {{"checkCodeId", id}, {"checkCodeUrl", url}};
        base::Json reply = {{"api", kCheckCodeApi}, {"v", "*"}, {"ret", {"SUCCESS::ok"}},
                            {"data", data}};
        gateway.road().script(kCheckCodeApi, {.body = reply.dump()});
    }
    void scriptFailure() {
        base::Json reply = {{"api", kCheckCodeApi}, {"v", "*"},
                            {"ret", {"FAIL_BIZ_CHECKCODE::no code now"}},
                            {"data", base::Json::object()}};
        gateway.road().script(kCheckCodeApi, {.body = reply.dump()});
    }
    // Runs the loop until the engine has reported a failed code fetch.
    bool waitForFailedFetch() { return env.runUntil([&] { return fetchFailures > 0; }); }

    test::TestEnvironment env;
    test::GatewaySandbox gateway;
    std::shared_ptr<ui::Window> window = ui::Window::create();
    std::shared_ptr<ui::ViewController> root = ui::ViewController::create();
    int fetchFailures = 0;
};

class PageTest : public SandboxTest {
protected:
    std::shared_ptr<ZDValidateCodeViewController> presentPage(const std::string& prompt) {
        auto code = KVModel::model<KVCheckCode>();
        code->checkCodeId = "id-1";
        code->checkCodeUrl = picture("tote.png");
        auto page = ZDValidateCodeViewController::create(code, prompt);
        page->setDelegate(owner);
        root->presentViewController(ZDNavigationController::withRootViewController(page), false);
        env.runUntilIdle();
        return page;
    }
    bool pictureShown(ZDValidateCodeViewController& page, bool transparent) {
        return env.runUntil([&] {
            auto image = page.codeImageView()->image();
            return image && transparentCorner(*image) == transparent;
        });
    }

    std::shared_ptr<PageOwner> owner = std::make_shared<PageOwner>();
};

TEST_F(PageTest, LaysOutItsControlsUnderThePromptAndShowsThePicture) {
    auto page = presentPage("Enter the characters you see");
    const double h = ZDValidateCodeView::promptHeight("Enter the characters you see");
    ASSERT_GT(h, 0);
    EXPECT_EQ(page->codeImageView()->frame(), (ui::Rect{110, h + 22, 100, 30}));
    EXPECT_EQ(page->refreshBtn()->frame(), (ui::Rect{223, h + 22, 30, 30}));
    EXPECT_DOUBLE_EQ(page->codeField()->frame().width(), 140);
    EXPECT_GT(page->okButton()->frame().minY(), page->codeField()->frame().maxY());
    EXPECT_EQ(page->okButton()->currentTitle(), localized("common_ok"));
    auto cancel = page->navigationItem()->leftBarButtonItem();
    ASSERT_NE(cancel, nullptr);
    EXPECT_EQ(page->view()->className(), "ZDValidateCodeView");
    EXPECT_TRUE(page->codeField()->isFirstResponder());
    EXPECT_TRUE(pictureShown(*page, true));
}

TEST_F(PageTest, EmptyCodeShowsTheTipAndACodeGoesToTheDelegateWhileThePageStays) {
    auto page = presentPage("prompt");
    ui::Keyboard::pressReturn();
    auto tips = ZDTipsManager::sharedManager();
    ASSERT_NE(tips->HUD, nullptr);
    EXPECT_EQ(tips->HUD->labelText(), localized("Validate_prompt_inputNeed"));
    EXPECT_TRUE(owner->codes.empty());

    ui::Keyboard::typeText("Zx9");
    page->okButton()->sendActionsForControlEvents(ui::ControlEventTouchUpInside);
    ui::Keyboard::pressReturn();
    EXPECT_EQ(owner->codes, (std::vector<std::string>{"Zx9", "Zx9"}));
    ASSERT_FALSE(owner->submitted.empty());
    ASSERT_NE(owner->submitted[0], nullptr);
    EXPECT_EQ(owner->submitted[0]->checkCodeId, "id-1");
    EXPECT_EQ(root->presentedViewController(), page->navigationController());
}

TEST_F(PageTest, RefreshMakesThePageTheEngineDelegateAndLoadsTheNewCode) {
    auto page = presentPage("prompt");
    ASSERT_TRUE(pictureShown(*page, true));
    ui::Keyboard::typeText("old");
    scriptNewCode("id-2", picture("mug.jpg"));

    page->refreshBtn()->sendActionsForControlEvents(ui::ControlEventTouchUpInside);
    EXPECT_EQ(KVLoginEngine::sharedInstance()->delegate(), page);
    ASSERT_TRUE(env.runUntil(
        [&] { return page->checkCode() && page->checkCode()->checkCodeId == "id-2"; }));
    EXPECT_EQ(page->checkCode()->checkCodeUrl, picture("mug.jpg"));
    EXPECT_TRUE(pictureShown(*page, false));
    env.fastForwardBy(10);
    EXPECT_FALSE(page->refreshBtn()->isRefreshing());
    EXPECT_EQ(page->codeField()->text(), "old");
}

TEST_F(PageTest, FailedRefreshOnlyStopsTheSpinner) {
    auto page = presentPage("prompt");
    ASSERT_TRUE(pictureShown(*page, true));
    scriptFailure();
    page->actionRefresh();
    EXPECT_TRUE(page->refreshBtn()->isRefreshing());
    ASSERT_TRUE(waitForFailedFetch());
    env.fastForwardBy(10);
    EXPECT_FALSE(page->refreshBtn()->isRefreshing());
    ASSERT_TRUE(page->checkCode());
    EXPECT_EQ(page->checkCode()->checkCodeId, "id-1");
    EXPECT_EQ(page->checkCode()->checkCodeUrl, picture("tote.png"));
    ASSERT_TRUE(page->codeImageView()->image());
    EXPECT_TRUE(transparentCorner(*page->codeImageView()->image()));
    EXPECT_TRUE(owner->codes.empty());
    EXPECT_EQ(owner->cancels, 0);
}

TEST_F(PageTest, CancelClosesThePageAndTellsTheDelegate) {
    auto page = presentPage("prompt");
    auto item = page->navigationItem()->leftBarButtonItem();
    ASSERT_NE(item, nullptr);
    // The bar's button for the item (a titled plain item from system 7).
    auto cancel = std::dynamic_pointer_cast<ui::Control>(item->viewForBar(std::nullopt));
    ASSERT_NE(cancel, nullptr);
    cancel->sendActionsForControlEvents(ui::ControlEventTouchUpInside);
    EXPECT_EQ(owner->cancels, 1);
    env.fastForwardBy(1);
    EXPECT_EQ(root->presentedViewController(), nullptr);
    EXPECT_TRUE(owner->codes.empty());
}

TEST_F(PageTest, AFreedPageLeavesAnotherScreensEngineDelegate) {
    auto engine = KVLoginEngine::sharedInstance();
    auto other = std::make_shared<OtherScreen>();
    std::weak_ptr<ZDValidateCodeViewController> gone;
    {
        auto page = presentPage("prompt");
        gone = page;
        scriptFailure();
        page->actionRefresh();
        EXPECT_EQ(engine->delegate(), page);
        ASSERT_TRUE(waitForFailedFetch());
        engine->setDelegate(other);
        root->dismissViewController(false);
        env.runUntilIdle();
    }
    EXPECT_TRUE(gone.expired());
    EXPECT_EQ(engine->delegate(), other);
}

TEST_F(SandboxTest, NewerAlertsCodeButtonFetchesANewCode) {
    auto owner = std::make_shared<AlertOwner>();
    auto alert = std::dynamic_pointer_cast<ZDCheckCodeAlertView2>(
        ZDCheckCodeAlertViewFactory::createCheckCodeAlertView(owner));
    ASSERT_NE(alert, nullptr);
    auto code = KVModel::model<KVCheckCode>();
    code->checkCodeId = "id-1";
    code->checkCodeUrl = picture("tote.png");
    alert->setCheckCode(code);
    alert->refreshCheckCode(code->checkCodeUrl);
    alert->show();
    env.fastForwardBy(1);
    ASSERT_TRUE(env.runUntil([&] { return alert->codeButton()->currentImage() != nullptr; }));

    scriptNewCode("id-2", picture("mug.jpg"));
    ui::TouchDriver().tap(ZDCheckCodeAlertView2::codeButtonFrame().center());
    EXPECT_EQ(KVLoginEngine::sharedInstance()->delegate(), alert);
    ASSERT_TRUE(env.runUntil(
        [&] { return alert->checkCode() && alert->checkCode()->checkCodeId == "id-2"; }));
    EXPECT_TRUE(env.runUntil([&] {
        auto image = alert->codeButton()->currentImage();
        return image && !transparentCorner(*image);
    }));
    alert->dismissWithClickedButtonIndex(0, false);
}

// A screen that logs in and, asked for a check code, shows the alert the factory chooses and
// logs in again with what the shopper typed (as the portable login box does).
class CheckCodeRound : public KVLoginEngineDelegate,
                       public ZDCheckCodeAlertViewDelegate,
                       public ui::AlertViewDelegate,
                       public std::enable_shared_from_this<CheckCodeRound> {
public:
    void start() { KVLoginEngine::sharedInstance()->login(user, password, false, shared_from_this()); }

    void kvLoginEngineSuccess(KVLoginEngine&) override { log.push_back("success"); }
    void kvLoginEngineFail(KVLoginEngine&, const std::shared_ptr<VADODErrorResponse>& error) override {
        log.push_back("fail:" + (error ? error->errorCode.value_or("") : "(no error)"));
        if (!error || error->errorCode != "ERROR_NEED_CHECK_CODE") return;
        code = KVModel::modelWithJSON<KVCheckCode>(error->raw.value("data", base::Json::object()));
        if (!code) return;  // no alert: the test's wait for it fails
        alert = ZDCheckCodeAlertViewFactory::createCheckCodeAlertView(shared_from_this());
        alert->setCheckCode(code);
        alert->refreshCheckCode(code->checkCodeUrl);
        alert->show();
    }
    void alertViewClickedButtonAtIndex(ui::AlertView& shown, int index) override {
        alert->postDismiss();
        if (index != 1) return;
        code->checkCode = shown.textFieldAtIndex(0)->text();
        checkCodeAlertViewCheckcode(&shown, code);
    }
    void checkCodeAlertViewCheckcode(ui::AlertView*, const std::shared_ptr<KVCheckCode>& typed) override {
        KVLoginEngine::sharedInstance()->login(user, password, false, typed->checkCodeId,
                                               typed->checkCode, shared_from_this());
    }

    std::string user = "guarded-shopper";
    std::string password = "Pa55-word!";
    std::shared_ptr<ZDBaseCheckAlert> alert;
    std::shared_ptr<KVCheckCode> code;
    std::vector<std::string> log;
};

TEST_F(SandboxTest, ALoginAskingForACodeSucceedsWithTheCodeTypedInTheAlert) {
    auto round = std::make_shared<CheckCodeRound>();
    gateway.road().loginApis().addUser({round->user, round->password, "2088000333", true});
    round->start();
    ASSERT_TRUE(env.runUntil([&] { return round->alert != nullptr; }));
    EXPECT_EQ(round->log, std::vector<std::string>{"fail:ERROR_NEED_CHECK_CODE"});
    env.fastForwardBy(1);
    auto alert = std::dynamic_pointer_cast<ZDCheckCodeAlertView2>(round->alert);
    ASSERT_NE(alert, nullptr);
    EXPECT_TRUE(alert->isVisible());
    // The picture is the sandbox's drawing of the code.
    ASSERT_TRUE(env.runUntil([&] { return alert->codeButton()->currentImage() != nullptr; }));

    const std::string typed = gateway.road().loginApis().checkCodeText(round->code->checkCodeId);
    ASSERT_FALSE(typed.empty());
    ui::Keyboard::typeText(typed);
    alert->tapButtonAtIndex(1);
    EXPECT_EQ(alert->codeButton(), nullptr);
    ASSERT_TRUE(env.runUntil([&] { return round->log.size() == 2; }));
    EXPECT_EQ(round->log.back(), "success");
    env.fastForwardBy(1);
    EXPECT_FALSE(alert->isVisible());
}

// --- the request for a new code ---------------------------------------------------------------

class RequestOwner : public VADODServerDelegate {
public:
    void requestSuccess(VADODServer&) override { ++successes; }
    void requestFailed(VADODServer&) override { ++failures; }
    int successes = 0;
    int failures = 0;
};

TEST_F(SandboxTest, GetCheckCodeRequestReadsTheCodeOfTheReply) {
    scriptNewCode("id-9", picture("shoe.jpg"));
    auto requestOwner = std::make_shared<RequestOwner>();
    auto request = ZOZEGetCheckCodeRequestEX::create();
    request->setDelegate(requestOwner);
    request->sendRequest();
    ASSERT_TRUE(env.runUntil([&] { return requestOwner->successes == 1; }));
    auto code = request->getCheckCode();
    ASSERT_NE(code, nullptr);
    EXPECT_EQ(code->checkCodeId, "id-9");
    EXPECT_EQ(code->checkCodeUrl, picture("shoe.jpg"));
    EXPECT_EQ(code->checkCode, "");
    auto calls = gateway.road().calls(kCheckCodeApi);
    ASSERT_EQ(calls.size(), 1u);
}

TEST_F(SandboxTest, GetCheckCodeRequestSendsNoBusinessParametersAndGivesNoCodeWithoutData) {
    base::Json reply = {{"api", kCheckCodeApi}, {"v", "*"}, {"ret", {"SUCCESS::ok"}}};
    gateway.road().script(kCheckCodeApi, {.body = reply.dump()});
    auto requestOwner = std::make_shared<RequestOwner>();
    auto request = ZOZEGetCheckCodeRequestEX::create();
    request->setDelegate(requestOwner);
    request->sendRequest();
    ASSERT_TRUE(env.runUntil([&] { return requestOwner->successes + requestOwner->failures == 1; }));
    EXPECT_EQ(request->getCheckCode(), nullptr);
    auto calls = gateway.road().calls(kCheckCodeApi);
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(calls[0].params.value("data", base::Json::object()), base::Json::object());
    EXPECT_EQ(calls[0].params.value("v", ""), "*");
}

}  // namespace
